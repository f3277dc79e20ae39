// The page on each of the three browser engines (engines.js): the round trip a player makes (the
// saves through the file input, edits by keys and by clicks, the store's download held against
// the terminal build's bytes, the original offered as the backup, the question before leaving),
// and at each device pixel ratio the grid's geometry, its pixels in a screenshot and where random
// clicks inside a cell land. Registered by run_tests.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const engines = require('./engines');
const { decodePng } = require('./png');

const RATIOS = [1, 1.25, 1.5, 2, 3];
const BACKUP0 = 'EOBDATA0.BAK';

module.exports = function engineTests(ctx) {
  const { test, h, origin, DEMO_FILES, SAVE0, PICKER_LINE, SHEET_LINE, terminal, assertSameScreen, assertSameBytes } = ctx;

  // ---- a tab of any engine ---------------------------------------------------------------------

  // Until the program waits for a key (or has ended), everything before it painted.
  const idle = (tab) => tab.evalAsync(() => window.morvaken.whenWaiting()
    .then(() => new Promise((r) => requestAnimationFrame(() => r(true)))));

  const screen = (tab) => tab.eval(h.readScreen);

  async function waitForText(tab, text) {
    await engines.until(() => tab.eval((t) => !!window.morvaken &&
      window.morvaken.screenText().some((r) => r.includes(t)), text), `"${text}" on the screen`);
  }

  // A browser of `engine` with one tab on the page, and its download folder; all of it goes with
  // the test.
  async function openOn(t, engine, { ratio = 1, width = 1024, height = 730 } = {}) {
    const why = engines.missing(engine);
    if (why) throw new Error(`${engine} cannot run here: ${why}`);
    const downloadDir = h.tempDir(`${engine}-downloads`);
    t.cleanup.push(() => fs.rmSync(downloadDir, { recursive: true, force: true }));
    const browser = await engines.launch(engine, { ratio, width, height, downloadDir });
    t.browser = browser;
    const tab = await browser.newTab();
    await tab.goto(origin());
    await tab.evalAsync(() => window.morvaken.ready.then(() => true));
    return tab;
  }

  // The demo saves through the "Open saved games…" file input; the picker up, the keys back on the
  // screen.
  async function openDemo(tab) {
    await tab.setFiles('#files', DEMO_FILES);
    await waitForText(tab, PICKER_LINE);
    await idle(tab);
    const focused = await tab.eval(() => document.activeElement === document.getElementById('screen'));
    assert.ok(focused, 'the focus did not come back to the screen after the file input');
  }

  // Where `text` first shows: its first cell, {column, row} from 1.
  async function find(tab, text) {
    const rows = (await screen(tab)).rows;
    for (let r = 0; r < rows.length; ++r) {
      const at = rows[r].indexOf(text);
      if (at >= 0) return { column: [...rows[r].slice(0, at)].length + 1, row: r + 1 };
    }
    throw new Error(`"${text}" is not on the screen:\n${rows.join('\n')}`);
  }

  // The grid as laid out: the device pixel ratio, the viewport, the grid's box (#stage) and the
  // screen's borders, each row's box and each cell's, in CSS px of the viewport.
  const layout = (tab) => tab.eval(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; };
    const screenEl = document.getElementById('screen');
    screenEl.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const style = getComputedStyle(screenEl);
    const rows = [...screenEl.querySelectorAll(':scope > div')];
    return {
      ratio: devicePixelRatio,
      viewport: [innerWidth, innerHeight],
      stage: box(screenEl.parentElement),
      border: ['Left', 'Top', 'Right', 'Bottom'].map((s) => parseFloat(style[`border${s}Width`])),
      rows: rows.map(box),
      cells: rows.map((r) => [...r.children].map(box)),
    };
  });

  // A cell's painted box where it is now, scrolled into view: its column from the cell, its row
  // from the row.
  const boxInView = (tab, { column, row }) => tab.eval((c, r) => {
    const rowEl = document.querySelectorAll('#screen > div')[r - 1];
    rowEl.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const x = rowEl.children[c - 1].getBoundingClientRect(), y = rowEl.getBoundingClientRect();
    return { x: x.x, y: y.y, w: x.width, h: y.height };
  }, column, row);

  // The middle of a cell (or of the cell where `text` starts).
  async function clickText(tab, text) {
    const b = await boxInView(tab, await find(tab, text));
    await tab.click(b.x + b.w / 2, b.y + b.h / 2);
  }

  // Asked before the page goes: what the page's beforeunload handler answers.
  const asksBeforeLeaving = (tab) => tab.eval(() => {
    const e = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });

  // ---- the round trip --------------------------------------------------------------------------

  // Open Vaelis, Wisdom 12 and Charisma 11, each field reached by a click, then the exit menu's
  // "Save and exit" by a click: each step beside the terminal's keys for it.
  const ROUND_TRIP = [
    [['keys', ['Enter']], ['Enter']],
    [['click', 'Wisdom'], ['PgDn', 'Down', 'Down', 'Down']],
    [['keys', ['Backspace', 'Backspace', '=12']], ['Backspace', 'Backspace', '=12']],
    [['click', 'Charisma'], ['Down', 'Down', 'Down']],
    [['keys', ['=11']], ['=11']],
    [['click', '<ESC>'], ['Esc']],
    [['click', 'Save and exit'], ['=S']],
  ];

  for (const engine of engines.ENGINES) {
    const folderNote = engine === 'chromium' ? 'the folder picker offered'
      : 'no folder picker here: "Open game folder…" hidden, files and downloads instead';
    test(`${engine}: saves through the file input, edits by keys and clicks, the download is the terminal's bytes, the original offered as .BAK; ${folderNote}`, async (t) => {
      const tab = await openOn(t, engine);
      const folder = await tab.eval(() => [typeof window.showDirectoryPicker === 'function',
        !document.getElementById('open-folder').hidden, !document.getElementById('open-files').hidden]);
      assert.equal(folder[0], engine === 'chromium', `showDirectoryPicker ${folder[0] ? 'is' : 'is not'} in ${engine}`);
      assert.equal(folder[1], folder[0], '"Open game folder…" shown without the folder picker, or hidden with it');
      assert.ok(folder[2], '"Open saved games…" is hidden');
      await openDemo(tab);
      assertSameScreen(await screen(tab), terminal([]), 'the picker');
      assert.equal(await asksBeforeLeaving(tab), false, 'the page asks before leaving the picker');

      const keys = [];
      for (const [[what, arg], same] of ROUND_TRIP) {
        if (what === 'keys') {
          for (const key of arg) {
            await tab.press(key);
            await idle(tab);
          }
        } else {
          await clickText(tab, arg);
          await idle(tab);
        }
        keys.push(...same);
        if (keys.length > 1 && same[0] !== '=S') {
          assert.equal(await asksBeforeLeaving(tab), true, `the page does not ask before leaving after ${keys.join(' ')}`);
        }
        if (same[0] === '=S') await waitForText(tab, PICKER_LINE);
        assertSameScreen(await screen(tab), terminal(keys), `after ${what} ${JSON.stringify(arg)} (keys ${keys.join(' ')})`);
      }
      const want = terminal(keys).files[SAVE0];
      const [stored] = await tab.downloads.waitFor(1);
      assert.equal(stored.name, SAVE0, 'the download\'s name');
      assertSameBytes(stored.bytes, want, `${engine}'s download`);
      assert.equal(await asksBeforeLeaving(tab), false, 'the page asks before leaving after the store');

      // The original, offered under the backup's name, comes down as the file was handed in.
      const links = await tab.eval(() => [...document.querySelectorAll('#stored li a[download]')].map((a) => a.download));
      assert.deepEqual(links, [SAVE0, BACKUP0], 'the links of the stored files');
      await tab.eval(() => document.querySelector('#stored li a.original').click());
      const all = await tab.downloads.waitFor(2);
      assert.equal(all[1].name, BACKUP0, 'the backup\'s name');
      assertSameBytes(all[1].bytes, fs.readFileSync(DEMO_FILES.find((f) => path.basename(f) === SAVE0)), 'the original');
    }, 120000);
  }

  // ---- the grid at each device pixel ratio -----------------------------------------------------

  const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const distance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
  const NEAR = 40;  // summed over the channels
  const EPS = 0.02;  // CSS px: layout counts in 64ths

  // What is wrong with the grid's geometry, as lines: each cell a whole number of device pixels, all
  // the same, twice as high as wide, the grid centred in its box and the largest that fits.
  function geometryFaults(g) {
    const faults = [];
    const s = g.ratio;
    const [x0, , w] = g.cells[0][0];
    const [, y0, , rowH] = g.rows[0];
    const whole = (v) => Math.abs(v * s - Math.round(v * s)) <= EPS * s;
    if (!whole(w)) faults.push(`a cell is ${w} px wide, ${w * s} device px`);
    if (!whole(x0) || !whole(y0)) faults.push(`the grid starts at ${x0},${y0} px, between device pixels`);
    if (Math.abs(rowH - 2 * w) > EPS) faults.push(`cells of ${w}x${rowH} px, not twice as high as wide`);
    g.rows.forEach(([, y, , hgt], r) => {
      if (Math.abs(y - (y0 + r * rowH)) > EPS || Math.abs(hgt - rowH) > EPS) faults.push(`row ${r + 1} at ${y}, ${hgt} high`);
      g.cells[r].forEach(([x, , cw], c) => {
        if (Math.abs(x - (x0 + c * w)) > EPS || Math.abs(cw - w) > EPS) faults.push(`row ${r + 1} col ${c + 1} at ${x}, ${cw} wide`);
      });
    });
    const [sx, sy, sw, sh] = g.stage;
    const [bl, bt, br, bb] = g.border;
    const margins = {
      left: x0 - (sx + bl), right: sx + sw - br - (x0 + 80 * w),
      top: y0 - (sy + bt), bottom: sy + sh - bb - (y0 + 25 * rowH),
    };
    for (const [side, m] of Object.entries(margins)) if (m < -EPS) faults.push(`the grid overflows its box on the ${side} by ${-m} px`);
    // Centred to the step at which layout, counting in 64ths of a CSS pixel, can put a box on a
    // device pixel: 1 CSS px at a ratio of 1, 4 at 1.25, 2 at 1.5.
    let units = 1;
    while (Math.abs((units / 64) * s - Math.round((units / 64) * s)) > 1e-9) ++units;
    const tooFar = units / 64 + EPS;
    if (Math.abs(margins.left - margins.right) > tooFar) faults.push(`not centred across: ${margins.left} px left, ${margins.right} right`);
    if (Math.abs(margins.top - margins.bottom) > tooFar) faults.push(`not centred down: ${margins.top} px above, ${margins.bottom} below`);
    // One device pixel more for each cell would need 80 more across or 50 more down.
    const freeAcross = (margins.left + margins.right) * s, freeDown = (margins.top + margins.bottom) * s;
    if (freeAcross >= 80 - EPS && freeDown >= 50 - EPS) {
      faults.push(`cells of ${w * s} device px where one more fits: ${freeAcross} device px spare across, ${freeDown} down`);
    }
    return faults.slice(0, 12);
  }

  // Device pixel range [from, to) of a CSS span.
  const span = (at, size, s) => [Math.round(at * s), Math.round((at + size) * s)];

  // Lines of one colour where the screen shows one background: at each boundary of two blank cells
  // of the same background, across or down, the device pixels either side of it. And each run of
  // double lines: every device column of it is the same column of pixels as its first cell's middle.
  function pixelFaults(shot, g, scr) {
    const faults = [];
    const s = shot.width / g.viewport[0];
    const blank = (r, c) => (scr.rows[r][c] === ' ' || scr.rows[r][c] === '\u00a0') && !scr.blink[r][c] &&
      !(scr.cursor && scr.cursor[0] === c + 1 && scr.cursor[1] === r + 1);
    const rows = scr.rows.map((row) => [...row]);
    const check = (xs, ys, want, what) => {
      for (let y = ys[0]; y < ys[1]; ++y) {
        for (let x = xs[0]; x < xs[1]; ++x) {
          const got = shot.at(x, y);
          if (distance(got, want) > NEAR) {
            faults.push(`${what}: device pixel ${x},${y} is rgb(${got}), not rgb(${want})`);
            return;
          }
        }
      }
    };
    for (let r = 0; r < 25; ++r) {
      const [ty, th] = [g.rows[r][1], g.rows[r][3]];
      const [y0, y1] = span(ty, th, s);
      for (let c = 0; c < 80; ++c) {
        const [cx, , cw] = g.cells[r][c];
        const [x0, x1] = span(cx, cw, s);
        if (!blank(r, c)) continue;
        const bg = rgb(scr.bg[r][c]);
        if (c < 79 && blank(r, c + 1) && scr.bg[r][c + 1] === scr.bg[r][c]) {
          check([x1 - 1, x1 + 1], [y0 + 1, y1 - 1], bg, `the boundary of row ${r + 1} col ${c + 1} and ${c + 2}`);
        }
        if (r < 24 && blank(r + 1, c) && scr.bg[r + 1][c] === scr.bg[r][c]) {
          check([x0 + 1, x1 - 1], [y1 - 1, y1 + 1], bg, `the boundary of rows ${r + 1} and ${r + 2} at col ${c + 1}`);
        }
      }
      for (let c = 0; c < 80; ++c) {
        if (rows[r][c] !== '═') continue;
        let end = c;
        while (end + 1 < 80 && rows[r][end + 1] === '═' && scr.fg[r][end + 1] === scr.fg[r][c] && scr.bg[r][end + 1] === scr.bg[r][c]) ++end;
        // Drawn in its background's colour, a line shows nothing to follow.
        if (end > c && scr.fg[r][c] !== scr.bg[r][c]) {
          const [ax] = span(g.cells[r][c][0], g.cells[r][c][2], s);
          const [, bx] = span(g.cells[r][end][0], g.cells[r][end][2], s);
          const mid = Math.round((g.cells[r][c][0] + g.cells[r][c][2] / 2) * s);
                const column = (x) => Array.from({ length: y1 - y0 }, (_, i) => shot.at(x, y0 + i));
          const want = column(mid);
          // Something of the line is drawn there, or there would be nothing to follow.
          const bg = rgb(scr.bg[r][c]);
          if (!want.some((p) => distance(p, bg) > NEAR)) faults.push(`row ${r + 1} col ${c + 1}: "═" not drawn`);
          for (let x = ax; x < bx && faults.length < 12; ++x) {
            const got = column(x);
            const off = got.findIndex((p, i) => distance(p, want[i]) > NEAR);
            if (off >= 0) {
              faults.push(`row ${r + 1}: the double line breaks at device column ${x} (col ${c + 1 + Math.floor((x - ax) / (g.cells[r][c][2] * s))}), ` +
                `pixel ${x},${y0 + off} rgb(${got[off]}) where the line has rgb(${want[off]})`);
              break;
            }
          }
        }
        c = end;
      }
    }
    return faults.slice(0, 12);
  }

  // Random points inside the painted boxes of the sheet's ability labels, each field in turn: each
  // must make the same field current as a click on its label's middle does. A click's clientX and
  // clientY are whole CSS pixels: Chromium cuts a point down to them, Firefox rounds it, which
  // carries a point near a cell's far edge into the next one, and WebDriver takes only whole
  // pixels; so only Chromium's points are fractional.
  const LABELS = ['Strength', 'Intelligence', 'Wisdom', 'Dexterity', 'Constitution', 'Charisma'];
  async function hitFaults(tab, engine, count) {
    const shown = async () => {
      const x = await screen(tab);
      return JSON.stringify([x.rows, x.fg, x.bg, x.cursor]);
    };
    const labels = [];
    for (const text of LABELS) {
      const at = await find(tab, text);
      const middle = await boxInView(tab, { column: at.column + (text.length >> 1), row: at.row });
      await tab.click(middle.x + middle.w / 2, middle.y + middle.h / 2);
      await idle(tab);
      labels.push({ text, at, want: await shown() });
    }
    // A fixed seed: the same points each run.
    let seed = 20270104;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    const faults = [];
    for (let i = 0; i < count; ++i) {
      const label = labels[i % labels.length];
      const cell = { column: label.at.column + Math.floor(random() * label.text.length), row: label.at.row };
      const b = await boxInView(tab, cell);
      let x = b.x + EPS + random() * (b.w - 2 * EPS), y = b.y + EPS + random() * (b.h - 2 * EPS);
      if (engine !== 'chromium') {
        x = Math.min(Math.max(Math.floor(x), Math.ceil(b.x)), Math.ceil(b.x + b.w) - 1);
        y = Math.min(Math.max(Math.floor(y), Math.ceil(b.y)), Math.ceil(b.y + b.h) - 1);
      }
      await tab.click(x, y);
      await idle(tab);
      if (await shown() !== label.want) {
        faults.push(`a click at ${x.toFixed(2)},${y.toFixed(2)} in row ${cell.row} col ${cell.column} ` +
          `(${b.x.toFixed(2)}+${b.w.toFixed(2)}, ${b.y.toFixed(2)}+${b.h.toFixed(2)}) did not make ${label.text} current`);
      }
    }
    return faults;
  }

  // Each ratio at one window, and the sizes where the browser's own hit test of the cells missed
  // most: a laptop, a phone, a small phone.
  const GRID_CASES = [
    ...RATIOS.map((ratio) => ({ ratio, width: 1024, height: 730 })),
    { ratio: 1, width: 1280, height: 720 },
    { ratio: 3, width: 393, height: 852 },
    { ratio: 2, width: 320, height: 480 },
  ];
  for (const engine of engines.ENGINES) {
    for (const wanted of GRID_CASES) {
      const { ratio, height } = wanted;
      const width = Math.max(wanted.width, engines.narrowest(engine));
      const narrowed = width !== wanted.width ? ` (for ${wanted.width}: the narrowest window the engine's browser opens)` : '';
      const name = `${engine} at ${width}x${height}${narrowed}, device pixel ratio ${ratio}: whole-pixel cells, centred; no seam or broken double line in a screenshot; a click anywhere in a cell is that cell`;
      if (!engines.canScale(engine, ratio)) {
        test(name, null, 0, 'WebKitGTK takes only whole-number scales (GDK_SCALE); tested at 1, 2 and 3');
        continue;
      }
      test(name, async (t) => {
        const tab = await openOn(t, engine, { ratio, width, height });
        await openDemo(tab);
        const faults = [];
        for (const [what, keys] of [['the picker', []], ['the sheet', ['Enter']]]) {
          for (const key of keys) {
            await tab.press(key);
            await idle(tab);
          }
          if (keys.length) await waitForText(tab, SHEET_LINE);
          const g = await layout(tab);
          assert.equal(g.ratio, ratio, 'the device pixel ratio');
          assert.deepEqual(g.viewport, [width, height], 'the viewport');
          const [, top] = g.rows[0], [, last, , rowH] = g.rows[24];
          assert.ok(top >= 0 && last + rowH <= height + EPS, `the grid does not fit the window's height: rows from ${top} to ${last + rowH} px`);
          const shot = decodePng(await tab.screenshot());
          assert.ok(Math.abs(shot.width - g.viewport[0] * ratio) <= 1,
            `a screenshot ${shot.width} device px wide of a viewport ${g.viewport[0]} px wide at ${ratio}`);
          for (const f of [...geometryFaults(g), ...pixelFaults(shot, g, await screen(tab))]) faults.push(`${what}: ${f}`);
        }
        faults.push(...await hitFaults(tab, engine, 36));
        assert.deepEqual(faults, [], `${faults.length} faults`);
      }, 120000);
    }
  }
};
