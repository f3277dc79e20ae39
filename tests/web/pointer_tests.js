// The page under the mouse and the finger, and at the sizes of a phone, a laptop and a large
// window: what a click or a tap does is held against the keys that reach the same place in the
// terminal build (screens on the way, stored bytes at the end); the grid's size and its seams are
// read from its boxes and its pixels. Registered by run_tests.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');

// A phone at device pixel ratio 3, where fractional cell sizes once left dark lines between rows.
const PHONE = {
  viewport: { width: 393, height: 851, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0.0.0 Mobile Safari/537.36',
};

module.exports = function pointerTests(ctx) {
  const { test, h, openPage, openDemoFiles, terminal, assertSameScreen, assertSameBytes } = ctx;
  const { PICKER_LINE } = ctx;

  // Where `text` first shows on the page's screen: its first cell, {column, row} from 1.
  async function find(web, text) {
    const rows = (await web.screen()).rows;
    for (let r = 0; r < rows.length; ++r) {
      const at = [...rows[r]].join('').indexOf(text);
      if (at >= 0) return { column: [...rows[r].slice(0, at)].length + 1, row: r + 1 };
    }
    throw new Error(`"${text}" is not on the screen:\n${rows.join('\n')}`);
  }

  // The middle of a cell in the terms a mouse or a touch is given (the visual viewport's).
  function cellPoint(web, { column, row }) {
    return web.page.evaluate((c, r) => {
      const cell = document.querySelectorAll('#screen > div')[r - 1].children[c - 1];
      cell.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const b = cell.getBoundingClientRect();
      return [b.x + b.width / 2 - visualViewport.offsetLeft, b.y + b.height / 2 - visualViewport.offsetTop];
    }, column, row);
  }

  // One step of a session: a click, double click, tap or wheel notch on a text of the screen, or
  // keys. Each waits until the program has painted its answer.
  async function act(web, step) {
    const [what, arg, options = {}] = step;
    if (what === 'keys') {
      await web.keys(arg);
      return;
    }
    const [x, y] = await cellPoint(web, typeof arg === 'string' ? await find(web, arg) : arg);
    if (what === 'click') await web.page.mouse.click(x, y);
    else if (what === 'double') await web.page.mouse.click(x, y, { count: 2 });
    else if (what === 'tap') await web.page.touchscreen.tap(x, y);
    else if (what === 'wheel') {
      await web.page.mouse.move(x, y);
      await web.page.mouse.wheel({ deltaY: options.deltaY ?? 100 });
    } else throw new Error(`unknown step ${what}`);
    await web.idle();
  }

  // Plays `steps` ([action, keys the terminal gets for it]) and checks the page's screen against
  // the terminal's after each; returns every key given so far.
  async function play(web, steps) {
    const keys = [];
    for (const [step, same] of steps) {
      await act(web, step);
      keys.push(...same);
      assertSameScreen(await web.screen(), terminal(keys), `after ${JSON.stringify(step)} (keys ${keys.join(' ')})`);
    }
    return keys;
  }

  // The second save's Ashwin opened by two clicks, Strength 16, a Fighter/Mage given all mage
  // spells, saved from the exit menu: every place reached by pointing, beside the keys that reach it.
  const CLICKS = [
    [['click', 'Ashwin'], ['Right', 'Down', 'Down']],  // the cursor goes to a reachable cell
    [['click', 'Ashwin'], ['Enter']],             // a click on the highlighted cell opens it
    [['click', 'Strength'], ['PgDn']],            // a field's label makes it current
    [['keys', ['=16']], ['=16']],
    // Leaving Strength keeps what was typed, and its mark goes as Down passing it takes it away.
    [['click', 'Class :'], ['Down', 'PgDn', 'Down']],
    [['click', 'I Fighter/Mage'], ['=I']],        // a list entry is its letter
    [['click', 'SPELLBOOK'], ['PgDn', 'PgDn']],   // arriving on SPELLBOOK opens its window
    [['click', 'Y=YES'], ['=Y']],
    [['click', '<ESC>'], ['Esc']],                // the prompt's <ESC>: the exit menu
    [['click', 'Save and exit'], ['=S']],
  ];

  test('mouse: clicks on the picker, the sheet, a list, the spellbook and the exit menu store the keys\' bytes', async (t) => {
    const web = await openPage(t, 'http');
    const dir = h.tempDir('downloads');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    const downloads = await h.allowDownloads(t.browser.browser, dir);
    await openDemoFiles(web);
    const keys = await play(web, CLICKS);
    await web.waitForText(PICKER_LINE);
    const [got] = await downloads.waitFor(1);
    const name = 'EOBDATA1.SAV';
    assert.equal(got.name, name);
    assertSameBytes(got.bytes, terminal(keys).files[name], 'the file stored by clicks');
  });

  test('mouse: a double click opens any reachable cell, a title box selects its save, the wheel moves', async (t) => {
    const web = await openPage(t, 'http');
    await openDemoFiles(web);
    await play(web, [
      [['click', 'Silver Tower'], ['Right', 'Right']],
      [['double', 'Ilsabet'], ['Left', 'Left', 'Down', 'Enter']],
      [['wheel', 'Strength'], ['Down']],
      [['wheel', 'Strength', { deltaY: 100 }], ['Down']],
      [['wheel', 'Strength', { deltaY: -120 }], ['Up']],
      // A touchpad's small deltas add up to one step, not to one each.
      [['wheel', 'Strength', { deltaY: 15 }], []],
    ]);
  });

  // Whether the page's text input (the system keyboard of a touch screen) has the focus.
  const keyboardUp = (web) => web.page.evaluate(() => document.activeElement === document.getElementById('typing'));

  test('touch: taps select as clicks do; the keyboard comes up only on a name or a number, or by its key', async (t) => {
    const web = await openPage(t, 'http', { touch: PHONE });
    const dir = h.tempDir('downloads');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    const downloads = await h.allowDownloads(t.browser.browser, dir);
    await openDemoFiles(web);
    // Each step, and whether the keyboard is up after it.
    const steps = [
      [['tap', 'Vaelis'], ['Enter'], false],           // the sheet opens on a name: not tapped
      [['tap', 'Wisdom'], ['PgDn', 'Down', 'Down', 'Down'], true],
      [['keys', ['Backspace', '=12']], ['Backspace', '=12'], true],
      [['tap', 'Race/Sex'], ['PgDn'], false],          // a list: the keyboard goes
      [['tap', 'Character Name'], ['Home', 'Down'], true],
      [['tap', 'Help Window'], [], false],             // nothing there: the keyboard goes
      [['tap', 'EQUIPMENT'], ['End', 'Left'], false],
      [['tap', 'EQUIPMENT'], ['Enter'], false],        // the backpack opens
      [['tap', { column: 65, row: 17 }], ['Right', 'Down'], true],  // a slot takes hex digits
      [['keys', ['=a']], ['=a'], true],
      [['tap', '<ESC>'], ['Esc'], false],              // the backpack's own <ESC>
      [['tap', '<ESC>'], ['Esc'], false],
      [['tap', 'Save and exit'], ['=S'], false],
    ];
    const keys = [];
    for (const [step, same, up] of steps) {
      await act(web, step);
      keys.push(...same);
      assertSameScreen(await web.screen(), terminal(keys), `after ${JSON.stringify(step)} (keys ${keys.join(' ')})`);
      assert.equal(await keyboardUp(web), up, `the keyboard ${up ? 'is not' : 'is'} up after ${JSON.stringify(step)}`);
    }
    await web.waitForText(PICKER_LINE);
    const [got] = await downloads.waitFor(1);
    assertSameBytes(got.bytes, terminal(keys).files[got.name], 'the file stored by taps');

    // The key row's keyboard key brings it up; its other keys leave it as it is.
    const tapKey = async (selector) => {
      const [x, y] = await web.page.$eval(selector, (e) => {
        e.scrollIntoView({ block: 'center' });
        const r = e.getBoundingClientRect();
        return [r.x + r.width / 2 - visualViewport.offsetLeft, r.y + r.height / 2 - visualViewport.offsetTop];
      });
      await web.page.touchscreen.tap(x, y);
      await web.idle();
    };
    await tapKey('#keys [data-key="ArrowDown"]');
    assert.equal(await keyboardUp(web), false, 'the key row\'s Down brought the keyboard up');
    await tapKey('#keyboard');
    assert.equal(await keyboardUp(web), true, 'the keyboard key did not bring the keyboard up');
    await tapKey('#keys [data-key="ArrowUp"]');
    assert.equal(await keyboardUp(web), true, 'the key row\'s Up put the keyboard away');
    assertSameScreen(await web.screen(), terminal([...keys, 'Down', 'Up']), 'the picker after the key row\'s Down and Up');
  });

  // ---- sizes ---------------------------------------------------------------------------------

  // The screen's box, its cells' size, the rows' boxes, and the window.
  const boxes = (web) => web.page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
    const rows = [...document.querySelectorAll('#screen > div')];
    return {
      screen: box(document.getElementById('screen')),
      rows: rows.map(box),
      cells: rows.map((r) => [...r.children].map(box)),
      width: document.documentElement.clientWidth,
      height: innerHeight,
      scrollWidth: document.documentElement.scrollWidth,
      aboutOpen: document.getElementById('about').open,
    };
  });

  // Device pixel rows of the screen that are dark across a panel whose every cell has a light
  // background: a seam where the black beneath shows between two rows of cells.
  async function darkLines(web, { left, top, right, bottom }) {
    const shot = await (await web.page.$('#screen')).screenshot({ encoding: 'base64' });
    return web.page.evaluate(async (png, l, t, r, b) => {
      const screen = document.getElementById('screen').getBoundingClientRect();
      const rows = document.querySelectorAll('#screen > div');
      const from = rows[t - 1].children[l - 1].getBoundingClientRect();
      const to = rows[b - 1].children[r - 1].getBoundingClientRect();
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
      const scale = bitmap.width / screen.width;
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const x0 = Math.ceil((from.left - screen.left) * scale), x1 = Math.floor((to.right - screen.left) * scale);
      const y0 = Math.ceil((from.top - screen.top) * scale), y1 = Math.floor((to.bottom - screen.top) * scale);
      const px = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      const lines = [];
      for (let y = 0; y < y1 - y0; ++y) {
        let dark = 0;
        for (let x = 0; x < x1 - x0; ++x) {
          const i = 4 * (y * (x1 - x0) + x);
          if (px[i] + px[i + 1] + px[i + 2] < 120) ++dark;
        }
        if (dark > (x1 - x0) / 2) lines.push(y0 + y);
      }
      return lines;
    }, shot, left, top, right, bottom);
  }

  test('phone at device pixel ratio 3: the grid takes the width, its cells meet without seams', async (t) => {
    const web = await openPage(t, 'http', { touch: PHONE });
    await openDemoFiles(web);
    await act(web, ['keys', ['Enter']]);
    const b = await boxes(web);
    // Cells of whole device pixels give up less than one device pixel (1/3 px here) per column.
    assert.ok(b.screen.w >= b.width - 20 - 80 / 3, `the grid is ${b.screen.w} px wide in a window of ${b.width}`);
    assert.ok(b.scrollWidth <= b.width, `the page is ${b.scrollWidth} px wide, the window ${b.width}`);
    // The boxes: each row starts where the one above ends, each cell where its left neighbour ends,
    // to the float rounding of a scaled box (far less than layout's least step, 1/64 px).
    const meets = (a, b, what) => assert.ok(Math.abs(a - b) < 0.001, `${what}: ${a}, not ${b}`);
    for (let r = 1; r < 25; ++r) meets(b.rows[r].y, b.rows[r - 1].y + b.rows[r - 1].h, `row ${r + 1}'s top`);
    for (const [r, row] of b.cells.entries()) {
      for (let c = 1; c < 80; ++c) meets(row[c].x, row[c - 1].x + row[c - 1].w, `row ${r + 1} cell ${c + 1}'s left`);
    }
    // The pixels: the sheet's blue panel, columns 2 to 40 of rows 3 to 23, has no dark line.
    const screen = await web.screen();
    for (let r = 3; r <= 23; ++r) {
      for (let c = 2; c <= 40; ++c) assert.equal(screen.bg[r - 1][c - 1], '#0000AA', `the sheet's panel at row ${r} col ${c}`);
    }
    assert.deepEqual(await darkLines(web, { left: 2, top: 3, right: 40, bottom: 23 }), [], 'dark lines across the sheet\'s panel');
  });

  for (const [name, width, height, minCell] of [
    ['a laptop, 1280x720', 1280, 720, 12],
    ['a large window, 1920x960', 1920, 960, 16],
  ]) {
    test(`${name}: the introduction folds away and the grid fills the height left`, async (t) => {
      const web = await openPage(t, 'http');
      await web.page.setViewport({ width, height });
      assert.equal((await boxes(web)).aboutOpen, true, 'no introduction before saves are open');
      await openDemoFiles(web);
      const b = await boxes(web);
      assert.equal(b.aboutOpen, false, 'the introduction is still open');
      const cell = { w: b.cells[0][0].w, h: b.rows[0].h };
      assert.ok(cell.w >= minCell, `cells of ${cell.w}x${cell.h} px`);
      // Layout rounds to 1/64 px.
      assert.ok(Math.abs(cell.h - 2 * cell.w) < 0.05, `cells of ${cell.w}x${cell.h} px, not twice as high as wide`);
      assert.ok(Math.abs(b.screen.w - 4 - 80 * cell.w) < 0.05, `a grid ${b.screen.w} px wide for cells of ${cell.w}`);
      assert.ok(b.screen.y < height / 4, `the grid starts ${b.screen.y} px down`);
      // Centred in the height left, which whole pixels for the cells leave less than 50 px of.
      const bottom = b.screen.y + b.screen.h;
      assert.ok(bottom <= height + 0.5 && bottom >= height - 8 - 25, `the grid ends at ${bottom} px of ${height}`);
      assert.ok(b.scrollWidth <= b.width, 'the page is wider than the window');
    });
  }
};
