// Start-up of the real program, from process start to the toast "Data loaded", against the
// floor: a bare WebKitGTK window loading a one-line page from a custom scheme
// (bench/bare_window.cpp). Once with no data file, once with a generated document of about
// 20 MB (100 photos of about 150 KB plus 2,000 records). Median of a few runs each.
//   node bench/startup.bench.js     (BRASSNOTE_BUILD: the build folder, default build/)
const fs = require('node:fs');
const path = require('node:path');
const { Environment, loadedScript, generateScript, median } = require('./desktop-workload.js');

const RUNS = 5;
const TARGET_EMPTY = 1.25;
const TARGET_LARGE = 2;

const loaded = (lines) => lines.find((l) => l.words[0] === 'loaded');

async function timeRuns(run) {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const { started, lines } = await run();
    times.push(loaded(lines).at - started);
  }
  return median(times);
}

async function main() {
  const env = await Environment.start();
  try {
    const bare = () => env.runBareWindow();
    const app = () => env.runHost(loadedScript, loaded);
    await bare();  // warm the file cache for both
    await app();
    const floor = await timeRuns(bare);
    const empty = await timeRuns(app);

    const generated = await env.runHost(generateScript(), (lines) => lines.some((l) => l.words[0] === 'generated'));
    const size = Number(generated.lines.find((l) => l.words[0] === 'generated').words[1]);
    const dataFile = path.join(env.appDir, 'brassnote_data.json');
    if (fs.statSync(dataFile).size !== size) throw new Error('the generated document was not saved');
    const large = await timeRuns(app);

    const line = (name, ms, target) =>
      console.log(`${name}: ${ms.toFixed(0)} ms, floor ${floor.toFixed(0)} ms, ratio ${(ms / floor).toFixed(2)} (target <= ${target})`);
    console.log(`start-up to "Data loaded", median of ${RUNS} runs; floor: bare WebKitGTK window with a one-line page`);
    line('  empty document', empty, TARGET_EMPTY);
    line(`  ${(size / 1e6).toFixed(1)} MB document`, large, TARGET_LARGE);
  } finally {
    await env.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
