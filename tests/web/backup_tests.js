// The browser tests of the page's way back: the originals offered as EOBDATAn.BAK, a folder's
// backup written before the head and the window when it cannot be, the names browsers give a
// repeated download, the question before leaving with a character open, and what #report says
// when no file is a save. Registered by run_tests.js, with its helpers.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');

module.exports = (c) => {
  const { test, h, SAVE0, PICKER_LINE, SHEET_LINE, STORE_SESSION, assertSameBytes } = c;
  const BACKUP_LINE = 'The backup EOBDATA0.BAK could';

  const report = (web) => web.page.$eval('#report', (e) => (e.hidden ? '' : e.textContent));
  const status = (web) => web.page.$eval('#status', (e) => e.textContent);

  // openFiles on files made in the page: [name, bytes, lastModified] each.
  const openMade = (web, list) => web.page.evaluate((files) => window.morvaken.openFiles(
    files.map(([name, b64, lastModified]) =>
      new File([Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0))], name, { lastModified }))),
  list.map(([name, bytes, when]) => [name, Buffer.from(bytes).toString('base64'), when]));

  // The links of #stored: [download name, is the original] each.
  const storedLinks = (web) => web.page.$$eval('#stored li a[download]',
    (as) => as.map((a) => [a.download, a.classList.contains('original')]));

  // Asked before the page goes: what the page's beforeunload handler answers.
  const asksBeforeLeaving = (web) => web.page.evaluate(() => {
    const e = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });

  const downloadsIn = async (t) => {
    const dir = h.tempDir('downloads');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    return h.allowDownloads(t.browser.browser, dir);
  };

  test('backup: each stored file is offered beside its original as EOBDATAn.BAK, the bytes as opened', async (t) => {
    const web = await c.openPage(t, 'http');
    const downloads = await downloadsIn(t);
    const demo = c.demoBytes();
    await c.openDemoFiles(web);
    await web.focusScreen();
    await web.keys(STORE_SESSION);
    await web.waitForText(PICKER_LINE);
    await downloads.waitFor(1);
    // A second store in the run: still the original, not the first store's file.
    await web.keys(['Enter', 'Down', '=Mira', 'Enter', 'Esc', '=S']);
    await web.waitForText(PICKER_LINE);
    await downloads.waitFor(2);
    assert.deepEqual(await storedLinks(web), [[SAVE0, false], ['EOBDATA0.BAK', true]]);
    await web.page.click('#stored li a.original');
    const all = await downloads.waitFor(3);
    assert.equal(all[2].name, 'EOBDATA0.BAK');
    assertSameBytes(all[2].bytes, demo[SAVE0], 'the original offered');
  });

  test('backup: a folder gets EOBDATA0.BAK, the file as it was, written before the head', async (t) => {
    const web = await c.openPage(t, 'http');
    const demo = c.demoBytes();
    await c.openFolder(web, demo);
    await web.keys(STORE_SESSION);
    await web.waitForText(PICKER_LINE);
    assertSameBytes(await c.readFolderFile(web, 'EOBDATA0.BAK'), demo[SAVE0], 'the backup in the folder');
    const stored = c.terminal(STORE_SESSION).files[SAVE0];
    assertSameBytes(await c.readFolderFile(web, SAVE0), stored, 'the save in the folder');
    // A second store in the run keeps it.
    await web.keys(['Enter', 'Down', '=Mira', 'Enter', 'Esc', '=S']);
    await web.waitForText(PICKER_LINE);
    assertSameBytes(await c.readFolderFile(web, 'EOBDATA0.BAK'), demo[SAVE0], 'the backup after a second store');
  });

  for (const [answer, keys] of [['S', ['=S']], ['Q', ['=Q']]]) {
    test(`backup: a folder whose backup cannot be written asks, and ${answer} answers`, async (t) => {
      const web = await c.openPage(t, 'http');
      const demo = c.demoBytes();
      await c.openFolder(web, demo);
      await web.page.evaluate(() => {
        const get = FileSystemDirectoryHandle.prototype.getFileHandle;
        FileSystemDirectoryHandle.prototype.getFileHandle = function (name, options) {
          if (/\.bak$/i.test(name)) return Promise.reject(new DOMException('not allowed here', 'NotAllowedError'));
          return get.call(this, name, options);
        };
      });
      await web.keys(STORE_SESSION.slice(0, -1));
      await web.press('=S');
      await web.waitForText(BACKUP_LINE);
      await web.idle();
      const text = (await web.screen()).rows.join('\n');
      assert.match(text, /not allowed here\./, text);
      assert.match(text, /Store without a backup/, text);
      assertSameBytes(await c.readFolderFile(web, SAVE0), demo[SAVE0], 'the save while it asks');
      await web.keys(keys);
      await web.waitForText(PICKER_LINE);
      const want = answer === 'S' ? c.terminal(STORE_SESSION).files[SAVE0] : demo[SAVE0];
      assertSameBytes(await c.readFolderFile(web, SAVE0), want, `the save after ${answer}`);
    });
  }

  test('names browsers give a repeated download are their save; the newest of several is used', async (t) => {
    const web = await c.openPage(t, 'http');
    const downloads = await downloadsIn(t);
    const demo = c.demoBytes();
    const older = Buffer.from(demo[SAVE0]);
    older.write('An older party\0\0\0\0\0', 0, 'latin1');
    await openMade(web, [
      ['EOBDATA0.SAV', older, 1000],
      ['eobdata0 (2).sav', demo[SAVE0], 3000],  // Chromium's, in lower case: the newest
      ['EOBDATA0(1).SAV', older, 2000],  // Firefox's
      ['EOBDATA1-1.SAV', demo['EOBDATA1.SAV'], 1000],  // Safari's, alone for its save
    ]);
    await web.waitForText(PICKER_LINE);
    await web.idle();
    const screen = (await web.screen()).rows.join('\n');
    assert.ok(!screen.includes('An older party'), 'an older file was used');
    const said = await status(web);
    assert.match(said, /save 0 from “eobdata0 \(2\)\.sav”, the newest; left out “EOBDATA0\.SAV”, “EOBDATA0\(1\)\.SAV”/, said);
    assert.match(said, /save 1 from “EOBDATA1-1\.SAV”/, said);
    await web.focusScreen();
    await web.keys(STORE_SESSION);
    await web.waitForText(PICKER_LINE);
    const [got] = await downloads.waitFor(1);
    assert.equal(got.name, SAVE0, 'the store is offered under the save\'s own name');
    assertSameBytes(got.bytes, c.terminal(STORE_SESSION).files[SAVE0], 'the store');
    // Save 1 too: Right, then its first member.
    await web.keys(['Right', 'Enter', 'Esc', '=S']);
    await web.waitForText(PICKER_LINE);
    const all = await downloads.waitFor(2);
    assert.equal(all[1].name, 'EOBDATA1.SAV');
  });

  test('leaving the page asks while a character is open, not in the picker nor after the end', async (t) => {
    const web = await c.openPage(t, 'http');
    assert.equal(await asksBeforeLeaving(web), false, 'before any saves');
    await c.openDemoFiles(web);
    assert.equal(await asksBeforeLeaving(web), false, 'in the picker');
    await web.focusScreen();
    await web.keys(['Enter']);
    await web.waitForText(SHEET_LINE);
    assert.equal(await asksBeforeLeaving(web), true, 'with a character open');
    await web.keys(['Esc', '=S']);
    await web.waitForText(PICKER_LINE);
    assert.equal(await asksBeforeLeaving(web), false, 'in the picker after the store');
    await web.keys(['Esc']);
    await c.startAgainButton(web);
    assert.equal(await asksBeforeLeaving(web), false, 'after the end');
  });

  test('no save among the files: #report says what was handed in and which names the page looks for', async (t) => {
    const web = await c.openPage(t, 'http');
    await openMade(web, [['README.TXT', Buffer.from('not a save\n'), 0], ['EOBDATA0.BAK', Buffer.alloc(46897), 0]]);
    await c.startAgainButton(web);
    const said = await report(web);
    assert.match(said, /Handed in: “README\.TXT”, “EOBDATA0\.BAK”\./, said);
    assert.match(said, /EOBDATA0\.SAV to EOBDATA5\.SAV/, said);
    assert.match(said, /EOBDATA1 \(1\)\.SAV/, said);
    assert.match(said, /^No saved games found\.$/m, said);
  });
};
