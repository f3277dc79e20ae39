// The browser tests of what hostile use of the page found: input methods, pastes, file calls that
// never finish, the game writing during a folder store, memory, odd files and names handed in, a
// folder without permission, the page's policy. Registered by run_tests.js, with its helpers.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

module.exports = (c) => {
  const { test, h, SAVE0, PICKER_LINE, CONFLICT_LINE, STORE_SESSION, EDIT, OTHER, OTHER_FILE } = c;

  // The report's text ('' while hidden).
  const report = (web) => web.page.$eval('#report', (e) => (e.hidden ? '' : e.textContent));
  const untilReport = (web, re, timeout = 10000) =>
    web.page.waitForFunction((source) => new RegExp(source, 'm').test(document.querySelector('#report')?.textContent || ''),
      { timeout, polling: 20 }, re.source).catch(async () => {
      throw new Error(`#report never matched ${re}; it says: ${await report(web)}`);
    });

  // openFiles on files made in the page from `named` ([name, bytes] pairs: names may repeat).
  const openNamed = (web, pairs) => web.page.evaluate((list, makeFiles) =>
    window.morvaken.openFiles(eval(makeFiles)(list)),
  pairs.map(([name, bytes]) => [name, Buffer.from(bytes).toString('base64')]), c.MAKE_FILES);

  // Every path under `dir` in the page's in-memory file system, with its size (-1 for a folder).
  const memoryFiles = (web, dir = '/') => web.page.evaluate((top) => {
    const FS = window.Module.FS, out = {};
    const walk = (p) => {
      for (const name of FS.readdir(p)) {
        if (name === '.' || name === '..') continue;
        const at = (p === '/' ? '' : p) + '/' + name;
        const st = FS.lstat(at);
        out[at] = FS.isDir(st.mode) ? -1 : st.size;
        if (FS.isDir(st.mode) && !/^\/(dev|proc|tmp|home)$/.test(at)) walk(at);
      }
    };
    walk(top);
    return out;
  }, dir);

  // ---- 1. input methods ---------------------------------------------------------------------

  test('input method: a growing composition types its committed text once; a key press stays one key', async (t) => {
    const web = await c.openPage(t, 'http');
    await c.openDemoFiles(web);
    await web.keys(['Enter', 'Down']);
    await web.page.focus('#typing');
    // As a phone keyboard with word suggestions composes "Mira" and then commits it.
    for (const text of ['M', 'Mi', 'Mir', 'Mira']) {
      await web.cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    }
    await web.cdp.send('Input.insertText', { text: 'Mira' });
    await web.idle();
    await web.press('=x');
    await web.idle();
    const keys = ['Enter', 'Down', '=Mira', '=x'];
    const screen = await web.screen();
    assert.ok(screen.rows[2].includes('Character Name: Mirax '), `row 3: ${screen.rows[2]}`);
    c.assertSameScreen(screen, c.terminal(keys), keys.join(' '));
  });

  // ---- 2. a paste -----------------------------------------------------------------------------

  // A paste of 1 KiB, two ways: CDP's insertText (text typed in at once, one input event) and the
  // clipboard's paste event (Ctrl+V, the menu).
  const PASTES = {
    'typed in at once': (web, text) => web.cdp.send('Input.insertText', { text }),
    'a clipboard paste': (web, text) => web.page.evaluate((t) => {
      const data = new DataTransfer();
      data.setData('text/plain', t);
      document.getElementById('typing').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, text),
  };
  for (const [how, paste] of Object.entries(PASTES)) {
    test(`paste (${how}): 1 KiB into #typing ends as in the terminal, shown once after it`, async (t) => {
      const web = await c.openPage(t, 'http');
      await c.openDemoFiles(web);
      await web.page.focus('#typing');
      const before = await web.page.evaluate(() => window.morvaken.paints);
      await paste(web, 'abc\n'.repeat(256));
      await web.idle(20000);
      const paints = (await web.page.evaluate(() => window.morvaken.paints)) - before;
      // The terminal's side gets the same keys at once, as a paste (Enter as the terminal's CR).
      c.assertSameScreen(await web.screen(), c.terminal(['=' + 'abc\r'.repeat(256)]), 'after the paste');
      // Once, and once for the "Reading savefile..." notice of the first Enter.
      assert.ok(paints <= 3, `the screen was shown ${paints} times for one paste of 1,024 keys`);
      assert.equal(await web.page.$eval('#typing', (e) => e.value), '', 'the paste stayed in #typing');
    });
  }

  // ---- 3. file calls that never finish --------------------------------------------------------

  const HANGS = {
    // Each replaces one call of the browser's file system by one that never settles, for the
    // save (the backup written before it is backup_tests.js's).
    createWritable: () => {
      const open = FileSystemFileHandle.prototype.createWritable;
      FileSystemFileHandle.prototype.createWritable = function (options) {
        return /\.bak$/i.test(this.name) ? open.call(this, options) : new Promise(() => {});
      };
    },
    write: () => {
      const open = FileSystemFileHandle.prototype.createWritable;
      FileSystemFileHandle.prototype.createWritable = async function (options) {
        const stream = await open.call(this, options);
        if (!/\.bak$/i.test(this.name)) stream.write = () => new Promise(() => {});
        return stream;
      };
    },
    close: () => {
      const open = FileSystemFileHandle.prototype.createWritable;
      FileSystemFileHandle.prototype.createWritable = async function (options) {
        const stream = await open.call(this, options);
        if (!/\.bak$/i.test(this.name)) stream.close = () => new Promise(() => {});
        return stream;
      };
    },
    // The store's look at the file before it writes.
    getFile: () => {
      window.__getFile = FileSystemFileHandle.prototype.getFile;
      FileSystemFileHandle.prototype.getFile = () => new Promise(() => {});
    },
  };
  for (const [call, hang] of Object.entries(HANGS)) {
    test(`a folder store whose ${call} never settles: error 162 past the time limit, nothing written, a new set taken`, async (t) => {
      const web = await c.openPage(t, 'http');
      const demo = c.demoBytes();
      await c.openFolder(web, demo);
      await web.keys(STORE_SESSION.slice(0, -1));
      await web.page.evaluate(() => { window.morvaken.fileTimeLimit = 300; });
      await web.page.evaluate(hang);
      await web.press('=S');
      await untilReport(web, /^Runtime error 162 at 0C1[0-4]:[0-9A-F]{4}\.$/);
      const words = await report(web);
      assert.match(words, /^morvaken: EOBDATA0\.SAV: .*did not answer within 0\.3 s/m, words);
      assert.equal(await web.page.evaluate(() => window.morvaken.exitCode), 162);
      assert.equal(await web.page.evaluate(() => window.morvaken.state), 'ended');
      await web.page.evaluate(() => {
        if (window.__getFile) FileSystemFileHandle.prototype.getFile = window.__getFile;
      });
      c.assertSameBytes(await c.readFolderFile(web, SAVE0), demo[SAVE0], 'the file after the given-up store');
      // Nothing is left waiting: another set of saves opens.
      await openNamed(web, Object.entries(demo));
      await web.waitForText(PICKER_LINE);
      assert.equal(await web.page.evaluate(() => window.morvaken.state), 'waiting');
    }, 20000);
  }

  // ---- 4. the game writes while the page stores ----------------------------------------------

  // The game writes the file (OTHER) between the page's createWritable and its close, when the
  // browser has already copied the file for the writable (the save's, not its backup's).
  const GAME_WRITES_DURING_STORE = (b64) => {
    const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    const open = FileSystemFileHandle.prototype.createWritable;
    let done = false;
    FileSystemFileHandle.prototype.createWritable = async function (options) {
      const stream = await open.call(this, options);
      if (!done && !/\.bak$/i.test(this.name)) {
        done = true;
        const game = await open.call(this);
        await game.write(bytes);
        await game.close();
      }
      return stream;
    };
  };
  for (const [answer, rest] of [
    ['S', ['=s']],
    ['Q', ['=q']],
    ['C', ['=c', 'Esc', '=S', '=q']],
  ]) {
    test(`a folder file the game writes during the store: not undone, the conflict window, then ${answer}`, async (t) => {
      const web = await c.openPage(t, 'http');
      await c.openFolder(web, c.demoBytes());
      await web.keys(EDIT);
      await web.page.evaluate(GAME_WRITES_DURING_STORE, Buffer.from(OTHER).toString('base64'));
      await web.keys(['Esc', '=S']);
      await web.waitForText(CONFLICT_LINE);
      c.assertSameBytes(await c.readFolderFile(web, SAVE0), OTHER, 'the file while the window asks');
      const asking = [...EDIT, `put:${SAVE0}:${OTHER_FILE}`, 'Esc', '=S'];
      c.assertSameScreen(await web.screen(), c.terminal(asking), 'the conflict window');
      await web.keys(rest);
      const done = c.terminal([...asking, ...rest]);
      c.assertSameScreen(await web.screen(), done, `after ${rest.join(' ')}`);
      c.assertSameBytes(await c.readFolderFile(web, SAVE0), done.files[SAVE0], `the file after ${rest.join(' ')}`);
    });
  }

  // ---- 5. memory --------------------------------------------------------------------------------

  test('memory: the in-memory files of ended runs are freed; only the set in use is held', async (t) => {
    const web = await c.openPage(t, 'http');
    // A save of 4 MiB: the demo's head, then zeros.
    const big = Buffer.alloc(4 << 20);
    c.demoBytes()[SAVE0].copy(big);
    await web.page.evaluate((b64) => {
      window.__big = new File([Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0))], 'EOBDATA0.SAV');
    }, big.toString('base64'));
    for (let i = 0; i < 4; ++i) {
      await web.page.evaluate(() => window.morvaken.openFiles([window.__big]));
      await web.waitForText(PICKER_LINE);
    }
    const held = await memoryFiles(web, '/saves');
    const files = Object.entries(held).filter(([, size]) => size >= 0);
    assert.deepEqual(files.map(([, size]) => size), [big.length], `in memory: ${JSON.stringify(held)}`);
    assert.equal(Object.keys(held).length, 2, `folders and files in memory: ${JSON.stringify(held)}`);
  });

  // ---- 6. and 7. what is handed in ---------------------------------------------------------

  test('a folder among the chosen files: the saves open, #report names the folder, no unhandled rejection', async (t) => {
    const web = await c.openPage(t, 'http');
    await web.page.evaluate(() => {
      window.__rejections = [];
      window.addEventListener('unhandledrejection', (e) => window.__rejections.push(String(e.reason)));
    });
    const dir = h.tempDir('chosen');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    fs.mkdirSync(path.join(dir, 'VID2'));
    await web.chooseFiles([path.join(dir, 'VID2'), ...c.DEMO_FILES]);
    await web.waitForText(PICKER_LINE);
    await web.idle();
    c.assertSameScreen(await web.screen(), c.terminal([]), 'the picker of the saves beside the folder');
    assert.match(await report(web), /^Passed over “VID2”: /m);
    assert.deepEqual(await web.page.evaluate(() => window.__rejections), []);
  });

  test('a folder with a save the browser cannot read: the others open, #report names it', async (t) => {
    const web = await c.openPage(t, 'http');
    const demo = c.demoBytes();
    await web.page.evaluate(async (list, makeFiles) => {
      const files = eval(makeFiles)(list);
      const root = await navigator.storage.getDirectory();
      const dir = await root.getDirectoryHandle('saves', { create: true });
      for (const file of files) {
        const w = await (await dir.getFileHandle(file.name, { create: true })).createWritable();
        await w.write(file);
        await w.close();
      }
      const getFile = FileSystemFileHandle.prototype.getFile;
      FileSystemFileHandle.prototype.getFile = function () {
        if (this.name === 'EOBDATA1.SAV') return Promise.reject(new DOMException('locked', 'NotReadableError'));
        return getFile.call(this);
      };
      await window.morvaken.openDirectory(dir);
    }, c.filesArg(demo), c.MAKE_FILES);
    await web.waitForText(PICKER_LINE);
    assert.match(await report(web), /^Passed over “EOBDATA1\.SAV”: the browser could not read it: locked$/m);
    const dir = h.tempDir('unreadable');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    for (const [name, bytes] of Object.entries(demo)) if (name !== 'EOBDATA1.SAV') fs.writeFileSync(path.join(dir, name), bytes);
    await web.idle();
    c.assertSameScreen(await web.screen(), h.terminalRun(c.OPT.tools, dir, []), 'the picker without the unreadable save');
  });

  const NAMES = [
    { name: 'a/EOBDATA0.SAV', takenAs: 'EOBDATA0.SAV' },
    { name: '../EOBDATA0.SAV', takenAs: 'EOBDATA0.SAV' },
    { name: '..' },
    { name: '.' },
    { name: '' },
  ];
  for (const n of NAMES) {
    test(`a file named ${JSON.stringify(n.name)}: ${n.takenAs ? `taken as ${n.takenAs}` : 'refused'}, inside the run's folder`, async (t) => {
      const web = await c.openPage(t, 'http');
      const demo = c.demoBytes();
      const before = await memoryFiles(web);
      await openNamed(web, [[n.name, demo[SAVE0]], ['EOBDATA1.SAV', demo['EOBDATA1.SAV']]]);
      assert.equal(await web.page.evaluate(() => window.morvaken.state), 'waiting', 'the page is not waiting for keys');
      await web.waitForText(PICKER_LINE);
      const after = await memoryFiles(web);
      const added = Object.keys(after).filter((p) => !(p in before)).sort();
      const wanted = ['/saves', '/saves/1', '/saves/1/EOBDATA1.SAV'];
      if (n.takenAs) wanted.push(`/saves/1/${n.takenAs}`);
      assert.deepEqual(added, wanted.sort(), 'what the set added to the in-memory file system');
      const words = await report(web);
      if (n.takenAs) {
        const dir = h.tempDir('names');
        t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
        fs.writeFileSync(path.join(dir, n.takenAs), demo[SAVE0]);
        fs.writeFileSync(path.join(dir, 'EOBDATA1.SAV'), demo['EOBDATA1.SAV']);
        c.assertSameScreen(await web.screen(), h.terminalRun(c.OPT.tools, dir, []), 'the picker');
      } else {
        assert.ok(words.includes(`Passed over “${n.name}”: `), `#report: ${words}`);
      }
    });
  }

  // ---- 8. permission and a cancelled chooser ------------------------------------------------

  test('a folder without permission: #report says the browser gave no access, and how to give it', async (t) => {
    const web = await c.openPage(t, 'http');
    await web.page.evaluate(async (list, makeFiles) => {
      // Made before the first await: the page's policy lets only the test's own call evaluate.
      const files = eval(makeFiles)(list);
      const root = await navigator.storage.getDirectory();
      const dir = await root.getDirectoryHandle('saves', { create: true });
      for (const file of files) {
        const w = await (await dir.getFileHandle(file.name, { create: true })).createWritable();
        await w.write(file);
        await w.close();
      }
      dir.queryPermission = async () => 'prompt';
      dir.requestPermission = async () => 'denied';
      await window.morvaken.openDirectory(dir);
    }, c.filesArg(c.demoBytes()), c.MAKE_FILES);
    await c.startAgainButton(web);
    const words = await report(web);
    assert.match(words, /did not give this page access to the folder “saves”/, words);
    assert.match(words, /“Open game folder…” again and allow/, words);
  });

  test('a cancelled file chooser gives the focus back to the screen', async (t) => {
    const web = await c.openPage(t, 'http');
    await c.openDemoFiles(web);
    const [chooser] = await Promise.all([
      web.page.waitForFileChooser({ timeout: 5000 }),
      web.page.click('#open-files'),
    ]);
    await chooser.cancel();
    await web.page.waitForFunction(() => document.activeElement === document.getElementById('screen'),
      { timeout: 2000, polling: 20 }).catch(() => {});
    assert.ok(await web.screenHasFocus(), 'the focus stayed off the screen');
    await web.keys(['Down']);
    c.assertSameScreen(await web.screen(), c.terminal(['Down']), 'Down after the cancel');
  });

  // ---- 9. the page's policy -------------------------------------------------------------------

  test('policy: only the page\'s own scripts run, by their hashes; an injected script is refused', async (t) => {
    const html = fs.readFileSync(c.OPT.page, 'utf8');
    const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)[1];
    const scriptSrc = /script-src ([^;]*)/.exec(policy)[1].split(' ');
    assert.ok(!scriptSrc.includes("'unsafe-inline'") && !scriptSrc.includes("'unsafe-eval'"), policy);
    for (const d of ["base-uri 'none'", "form-action 'none'", "default-src 'none'"]) assert.ok(policy.includes(d), policy);
    const crypto = require('node:crypto');
    const scripts = [...html.matchAll(/<script( [^>]*)?>([\s\S]*?)<\/script>/g)].filter((m) => !/application\/wasm/.test(m[1] || ''));
    for (const m of scripts) {
      const hash = `'sha256-${crypto.createHash('sha256').update(m[2], 'utf8').digest('base64')}'`;
      assert.ok(scriptSrc.includes(hash), `a script of the page is not in the policy: ${m[2].slice(0, 60)}`);
    }
    assert.equal(scriptSrc.filter((s) => s.startsWith("'sha256-")).length, scripts.length, 'hashes of no script');

    const web = await c.openPage(t, 'http');
    await c.openDemoFiles(web);
    const got = await web.page.evaluate(async () => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      const s = document.createElement('script');
      s.textContent = 'window.__injected = true;';
      document.body.appendChild(s);
      await new Promise((r) => setTimeout(r, 100));
      return { ran: window.__injected === true, violations };
    });
    assert.equal(got.ran, false, 'the injected script ran');
    assert.ok(got.violations.some((d) => d.startsWith('script-src')), `violations: ${JSON.stringify(got.violations)}`);
    // The page's own scripts still work under it.
    await web.keys(['Down', 'Up']);
    c.assertSameScreen(await web.screen(), c.terminal(['Down', 'Up']), 'the picker under the policy');
  });
};
