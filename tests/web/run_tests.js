// The web build's browser tests: morvaken.html in Debian's Chromium, headless, opened from a server
// on 127.0.0.1 and as file://, held against the terminal build run on the same keys; and the round
// trip and the grid's checks in Firefox ESR and WebKitGTK too (engine_tests.js).
//
//   node tests/web/run_tests.js --page build-web/morvaken.html --tools build [--only WORDS]
//
// --tools is a Linux build directory holding morvaken, make_demo_saves and term_screen (or set
// MORVAKEN_WEB_PAGE and MORVAKEN_TOOLS). Prints one line per test and "N passed, N failed"; exits
// non-zero on any failure; a test an engine cannot run says why on a "skip" line. Each test has its
// own browser and its own time limit.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { KnownDevices } = require('puppeteer-core');
const h = require('./harness');

const PICKER_LINE = '<ESC> to exit MORVAKEN';
const SHEET_LINE = 'Character Stats Window';
const CONFLICT_LINE = 'The save file was changed by';
const SAVE0 = 'EOBDATA0.SAV';
const SAVE_SIZE = 46897;

function options() {
  const args = process.argv.slice(2);
  const get = (flag, env) => {
    const i = args.indexOf(flag);
    return i >= 0 ? args[i + 1] : process.env[env];
  };
  const page = get('--page', 'MORVAKEN_WEB_PAGE');
  const tools = get('--tools', 'MORVAKEN_TOOLS');
  if (!page || !tools) {
    console.error('usage: run_tests.js --page PATH/morvaken.html --tools LINUX_BUILD_DIR [--only WORDS]');
    process.exit(2);
  }
  for (const tool of ['morvaken', 'make_demo_saves', 'term_screen']) {
    if (!fs.existsSync(path.join(tools, tool))) {
      console.error(`${tool} is not in ${tools}: build it (cmake --build ${tools} --target ${tool})`);
      process.exit(2);
    }
  }
  return { page: path.resolve(page), tools: path.resolve(tools), only: get('--only', 'MORVAKEN_WEB_ONLY') };
}

const OPT = options();
const DEMO = h.demoSaves(OPT.tools);
// The version the page must show: the terminal build's, from the same project().
const VERSION = execFileSync(path.join(OPT.tools, 'morvaken'), ['--version'], { encoding: 'utf8' })
  .trim().replace(/^morvaken /, '');
const DEMO_FILES = fs.readdirSync(DEMO).sort().map((n) => path.join(DEMO, n));
const terminalCache = new Map();

// The terminal build after `keys` on the demo saves (once per row of keys).
function terminal(keys) {
  const id = JSON.stringify(keys);
  if (!terminalCache.has(id)) terminalCache.set(id, h.terminalRun(OPT.tools, DEMO, keys));
  return terminalCache.get(id);
}

// The web's keys as the terminal gets them: AltGr gives only its character, Ctrl+letter its
// control code.
function termKeys(keys) {
  return keys.map((k) => {
    if (/^AltGr\+/.test(k)) return `=${k.slice(-1)}`;
    if (/^Ctrl\+[a-z]$/.test(k)) return `=${String.fromCharCode(k.charCodeAt(5) & 31)}`;
    return k;
  });
}

function assertSameScreen(web, term, what) {
  const diffs = h.screenDifferences(web, term.screen);
  assert.ok(diffs.length === 0,
    `${what}: the page's screen is not the terminal's (${diffs.length} cells):\n` +
      `${diffs.slice(0, 12).join('\n')}\npage:\n${web.rows.join('\n')}`);
}

function assertSameBytes(got, want, what) {
  if (Buffer.compare(got, want) === 0) return;
  const at = [];
  for (let i = 0; i < Math.max(got.length, want.length) && at.length < 8; ++i) {
    if (got[i] !== want[i]) at.push(`offset ${i}: ${got[i]} instead of ${want[i]}`);
  }
  assert.fail(`${what}: ${got.length} bytes, ${want.length} wanted; ${at.join('; ')}`);
}

// ---- the page, opened the two ways --------------------------------------------------------------

