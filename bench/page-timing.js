// The timing harness that the page-side workloads share (render-workload.js,
// analysis-workload.js): a view's render timed against its floor in one page, in one run.
//
// A workload is one function evaluated in a page as `(source)(options)`. withTiming(workload)
// gives that source with timeAgainstFloor defined beside it, so the workload calls it by name.
// inChromium(run) opens the built page in Chromium for it; desktop-workload.js runs it in the
// real program.
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

// Times `measured` against `floor` in `runs` alternating runs, after one untimed run of each,
// the page settling between runs (and collecting garbage where the browser allows it, so that
// one run's garbage is not charged to the next). `steps` names global functions that `measured`
// reaches (directly or through the change table): after those runs each is called on its own,
// `runs` times, so that the whole can be read step by step. Each figure is the best of its runs,
// since on a busy machine other work only ever adds time.
// Resolves to { ms, floorMs, ratio, stepMs } (stepMs: the steps the page defines, by name).
async function timeAgainstFloor(measured, floor, runs, steps) {
  function time(fn) {
    var start = performance.now();
    fn();
    return performance.now() - start;
  }
  function best(list) { return Math.min.apply(null, list); }
  function settle() {
    if (typeof window.gc === 'function') window.gc();
    return new Promise(function (resolve) { setTimeout(resolve, 0); });
  }
  var measuredTimes = [];
  var floorTimes = [];
  measured();
  floor();
  await settle();
  for (var run = 0; run < runs; run++) {
    measuredTimes.push(time(measured));
    await settle();
    floorTimes.push(time(floor));
    await settle();
  }
  var stepMs = {};
  for (var name of steps || []) {
    var step = window[name];
    if (typeof step !== 'function') continue;
    var stepTimes = [];
    for (var again = 0; again < runs; again++) {
      stepTimes.push(time(step));
      await settle();
    }
    stepMs[name] = best(stepTimes);
  }
  var ms = best(measuredTimes);
  var floorMs = best(floorTimes);
  return { ms: ms, floorMs: floorMs, ratio: ms / floorMs, stepMs: stepMs };
}

// The source of `workload` as a function of (options) that has timeAgainstFloor in scope.
function withTiming(workload) {
  return `(function () {
    ${timeAgainstFloor.toString()}
    return ${workload.toString()};
  })()`;
}

// Serves the built page, opens it in Chromium once its data is loaded, and resolves to what
// run(page) resolves to. The page may collect garbage between runs (--expose-gc).
async function inChromium(run) {
  const { chromium } = require('playwright-core');
  const { PAGE_PATH, CHROMIUM_ARGS, recordToasts } = require(path.join(__dirname, '../tests/browser/harness'));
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
    await page.addInitScript(recordToasts);
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => window.toastsShown.some((t) => t.text.includes('Data loaded')));
    return await run(page);
  } finally {
    await browser.close();
    server.close();
  }
}

module.exports = { withTiming, inChromium };
