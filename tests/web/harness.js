// What the browser tests, the web benchmark and the web screenshot share: Debian's Chromium
// driven headless by puppeteer-core, a static server on 127.0.0.1 in a child process, the page's
// 80x25 screen read back as text and text-palette colours, keys pressed the way a keyboard sends
// them, and the terminal build run on the same keys for comparison.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

// The VGA text palette in the program's order: index 0 black ... 15 white.
const PALETTE = [
  '#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
  '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF',
];

const CHROMIUM_FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

function findChromium() {
  const set = process.env.MORVAKEN_CHROMIUM;
  if (set) return set;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH; set MORVAKEN_CHROMIUM to the browser to drive');
}

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `morvaken-${prefix}-`));
}

// A fresh browser with a profile of its own, removed again by close().
async function launchBrowser() {
  const userDataDir = tempDir('profile');
  const args = [...CHROMIUM_FLAGS, `--user-data-dir=${userDataDir}`];
  // Chromium's sandbox refuses to start as root; nowhere else is it given up.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    userDataDir,
  });
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Serves `root` on 127.0.0.1 at a free port from a child process; stop() ends that process by
// its id.
function startServer(root) {
  const child = childProcess.spawn(process.execPath, [path.join(__dirname, 'serve.js'), root], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => {
      process.kill(child.pid, 'SIGTERM');
      reject(new Error('the test server did not start'));
    }, 10000);
    child.on('exit', (code) => reject(new Error(`the test server ended (${code})`)));
    child.stdout.on('data', (data) => {
      out += data;
      const port = /^PORT (\d+)$/m.exec(out);
      if (!port) return;
      clearTimeout(timer);
      child.removeAllListeners('exit');
      resolve({
        origin: `http://127.0.0.1:${port[1]}`,
        pid: child.pid,
        stop() {
          return new Promise((done) => {
            if (child.exitCode !== null || child.signalCode !== null) return done();
            child.on('exit', () => done());
            process.kill(child.pid, 'SIGTERM');
          });
        },
      });
    });
  });
}

// Runs in the page before its own script: notes what became of every key event once the page had
// it.
function pageProbe() {
  window.__probe = { keys: [] };
  window.addEventListener(
    'keydown',
    (e) => {
      // Read after every listener of the page has run.
      setTimeout(() => window.__probe.keys.push({ key: e.key, prevented: e.defaultPrevented }));
    },
    true,
  );
}

// The screen as the page shows it: rows of text and, per cell, the text-palette index of its
// computed colours (-1 for a colour outside the palette).
function readScreen() {
  const toHex = (css) => {
    const m = /rgba?\((\d+), (\d+), (\d+)/.exec(css);
    if (!m) return css;
    return '#' + m.slice(1, 4).map((v) => Number(v).toString(16).padStart(2, '0')).join('').toUpperCase();
  };
  const rows = [...document.querySelectorAll('#screen > div')];
  return {
    rowCount: rows.length,
    cellCounts: rows.map((r) => r.children.length),
    rows: rows.map((r) => [...r.children].map((c) => c.textContent).join('')),
    fg: rows.map((r) => [...r.children].map((c) => toHex(getComputedStyle(c).color))),
    bg: rows.map((r) => [...r.children].map((c) => toHex(getComputedStyle(c).backgroundColor))),
    blink: rows.map((r) => [...r.children].map((c) => (c.classList.contains('k') ? 1 : 0))),
    cursor: (() => {
      const cur = document.getElementById('cursor');
      if (!cur || cur.hidden) return null;
      return [Number(cur.dataset.column), Number(cur.dataset.row)];
    })(),
  };
}

// Key names shared with term_screen: a named key, "Alt+c", "=text" typed as it is; and the page's
// own: "Ctrl+c", "AltGr+c=x" (the key of c giving the character x, as Windows reports AltGr: Ctrl
// and Alt held).
const NAMED = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Up: 'ArrowUp',
  Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End',
  PgUp: 'PageUp', PgDn: 'PageDown', Insert: 'Insert', Delete: 'Delete',
};
for (let n = 1; n <= 12; ++n) NAMED[`F${n}`] = `F${n}`;

