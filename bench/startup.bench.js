// Start-up of the real program, from process start to the toast "Data loaded", against the
// floor: a bare WebKitGTK window loading a one-line page from a custom scheme
// (bench/bare_window.cpp). Once with no data file, once with a generated document of about
// 20 MB (100 photos of about 150 KB plus 2,000 records), or with BRASSNOTE_BENCH_BIG=1 of about
// 200 MB. Median of a few runs each. Also the peak memory of the web process and of the host
// during the start with the document: the extra over the start with no document, against the
// document's size (the web process's own peak is mostly the engine's).
//   node bench/startup.bench.js     (BRASSNOTE_BUILD: the build folder, default build/)
const fs = require('node:fs');
const path = require('node:path');
const { Environment, loadedScript, generateScript, median, big } = require('./desktop-workload.js');

const RUNS = big ? 3 : 5;
const TARGET_EMPTY = 1.15;
const TARGET_LARGE = 1.3;
const TARGET_BIG = 2;
const TARGET_HOST_MEMORY = 1.2;
const TARGET_WEB_MEMORY = 1.5;

const loaded = (lines) => lines.find((l) => l.words[0] === 'loaded');
const webProcess = (peaks) => peaks.WebKitWebProces || peaks.WebKitWebProcess || 0;
const host = (peaks) => peaks['brassnote-test-'] || peaks['brassnote-test-host'] || 0;

async function timeRuns(run) {
  const times = [];
  const peaks = [];
  for (let i = 0; i < RUNS; i++) {
    const { started, lines, peaks: p } = await run();
    times.push(loaded(lines).at - started);
    peaks.push(p);
  }
  return { ms: median(times), web: median(peaks.map(webProcess)), host: median(peaks.map(host)) };
}

async function main() {
  const env = await Environment.start();
  try {
    const bare = () => env.runBareWindow();
    const app = () => env.runHost(loadedScript, loaded);
    await bare();  // warm the file cache for both
    await app();
    const floor = (await timeRuns(bare)).ms;
    const empty = await timeRuns(app);

    const generated = await env.runHost(generateScript(), (lines) => lines.some((l) => l.words[0] === 'generated'));
    const size = Number(generated.lines.find((l) => l.words[0] === 'generated').words[1]);
    const dataFile = path.join(env.appDir, 'brassnote_data.json');
    if (fs.statSync(dataFile).size !== size) throw new Error('the generated document was not saved');
    const large = await timeRuns(app);

    const mb = (bytes) => (bytes / 1e6).toFixed(1);
    const line = (name, ms, target) =>
      console.log(`${name}: ${ms.toFixed(0)} ms, floor ${floor.toFixed(0)} ms, ratio ${(ms / floor).toFixed(2)} (target <= ${target})`);
    console.log(`start-up to "Data loaded", median of ${RUNS} runs; floor: bare WebKitGTK window with a one-line page`);
    line('  empty document', empty.ms, TARGET_EMPTY);
    line(`  ${mb(size)} MB document`, large.ms, big ? TARGET_BIG : TARGET_LARGE);
    console.log(`  web process peak during that start: ${mb(large.web)} MB, with no document ${mb(empty.web)} MB: ` +
      `extra ${mb(large.web - empty.web)} MB, floor (document size) ${mb(size)} MB, ` +
      `ratio ${((large.web - empty.web) / size).toFixed(2)} (target <= ${TARGET_WEB_MEMORY})`);
    console.log(`  host peak during that start: ${mb(large.host)} MB, with no document ${mb(empty.host)} MB: ` +
      `extra ${mb(large.host - empty.host)} MB, floor (document size) ${mb(size)} MB, ` +
      `ratio ${((large.host - empty.host) / size).toFixed(2)} (target <= ${TARGET_HOST_MEMORY})`);
  } finally {
    await env.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
