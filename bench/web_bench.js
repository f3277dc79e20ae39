// The web page's benchmark: morvaken.html in headless Chromium, in the page's own clock; then the
// two figures each engine of engines.js gives (Chromium, Firefox ESR, WebKitGTK), in the same way.
//
//   node bench/web_bench.js --page build-web/morvaken.html --tools BUILD_DIR
//                           [--terminal-figures FILE] [--reps N] [--keys N]
//
// Prints, in the terminal benchmark's columns, the time from navigation to the painted picker,
// from a key to its painted screen, a 64 KiB paste (and how the page's timers ran meanwhile), and
// the page's size, each beside the terminal build's figure
// (read from the terminal benchmark's printed table, --terminal-figures) and its goal. Figures
// only: nothing here fails on a slow run.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const h = require('../tests/web/harness');
const engines = require('../tests/web/engines');

const PICKER_LINE = '<ESC> to exit MORVAKEN';

function options() {
  const args = process.argv.slice(2);
  const get = (flag, fallback) => {
    const i = args.indexOf(flag);
    return i >= 0 ? args[i + 1] : fallback;
  };
  const o = {
    page: get('--page', process.env.MORVAKEN_WEB_PAGE),
    tools: get('--tools', process.env.MORVAKEN_TOOLS),
    terminal: get('--terminal-figures', null),
    reps: Math.max(1, Number(get('--reps', 10))),
    keys: Math.max(2, Number(get('--keys', 50))),
  };
  if (!o.page || !o.tools) {
    console.error('usage: web_bench.js --page PATH/morvaken.html --tools LINUX_BUILD_DIR [--terminal-figures FILE] [--reps N] [--keys N]');
    process.exit(2);
  }
  o.page = path.resolve(o.page);
  return o;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const fixed = (v, d) => v.toFixed(d);
const grouped = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');

function line(measure, value, against, goal) {
  console.log(`${measure.padEnd(36)} ${value.padEnd(48)} ${against.padEnd(28)} ${goal}`);
}

// The terminal benchmark's figure on the line that starts with `label`, or "".
function terminalFigure(text, label) {
  if (!text) return '';
  const re = new RegExp(`^${label.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\s+([\\d.,]+ (?:ms|KiB|B))`, 'm');
  const m = re.exec(text);
  return m ? m[1] : '';
}

// Runs in the page before its own script: gives the demo saves to openFiles as soon as the runtime
// is ready, and notes when the picker is first painted, in the page's clock (0 = navigation).
function pickerProbe(saves, pickerLine) {
  window.__bench = {};
  // The browser's own decoder, or a plain loop: Uint8Array.from with a function took some 40 ms
  // here, before the page's parse, counted as the page's.
  const bytes = (b64) => {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(b64);
    const s = atob(b64), b = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i);
    return b;
  };
  const files = saves.map(([name, b64]) => new File([bytes(b64)], name));
  const watch = () => {
    const shown = () =>
      [...document.querySelectorAll('#screen > div')].some((r) => r.textContent.includes(pickerLine));
    const obs = new MutationObserver(() => {
      if (!shown() || window.__bench.picker) return;
      obs.disconnect();
      window.__bench.pickerInDom = performance.now();
      // The frame after the change is the one that shows it.
      requestAnimationFrame(() => {
        window.__bench.picker = performance.now();
      });
    });
    obs.observe(document, { subtree: true, childList: true, characterData: true });
  };
  watch();
  const start = () => {
    if (!window.morvaken) return setTimeout(start, 1);
    window.morvaken.ready.then(() => {
      window.__bench.ready = performance.now();
      window.morvaken.openFiles(files);
    });
  };
  start();
}

async function measureLoad(browser, url, saves) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(pickerProbe, saves, PICKER_LINE);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.__bench.picker, { timeout: 20000, polling: 10 });
  const got = await page.evaluate(() => ({
    ...window.__bench,
    dcl: performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd,
  }));
  await page.close();
  return got;
}

// Key down (the event's own time stamp) to the frame after the screen changed, in the page.
function keyProbe() {
  window.__keyTimes = [];
  let pending = null;
  window.addEventListener('keydown', (e) => {
    pending = e.timeStamp;
  }, true);
  new MutationObserver(() => {
    if (pending === null) return;
    const down = pending;
    pending = null;
    requestAnimationFrame(() => window.__keyTimes.push(performance.now() - down));
  }).observe(document.getElementById('screen'), { subtree: true, childList: true, characterData: true, attributes: true });
}