let server = null;
const ORIGINS = {
  http: () => `${server.origin}/${path.basename(OPT.page)}`,
  file: () => `file://${OPT.page}`,
};

// A test's browser and page; `t.close()` runs whatever happens.
async function openPage(t, how, opts = {}) {
  t.browser = await h.launchBrowser();
  t.requests = [];
  const web = await h.WebPage.open(t.browser.browser, ORIGINS[how](), {
    ...opts,
    onRequest: (url) => t.requests.push(url),
  });
  assert.equal(await web.page.title(), 'MORVAKEN');
  assert.equal(await web.page.$eval('h1', (e) => e.textContent), `MORVAKEN ${VERSION}`,
    'the page does not show the version the terminal build has');
  return web;
}

// The demo saves given through the file chooser; the picker up, the focus back on the screen.
async function openDemoFiles(web, files = DEMO_FILES) {
  await web.chooseFiles(files);
  await web.waitForText(PICKER_LINE);
  await web.idle();
  assert.ok(await web.screenHasFocus(), 'the focus did not come back to the screen after the file input');
}

// Files made in the page from bytes (for openFiles, drop and the origin-private file system).
function filesArg(named) {
  return Object.entries(named).map(([name, bytes]) => [name, Buffer.from(bytes).toString('base64')]);
}
const MAKE_FILES = `(list) => list.map(([name, b64]) =>
  new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name))`;

function demoBytes() {
  const out = {};
  for (const file of DEMO_FILES) out[path.basename(file)] = fs.readFileSync(file);
  return out;
}

// A folder in the origin-private file system holding `named`, given to openDirectory.
async function openFolder(web, named) {
  await web.page.evaluate(async (list, makeFiles) => {
    const make = eval(makeFiles);
    const root = await navigator.storage.getDirectory();
    const dir = await root.getDirectoryHandle('saves', { create: true });
    for (const file of make(list)) {
      const handle = await dir.getFileHandle(file.name, { create: true });
      const w = await handle.createWritable();
      await w.write(file);
      await w.close();
    }
    window.__folder = dir;
    await window.morvaken.openDirectory(dir);
  }, filesArg(named), MAKE_FILES);
  await web.waitForText(PICKER_LINE);
  await web.idle();
  await web.focusScreen();
}

async function readFolderFile(web, name) {
  const b64 = await web.page.evaluate(async (n) => {
    const file = await (await window.__folder.getFileHandle(n)).getFile();
    const bytes = new Uint8Array(await file.arrayBuffer());
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    return btoa(s);
  }, name);
  return Buffer.from(b64, 'base64');
}

async function writeFolderFile(web, name, bytes) {
  await web.page.evaluate(async (n, b64) => {
    const w = await (await window.__folder.getFileHandle(n)).createWritable();
    await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    await w.close();
  }, name, Buffer.from(bytes).toString('base64'));
}

// The "Start again" button, once shown.
async function startAgainButton(web) {
  await web.page.waitForSelector('#again:not([hidden])', { visible: true, timeout: 5000 });
  return web.page.$('#again');
}

// The page's list of this visit's stores holds one link per stored file, named as the save;
// clicking it downloads the file again: download number `n` (from 1), whose bytes come back.
async function downloadAgain(web, downloads, name, n) {
  // Beside each, its original under the backup's name (backup_tests.js).
  const links = await web.page.$$eval('#stored li a[download]:not(.original)', (as) => as.map((a) => a.download));
  assert.deepEqual(links, [name], 'the list of stored files');
  await web.page.click('#stored li a[download]:not(.original)');
  const all = await downloads.waitFor(n);
  assert.equal(all[n - 1].name, name);
  await web.focusScreen();
  return all[n - 1].bytes;
}

// ---- the tests --------------------------------------------------------------------------------

// Open Vaelis, Strength 16, Wisdom 12, save and exit.
const STORE_SESSION = ['Enter', 'Down', 'Down', '=16', 'Enter', 'Down', 'Backspace', 'Backspace', '=12', 'Enter', 'Esc', '=S'];
// Open her again, rename her Mira, save and exit.
const SECOND_SESSION = ['Enter', 'Down', '=Mira', 'Enter', 'Esc', '=S'];

