// screenshot.js PAGE.html LINUX_BUILD_DIR OUT.png: the web page in headless Chromium on fresh demo
// saves, the picker up, as the README shows it.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

async function main() {
  const [page, tools, out] = process.argv.slice(2);
  if (!page || !tools || !out) {
    console.error('usage: screenshot.js PAGE.html LINUX_BUILD_DIR OUT.png');
    process.exit(2);
  }
  const demo = h.demoSaves(tools);
  const { browser, close } = await h.launchBrowser();
  try {
    const web = await h.WebPage.open(browser, `file://${path.resolve(page)}`);
    await web.page.setViewport({ width: 1000, height: 720 });
    await web.chooseFiles(fs.readdirSync(demo).sort().map((n) => path.join(demo, n)));
    await web.waitForText('<ESC> to exit MORVAKEN');
    await web.idle();
    await web.focusScreen();
    // Blinking cells shown lit, whenever the picture is taken.
    await web.page.addStyleTag({ content: '* { animation-play-state: paused !important; animation-delay: 0s !important; }' });
    await web.page.screenshot({ path: out });
    console.log(`wrote ${out}`);
  } finally {
    await close();
    fs.rmSync(demo, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`screenshot: ${e.stack || e}`);
  process.exit(1);
});