async function measureKeys(browser, url, files, count) {
  const web = await h.WebPage.open(browser, url);
  await web.chooseFiles(files);
  await web.waitForText(PICKER_LINE);
  await web.idle();
  await web.focusScreen();
  await web.page.evaluate(keyProbe);
  // Down and Up over the first save's filled slots: every key moves the highlight.
  for (let i = 0; i < count; ++i) {
    const key = Math.floor(i / 3) % 2 ? 'Up' : 'Down';
    await web.press(key);
    await web.page.waitForFunction((n) => window.__keyTimes.length > n, { timeout: 5000, polling: 'raf' }, i);
  }
  const times = await web.page.evaluate(() => window.__keyTimes);
  await web.close();
  return times;
}

// A paste of `bytes` of "abc" and newline into #typing (the picker, then the sheet's fields), from
// its event to the frame after the program waits again; meanwhile a 10 ms timer notes the longest
// time the page did not answer. `how`: 'paste', the clipboard's paste event (a paste with the
// keyboard or the menu), or 'input', the text in the textarea at once and one input event (as a
// phone's keyboard may put it). CDP's Input.insertText is no use here: 16 KiB with newlines takes
// Chromium's own editing some 30 s, page or no page.
async function measurePaste(browser, url, files, bytes, how) {
  const web = await h.WebPage.open(browser, url);
  await web.chooseFiles(files);
  await web.waitForText(PICKER_LINE);
  await web.idle();
  await web.page.focus('#typing');
  const got = await web.page.evaluate(async (text, kind) => {
    const p = { ticks: 0, longest: 0 };
    p.last = p.start = performance.now();
    const timer = setInterval(() => {
      const now = performance.now();
      p.longest = Math.max(p.longest, now - p.last);
      p.last = now;
      ++p.ticks;
    }, 10);
    const typing = document.getElementById('typing');
    if (kind === 'paste') {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      typing.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    } else {
      typing.value = text;
      typing.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', bubbles: true }));
    }
    await window.morvaken.whenWaiting();
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const end = performance.now();
    clearInterval(timer);
    return { ms: end - p.start, ticks: p.ticks, longest: Math.max(p.longest, end - p.last) };
  }, 'abc\n'.repeat(bytes / 4), how);
  await web.close();
  return got;
}

// In an engine of engines.js, where nothing runs before the page's own script: the saves handed to
// openFiles as soon as the load is reported, and the frame after the picker shows, in the page's
// clock (0 = navigation).
function openAndTime(saves, pickerLine) {
  const bytes = (b64) => {
    const s = atob(b64), b = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i);
    return b;
  };
  const handed = performance.now();
  const files = saves.map(([name, b64]) => new File([bytes(b64)], name));
  return new Promise((resolve) => {
    const shown = () => window.morvaken.screenText().some((r) => r.includes(pickerLine));
    const done = () => requestAnimationFrame(() => resolve({
      picker: performance.now(),
      handed,
      load: performance.getEntriesByType('navigation')[0].loadEventEnd,
    }));
    const obs = new MutationObserver(() => {
      if (!shown()) return;
      obs.disconnect();
      done();
    });
    obs.observe(document.getElementById('screen'), { subtree: true, childList: true, characterData: true });
    window.morvaken.openFiles(files);
  });
}

async function measureEngine(engine, url, saves, reps, count) {
  const downloadDir = h.tempDir(`bench-${engine}`);
  const browser = await engines.launch(engine, { downloadDir });
  try {
    const tab = await browser.newTab();
    const loads = [];
    for (let i = 0; i < reps; ++i) {
      await tab.goto(url);
      await tab.evalAsync(() => window.morvaken.ready.then(() => true));
      loads.push(await tab.evalAsync(openAndTime, saves, PICKER_LINE));
    }
    await tab.evalAsync(() => window.morvaken.whenWaiting().then(() => true));
    await tab.eval(() => document.getElementById('screen').focus());
    await tab.eval(keyProbe);
    for (let i = 0; i < count; ++i) {
      await tab.press(Math.floor(i / 3) % 2 ? 'Up' : 'Down');
      await engines.until(() => tab.eval((n) => window.__keyTimes.length > n, i), 'a key painted', 5000, 5);
    }
    const keys = await tab.eval(() => window.__keyTimes);
    return { version: await browser.version(), loads, keys };
  } finally {
    await browser.close();
    fs.rmSync(downloadDir, { recursive: true, force: true });
  }
}