const tests = [];
const test = (name, fn, timeoutMs = 60000, skip = null) => tests.push({ name, fn, timeoutMs, skip });

for (const how of ['http', 'file']) {
  test(`${how}: the picker of the demo saves is the terminal's, glyphs and colours`, async (t) => {
    const web = await openPage(t, how);
    await openDemoFiles(web);
    assertSameScreen(await web.screen(), terminal([]), 'the picker');
    // The folder button only where the browser has the folder picker.
    const folder = await web.page.evaluate(() => [typeof window.showDirectoryPicker === 'function',
      !document.getElementById('open-folder').hidden]);
    assert.equal(folder[1], folder[0], '"Open game folder…" shown without the folder picker, or hidden with it');
    // Moves are painted as the terminal paints them, down to the blinking "CREATE?" of an empty slot.
    const moves = ['Right', 'Down', 'End', 'Home', 'Down', 'Down', 'Down', 'Down'];
    await web.keys(moves);
    assertSameScreen(await web.screen(), terminal(moves), `the picker after ${moves.join(' ')}`);
  });

  test(`${how}: every store offers the whole file, the terminal's bytes, named as the save`, async (t) => {
    const web = await openPage(t, how);
    const dir = h.tempDir('downloads');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    const downloads = await h.allowDownloads(t.browser.browser, dir);
    await openDemoFiles(web);
    await web.focusScreen();
    await web.keys(STORE_SESSION);
    await web.waitForText(PICKER_LINE);
    const first = terminal(STORE_SESSION);
    const [got] = await downloads.waitFor(1);
    assert.equal(got.name, SAVE0);
    assertSameBytes(got.bytes, first.files[SAVE0], 'the first download');
    assertSameScreen(await web.screen(), first, 'the picker after the store');
    assertSameBytes(await downloadAgain(web, downloads, SAVE0, 2), first.files[SAVE0], 'the file the page lists');

    // The second store goes on from the first one's file.
    await web.keys(SECOND_SESSION);
    const both = terminal([...STORE_SESSION, ...SECOND_SESSION]);
    const all = await downloads.waitFor(3);
    assert.equal(all[2].name, SAVE0);
    assertSameBytes(all[2].bytes, both.files[SAVE0], 'the second store\'s download');
    assert.equal(all.length, 3, 'a download for a file that was not stored');
    assertSameBytes(await downloadAgain(web, downloads, SAVE0, 4), both.files[SAVE0], 'the file the page lists after the second store');
  });

  test(`${how}: Esc in the picker ends the program; the page offers to start again`, async (t) => {
    const web = await openPage(t, how);
    await openDemoFiles(web);
    await web.press('Esc');
    const again = await startAgainButton(web);
    assert.equal(await web.page.evaluate(() => window.morvaken.state), 'ended');
    assert.match(await web.page.$eval('#status', (e) => e.textContent), /ended/i, 'the page does not say so');
    // The program's full screen is left, as in a terminal: a blank grid, light grey on black.
    const ended = await web.screen();
    assert.equal(ended.cursor, null, 'the cursor shows after the end');
    const lit = [];
    ended.rows.forEach((row, r) => [...row].forEach((ch, c) => {
      if (ch !== ' ' || ended.bg[r][c] !== '#000000' || ended.fg[r][c] !== '#AAAAAA') lit.push(`row ${r + 1} col ${c + 1}`);
    }));
    assert.deepEqual(lit.slice(0, 5), [], 'cells not blank light grey on black after the end');
    // Nothing takes keys any more.
    await web.press('Down');
    await new Promise((r) => setTimeout(r, 200));
    assert.deepEqual(await web.screen(), ended, 'a key changed the screen after the end');
    await again.click();
    await web.page.waitForFunction(() => window.morvaken.state !== 'ended', { timeout: 5000 });
    await web.waitForText(PICKER_LINE);
    await web.idle();
    await web.focusScreen();
    await web.keys(['Down']);
    assertSameScreen(await web.screen(), terminal(['Down']), 'the picker after starting again and Down');
  });

  test(`${how}: no request but the page itself`, async (t) => {
    const web = await openPage(t, how);
    await openDemoFiles(web);
    await web.keys(['Enter', 'Esc', '=Q']);
    await web.waitForText(PICKER_LINE);
    const others = t.requests.filter((u) => !/^(data|blob):/.test(u) && u !== ORIGINS[how]());
    assert.deepEqual(others, [], 'requests besides the page');
  });
}

