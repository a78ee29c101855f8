// renderAll on a large document in Chromium, against building the same cards with plain DOM calls.
// Run: node bench/render.bench.js (BRASSNOTE_PAGE names the built page, as for the browser tests).
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { PAGE_PATH, CHROMIUM_ARGS } = require(path.join(__dirname, '../tests/browser/harness'));
const { renderWorkloadSource } = require('./render-workload');

const TARGET = 1.5;

function serve(html) {
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    res.end(html);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

(async () => {
  const server = await serve(fs.readFileSync(PAGE_PATH));
  // The page may collect garbage between runs, so that one run's garbage is not charged to the next.
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: [...CHROMIUM_ARGS, '--js-flags=--expose-gc'] });
  try {
    const page = await browser.newPage({ locale: 'en-US' });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.locator('#toastContainer .toast', { hasText: 'Data loaded' }).first().waitFor();
    const result = await page.evaluate(`(${renderWorkloadSource})()`);
    console.log(`renderAll: ${result.renderAllMs.toFixed(0)} ms, floor ${result.floorMs.toFixed(0)} ms, ` +
      `ratio ${result.ratio.toFixed(2)} (target <= ${TARGET}) for ${result.cards} cards`);
    const lists = ['renderFirearms', 'renderLoads', 'renderSessions', 'renderAllInventory'];
    const listsMs = lists.reduce((sum, name) => sum + (result.stepMs[name] || 0), 0);
    console.log(`  record lists alone: ${listsMs.toFixed(0)} ms, ratio ${(listsMs / result.floorMs).toFixed(2)} to the floor`);
    for (const [name, ms] of Object.entries(result.stepMs)) {
      console.log(`  ${name}: ${ms.toFixed(1)} ms, ${(ms / result.floorMs).toFixed(2)} of the floor`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})();