class WebPage {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }

  static async open(browser, url, { touch = null, onRequest = null } = {}) {
    const page = await browser.newPage();
    if (touch) await page.emulate(touch);
    if (onRequest) page.on('request', (r) => onRequest(r.url()));
    await page.evaluateOnNewDocument(pageProbe);
    const cdp = await page.createCDPSession();
    const web = new WebPage(page, cdp);
    await page.goto(url, { waitUntil: 'load' });
    return web;
  }

  screen() {
    return this.page.evaluate(readScreen);
  }

  async text() {
    return (await this.screen()).rows.join('\n');
  }

  // Until some row holds `text`; the screen's text in the error otherwise.
  async waitForText(text, timeout = 5000) {
    try {
      await this.page.waitForFunction(
        (t) => [...document.querySelectorAll('#screen > div')].some((r) => r.textContent.includes(t)),
        { timeout, polling: 20 },
        text,
      );
    } catch {
      throw new Error(`"${text}" never showed; the screen:\n${await this.text().catch(() => '?')}`);
    }
  }

  async focusScreen() {
    await this.page.focus('#screen').catch(() => this.page.click('#screen'));
  }

  // Whether the keyboard's focus is on the screen (or on something of the screen's own).
  screenHasFocus() {
    return this.page.evaluate(() => {
      const screen = document.getElementById('screen');
      return !!screen && (screen === document.activeElement || screen.contains(document.activeElement));
    });
  }

  // A character outside the US layout, sent as a key that types it.
  async sendChar(ch, { modifiers = 0, code = '' } = {}) {
    const base = { key: ch, text: ch, unmodifiedText: ch, modifiers, code };
    await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base });
    await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch, modifiers, code });
  }

  async press(key) {
    const kb = this.page.keyboard;
    if (NAMED[key]) {
      await kb.press(NAMED[key]);
    } else if (key === 'BackTab') {
      await kb.down('Shift');
      await kb.press('Tab');
      await kb.up('Shift');
    } else if (/^Alt\+.$/.test(key)) {
      await kb.down('Alt');
      await kb.press(key[4]);
      await kb.up('Alt');
    } else if (/^Ctrl\+[a-z]$/.test(key)) {
      await kb.down('Control');
      await kb.press(key[5]);
      await kb.up('Control');
    } else if (/^AltGr\+[a-z0-9]=.$/u.test(key)) {
      const [, letter, ch] = /^AltGr\+([a-z0-9])=(.)$/u.exec(key);
      await this.sendChar(ch, { modifiers: 1 | 2, code: `Key${letter.toUpperCase()}` });
    } else if (key.startsWith('=') && key.length > 1) {
      for (const ch of key.slice(1)) {
        if (/^[ -~]$/.test(ch)) await kb.press(ch);
        else await this.sendChar(ch);
      }
    } else {
      throw new Error(`unknown key ${key}`);
    }
  }

  // Until the program waits for a key (or has ended) with everything before it painted.
  async idle(timeout = 5000) {
    await this.page.waitForFunction(
      () => window.morvaken.whenWaiting().then(() => new Promise((r) => requestAnimationFrame(() => r(true)))),
      { timeout, polling: 'raf' },
    );
  }

  // The keys one by one, each let finish before the next, as term_screen does.
  async keys(list) {
    for (const key of list) {
      await this.press(key);
      await this.idle();
    }
  }

  // Gives `files` through the "Open saved games…" button's file chooser.
  async chooseFiles(files) {
    const [chooser] = await Promise.all([
      this.page.waitForFileChooser({ timeout: 5000 }),
      this.page.click('#open-files'),
    ]);
    await chooser.accept(files);
  }

  // What the probe saw of the key events: [{key, prevented}].
  keyLog() {
    return this.page.evaluate(() => window.__probe.keys.slice());
  }

  close() {
    return this.page.close().catch(() => {});
  }
}