test('a save of 2,088 bytes: error 100 and its reason in #report, and a start again', async (t) => {
  const web = await openPage(t, 'http');
  const short = { [SAVE0]: demoBytes()[SAVE0].subarray(0, 2088) };
  await web.page.evaluate((list, makeFiles) => window.morvaken.openFiles(eval(makeFiles)(list)),
    filesArg(short), MAKE_FILES);
  await web.waitForText(PICKER_LINE);
  await web.focusScreen();
  await web.press('Enter');
  await web.page.waitForFunction(() => /Runtime error/.test(document.querySelector('#report')?.textContent || ''),
    { timeout: 5000 });
  const report = await web.page.$eval('#report', (e) => e.textContent);

  const dir = h.tempDir('short');
  t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.writeFileSync(path.join(dir, SAVE0), short[SAVE0]);
  const term = h.terminalRun(OPT.tools, dir, ['Enter']).screen.rows.map((r) => r.trimEnd());
  const line = term.find((r) => r.startsWith('Runtime error'));
  assert.equal(line, 'Runtime error 100 at 0B11:0828.');
  assert.ok(report.includes(line), `#report says: ${report}`);
  // The reason as the terminal build gives it on its error stream.
  const reason = term[term.indexOf(line) + 1];
  assert.match(reason, /^morvaken: EOBDATA0\.SAV: /);
  assert.ok(report.includes(reason), `#report has not the reason "${reason}": ${report}`);
  assert.equal(await web.page.evaluate(() => window.morvaken.exitCode), 100);
  await startAgainButton(web);
});

test('no save among the files: "No saved games found." and its lines in #report, exit code 0', async (t) => {
  const web = await openPage(t, 'http');
  await web.page.evaluate((list, makeFiles) => window.morvaken.openFiles(eval(makeFiles)(list)),
    filesArg({ 'README.TXT': Buffer.from('not a save\n') }), MAKE_FILES);
  await startAgainButton(web);
  const dir = h.tempDir('nosaves');
  t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.writeFileSync(path.join(dir, 'README.TXT'), 'not a save\n');
  const term = h.terminalRun(OPT.tools, dir, []);
  assert.equal(term.screen.exitCode, 0);
  const lines = term.screen.rows.map((r) => r.trimEnd()).filter((r) => r);
  assert.equal(lines[0], 'No saved games found.');
  const report = await web.page.$eval('#report', (e) => (e.hidden ? '' : e.textContent));
  for (const line of lines) assert.ok(report.includes(line), `#report lacks "${line}": ${report}`);
  assert.equal(await web.page.evaluate(() => window.morvaken.exitCode), 0);
});

test('a folder whose write fails: error 101 in #report, the file as it was', async (t) => {
  const web = await openPage(t, 'http');
  const demo = demoBytes();
  await openFolder(web, demo);
  // The disk is full when the page writes.
  await web.page.evaluate(() => {
    const open = FileSystemFileHandle.prototype.createWritable;
    FileSystemFileHandle.prototype.createWritable = async function (options) {
      const stream = await open.call(this, options);
      stream.write = () => Promise.reject(new DOMException('the disk is full', 'QuotaExceededError'));
      return stream;
    };
  });
  await web.keys(STORE_SESSION.slice(0, -1));
  await web.press('=S');
  // The backup is the first write to fail: its window asks, and S stores without it.
  await web.waitForText('The backup EOBDATA0.BAK could');
  await web.idle();
  assert.match((await web.screen()).rows.join('\n'), /the disk is full\./);
  await web.press('=S');
  await web.page.waitForFunction(() => /Runtime error/.test(document.querySelector('#report')?.textContent || ''),
    { timeout: 5000 });
  const report = await web.page.$eval('#report', (e) => e.textContent);
  assert.match(report, /^Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\.$/m, report);
  assert.match(report, /^morvaken: EOBDATA0\.SAV: /m, report);
  assert.equal(await web.page.evaluate(() => window.morvaken.exitCode), 101);
  assertSameBytes(await readFolderFile(web, SAVE0), demo[SAVE0], 'the file after the failed write');
});

