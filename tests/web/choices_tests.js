// A finger's targets: on a touch screen the window's own choices are buttons of the key row, each
// its window's key, and a tap on a grid line that throws away the edits asks once more; a key or
// a mouse click acts at once. Held against the terminal build's screens and stored bytes.
// Registered by run_tests.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');

// A phone at device pixel ratio 3, where a line of the exit menu is 9 px high.
const PHONE = {
  viewport: { width: 393, height: 851, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0.0.0 Mobile Safari/537.36',
};
const FINGER = 44;  // CSS px

module.exports = function choicesTests(c) {
  const { test, h, PICKER_LINE, CONFLICT_LINE, SAVE0, EDIT, OTHER, OTHER_FILE } = c;
  const { terminal, assertSameScreen, assertSameBytes } = c;

  // The key row as shown: the window's choices (words and boxes) or null, whether the ordinary
  // keys show, and the question with its box or null.
  const row = (web) => web.page.evaluate(() => {
    const shown = (e) => !e.hidden && e.getClientRects().length > 0;
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
    const choices = document.getElementById('choices'), ask = document.getElementById('ask');
    return {
      choices: shown(choices) ? [...choices.querySelectorAll('button')].map((b) => ({ label: b.textContent, ...box(b) })) : null,
      keys: shown(document.getElementById('keys')),
      ask: shown(ask) ? { text: ask.textContent, box: box(ask),
        buttons: [...ask.querySelectorAll('button')].map((b) => ({ label: b.textContent, ...box(b) })) } : null,
      screen: box(document.getElementById('screen')),
    };
  });

  function assertFingerSized(buttons, what) {
    for (const b of buttons) {
      assert.ok(b.w >= FINGER && b.h >= FINGER, `${what}: "${b.label}" is ${b.w}x${b.h} px`);
    }
  }

  // A tap in the middle of an element, scrolled into view as a user would.
  async function tapElement(web, handle) {
    const [x, y] = await handle.evaluate((e) => {
      e.scrollIntoView({ block: 'center' });
      const r = e.getBoundingClientRect();
      return [r.x + r.width / 2 - visualViewport.offsetLeft, r.y + r.height / 2 - visualViewport.offsetTop];
    });
    await web.page.touchscreen.tap(x, y);
    await web.idle();
  }
  async function tapButton(web, selector, label) {
    const handles = await web.page.$$(selector);
    for (const b of handles) {
      if (await b.evaluate((e) => e.textContent) === label) return tapElement(web, b);
    }
    throw new Error(`no button "${label}" in ${selector}`);
  }

  // The middle of the first cell of `text` on the page's screen, in the terms of a tap or click.
  async function textPoint(web, text) {
    return web.page.evaluate((t) => {
      const rows = [...document.querySelectorAll('#screen > div')];
      for (const r of rows) {
        const at = r.textContent.indexOf(t);
        if (at < 0) continue;
        const cell = r.children[at];
        cell.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        const b = cell.getBoundingClientRect();
        return [b.x + b.width / 2 - visualViewport.offsetLeft, b.y + b.height / 2 - visualViewport.offsetTop];
      }
      throw new Error(`"${t}" is not on the screen`);
    }, text);
  }
  async function tapText(web, text) {
    const [x, y] = await textPoint(web, text);
    await web.page.touchscreen.tap(x, y);
    await web.idle();
  }

  async function downloadsTo(t) {
    const dir = h.tempDir('downloads');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    return h.allowDownloads(t.browser.browser, dir);
  }

  // A folder whose backups cannot be written: the backup window asks at the first store.
  const NO_BACKUPS = () => {
    const get = FileSystemDirectoryHandle.prototype.getFileHandle;
    FileSystemDirectoryHandle.prototype.getFileHandle = function (name, options) {
      if (/\.bak$/i.test(name)) return Promise.reject(new DOMException('not allowed here', 'NotAllowedError'));
      return get.call(this, name, options);
    };
  };

  // Each window with choices: how it is brought up (keys the terminal gets the same), its
  // buttons, the button tapped and the key it is, keys after it, and the file then stored. The
  // terminal's backups are written, so there the backup window never asks (`unasked`): the
  // page's store without a backup is the terminal's store.
  const SPELLBOOK = ['Right', 'Down', 'Down', 'Enter', 'PgDn', 'PgDn', 'Down', '=I', 'PgDn', 'PgDn'];
  const MENU = ['Save and exit this character', 'Quit without saving changes', 'Continue editing this character'];
  const WINDOWS = [
    { what: 'the exit menu, Continue', keys: [...EDIT, 'Esc'], buttons: MENU,
      tap: 'Continue editing this character', key: '=C' },
    { what: 'the exit menu, Save', keys: [...EDIT, 'Esc'], buttons: MENU,
      tap: 'Save and exit this character', key: '=S', stored: 'EOBDATA0.SAV' },
    { what: 'the spellbook, YES', keys: SPELLBOOK, buttons: ['YES', 'NO'], tap: 'YES', key: '=Y',
      then: ['Esc', '=S'], stored: 'EOBDATA1.SAV' },
    // SPELLBOOK stays the field: its window opens again, still asking.
    { what: 'the spellbook, NO', keys: SPELLBOOK, buttons: ['YES', 'NO'], tap: 'NO', key: '=N',
      after: ['YES', 'NO'] },
    { what: 'the backup window, Store', folder: NO_BACKUPS, keys: [...EDIT, 'Esc', '=S'], unasked: true,
      buttons: ['Store without a backup', 'Quit without saving', 'Continue editing, nothing saved'],
      tap: 'Store without a backup', key: '=S', stored: SAVE0 },
    { what: 'the conflict window, Store', folder: () => {}, keys: EDIT, other: ['Esc', '=S'],
      buttons: ['Store this character into it', 'Quit without saving', 'Continue editing, nothing saved'],
      tap: 'Store this character into it', key: '=S', stored: SAVE0 },
  ];

  for (const w of WINDOWS) {
    test(`finger: ${w.what}: the window's choices are the key row's buttons, each its key`, async (t) => {
      const web = await c.openPage(t, 'http', { touch: PHONE });
      const downloads = await downloadsTo(t);
      if (w.folder) {
        await c.openFolder(web, c.demoBytes());
        await web.page.evaluate(w.folder);
      } else {
        await c.openDemoFiles(web);
      }
      let before = await row(web);
      assert.equal(before.choices, null, 'choices in the picker');
      assert.equal(before.keys, true, 'no key row in the picker');

      await web.keys(w.keys);
      let keys = [...w.keys];
      if (w.other) {
        // Another program writes the save while the character is open.
        await c.writeFolderFile(web, SAVE0, OTHER);
        await web.keys(w.other);
        await web.waitForText(CONFLICT_LINE);
        keys = [...keys, `put:${SAVE0}:${OTHER_FILE}`, ...w.other];
      }
      if (w.unasked) await web.waitForText('The backup EOBDATA0.BAK could');
      else assertSameScreen(await web.screen(), terminal(keys), `${w.what} up`);
      before = await row(web);
      assert.ok(before.choices, `no choices with ${w.what} up`);
      assert.deepEqual(before.choices.map((b) => b.label), w.buttons);
      assertFingerSized(before.choices, w.what);
      assert.equal(before.keys, false, 'the ordinary keys beside the window\'s choices');

      await tapButton(web, '#choices button', w.tap);
      if (!w.unasked) keys.push(w.key);
      if (w.then) {
        await web.keys(w.then);
        keys.push(...w.then);
      }
      const want = terminal(keys);
      if (w.stored) await web.waitForText(PICKER_LINE);
      assertSameScreen(await web.screen(), want, `after "${w.tap}"`);
      const after = await row(web);
      assert.deepEqual(after.choices && after.choices.map((b) => b.label), w.after || null, `the choices after "${w.tap}"`);
      assert.equal(after.keys, !w.after, `the key row after "${w.tap}"`);
      if (!w.stored) return;
      const got = w.folder ? await c.readFolderFile(web, w.stored) : (await downloads.waitFor(1))[0].bytes;
      assertSameBytes(got, want.files[w.stored], `the file stored by "${w.tap}"`);
    });
  }

  test('finger: a tap on "Quit without saving" asks once more below the grid; declined, the edits stay; accepted, it quits', async (t) => {
    const web = await c.openPage(t, 'http', { touch: PHONE });
    const downloads = await downloadsTo(t);
    await c.openDemoFiles(web);
    // The name edited: the picker shows whether it was stored.
    const menu = ['Enter', 'Down', '=Mira', 'Enter', 'Esc'];
    await web.keys(menu);

    await tapText(web, 'Quit without saving');
    assertSameScreen(await web.screen(), terminal(menu), 'the menu while the page asks');
    let r = await row(web);
    assert.ok(r.ask, 'nothing asked after a tap on "Quit without saving"');
    assert.match(r.ask.text, /Quit without saving changes/);
    assert.deepEqual(r.ask.buttons.map((b) => b.label), ['Quit without saving changes', 'Go back']);
    assertFingerSized(r.ask.buttons, 'the question');
    assert.ok(r.ask.box.y >= r.screen.y + r.screen.h, `the question at ${r.ask.box.y} px, the grid ends at ${r.screen.y + r.screen.h}`);
    assert.equal(r.choices, null, 'the choices beside the question');

    await tapButton(web, '#ask button', 'Go back');
    r = await row(web);
    assert.equal(r.ask, null, 'the question stays after "Go back"');
    assertSameScreen(await web.screen(), terminal(menu), 'the menu after "Go back"');
    // Stored: the edits stayed.
    await tapText(web, 'Save and exit');
    await web.waitForText(PICKER_LINE);
    const stored = [...menu, '=S'];
    assertSameScreen(await web.screen(), terminal(stored), 'the picker after the store');
    const [got] = await downloads.waitFor(1);
    assertSameBytes(got.bytes, terminal(stored).files[got.name], 'the file stored after "Go back"');

    // Again, answered yes: it quits, nothing stored.
    const again = [...stored, 'Enter', 'Down', '=Odo', 'Enter', 'Esc'];
    await web.keys(again.slice(stored.length));
    await tapText(web, 'Quit without saving');
    assert.ok((await row(web)).ask, 'nothing asked the second time');
    await tapButton(web, '#ask button', 'Quit without saving changes');
    await web.waitForText(PICKER_LINE);
    assertSameScreen(await web.screen(), terminal([...again, '=Q']), 'the picker after the yes');
    assert.equal((await row(web)).ask, null, 'the question stays after the yes');
  });

  test('finger: a tap on the conflict window\'s quit asks; a tap elsewhere on the grid takes the question away', async (t) => {
    const web = await c.openPage(t, 'http', { touch: PHONE });
    await c.openFolder(web, c.demoBytes());
    await web.keys(EDIT);
    await c.writeFolderFile(web, SAVE0, OTHER);
    await web.keys(['Esc', '=S']);
    await web.waitForText(CONFLICT_LINE);
    const asking = [...EDIT, `put:${SAVE0}:${OTHER_FILE}`, 'Esc', '=S'];
    await tapText(web, 'Quit without saving');
    assertSameScreen(await web.screen(), terminal(asking), 'the conflict window while the page asks');
    assert.ok((await row(web)).ask, 'nothing asked after a tap on the conflict window\'s quit');
    // A tap on the window's words, which are no target, takes the question away.
    await tapText(web, 'another program since this');
    assertSameScreen(await web.screen(), terminal(asking), 'the conflict window after a tap on its words');
    assert.equal((await row(web)).ask, null, 'the question stays after a tap on the words');
    // Asked again, a tap on the line above is a tap of its own, which acts.
    await tapText(web, 'Quit without saving');
    assert.ok((await row(web)).ask, 'nothing asked the second time');
    await tapText(web, 'Store this character into it');
    await web.waitForText(PICKER_LINE);
    const stored = terminal([...asking, '=S']);
    assertSameScreen(await web.screen(), stored, 'after the tap on the store line');
    assert.equal((await row(web)).ask, null, 'the question stays after another tap');
    assertSameBytes(await c.readFolderFile(web, SAVE0), stored.files[SAVE0], 'the file stored');
  });

  for (const [what, opts] of [['a mouse', {}], ['a mouse on a touch screen', { touch: PHONE }]]) {
    test(`finger: ${what}'s click on "Quit without saving" and the key Q quit at once`, async (t) => {
      const web = await c.openPage(t, 'http', opts);
      await c.openDemoFiles(web);
      const menu = ['Enter', 'Down', '=Mira', 'Enter', 'Esc'];
      await web.keys(menu);
      const [x, y] = await textPoint(web, 'Quit without saving');
      await web.page.mouse.click(x, y);
      await web.idle();
      await web.waitForText(PICKER_LINE);
      assertSameScreen(await web.screen(), terminal([...menu, '=Q']), 'the picker after the click');
      assert.equal((await row(web)).ask, null, 'a question after a mouse click');
      const keys = [...menu, '=Q', ...menu, '=Q'];
      await web.keys(menu);
      await web.keys(['=Q']);
      assertSameScreen(await web.screen(), terminal(keys), 'the picker after Q');
      assert.equal((await row(web)).ask, null, 'a question after the key Q');
    });
  }
};
