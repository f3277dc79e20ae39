// The three browser engines behind one small surface, for the tests and the benchmark that run on
// each: Debian's Chromium and Firefox ESR driven by puppeteer-core (CDP and WebDriver BiDi), and
// WebKitGTK's MiniBrowser through WebKitWebDriver, plain WebDriver over HTTP. A tab offers what
// those tests need of a browser: load a URL, run a function in the page, keys, a click at a
// point, a screenshot, files into a file input, and the downloads as they land on the disk.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const h = require('./harness');

const ENGINES = ['chromium', 'firefox', 'webkit'];
const MINIBROWSER_DIRS = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib'];

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not here
    }
  }
  return null;
}

function findMiniBrowser() {
  if (process.env.MORVAKEN_MINIBROWSER) return process.env.MORVAKEN_MINIBROWSER;
  for (const dir of MINIBROWSER_DIRS) {
    const candidate = path.join(dir, 'webkit2gtk-4.1', 'MiniBrowser');
    if (fs.existsSync(candidate)) return candidate;
  }
  return null;
}

// Why `engine` cannot run here, or null when it can.
function missing(engine) {
  if (engine === 'chromium') {
    try {
      h.findChromium();
      return null;
    } catch (e) {
      return e.message;
    }
  }
  if (engine === 'firefox') return onPath('firefox-esr') || process.env.MORVAKEN_FIREFOX ? null : 'no firefox-esr on PATH';
  if (!onPath('WebKitWebDriver')) return 'no WebKitWebDriver on PATH (webkit2gtk-driver)';
  if (!findMiniBrowser()) return 'no MiniBrowser of libwebkit2gtk-4.1-0';
  if (!process.env.DISPLAY) return 'no X display (run under xvfb-run)';
  return null;
}

// Which device pixel ratios an engine can be given: WebKitGTK takes only GTK's whole-number
// scales (GDK_SCALE), the others any ratio.
function canScale(engine, ratio) {
  return engine !== 'webkit' || Number.isInteger(ratio);
}

