// Adding a camera-like 4032 x 3024 JPEG (4 to 6 MB) through the firearm dialog's upload path,
// in the real program (WebKitGTK, through the test host) and in Chromium: time per photo against
// the floor of decoding the same file, drawing it at 1200 x 900 and encoding it once on the page
// of the same engine (best of several runs each); and the longest main-thread task while six such
// photos are added, with the photo worker and on the page's own path, beside the same watch idle.
// The photo is made once in Chromium and kept in build/bench-cache/.
//   node bench/photo.bench.js   (BRASSNOTE_BUILD: the build folder; BRASSNOTE_PAGE: its page)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { setup } = require(path.join(__dirname, '../tests/browser/harness'));
const { Environment } = require('./desktop-workload.js');
const { makeCameraPhoto, photoWorkload } = require('./photo-workload.js');

const RUNS = 7;
const RATIO_TARGET = 1.3;
const TASK_TARGET_MS = 50;
const build = process.env.BRASSNOTE_BUILD || path.join(__dirname, '..', 'build');
const cached = path.join(build, 'bench-cache', 'camera-4032x3024.jpg');

const EMPTY = { firearms: [], loads: [], sessions: [], inventory: {}, analysis: {}, settings: {} };

async function inChromium(base64) {
  const env = await setup();
  try {
    const { page } = await env.openApp({ data: EMPTY });
    if (!base64) {
      base64 = await page.evaluate(makeCameraPhoto);
      fs.mkdirSync(path.dirname(cached), { recursive: true });
      fs.writeFileSync(cached, Buffer.from(base64, 'base64'));
    }
    return { base64, result: await page.evaluate(photoWorkload, { base64, runs: RUNS }) };
  } finally {
    await env.close();
  }
}

async function inWebKit(base64) {
  const env = await Environment.start();
  try {
    return await env.runInPage(`() => (${photoWorkload})({ base64: '${base64}', runs: ${RUNS} })`, 600000);
  } finally {
    await env.stop();
  }
}

function report(engine, r) {
  const ms = (x) => `${x.toFixed(0)} ms`;
  console.log(`${engine}:`);
  console.log(`  add photo 4032x3024 (${(r.bytes / 1e6).toFixed(1)} MB): ${ms(r.addMs)}, floor ${ms(r.floorMs)}, ` +
    `ratio ${(r.addMs / r.floorMs).toFixed(2)} (target <= ${RATIO_TARGET})`);
  // The engine's own count of long tasks, where it keeps one (it reports none under 50 ms).
  const task = (x) => (x.longestTaskMs === null ? '' : `; longest task the engine reported: ${x.longestTaskMs ? ms(x.longestTaskMs) : 'none'}`);
  console.log(`  six photos: ${ms(r.six.ms)}, longest main-thread task ${ms(r.six.longestMs)} (least of 3 rounds; ` +
    `target <= ${TASK_TARGET_MS} ms; the same watch idle: ${ms(r.idleLongestMs)}${task(r.six)})`);
  console.log(`  six photos on the page's own path: ${ms(r.sixOnPage.ms)}, longest main-thread task ` +
    `${ms(r.sixOnPage.longestMs)}${task(r.sixOnPage)}`);
}

async function main() {
  console.log(`machine load (1, 5, 15 min): ${os.loadavg().map((l) => l.toFixed(2)).join(', ')} on ${os.cpus().length} cores`);
  const known = fs.existsSync(cached) ? fs.readFileSync(cached).toString('base64') : null;
  const chromium = await inChromium(known);
  report('in the real program (WebKitGTK)', await inWebKit(chromium.base64));
  report('in Chromium', chromium.result);
}

main().catch((error) => { console.error(error); process.exitCode = 1; });
