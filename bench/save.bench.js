// End-to-end save of a generated document of about 20 MB (100 photos of about 150 KB plus
// 2,000 records) in the real program: saveData in the page until its promise settles,
// against the floor of the store's own save of the same document, timed inside the host
// in the same run. Also the host process's peak extra memory during the save, against the
// document's size. Median of a few saves.
//   node bench/save.bench.js     (BRASSNOTE_BUILD: the build folder, default build/)
const { Environment, generateScript, saveScript, median } = require('./desktop-workload.js');

const ROUNDS = 5;
const TARGET_TIME = 2.5;
const TARGET_MEMORY = 3;

async function main() {
  const env = await Environment.start();
  try {
    const generated = await env.runHost(generateScript(), (lines) => lines.some((l) => l.words[0] === 'generated'));
    const size = Number(generated.lines.find((l) => l.words[0] === 'generated').words[1]);
    const { lines } = await env.runHost(saveScript(ROUNDS), (ls) => ls.some((l) => l.words[0] === 'done'));

    const saves = lines.filter((l) => l.words[0] === 'save').map((l) => Number(l.words[1]));
    // The store's part: the save_app_data commands after start-up (the first load has none).
    const store = lines.filter((l) => l.words[0] === 'command' && l.words[1] === 'save_app_data')
      .map((l) => Number(l.words[2]));
    const kb = (l, key) => Number(l.words.find((w) => w.startsWith(key + '=')).split('=')[1]);
    const extra = [];
    lines.forEach((l, i) => {
      if (l.words[0] !== 'mem-peak') return;
      const reset = lines.slice(0, i).reverse().find((r) => r.words[0] === 'mem-reset');
      extra.push((kb(l, 'hwm_kb') - kb(reset, 'rss_kb')) * 1024);
    });

    const e2e = median(saves);
    const floor = median(store);
    const memory = Math.max(...extra);
    const laterMemory = Math.max(...extra.slice(1));
    console.log(`save of a ${(size / 1e6).toFixed(1)} MB document, median of ${saves.length} saves`);
    console.log(`  saveData end to end: ${e2e.toFixed(0)} ms, floor (store save alone) ${floor.toFixed(0)} ms, ` +
      `ratio ${(e2e / floor).toFixed(2)} (target <= ${TARGET_TIME})`);
    console.log(`  host peak extra memory, worst save: ${(memory / 1e6).toFixed(1)} MB, floor (document size) ` +
      `${(size / 1e6).toFixed(1)} MB, ratio ${(memory / size).toFixed(2)} (target <= ${TARGET_MEMORY})`);
    console.log(`  host peak extra memory, saves after the first: ${(laterMemory / 1e6).toFixed(1)} MB, ` +
      `ratio ${(laterMemory / size).toFixed(2)} to the document size`);
  } finally {
    await env.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