// The narrowest viewport (CSS px) an engine's browser window opens: MiniBrowser's toolbar keeps
// its window wider than a phone's.
function narrowest(engine) {
  return engine === 'webkit' ? 450 : 0;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Until `fn` returns something truthy, polling; `what` names it in the error.
async function until(fn, what, timeout = 5000, every = 25) {
  const end = Date.now() + timeout;
  for (;;) {
    const got = await fn();
    if (got) return got;
    if (Date.now() > end) throw new Error(`${what}: no answer within ${timeout / 1000} s`);
    await sleep(every);
  }
}

// A download directory read from the disk, for engines that give no events of their own: a file
// counts once no partial file of the browser's (Firefox's .part, WebKit's .wkdownload) is left and
// its size has held still for a moment. Folders in it (a browser's own, in its home) are not
// downloads.
function diskDownloads(dir) {
  const seen = new Map();
  const scan = () => fs.readdirSync(dir, { withFileTypes: true })
    .filter((e) => e.isFile()).map((e) => path.join(dir, e.name));
  return {
    dir,
    async waitFor(count, timeout = 10000) {
      const done = await until(() => {
        const files = scan();
        if (files.some((f) => /\.(part|wkdownload|download)$/.test(f))) return null;
        const now = Date.now();
        const settled = [];
        for (const f of files) {
          const size = fs.statSync(f).size;
          const s = seen.get(f);
          if (!s || s.size !== size) seen.set(f, { size, since: now, order: s ? s.order : seen.size });
          else if (now - s.since >= 150) settled.push(f);
        }
        return settled.length >= count && settled.length === files.length ? settled : null;
      }, `${count} downloads in ${dir} (${scan().map((f) => path.basename(f)).join(', ')})`, timeout);
      return done
        .sort((a, b) => seen.get(a).order - seen.get(b).order)
        .map((f) => ({ name: path.basename(f), bytes: fs.readFileSync(f) }));
    },
  };
}

// ---- puppeteer-core: Chromium over CDP, Firefox over WebDriver BiDi -------------------------

class PuppeteerTab {
  constructor(engine, page, downloads) {
    this.engine = engine;
    this.page = page;
    this.downloads = downloads;
  }

  async goto(url) {
    await this.page.goto(url, { waitUntil: 'load' });
  }

  eval(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  // `fn` returns a promise; its value comes back.
  evalAsync(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  async press(key) {
    const named = h.KEY_NAMES[key];
    if (named) await this.page.keyboard.press(named);
    else if (key.startsWith('=')) await this.page.keyboard.type(key.slice(1));
    else throw new Error(`unknown key ${key}`);
  }

  click(x, y) {
    return this.page.mouse.click(x, y);
  }

  async screenshot() {
    return Buffer.from(await this.page.screenshot({ type: 'png', encoding: 'binary' }));
  }

  async setFiles(selector, files) {
    await (await this.page.$(selector)).uploadFile(...files);
  }

  async close() {
    await this.page.close().catch(() => {});
  }
}

async function launchPuppeteer(engine, { width, height, ratio, downloadDir }) {
  const profile = h.tempDir(`${engine}-profile`);
  let browser;
  if (engine === 'chromium') {
    const args = [...h.CHROMIUM_FLAGS, `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: h.findChromium(), headless: true, args, userDataDir: profile });
  } else {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.MORVAKEN_FIREFOX || onPath('firefox-esr'),
      headless: true,
      userDataDir: profile,
      // Downloads go straight into the test's folder, unasked.
      extraPrefsFirefox: {
        'browser.download.dir': downloadDir,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.alwaysOpenPanel': false,
        'browser.download.start_downloads_in_tmp_dir': false,
        'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream',
      },
    });
  }
  let downloads = diskDownloads(downloadDir);
  if (engine === 'chromium') {
    // Chromium names its files by their id until they are done: its own events say when.
    const cdp = await h.allowDownloads(browser, downloadDir);
    downloads = { dir: downloadDir, waitFor: cdp.waitFor };
  }
  return {
    engine,
    async version() {
      return browser.version();
    },
    async newTab() {
      const page = await browser.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      return new PuppeteerTab(engine, page, downloads);
    },
    async close() {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ---- WebKitGTK: WebDriver over HTTP ---------------------------------------------------------

const WEBDRIVER_KEYS = {
  Enter: '\uE007', Esc: '\uE00C', Tab: '\uE004', Backspace: '\uE003', Up: '\uE013', Down: '\uE015',
  Left: '\uE012', Right: '\uE014', Home: '\uE011', End: '\uE010', PgUp: '\uE00E', PgDn: '\uE00F',
  Insert: '\uE016', Delete: '\uE017',
};
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

class WebDriverTab {
  constructor(driver, downloads) {
    this.engine = 'webkit';
    this.driver = driver;
    this.downloads = downloads;
  }

  async goto(url) {
    await this.driver.call('POST', 'url', { url });
  }

  eval(fn, ...args) {
    return this.driver.call('POST', 'execute/sync', { script: `return (${fn}).apply(null, arguments)`, args });
  }

  evalAsync(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve((${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
        .then((v) => done({ ok: v }), (e) => done({ error: String(e && e.stack || e) }));`;
    return this.driver.call('POST', 'execute/async', { script, args }).then((r) => {
      if (r && 'error' in r) throw new Error(`in the page: ${r.error}`);
      return r ? r.ok : r;
    });
  }

  async press(key) {
    let values;
    if (WEBDRIVER_KEYS[key]) values = [WEBDRIVER_KEYS[key]];
    else if (key.startsWith('=')) values = [...key.slice(1)];
    else throw new Error(`unknown key ${key}`);
    const actions = [];
    for (const value of values) actions.push({ type: 'keyDown', value }, { type: 'keyUp', value });
    await this.driver.call('POST', 'actions', { actions: [{ type: 'key', id: 'keys', actions }] });
  }

  // WebDriver's pointer moves to whole CSS pixels of the viewport.
  async click(x, y) {
    await this.driver.call('POST', 'actions', {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.floor(x), y: Math.floor(y) },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      }],
    });
    await this.driver.call('DELETE', 'actions');
  }

  async screenshot() {
    return Buffer.from(await this.driver.call('GET', 'screenshot'), 'base64');
  }

  async setFiles(selector, files) {
    const el = await this.driver.call('POST', 'element', { using: 'css selector', value: selector });
    await this.driver.call('POST', `element/${el[ELEMENT]}/value`, { text: files.join('\n') });
  }

  async close() {}
}

async function launchWebKit({ width, height, ratio, downloadDir }) {
  // MiniBrowser saves a download into its home folder.
  const home = downloadDir;
  const port = await freePort();
  // Under Xvfb WebKit's GPU process crashes in Mesa's software rasterizer now and then; painting
  // on the CPU, without compositing, it does not.
  const env = {
    ...process.env,
    HOME: home,
    GDK_SCALE: String(ratio),
    WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1',
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
  };
  const child = childProcess.spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const base = `http://127.0.0.1:${port}`;
  let session = null;
  const raw = async (method, where, body) => {
    const r = await fetch(`${base}${where}`, {
      method,
      headers: { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const j = await r.json().catch(() => ({}));
    if (!r.ok) throw new Error(`WebDriver ${method} ${where}: ${JSON.stringify(j.value || j).slice(0, 400)}`);
    return j.value;
  };
  const driver = { call: (method, what, body) => raw(method, `/session/${session}/${what}`, body) };
  const stop = () => new Promise((done) => {
    if (child.exitCode !== null || child.signalCode !== null) return done();
    child.on('exit', () => done());
    process.kill(child.pid, 'SIGTERM');
  });
  try {
    await until(() => raw('GET', '/status').then(() => true, () => false), 'WebKitWebDriver starting', 10000, 50);
    const created = await raw('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: findMiniBrowser(), args: ['--automation'] },
          unhandledPromptBehavior: 'accept',
        },
      },
    });
    session = created.sessionId;
    // The window's size less the viewport's is MiniBrowser's own frame: grow it by that.
    await driver.call('POST', 'window/rect', { width, height });
    const [w, hgt] = await driver.call('POST', 'execute/sync', { script: 'return [innerWidth, innerHeight]', args: [] });
    if (w !== width || hgt !== height) {
      await driver.call('POST', 'window/rect', { width: 2 * width - w, height: 2 * height - hgt });
    }
  } catch (e) {
    await stop();
    throw new Error(`${e.message}\n${stderr.slice(-2000)}`);
  }
  const downloads = diskDownloads(downloadDir);
  let tabs = 0;
  return {
    engine: 'webkit',
    async version() {
      try {
        const v = childProcess.execFileSync('dpkg-query', ['-W', '-f=${Version}', 'libwebkit2gtk-4.1-0'], { encoding: 'utf8' });
        return `WebKitGTK ${v.replace(/-.*/, '')}`;
      } catch {
        return 'WebKitGTK';
      }
    },
    // One window per driver session: a second tab is the same window, loaded afresh.
    async newTab() {
      if (tabs++) await driver.call('POST', 'url', { url: 'about:blank' });
      return new WebDriverTab(driver, downloads);
    },
    async close() {
      await driver.call('DELETE', '').catch(() => {});
      await stop();
    },
  };
}

// A browser of `engine` whose tabs show a viewport of width x height CSS px at device pixel
// ratio `ratio`, its downloads landing in `downloadDir`.
function launch(engine, { width = 1024, height = 730, ratio = 1, downloadDir }) {
  if (engine === 'webkit') return launchWebKit({ width, height, ratio, downloadDir });
  return launchPuppeteer(engine, { width, height, ratio, downloadDir });
}

module.exports = { ENGINES, canScale, launch, missing, narrowest, until };
