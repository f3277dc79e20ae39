// The page for a player who cannot see the grid: the program's spoken line in one polite live
// region, replaced at each step; the grid a named picture whose cells a screen reader is not
// given; and axe-core finding nothing against WCAG 2.2 A/AA and its best practices on each kind of
// screen. Registered by run_tests.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

// axe-core from the committed lockfile, given to the page by the test only.
const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

const PHONE = {
  viewport: { width: 393, height: 851, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0.0.0 Mobile Safari/537.36',
};

module.exports = function a11yTests(ctx) {
  const { test, h, openPage, openDemoFiles, PICKER_LINE, SHEET_LINE } = ctx;

  // The live region: its text, and what kind of region it is.
  function spoken(web) {
    return web.page.evaluate(() => {
      const el = document.getElementById('spoken');
      return {
        text: el ? el.textContent : null,
        live: el && el.getAttribute('aria-live'),
        role: el && el.getAttribute('role'),
      };
    });
  }

  // The middle of the first cell of `text` on the screen.
  async function cellOfText(web, text) {
    const point = await web.page.evaluate((t) => {
      const rows = [...document.querySelectorAll('#screen > div')];
      for (const row of rows) {
        const at = [...row.textContent].join('').indexOf(t);
        if (at < 0) continue;
        const cell = row.children[[...row.textContent.slice(0, at)].length];
        const b = cell.getBoundingClientRect();
        return [b.x + b.width / 2, b.y + b.height / 2];
      }
      return null;
    }, text);
    assert.ok(point, `"${text}" is not on the screen`);
    return point;
  }
  async function clickText(web, text) {
    const [x, y] = await cellOfText(web, text);
    await web.page.mouse.click(x, y);
    await web.idle();
  }
  async function tapText(web, text) {
    const [x, y] = await cellOfText(web, text);
    await web.page.touchscreen.tap(x, y);
  }

  // Each step a key (as tests/web names them) or {click: text}, then the live region's text.
  const SESSIONS = [
    {
      what: 'the picker',
      steps: [
        [null, 'Into the Darkmoon, Vaelis, party slot 1 of 6'],
        ['Down', 'Into the Darkmoon, Ilsabet, party slot 2 of 6'],
        ['Right', 'Temple Catacombs, Mirren, party slot 2 of 6'],
        ['Right', 'Silver Tower, Ilsabet, party slot 2 of 6'],
        ['Down', 'Silver Tower, empty slot, party slot 3 of 6'],
        [{ click: 'Kestrel' }, 'Into the Darkmoon, Kestrel, party slot 4 of 6'],
        ['Home', 'Into the Darkmoon, Vaelis, party slot 1 of 6'],
      ],
    },
    {
      what: 'the sheet, a list, the exit menu',
      steps: [
        ['Enter', 'Vaelis. Saved Game Name, Into the Darkmoon. To change the name of this SAVED ' +
          'GAME, type in the new name.'],
        ['Down', 'Character Name, Vaelis'],
        ['=Mi', 'Mi'],
        ['Backspace', 'M'],
        ['Down', 'Strength, 18/76'],
        ['PgDn', 'Race & Sex, Human Male, 1 of 12'],
        ['Down', 'Class, Paladin, 3 of 15'],
        ['=a', 'Class, Fighter, 1 of 15'],
        ['Esc', 'Save and exit this character. Quit without saving changes. Continue editing ' +
          'this character.'],
        ['=c', 'Class, Fighter, 1 of 15'],
        [{ click: 'SPELLBOOK' }, 'Spellbook Window. This character cannot learn Mage spells.'],
        ['Enter', 'Equipment'],
        ['Enter', 'Equipment Window. Use the arrow keys to move to the desired slot in your ' +
          'backpack, then enter a hexadecimal number to change the item in that slot. WARNING! ' +
          'VERY DANGEROUS! See the documentation before proceeding! Hit <ESC> to exit this ' +
          'window. Backpack slot 1 of 14, 0112'],
        ['Right', 'Backpack slot 2 of 14, 0027'],
        ['=f', 'Backpack slot 2 of 14, F027'],
      ],
    },
  ];

  test('a11y: the live region says each step of a session, replaced, not appended', async (t) => {
    const web = await openPage(t, 'http');
    await openDemoFiles(web);
    let step = 0;
    for (const session of SESSIONS) {
      for (const [input, want] of session.steps) {
        ++step;
        if (input && input.click) await clickText(web, input.click);
        else if (input) await web.keys([input]);
        const got = await spoken(web);
        assert.equal(got.text, want, `${session.what}, step ${step} (${JSON.stringify(input)})`);
        assert.equal(got.live, 'polite');
        assert.equal(got.role, 'status');
      }
    }
    // The keys go to the screen all along.
    assert.ok(await web.screenHasFocus(), 'the focus left the screen');
  });

  // The words a run ends with are said too, before the grid is given back.
  test('a11y: the live region says the words the program ends with', async (t) => {
    const dir = h.tempDir('a11y-other');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    const notes = path.join(dir, 'NOTES.TXT');
    fs.writeFileSync(notes, 'not a saved game\n');
    const web = await openPage(t, 'http');
    await web.chooseFiles([notes]);
    await web.page.waitForFunction(() => window.morvaken.state === 'ended', { timeout: 5000 });
    assert.equal((await spoken(web)).text, 'No saved games found. This program must be run from ' +
      'your VID2 directory and saved games must be present.');
    // The next run says its own.
    await web.chooseFiles(ctx.DEMO_FILES);
    await web.waitForText(PICKER_LINE);
    await web.idle();
    assert.equal((await spoken(web)).text, 'Into the Darkmoon, Vaelis, party slot 1 of 6');
    await web.keys(['Esc']);
    await web.page.waitForFunction(() => window.morvaken.state === 'ended', { timeout: 5000 });
    assert.equal((await spoken(web)).text, '', 'Esc in the picker leaves nothing to say');
  });

  test('a11y: the grid is one named picture described by the live region, no node per cell', async (t) => {
    const web = await openPage(t, 'http');
    await openDemoFiles(web);
    await web.keys(['Enter']);
    await web.waitForText(SHEET_LINE);
    const tree = await web.page.accessibility.snapshot({ interestingOnly: false });
    const all = [];
    (function walk(node, depth) {
      all.push({ node, depth });
      for (const child of node.children || []) walk(child, depth + 1);
    })(tree, 0);
    const grids = all.filter(({ node }) => node.name === 'MORVAKEN screen');
    assert.equal(grids.length, 1, 'the grid by its name');
    const grid = grids[0].node;
    assert.equal(grid.role, 'application');
    assert.equal(grid.focused, true, 'the grid, where the keys go, has the focus');
    assert.deepEqual(grid.children || [], [], 'the grid gives a reader no cells');
    assert.equal(grid.description, (await spoken(web)).text, 'the grid is described by the live region');
    // No cell anywhere, as text of its own or in a row: the sheet's frame and labels.
    const texts = all.map(({ node }) => node.name || '').filter((n) => /[═║╔╗]|Character Stats Window|Intelligence :/.test(n));
    assert.deepEqual(texts, [], 'the grid\'s cells are in the tree');
    const mains = all.filter(({ node }) => node.role === 'main');
    assert.equal(mains.length, 1, 'one main landmark');
  });

  test('a11y: the key row and the page\'s controls say what they do', async (t) => {
    const web = await openPage(t, 'http', { touch: PHONE });
    await openDemoFiles(web);
    const names = await web.page.evaluate(() => {
      const out = {};
      for (const b of document.querySelectorAll('#keys button')) {
        out[b.dataset.key || b.id] = b.getAttribute('aria-label') || b.textContent;
      }
      return out;
    });
    assert.deepEqual(names, {
      Escape: 'Esc', Tab: 'Tab', ArrowLeft: 'Left', ArrowUp: 'Up', ArrowDown: 'Down',
      ArrowRight: 'Right', Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn',
      Enter: 'Enter', Backspace: 'Backspace', keyboard: 'Show the keyboard',
    });
  });

  // axe-core on the page as it stands; the violations as readable lines.
  async function axeViolations(web) {
    await web.page.evaluate(AXE_SOURCE);
    return web.page.evaluate(async (tags) => {
      const result = await window.axe.run(document, {
        runOnly: { type: 'tag', values: tags },
        resultTypes: ['violations'],
      });
      return result.violations.map((v) => `${v.id} (${v.impact}): ${v.help}; ` +
        v.nodes.slice(0, 4).map((n) => `${n.target.join(' ')}: ${n.failureSummary}`).join(' | '));
    }, AXE_TAGS);
  }

  const AXE_SCREENS = [
    { what: 'the picker', keys: [], shows: PICKER_LINE },
    { what: 'the sheet', keys: ['Enter'], shows: SHEET_LINE },
    { what: 'a list', keys: ['Enter', 'PgDn', 'PgDn', 'Down'], shows: 'CLASS' },
    { what: 'the exit menu', keys: ['Enter', 'Esc'], shows: 'ave and exit this character' },
    // A touch screen's row of the window's own choices, and the question before a tap that
    // would lose the edits.
    { what: 'the exit menu on a phone', touch: PHONE, keys: ['Enter', 'Esc'],
      shows: 'ave and exit this character', row: '#choices:not([hidden])' },
    { what: 'the question before quitting on a phone', touch: PHONE, keys: ['Enter', 'Esc'],
      shows: 'ave and exit this character', tap: 'uit without saving changes',
      row: '#ask:not([hidden])' },
  ];
  for (const screen of AXE_SCREENS) {
    test(`a11y: axe-core finds nothing on ${screen.what}`, async (t) => {
      const web = await openPage(t, 'http', screen.touch ? { touch: screen.touch } : {});
      await openDemoFiles(web);
      await web.keys(screen.keys);
      await web.waitForText(screen.shows);
      if (screen.tap) await tapText(web, screen.tap);
      if (screen.row) await web.page.waitForSelector(screen.row, { timeout: 5000 });
      assert.deepEqual(await axeViolations(web), [], screen.what);
    });
  }

  test('a11y: axe-core finds nothing on the stored list, nor with the key row of a touch screen', async (t) => {
    const dir = h.tempDir('a11y-downloads');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    const web = await openPage(t, 'http', { touch: PHONE });
    const downloads = await h.allowDownloads(t.browser.browser, dir);
    await openDemoFiles(web);
    await web.keys(['Enter', 'Down', '=Mira', 'Enter', 'Esc', '=S']);
    await downloads.waitFor(1);
    await web.page.waitForSelector('#stored-section:not([hidden])', { timeout: 5000 });
    await web.waitForText(PICKER_LINE);
    assert.equal((await spoken(web)).text, 'Into the Darkmoon, Mira, party slot 1 of 6');
    const links = await web.page.$$eval('#stored a', (as) => as.map((a) => a.getAttribute('aria-label')));
    assert.deepEqual(links, ['Download EOBDATA0.SAV', 'Download EOBDATA0.BAK']);
    assert.deepEqual(await axeViolations(web), [], 'the stored list');
  });
};