test('a folder: the store writes the head in place through the handle, no download', async (t) => {
  const web = await openPage(t, 'http');
  const dir = h.tempDir('downloads');
  t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
  const downloads = await h.allowDownloads(t.browser.browser, dir);
  await openFolder(web, demoBytes());
  assertSameScreen(await web.screen(), terminal([]), 'the folder\'s picker');
  // Every write the page makes through the handle, from here on.
  await web.page.evaluate(() => {
    window.__writes = [];
    const open = FileSystemFileHandle.prototype.createWritable;
    FileSystemFileHandle.prototype.createWritable = async function (options) {
      const stream = await open.call(this, options);
      const name = this.name;
      window.__writes.push({ name, open: options || {} });
      const write = stream.write.bind(stream);
      stream.write = (chunk) => {
        const c = chunk && chunk.type ? chunk : { type: 'write', data: chunk };
        const size = c.data ? (c.data.byteLength ?? c.data.size ?? c.data.length) : c.size;
        window.__writes.push({ name, type: c.type, position: c.position ?? null, size });
        return write(chunk);
      };
      const truncate = stream.truncate.bind(stream);
      stream.truncate = (size) => {
        window.__writes.push({ name, type: 'truncate', size });
        return truncate(size);
      };
      return stream;
    };
  });
  await web.keys(STORE_SESSION);
  await web.waitForText(PICKER_LINE);
  const want = terminal(STORE_SESSION);
  for (const name of Object.keys(want.files)) {
    assertSameBytes(await readFolderFile(web, name), want.files[name], `${name} in the folder`);
  }
  assert.equal(downloads.list.length, 0, 'a folder\'s store was offered as a download too');
  // First the backup, a whole new file (backup_tests.js); then in place: the existing file kept,
  // and only bytes of its 2,089-byte head written.
  const all = await web.page.evaluate(() => window.__writes);
  const firstSave = all.findIndex((w) => w.name === SAVE0);
  assert.ok(all.slice(0, firstSave).every((w) => w.name === 'EOBDATA0.BAK'), `before the head: ${JSON.stringify(all)}`);
  assert.ok(all.slice(firstSave).every((w) => w.name === SAVE0), `after the head: ${JSON.stringify(all)}`);
  const writes = all.slice(firstSave);
  assert.ok(writes.some((w) => w.type === 'write'), 'no write went through the handle');
  for (const w of writes) {
    assert.equal(w.name, SAVE0, `a write to ${w.name}`);
    if (w.open) assert.equal(w.open.keepExistingData, true, 'the file was opened for writing without its data');
    else assert.ok(w.type === 'write' && w.position !== null && w.position + w.size <= 2089, `not a write into the head: ${JSON.stringify(w)}`);
  }
});

// The game writes the save between the load and "S": a new saved-game name (which the store writes
// over) and a byte of the tail (which it must keep). The window asks as the terminal's does, nothing
// is written while it asks, and each answer leaves the file as the terminal build leaves it.
const OTHER = (() => {
  const other = Buffer.from(fs.readFileSync(path.join(DEMO, SAVE0)));
  other.write('Saved by the game\0\0', 0, 'latin1');
  other[SAVE_SIZE - 1] ^= 0xff;
  return other;
})();
const OTHER_FILE = path.join(h.tempDir('other'), SAVE0);
fs.writeFileSync(OTHER_FILE, OTHER);
const EDIT = STORE_SESSION.slice(0, -2);  // up to Esc S

