// renderAllAnalysis on 1,000 tests of each kind over 200 loads, against building the same cards'
// nodes with plain DOM calls: in Chromium, then in the real program (WebKitGTK, test host).
//   node bench/analysis.bench.js   (BRASSNOTE_PAGE and BRASSNOTE_BUILD as for the other benchmarks)
const { inChromium } = require('./page-timing');
const { Environment } = require('./desktop-workload.js');
const { analysisWorkloadSource } = require('./analysis-workload');

const TARGET = 1.3;

function report(engine, result) {
  console.log(`${engine}: renderAllAnalysis ${result.renderMs.toFixed(1)} ms, floor ${result.floorMs.toFixed(1)} ms, ` +
    `ratio ${result.ratio.toFixed(2)} (target <= ${TARGET}) for ${result.cards} cards, ${result.nodes} nodes (floor ${result.floorNodes})`);
  for (const [name, ms] of Object.entries(result.stepMs)) console.log(`  ${name}: ${ms.toFixed(1)} ms`);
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
  await inChromium(async (page) => report('Chromium', await page.evaluate(`(${analysisWorkloadSource})()`)));
  await inRealProgram();
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