// Lets the browser's downloads land in `dir`; the names of the finished ones come from downloaded().
async function allowDownloads(browser, dir) {
  const cdp = await browser.target().createCDPSession();
  const done = [];
  cdp.on('Browser.downloadWillBegin', (e) => done.push({ guid: e.guid, name: e.suggestedFilename, state: 'begun' }));
  cdp.on('Browser.downloadProgress', (e) => {
    const d = done.find((x) => x.guid === e.guid);
    if (d) d.state = e.state;
  });
  await cdp.send('Browser.setDownloadBehavior', {
    behavior: 'allowAndName', downloadPath: dir, eventsEnabled: true,
  });
  return {
    list: done,
    // Until `count` downloads have completed; each as {name, bytes}.
    async waitFor(count, timeout = 5000) {
      const end = Date.now() + timeout;
      while (done.filter((d) => d.state === 'completed').length < count) {
        if (Date.now() > end) {
          throw new Error(`${count} downloads wanted, got ${JSON.stringify(done)}`);
        }
        await new Promise((r) => setTimeout(r, 25));
      }
      return done
        .filter((d) => d.state === 'completed')
        .map((d) => ({ name: d.name, bytes: fs.readFileSync(path.join(dir, d.guid)) }));
    },
  };
}

// The terminal build on a copy of `saves` after `keys`: its screen (term_screen's JSON) and the
// bytes of every save file afterwards.
function terminalRun(tools, saves, keys) {
  const dir = tempDir('term');
  for (const name of fs.readdirSync(saves)) fs.copyFileSync(path.join(saves, name), path.join(dir, name));
  try {
    const out = childProcess.execFileSync(
      path.join(tools, 'term_screen'),
      ['--program', path.join(tools, 'morvaken'), '--dir', dir, ...keys],
      { encoding: 'utf8', timeout: 60000 },
    );
    const screen = JSON.parse(out);
    const files = {};
    for (const name of fs.readdirSync(dir)) files[name] = fs.readFileSync(path.join(dir, name));
    return { screen, files };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Fresh demo saves from the Linux build's tool, in a new directory.
function demoSaves(tools) {
  const dir = tempDir('demo');
  childProcess.execFileSync(path.join(tools, 'make_demo_saves'), [dir], { stdio: 'ignore' });
  return dir;
}

// Where two screens differ, cell by cell, as lines "row r col c: ..."; the web screen's colours
// are palette hexes, the terminal's palette indexes.
function screenDifferences(web, term, { colours = true } = {}) {
  const diffs = [];
  if (web.rowCount !== 25 || web.cellCounts.some((n) => n !== 80)) {
    diffs.push(`the page's screen is ${web.rowCount} rows of ${web.cellCounts.join('/')} cells`);
    return diffs;
  }
  for (let r = 0; r < 25; ++r) {
    const wc = [...web.rows[r]];
    const tc = [...term.rows[r]];
    for (let c = 0; c < 80; ++c) {
      const at = `row ${r + 1} col ${c + 1}`;
      const code = (ch) => `U+${(ch || '').codePointAt(0)?.toString(16).toUpperCase().padStart(4, '0')}`;
      if (wc[c] !== tc[c]) diffs.push(`${at}: page "${wc[c]}" ${code(wc[c])}, terminal "${tc[c]}" ${code(tc[c])}`);
      if (!colours) continue;
      const fg = PALETTE[term.fg[r][c]];
      const bg = PALETTE[term.bg[r][c]];
      // A blank shows no foreground.
      if (tc[c] !== ' ' && web.fg[r][c] !== fg) diffs.push(`${at} "${tc[c]}": colour ${web.fg[r][c]}, terminal ${fg}`);
      if (web.bg[r][c] !== bg) diffs.push(`${at}: background ${web.bg[r][c]}, terminal ${bg}`);
      if (web.blink[r][c] !== term.blink[r][c]) diffs.push(`${at}: blinking ${web.blink[r][c]}, terminal ${term.blink[r][c]}`);
    }
  }
  if (JSON.stringify(web.cursor) !== JSON.stringify(term.cursor)) {
    diffs.push(`cursor at ${JSON.stringify(web.cursor)}, terminal ${JSON.stringify(term.cursor)}`);
  }
  return diffs;
}

module.exports = {
  CHROMIUM_FLAGS,
  KEY_NAMES: NAMED,
  allowDownloads,
  demoSaves,
  findChromium,
  launchBrowser,
  readScreen,
  screenDifferences,
  startServer,
  tempDir,
  terminalRun,
  WebPage,
};