for (const [answer, rest] of [
  ['S', ['=s']],
  ['Q', ['=q']],
  // The field's own window over it and editing goes on; a later S asks again, Q there.
  ['C', ['=c', 'Esc', '=S', '=q']],
]) {
  test(`a folder whose file changed before S: the conflict window, then ${answer}`, async (t) => {
    const web = await openPage(t, 'http');
    await openFolder(web, demoBytes());
    await web.keys(EDIT);
    await writeFolderFile(web, SAVE0, OTHER);
    await web.keys(['Esc', '=S']);
    await web.waitForText(CONFLICT_LINE);
    const asking = [...EDIT, `put:${SAVE0}:${OTHER_FILE}`, 'Esc', '=S'];
    assertSameScreen(await web.screen(), terminal(asking), 'the conflict window');
    assertSameBytes(await readFolderFile(web, SAVE0), OTHER, 'the file while the window asks');

    await web.keys(rest);
    const done = terminal([...asking, ...rest]);
    assertSameScreen(await web.screen(), done, `after ${rest.join(' ')}`);
    assertSameBytes(await readFolderFile(web, SAVE0), done.files[SAVE0], `the file after ${rest.join(' ')}`);
    if (answer !== 'S') assertSameBytes(done.files[SAVE0], OTHER, 'the terminal\'s file after Q');
  });
}

// Each row of keys, from the sheet, ends the same on the page as in the terminal; the keys the
// program takes do not do the browser's default.
const KEY_CASES = [
  { name: '⌂ typed into the name field shows ⌂', keys: ['Enter', '=⌂'], shows: [2, 'Saved Game Name: ⌂ '] },
  {
    name: 'Alt+S in the sheet neither opens the exit menu nor saves',
    keys: ['Enter', 'Down', 'Alt+s', 'Alt+x', '=7'],
    shows: [3, 'Character Name: 7 '],
  },
  {
    name: 'Shift+Tab and F-keys are ignored without leaving the field',
    keys: ['Enter', 'Down', '=K', 'BackTab', ...Array.from({ length: 12 }, (_, i) => `F${i + 1}`), '=x'],
    shows: [3, 'Character Name: Kx '],
  },
  { name: 'Tab, Home, End, Insert, Delete, Backspace in a field', keys: ['Enter', 'Tab', 'Home', 'Delete', 'Insert', '=Z', 'End', 'Backspace', '=q'] },
  // € is not in code page 437: the program does not take it.
  { name: 'AltGr characters reach the field', keys: ['Enter', 'AltGr+q=@', 'AltGr+8={', 'AltGr+e=€'], untaken: ['€'], shows: [2, 'Saved Game Name: @{ '] },
  // Ctrl+H is Backspace and Ctrl+M Enter, as in a terminal.
  { name: 'Ctrl+letters are their control codes', keys: ['Enter', 'Down', '=ab', 'Ctrl+h', 'Ctrl+b', 'Ctrl+m', 'Ctrl+e'], shows: [3, 'Character Name: a'] },
  { name: 'the cursor keys over the sheet and a choice list', keys: ['Enter', 'PgDn', 'PgDn', 'Down', 'Up', 'PgUp', 'Home', 'End'] },
];
for (const c of KEY_CASES) {
  test(`keys: ${c.name}`, async (t) => {
    const web = await openPage(t, 'http');
    const dir = h.tempDir('downloads');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    const downloads = await h.allowDownloads(t.browser.browser, dir);
    await openDemoFiles(web);
    await web.focusScreen();
    await web.keys(c.keys);
    const screen = await web.screen();
    assertSameScreen(screen, terminal(termKeys(c.keys)), c.keys.join(' '));
    if (c.shows) assert.ok(screen.rows[c.shows[0] - 1].includes(c.shows[1]), `row ${c.shows[0]} lacks "${c.shows[1]}"`);
    assert.ok(await web.screenHasFocus(), 'the focus left the screen');
    const log = await web.keyLog();
    const untaken = ['Alt', 'Shift', 'Control', 'AltGraph', ...(c.untaken || [])];
    const free = log.filter((k) => !k.prevented && !untaken.includes(k.key));
    assert.deepEqual(free, [], 'keys the program took did the browser\'s default too');
    assert.equal(downloads.list.length, 0, 'a store without S');
  });
}