async function main() {
  const o = options();
  const terminalText = o.terminal && fs.existsSync(o.terminal) ? fs.readFileSync(o.terminal, 'utf8') : '';
  const demo = h.demoSaves(o.tools);
  const files = fs.readdirSync(demo).sort().map((n) => path.join(demo, n));
  const saves = files.map((f) => [path.basename(f), fs.readFileSync(f).toString('base64')]);
  const server = await h.startServer(path.dirname(o.page));
  const { browser, close } = await h.launchBrowser();
  try {
    const http = `${server.origin}/${path.basename(o.page)}`;
    const file = `file://${o.page}`;
    const loads = { http: [], file: [] };
    for (let i = 0; i < o.reps; ++i) {
      loads.http.push(await measureLoad(browser, http, saves));
      loads.file.push(await measureLoad(browser, file, saves));
    }
    const keys = await measureKeys(browser, http, files, o.keys);
    const pastes = {
      'paste event': await measurePaste(browser, http, files, 64 * 1024, 'paste'),
      'input event': await measurePaste(browser, http, files, 64 * 1024, 'input'),
    };
    const size = fs.statSync(o.page).size;
    const binary = path.join(o.tools, 'morvaken');
    const binarySize = fs.existsSync(binary) ? fs.statSync(binary).size : 0;

    const version = await browser.version();
    console.log(`\nMORVAKEN web benchmark: ${version} headless, ${path.basename(o.page)}; medians of ${o.reps} loads, ${keys.length} keys`);
    line('Measure', 'web page', 'terminal build', 'Goal');
    line('-'.repeat(36), '-'.repeat(48), '-'.repeat(28), '-'.repeat(20));
    const termStart = terminalFigure(terminalText, 'start-up to the first whole picker');
    const termKey = terminalFigure(terminalText, 'picker: cursor key');
    for (const [how, runs] of Object.entries(loads)) {
      const m = (k) => median(runs.map((r) => r[k]));
      line(`navigation -> painted picker (${how})`,
        `${fixed(m('picker'), 1)} ms (document ${fixed(m('dcl'), 0)}, runtime ${fixed(m('ready'), 0)}, picker ${fixed(m('pickerInDom'), 0)})`,
        termStart ? `${termStart} start-up` : 'not given', 'within 150 ms');
    }
    line('key -> painted screen (picker)',
      `${fixed(median(keys), 2)} ms (90% ${fixed(quantile(keys, 0.9), 2)}, max ${fixed(Math.max(...keys), 2)})`,
      termKey ? `${termKey} key -> screen` : 'not given', 'within a frame (16 ms)');
    for (const [how, paste] of Object.entries(pastes)) {
      line(`64 KiB paste (${how}) -> painted`,
        `${fixed(paste.ms, 0)} ms (a 10 ms timer ran ${paste.ticks} times, longest pause ${fixed(paste.longest, 0)} ms)`,
        '', 'within 2 s, timers run');
    }
    line('morvaken.html', `${grouped(size)} B (${fixed(size / 1024, 1)} KiB)`,
      binarySize ? `${grouped(binarySize)} B binary` : '', 'under 400 KB');

    // Each engine the same way: the saves handed in once the load is reported (WebDriver runs
    // nothing before the page), keys sent by the engine's own driver.
    console.log(`\nEach engine, ${path.basename(o.page)} over http; medians of ${o.reps} loads, ${o.keys} keys`);
    line('Engine', 'navigation -> painted picker', 'key -> painted screen (picker)', 'Goal');
    line('-'.repeat(36), '-'.repeat(48), '-'.repeat(28), '-'.repeat(20));
    for (const engine of engines.ENGINES) {
      const why = engines.missing(engine);
      if (why) {
        line(engine, `not driven: ${why}`, '', '');
        continue;
      }
      const got = await measureEngine(engine, http, saves, o.reps, o.keys);
      const m = (k) => median(got.loads.map((r) => r[k]));
      line(`${engine} (${got.version})`.slice(0, 36),
        `${fixed(m('picker'), 1)} ms (load ${fixed(m('load'), 0)}, handed in ${fixed(m('handed'), 0)})`,
        `${fixed(median(got.keys), 2)} ms (90% ${fixed(quantile(got.keys, 0.9), 2)})`, '150 ms; a frame');
    }
  } finally {
    await close();
    await server.stop();
    fs.rmSync(demo, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`web_bench: ${e.stack || e}`);
  process.exit(1);
});
