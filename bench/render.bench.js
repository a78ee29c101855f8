// renderAll on a large document in Chromium, against building the same cards with plain DOM calls.
// Run: node bench/render.bench.js (BRASSNOTE_PAGE names the built page, as for the browser tests).
const { inChromium } = require('./page-timing');
const { renderWorkloadSource } = require('./render-workload');

const TARGET = 1.5;

(async () => {
  await inChromium(async (page) => {
    const result = await page.evaluate(`(${renderWorkloadSource})()`);
    console.log(`renderAll: ${result.renderAllMs.toFixed(0)} ms, floor ${result.floorMs.toFixed(0)} ms, ` +
      `ratio ${result.ratio.toFixed(2)} (target <= ${TARGET}) for ${result.cards} cards`);
    const lists = ['renderFirearms', 'renderLoads', 'renderSessions', 'renderAllInventory'];
    const listsMs = lists.reduce((sum, name) => sum + (result.stepMs[name] || 0), 0);
    console.log(`  record lists alone: ${listsMs.toFixed(0)} ms, ratio ${(listsMs / result.floorMs).toFixed(2)} to the floor`);
    for (const [name, ms] of Object.entries(result.stepMs)) {
      console.log(`  ${name}: ${ms.toFixed(1)} ms, ${(ms / result.floorMs).toFixed(2)} of the floor`);
    }
  });
})();
