// renderAllAnalysis on 1,000 tests of each kind over 200 loads, against building the same cards'
// nodes with plain DOM calls: in Chromium, then in the real program (WebKitGTK, test host).
//   node bench/analysis.bench.js   (BRASSNOTE_PAGE and BRASSNOTE_BUILD as for the other benchmarks)
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { PAGE_PATH, CHROMIUM_ARGS } = require(path.join(__dirname, '../tests/browser/harness'));
const { Environment } = require('./desktop-workload.js');
const { analysisWorkloadSource } = require('./analysis-workload');

const TARGET = 1.5;

function report(engine, result) {
  console.log(`${engine}: renderAllAnalysis ${result.renderMs.toFixed(1)} ms, floor ${result.floorMs.toFixed(1)} ms, ` +
    `ratio ${result.ratio.toFixed(2)} (target <= ${TARGET}) for ${result.cards} cards, ${result.nodes} nodes`);
  for (const [name, ms] of Object.entries(result.stepMs)) console.log(`  ${name}: ${ms.toFixed(1)} ms`);
}

async function inChromium() {
  const html = fs.readFileSync(PAGE_PATH);
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    res.end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: [...CHROMIUM_ARGS, '--js-flags=--expose-gc'] });
  try {
    const page = await browser.newPage({ locale: 'en-US' });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.locator('#toastContainer .toast', { hasText: 'Data loaded' }).first().waitFor();
    report('Chromium', await page.evaluate(`(${analysisWorkloadSource})()`));
  } finally {
    await browser.close();
    server.close();
  }
}

async function inRealProgram() {
  const env = await Environment.start();
  try {
    report('Real program (WebKitGTK)', await env.runInPage(analysisWorkloadSource));
  } finally {
    await env.stop();
  }
}

(async () => {
  await inChromium();
  await inRealProgram();
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
