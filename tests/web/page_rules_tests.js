// The page's own rules, each against the case that broke it: cells of whole device pixels at
// every ratio, the cell under the pointer from its coordinates, a composition before a tap, a
// paste's line ends, the wheel's notches, what the page says after a store, which file of several
// is a save, and the smaller words. Registered by run_tests.js, with its helpers.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');

const PHONE = {
  viewport: { width: 393, height: 852, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0.0.0 Mobile Safari/537.36',
};

module.exports = (c) => {
  const { test, h, SAVE0, PICKER_LINE, STORE_SESSION } = c;

  const status = (web) => web.page.$eval('#status', (e) => e.textContent);
  const statusLine = (web) => web.page.$eval('#status .line', (e) => e.textContent);
  const report = (web) => web.page.$eval('#report', (e) => (e.hidden ? '' : e.textContent));
  const untilStatus = (web, re) => web.page.waitForFunction((s) => new RegExp(s).test(
    document.querySelector('#status .line').textContent), { timeout: 5000, polling: 20 }, re.source)
    .catch(async () => { throw new Error(`#status never matched ${re}: ${await status(web)}`); });

  // openFiles on files made in the page: [name, bytes, lastModified] each.
  const openMade = (web, list) => web.page.evaluate((files) => window.morvaken.openFiles(
    files.map(([name, b64, lastModified]) =>
      new File([Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0))], name, { lastModified }))),
  list.map(([name, bytes, when]) => [name, Buffer.from(bytes).toString('base64'), when]));

  const downloadsIn = async (t) => {
    const dir = h.tempDir('downloads');
    t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
    return h.allowDownloads(t.browser.browser, dir);
  };

  // ---- cells of whole device pixels --------------------------------------------------------

  // The grid's geometry as laid out: its first cell, each cell's width, the rows, the stage.
  const geometry = (web) => web.page.evaluate(() => {
    const rows = [...document.querySelectorAll('#screen > div')];
    const stage = document.getElementById('stage').getBoundingClientRect();
    const screen = document.getElementById('screen');
    const border = parseFloat(getComputedStyle(screen).borderLeftWidth);
    return {
      ratio: devicePixelRatio,
      stage: { x: stage.left, y: stage.top, w: stage.width, h: stage.height },
      border,
      lefts: [...rows[12].children].map((s) => s.getBoundingClientRect().left).concat(
        rows[12].children[79].getBoundingClientRect().right),
      tops: rows.map((r) => r.getBoundingClientRect().top).concat(rows[24].getBoundingClientRect().bottom),
    };
  });

  for (const ratio of [1, 1.25, 1.5, 2, 3]) {
    for (const [width, height] of [[1024, 730], [393, 852]]) {
      test(`cells at device pixel ratio ${ratio}, ${width}x${height}: whole device pixels, twice as high as wide, as large as fits, centred`, async (t) => {
        const web = await c.openPage(t, 'http');
        await web.page.setViewport({ width, height, deviceScaleFactor: ratio });
        await c.openDemoFiles(web);
        const g = await geometry(web);
        const dev = (v) => v * g.ratio;
        const whole = (v, what) => assert.ok(Math.abs(dev(v) - Math.round(dev(v))) < 0.02,
          `${what} at ${v} CSS px, ${dev(v)} device pixels`);
        const w = (g.lefts[80] - g.lefts[0]) / 80;
        whole(w, 'a cell\'s width');
        whole(g.lefts[0], 'the first column');
        whole(g.tops[0], 'the first row');
        for (let i = 1; i <= 80; ++i) assert.ok(Math.abs(dev(g.lefts[i] - g.lefts[0]) - i * dev(w)) < 0.02, `column ${i + 1} starts at ${g.lefts[i]}`);
        for (let i = 1; i <= 25; ++i) assert.ok(Math.abs(dev(g.tops[i] - g.tops[0]) - i * 2 * dev(w)) < 0.02, `row ${i + 1} starts at ${g.tops[i]}`);
        // One device pixel more per cell would not fit in the stage.
        const room = { w: dev(g.stage.w - 2 * g.border), h: dev(g.stage.h - 2 * g.border) };
        const cell = Math.round(dev(w));
        assert.ok(80 * cell <= room.w + 0.5 && 50 * cell <= room.h + 0.5, `cells of ${cell} px in ${JSON.stringify(room)}`);
        assert.ok(80 * (cell + 1) > room.w || 50 * (cell + 1) > room.h, `cells of ${cell} px could be larger in ${JSON.stringify(room)}`);
        // Centred: as much room left on each side, to the few device pixels that put the first
        // cell where layout can place it exactly (5 at a ratio of 1.25).
        const left = g.lefts[0] - g.border - g.stage.x, right = g.stage.x + g.stage.w - g.lefts[80] - g.border;
        const top = g.tops[0] - g.border - g.stage.y, bottom = g.stage.y + g.stage.h - g.tops[25] - g.border;
        assert.ok(Math.abs(dev(left - right)) <= 5.01, `${left} px left of the grid, ${right} right`);
        assert.ok(Math.abs(dev(top - bottom)) <= 5.01, `${top} px above the grid, ${bottom} below`);
      });
    }
  }

  test('a phone turned sideways and back: the grid grows to the space there is, and shrinks again', async (t) => {
    const web = await c.openPage(t, 'http', { touch: PHONE });
    await c.openDemoFiles(web);
    const cellOf = async () => {
      await web.idle();
      // Fitted after the layout that follows the turn.
      await web.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const g = await geometry(web);
      return { w: (g.lefts[80] - g.lefts[0]) / 80, g };
    };
    const upright = await cellOf();
    await web.page.setViewport({ ...PHONE.viewport, width: 852, height: 393, isLandscape: true });
    const sideways = await cellOf();
    assert.ok(sideways.w > upright.w, `cells of ${sideways.w} px sideways, ${upright.w} upright`);
    const g = sideways.g, dev = (v) => v * g.ratio, cell = Math.round(dev(sideways.w));
    assert.ok(Math.abs(dev(sideways.w) - cell) < 0.02, `cells of ${dev(sideways.w)} device pixels sideways`);
    const room = { w: dev(g.stage.w - 2 * g.border), h: dev(g.stage.h - 2 * g.border) };
    assert.ok(80 * (cell + 1) > room.w || 50 * (cell + 1) > room.h, `cells of ${cell} px could be larger in ${JSON.stringify(room)}`);
    await web.page.setViewport(PHONE.viewport);
    assert.equal((await cellOf()).w, upright.w, 'turned back, the cells are not as they were');
  });

  // ---- the cell under the pointer -------------------------------------------------------------

  // A deterministic run of points: the same ones on every run.
  const points = (n, seed) => {
    let s = seed;
    const next = () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
    return Array.from({ length: n }, () => [next(), next(), next()]);
  };

  // The ability rows, Strength (row 5) to Charisma (row 10): a click on a label's cell makes that
  // field current, its value (column 18) drawn in the current field's colours.
  const currentAbilityRow = async (web) => {
    const s = await web.screen();
    const rows = [5, 6, 7, 8, 9, 10].filter((r) => s.bg[r - 1][17] === '#AA0000');
    return rows.length === 1 ? rows[0] : `rows ${JSON.stringify(rows)}`;
  };

  for (const [name, opts, size] of [
    ['a phone, 393x852 at ratio 3 (taps)', { touch: PHONE }, null],
    ['320x480 (clicks)', {}, { width: 320, height: 480 }],
    ['1280x720 (clicks)', {}, { width: 1280, height: 720 }],
  ]) {
    test(`pointer on ${name}: any point inside a painted cell is that cell`, async (t) => {
      const web = await c.openPage(t, 'http', opts);
      if (size) await web.page.setViewport(size);
      await c.openDemoFiles(web);
      await web.keys(['Enter']);
      for (const [fx, fy, fr] of points(24, 7)) {
        const row = 5 + Math.floor(fr * 6), column = 8 + Math.floor(fx * 8);
        const [x, y] = await web.page.evaluate((col, r, ax, ay) => {
          const rows = document.querySelectorAll('#screen > div');
          rows[r - 1].children[col - 1].scrollIntoView({ block: 'nearest', inline: 'nearest' });
          // The painted cell: from its left to its right neighbour's, from its row's top to the
          // next row's; inside it, a hundredth of the cell from each edge.
          const top = rows[r - 1].getBoundingClientRect().top, bottom = rows[r].getBoundingClientRect().top;
          const left = rows[r - 1].children[col - 1].getBoundingClientRect().left;
          const right = rows[r - 1].children[col].getBoundingClientRect().left;
          const inside = (a, lo, hi) => lo + (hi - lo) * (0.01 + 0.98 * a);
          return [inside(ax, left, right) - visualViewport.offsetLeft, inside(ay, top, bottom) - visualViewport.offsetTop];
        }, column, row, fx, fy);
        if (opts.touch) await web.page.touchscreen.tap(x, y);
        else await web.page.mouse.click(x, y);
        await web.idle();
        assert.equal(await currentAbilityRow(web), row,
          `a point at (${x.toFixed(2)}, ${y.toFixed(2)}) in column ${column} of row ${row}`);
      }
    });
  }

  // ---- a composition before a tap -----------------------------------------------------------

  test('input method: a tap while a composition is open sends its text first, into the field it was typed in', async (t) => {
    const web = await c.openPage(t, 'http', { touch: PHONE });
    await c.openDemoFiles(web);
    const tap = async (text) => {
      const rows = (await web.screen()).rows;
      const r = rows.findIndex((row) => row.includes(text));
      const column = [...rows[r].slice(0, rows[r].indexOf(text))].length + 1;
      const [x, y] = await web.page.evaluate((col, row) => {
        const b = document.querySelectorAll('#screen > div')[row - 1].children[col - 1].getBoundingClientRect();
        return [b.x + b.width / 2 - visualViewport.offsetLeft, b.y + b.height / 2 - visualViewport.offsetTop];
      }, column + 1, r + 1);
      await web.page.touchscreen.tap(x, y);
      await web.idle();
    };
    await web.keys(['Enter']);
    await tap('Character Name');
    // Composed, not committed, as a phone keyboard holds each word.
    await web.cdp.send('Input.imeSetComposition', { text: 'abc', selectionStart: 3, selectionEnd: 3 });
    await tap('Race/Sex');
    const keys = ['Enter', 'Home', 'Down', '=abc', 'PgDn', 'PgDn'];
    const screen = await web.screen();
    assert.ok(screen.rows[2].includes('Character Name: abc '), `row 3: ${screen.rows[2]}`);
    c.assertSameScreen(screen, c.terminal(keys), keys.join(' '));
    assert.equal(await web.page.$eval('#typing', (e) => e.value), '', 'the composition stayed in #typing');
  });

  test('input method: each committed composition is sent once, the typing area cleared after it', async (t) => {
    const web = await c.openPage(t, 'http');
    await c.openDemoFiles(web);
    await web.keys(['Enter', 'Down']);
    await web.page.focus('#typing');
    for (const word of ['Mi', 'ra']) {
      await web.cdp.send('Input.imeSetComposition', { text: word, selectionStart: word.length, selectionEnd: word.length });
      await web.cdp.send('Input.insertText', { text: word });
      await web.idle();
      assert.equal(await web.page.$eval('#typing', (e) => e.value), '', `"${word}" stayed in #typing`);
    }
    const keys = ['Enter', 'Down', '=Mira'];
    c.assertSameScreen(await web.screen(), c.terminal(keys), keys.join(' '));
  });

  // ---- a paste's line ends ------------------------------------------------------------------

  for (const [name, end] of [['CR LF', '\r\n'], ['a bare CR', '\r'], ['LF', '\n']]) {
    test(`paste: ${name} between lines is an Enter`, async (t) => {
      const web = await c.openPage(t, 'http');
      await c.openDemoFiles(web);
      await web.page.focus('#typing');
      await web.page.evaluate((text) => {
        const data = new DataTransfer();
        data.setData('text/plain', text);
        document.getElementById('typing').dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      }, `${end}Mira${end}`);
      await web.idle();
      const keys = ['Enter', '=Mira', 'Enter'];
      c.assertSameScreen(await web.screen(), c.terminal(keys), `a paste of ${JSON.stringify(`${end}Mira${end}`)} in the picker`);
    });
  }

  // ---- the wheel ------------------------------------------------------------------------------

  // Each row: wheel events on Strength [deltaY, deltaMode] at once, and the steps they are
  // (positive down). In this order: what a notch measures is learned on the way.
  const WHEEL = [
    [[[100, 0]], 1],            // a notch of 100 px: one step
    [[[300, 0]], 3],            // three merged: three
    [[[500, 0]], 5],
    [[[100, 0], [100, 0]], 2],
    [[[15, 0], [15, 0], [15, 0]], 1],  // a touchpad's small deltas add up to one
    [[[-120, 0]], -1],          // a notch a little larger is still one
    [[[3, 1]], 1],              // lines: three to a notch
    [[[9, 1]], 3],
    [[[1, 2]], 1],              // a page
    [[[-2, 2]], -2],
  ];
  test('wheel: one step per notch, merged notches each a step, small deltas added up', async (t) => {
    const web = await c.openPage(t, 'http');
    await c.openDemoFiles(web);
    const keys = ['Enter', 'PgDn'];
    await web.keys(keys);
    const [x, y] = await web.page.evaluate(() => {
      const b = document.querySelectorAll('#screen > div')[4].children[9].getBoundingClientRect();
      return [b.x + b.width / 2, b.y + b.height / 2];
    });
    for (const [events, steps] of WHEEL) {
      await web.page.evaluate((list, cx, cy) => {
        const screen = document.getElementById('screen');
        for (const [deltaY, deltaMode] of list) {
          screen.dispatchEvent(new WheelEvent('wheel', { deltaY, deltaMode, clientX: cx, clientY: cy, bubbles: true, cancelable: true }));
        }
      }, events, x, y);
      await web.idle();
      keys.push(...Array(Math.abs(steps)).fill(steps > 0 ? 'Down' : 'Up'));
      c.assertSameScreen(await web.screen(), c.terminal(keys), `after the wheel's ${JSON.stringify(events)}`);
      // Apart: a pause starts the sum afresh.
      await new Promise((r) => setTimeout(r, 300));
    }
  });

  // ---- what was stored, and where --------------------------------------------------------------

  for (const [name, opts] of [['a desktop, 1366x768', { size: { width: 1366, height: 768 } }], ['a phone', { touch: PHONE }]]) {
    test(`store on ${name}: the status line says where it went, the stored list in sight, the closing words of the page`, async (t) => {
      const web = await c.openPage(t, 'http', opts.touch ? { touch: opts.touch } : {});
      if (opts.size) await web.page.setViewport(opts.size);
      await downloadsIn(t);
      await c.openDemoFiles(web);
      await web.focusScreen();
      await web.keys(STORE_SESSION);
      await web.waitForText(PICKER_LINE);
      await untilStatus(web, /saved to your downloads as EOBDATA0\.SAV: put it into the game's folder in place of the old one/);
      const seen = await web.page.evaluate(() => {
        window.scrollTo(0, 0);
        const b = document.getElementById('stored').getBoundingClientRect();
        return { top: b.top, bottom: b.bottom, height: innerHeight, width: b.width };
      });
      assert.ok(seen.width > 0 && seen.bottom <= seen.height, `the stored list is at ${seen.top}-${seen.bottom} px of ${seen.height}`);
      await web.keys(['Esc']);
      await c.startAgainButton(web);
      const words = await report(web);
      assert.match(words, /^morvaken: stored EOBDATA0\.SAV; the file as it was opened is offered as EOBDATA0\.BAK under “Stored in this visit”$/m, words);
      assert.doesNotMatch(words, /is in EOBDATA0\.BAK/, words);
    });
  }

  test('a folder\'s store: the status line names the file and the folder; the closing words name the backup in it', async (t) => {
    const web = await c.openPage(t, 'http');
    await c.openFolder(web, c.demoBytes());
    await web.keys(STORE_SESSION);
    await web.waitForText(PICKER_LINE);
    await untilStatus(web, /^Stored EOBDATA0\.SAV in the folder “saves” at /);
    await web.keys(['Esc']);
    await c.startAgainButton(web);
    assert.match(await report(web), /^morvaken: stored EOBDATA0\.SAV; the file as it was before is in EOBDATA0\.BAK$/m);
  });

  // ---- which file is a save -------------------------------------------------------------------

  const NAME_CASES = [
    {
      name: 'EOBDATA10.SAV is no save',
      files: (d) => [['EOBDATA10.SAV', d[SAVE0], 1000]],
      none: true,
    },
    {
      name: 'a renamed copy cut short loses to the whole save, however new',
      files: (d) => [['EOBDATA0.SAV', d[SAVE0], 1000], ['EOBDATA0 (1).SAV', d[SAVE0].subarray(0, 2088), 2000]],
      used: 'EOBDATA0.SAV',
      says: 'save 0 from “EOBDATA0.SAV”, the newest whole one; left out “EOBDATA0 (1).SAV” (cut short: 2088 bytes)',
    },
    {
      name: 'a tie goes to the exact name, handed in last',
      files: (d, o) => [['EOBDATA0(1).SAV', o, 1000], ['EOBDATA0.SAV', d[SAVE0], 1000]],
      used: 'EOBDATA0.SAV',
    },
    {
      name: 'a tie goes to the exact name, handed in first',
      files: (d, o) => [['EOBDATA0.SAV', d[SAVE0], 1000], ['eobdata0.sav', o, 1000], ['EOBDATA0-1.SAV', o, 1000]],
      used: 'EOBDATA0.SAV',
    },
  ];
  for (const n of NAME_CASES) {
    test(`names: ${n.name}`, async (t) => {
      const web = await c.openPage(t, 'http');
      const demo = c.demoBytes();
      const other = Buffer.from(demo[SAVE0]);
      other.write('An older party\0\0\0\0\0', 0, 'latin1');
      await openMade(web, n.files(demo, other));
      if (n.none) {
        await c.startAgainButton(web);
        const words = await report(web);
        assert.match(words, /^Handed in: “EOBDATA10\.SAV”\./m, words);
        assert.match(words, /^No saved games found\.$/m, words);
        return;
      }
      await web.waitForText(PICKER_LINE);
      await web.idle();
      const dir = h.tempDir('names');
      t.cleanup.push(() => fs.rmSync(dir, { recursive: true, force: true }));
      fs.writeFileSync(`${dir}/${SAVE0}`, demo[SAVE0]);
      c.assertSameScreen(await web.screen(), h.terminalRun(c.OPT.tools, dir, []), `the picker with ${n.used}`);
      if (n.says) assert.ok((await status(web)).includes(n.says), await status(web));
    });
  }

  test('status: 155 files handed in keep the status to two lines, the rest behind its details', async (t) => {
    const web = await c.openPage(t, 'http');
    await web.page.setViewport({ width: 1024, height: 730 });
    const demo = c.demoBytes();
    const list = Array.from({ length: 155 }, (_, i) => [`EOBDATA0 (${i + 1}).SAV`, demo[SAVE0], i]);
    await openMade(web, list);
    await web.waitForText(PICKER_LINE);
    const b = await web.page.evaluate(() => {
      const s = document.getElementById('status');
      const line = parseFloat(getComputedStyle(s).lineHeight);
      return { height: s.getBoundingClientRect().height, line, grid: document.getElementById('screen').getBoundingClientRect().height };
    });
    assert.ok(b.height <= 2 * b.line + 1, `#status is ${b.height} px high, lines of ${b.line}`);
    assert.ok(b.grid >= 25 * 2 * 10, `the grid is ${b.grid} px high`);
    assert.match(await statusLine(web), /^Running on 155 opened files\.$/);
    assert.ok((await status(web)).includes('left out “EOBDATA0 (1).SAV”'), 'the files left out are not behind the details');
  });

  // ---- smaller -----------------------------------------------------------------------------------

  test('backup window: a reason that ends in a full stop gets no second one', async (t) => {
    const web = await c.openPage(t, 'http');
    await c.openFolder(web, c.demoBytes());
    await web.page.evaluate(() => {
      const get = FileSystemDirectoryHandle.prototype.getFileHandle;
      FileSystemDirectoryHandle.prototype.getFileHandle = function (name, options) {
        if (/\.bak$/i.test(name)) {
          return Promise.reject(new DOMException('The path supplied exists, but was not an entry of requested type.', 'TypeMismatchError'));
        }
        return get.call(this, name, options);
      };
    });
    await web.keys(STORE_SESSION.slice(0, -1));
    await web.press('=S');
    await web.waitForText('The backup EOBDATA0.BAK could');
    await web.idle();
    const text = (await web.screen()).rows.map((r) => r.trimEnd()).join(' ');
    assert.match(text, /type\./, text);
    assert.doesNotMatch(text, /\.\./, text);
  });

  test('icon: the page names one of its own, a data: URL that is an image', async (t) => {
    const web = await c.openPage(t, 'http');
    const got = await web.page.evaluate(async () => {
      const link = document.querySelector('link[rel~="icon"]');
      if (!link) return null;
      const img = new Image();
      img.src = link.href;
      await img.decode().catch(() => {});
      return { href: link.getAttribute('href').slice(0, 5), width: img.naturalWidth };
    });
    assert.ok(got, 'no icon named');
    assert.equal(got.href, 'data:');
    assert.ok(got.width > 0, 'the icon is no image');
  });
};
