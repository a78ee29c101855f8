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
  const script = `
if (location.protocol === 'brassnote:') {
  const post = (m) => window.webkit.messageHandlers.brassnoteProbe.postMessage(String(m));
  document.addEventListener('DOMContentLoaded', () => {
    const container = document.getElementById('toastContainer');
    const run = async () => {
      try {
        post('result ' + JSON.stringify(await (${analysisWorkloadSource})()));
      } catch (e) {
        post('error ' + String(e && e.stack || e).replace(/\\s+/g, ' '));
      }
    };
    const observer = new MutationObserver(() => {
      if ([...container.querySelectorAll('.toast')].some((t) => t.textContent.includes('Data loaded'))) {
        observer.disconnect();
        setTimeout(run, 200);
      }
    });
    observer.observe(container, { childList: true });
  });
}`;
  const env = await Environment.start();
  try {
    const done = (ls) => ls.some((l) => l.words[0] === 'result' || l.words[0] === 'error');
    const { lines } = await env.runHost(script, done, 300000);
    const line = lines.find((l) => l.words[0] === 'result' || l.words[0] === 'error');
    if (line.words[0] === 'error') throw new Error(line.words.slice(1).join(' '));
    report('Real program (WebKitGTK)', JSON.parse(line.words.slice(1).join(' ')));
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