// Every byte but 0 shows in a saved-game name: six saves named with 19 bytes each show 114 glyphs
// of code page 437 at once, the page's beside the terminal's; three such sets show all 255.
for (let first = 1; first <= 255; first += 6 * 19) {
  const last = Math.min(255, first + 6 * 19 - 1);
  test(`glyphs: the picker shows bytes ${first} to ${last} of the saved-game names as the terminal`, async (t) => {
    const dir = h.tempDir('glyphs');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    const base = fs.readFileSync(path.join(DEMO, SAVE0));
    const named = {};
    for (let n = 0; n < 6; ++n) {
      const save = Buffer.from(base);
      for (let i = 0; i < 19; ++i) {
        const b = first + n * 19 + i;
        save[i] = b <= last ? b : 32;
      }
      named[`EOBDATA${n}.SAV`] = save;
      fs.writeFileSync(path.join(dir, `EOBDATA${n}.SAV`), save);
    }
    const web = await openPage(t, 'http');
    await web.page.evaluate((list, makeFiles) => window.morvaken.openFiles(eval(makeFiles)(list)),
      filesArg(named), MAKE_FILES);
    await web.waitForText(PICKER_LINE);
    await web.idle();
    const screen = await web.screen();
    assertSameScreen(screen, h.terminalRun(OPT.tools, dir, []), 'the picker of the named saves');
    if (last === 255) {
      // Byte 255 is the blank that is no blank.
      const n = Math.floor((255 - first) / 19);
      const col = 11 * n + 2 + ((255 - first) % 19);
      assert.equal([...screen.rows[2 * n + 1]][col - 1], '\u00a0', 'byte 255');
    }
  });
}

test('drop: saves dropped on the page open the picker', async (t) => {
  const web = await openPage(t, 'http');
  await web.page.evaluate((list, makeFiles) => {
    const data = new DataTransfer();
    for (const f of eval(makeFiles)(list)) data.items.add(f);
    const target = document.getElementById('screen');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }
  }, filesArg(demoBytes()), MAKE_FILES);
  await web.waitForText(PICKER_LINE);
  await web.idle();
  assertSameScreen(await web.screen(), terminal([]), 'the picker of dropped saves');
});

// The on-screen keys, by the key each one gives.
const TOUCH_KEYS = {
  Esc: 'Escape', Tab: 'Tab', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
  Home: 'Home', End: 'End', PgUp: 'PageUp', PgDn: 'PageDown', Enter: 'Enter', Backspace: 'Backspace',
};

// The on-screen key for `name` when it is shown, else null.
async function touchKey(web, name) {
  const el = await web.page.$(`#keys [data-key="${TOUCH_KEYS[name]}"]`);
  if (!el) return null;
  return (await el.isVisible()) ? el : null;
}

test('touch: the on-screen keys are shown and work; without touch they are not shown', async (t) => {
  const web = await openPage(t, 'http', { touch: KnownDevices['Pixel 5'] });
  await openDemoFiles(web);
  for (const name of Object.keys(TOUCH_KEYS)) assert.ok(await touchKey(web, name), `no on-screen ${name}`);
  const taps = ['Down', 'Right', 'Enter', 'Esc'];
  for (const name of taps) {
    const key = await touchKey(web, name);
    assert.ok(key, `no on-screen ${name} after tapping ${taps.slice(0, taps.indexOf(name)).join(' ')}`);
    // The row may sit below the fold of a phone's screen, as a user would scroll to it. A touch
    // lands at the key's middle in the visual viewport's terms.
    const [x, y] = await key.evaluate((e) => {
      e.scrollIntoView({ block: 'center' });
      const r = e.getBoundingClientRect();
      return [r.x + r.width / 2 - visualViewport.offsetLeft, r.y + r.height / 2 - visualViewport.offsetTop];
    });
    await web.page.touchscreen.tap(x, y);
    await web.idle();
  }
  assertSameScreen(await web.screen(), terminal(taps), `after tapping ${taps.join(' ')}`);
  await web.close();

  const desk = await h.WebPage.open(t.browser.browser, ORIGINS.http());
  await desk.chooseFiles(DEMO_FILES);
  await desk.waitForText(PICKER_LINE);
  await desk.idle();
  for (const name of ['Esc', 'PgDn', 'Backspace']) assert.equal(await touchKey(desk, name), null, `on-screen ${name} without touch`);
});

