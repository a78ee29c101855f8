// End-to-end save of a generated document of about 20 MB (100 photos of about 150 KB plus
// 2,000 records; with BRASSNOTE_BENCH_BIG=1 about 200 MB) in the real program, each figure
// against a floor timed in the same run:
//  - saveData after an earlier save (photos already with the host), against the store's own
//    save of the same document, timed inside the host;
//  - the page's main-thread time of such a save, against its target of 30 ms;
//  - the first saveData after start, against the store's own save of it (the host holds the
//    photos of the file it loaded), and against a save of the whole document as one text (how
//    every save went before photos were handed over once);
//  - the host process's peak extra memory during a save, against the document's size.
// Medians of a few saves.
//   node bench/save.bench.js     (BRASSNOTE_BUILD: the build folder, default build/)
const { Environment, generateScript, saveScript, median, big } = require('./desktop-workload.js');

const ROUNDS = big ? 4 : 6;
const WHOLES = big ? 2 : 3;
const TARGET_TIME = 1.5;
const TARGET_MAIN_THREAD_MS = 30;
const TARGET_FIRST = 1;
const TARGET_FIRST_STORE = 1.3;
const TARGET_MEMORY = 1;

async function main() {
  const env = await Environment.start();
  try {
    const generated = await env.runHost(generateScript(), (lines) => lines.some((l) => l.words[0] === 'generated'));
    const size = Number(generated.lines.find((l) => l.words[0] === 'generated').words[1]);
    const { lines } = await env.runHost(saveScript(ROUNDS, WHOLES), (ls) => ls.some((l) => l.words[0] === 'done'));

    const timed = (kind) => lines.filter((l) => l.words[0] === kind).map((l) => l.words.slice(1).map(Number));
    const wholes = timed('whole');
    const [first] = timed('first');
    const later = timed('save');
    // The store's part: the save_app_data commands after start-up, in the order of the saves.
    const store = lines.filter((l) => l.words[0] === 'command' && l.words[1] === 'save_app_data')
      .map((l) => Number(l.words[2]));
    const firstStore = store[0];
    const laterStore = store.slice(1, 1 + later.length);
    // The host's peak extra memory in each save through saveData (the whole ones are the floor's).
    const kb = (l, key) => Number(l.words.find((w) => w.startsWith(key + '=')).split('=')[1]);
    const extra = [];
    lines.forEach((l, i) => {
      if (l.words[0] !== 'mem-peak' || lines[i - 1].words[0] === 'whole') return;
      const reset = lines.slice(0, i).reverse().find((r) => r.words[0] === 'mem-reset');
      extra.push((kb(l, 'hwm_kb') - kb(reset, 'rss_kb')) * 1024);
    });

    const e2e = median(later.map((t) => t[0]));
    const floor = median(laterStore);
    const mainThread = median(later.map((t) => t[1]));
    const whole = median(wholes.map((t) => t[0]));
    const memory = Math.max(...extra);
    const ratio = (a, b) => (a / b).toFixed(2);
    console.log(`save of a ${(size / 1e6).toFixed(1)} MB document; medians of ${later.length} later saves, ` +
      `${wholes.length} whole-document saves`);
    console.log(`  saveData end to end, after an earlier save: ${e2e.toFixed(0)} ms, floor (store save alone) ` +
      `${floor.toFixed(0)} ms, ratio ${ratio(e2e, floor)} (target <= ${TARGET_TIME})`);
    console.log(`  page main-thread time of that save: ${mainThread.toFixed(1)} ms, floor (target) ` +
      `${TARGET_MAIN_THREAD_MS} ms, ratio ${ratio(mainThread, TARGET_MAIN_THREAD_MS)} (target <= 1)`);
    console.log(`  first saveData after start: ${first[0].toFixed(0)} ms ` +
      `(main thread ${first[1].toFixed(0)} ms), floor (whole document as one text) ${whole.toFixed(0)} ms ` +
      `(main thread ${median(wholes.map((t) => t[1])).toFixed(0)} ms), ratio ${ratio(first[0], whole)} ` +
      `(target <= ${TARGET_FIRST})`);
    console.log(`  first saveData after start against the store's save of it: ${first[0].toFixed(0)} ms, floor ` +
      `${firstStore.toFixed(0)} ms, ratio ${ratio(first[0], firstStore)} (target <= ${TARGET_FIRST_STORE})`);
    console.log(`  host peak extra memory, worst saveData: ${(memory / 1e6).toFixed(1)} MB, floor (document size) ` +
      `${(size / 1e6).toFixed(1)} MB, ratio ${ratio(memory, size)} (target <= ${TARGET_MEMORY})`);
  } finally {
    await env.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