// What hostile use of the page found, each with its own tests (hardening_tests.js).
require('./backup_tests')({
  test, h, OPT, DEMO, DEMO_FILES, SAVE0, PICKER_LINE, SHEET_LINE, STORE_SESSION, openPage,
  openDemoFiles, openFolder, readFolderFile, startAgainButton, terminal, assertSameScreen,
  assertSameBytes, filesArg, MAKE_FILES, demoBytes,
});
require('./hardening_tests')({
  test, h, OPT, DEMO, DEMO_FILES, SAVE0, PICKER_LINE, SHEET_LINE, CONFLICT_LINE, STORE_SESSION,
  EDIT, OTHER, OTHER_FILE, openPage, openDemoFiles, openFolder, readFolderFile, writeFolderFile,
  startAgainButton, terminal, assertSameScreen, assertSameBytes, filesArg, MAKE_FILES, demoBytes,
});

// ---- the pointer, and the page at a phone's, a laptop's and a large window's size ------------

require('./pointer_tests')({
  test, h, openPage, openDemoFiles, terminal, assertSameScreen, assertSameBytes, PICKER_LINE,
});

// ---- a finger's targets: the window's choices as buttons, a question before losing the edits --

require('./choices_tests')({
  test, h, PICKER_LINE, CONFLICT_LINE, SAVE0, EDIT, OTHER, OTHER_FILE, openPage, openDemoFiles,
  openFolder, readFolderFile, writeFolderFile, terminal, assertSameScreen, assertSameBytes, demoBytes,
});

// ---- the page's own rules: cells, the pointer, input methods, the wheel, the words ------------

require('./page_rules_tests')({
  test, h, OPT, SAVE0, PICKER_LINE, STORE_SESSION, openPage, openDemoFiles, openFolder, terminal,
  assertSameScreen, demoBytes, startAgainButton,
});

// ---- each engine: the round trip and the grid's geometry, pixels and clicks ------------------

require('./engine_tests')({
  test, h, origin: () => ORIGINS.http(), DEMO_FILES, SAVE0, PICKER_LINE, SHEET_LINE, terminal,
  assertSameScreen, assertSameBytes,
});

// ---- a player who cannot see the grid --------------------------------------------------------

require('./a11y_tests')({ test, h, openPage, openDemoFiles, DEMO_FILES, PICKER_LINE, SHEET_LINE });

// ---- the runner -------------------------------------------------------------------------------

async function runOne(entry) {
  const t = { cleanup: [], browser: null };
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no end within ${entry.timeoutMs / 1000} s`)), entry.timeoutMs);
  });
  try {
    await Promise.race([entry.fn(t), limit]);
    return null;
  } catch (e) {
    return e;
  } finally {
    clearTimeout(timer);
    if (t.browser) await t.browser.close();
    for (const f of t.cleanup) f();
  }
}

async function main() {
  server = await h.startServer(path.dirname(OPT.page));
  // Interrupted: the server goes with the runner (the browsers end with their pipes).
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.on(signal, () => {
      server.stop();
      process.exit(130);
    });
  }
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  try {
    for (const entry of tests) {
      if (OPT.only && !entry.name.includes(OPT.only)) continue;
      if (entry.skip) {
        ++skipped;
        console.log(`skip ${entry.name}\n  ${entry.skip}`);
        continue;
      }
      const error = await runOne(entry);
      if (error) {
        ++failed;
        console.log(`FAIL ${entry.name}\n  ${String(error.stack || error).split('\n').join('\n  ')}`);
      } else {
        ++passed;
        console.log(`ok   ${entry.name}`);
      }
    }
  } finally {
    await server.stop();
    fs.rmSync(DEMO, { recursive: true, force: true });
    fs.rmSync(path.dirname(OTHER_FILE), { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
