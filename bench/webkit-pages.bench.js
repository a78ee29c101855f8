// The page-side benchmarks of the record views and the ballistics solvers, run in the real
// program (WebKitGTK, through the test host) instead of Chromium: renderAll on a large document
// against plain DOM building, and the three ballistics calculations against constant-drag loops.
//   node bench/webkit-pages.bench.js     (BRASSNOTE_BUILD: the build folder, default build/)
const { Environment } = require('./desktop-workload.js');
const { renderWorkloadSource } = require('./render-workload.js');
const { WORKLOAD_SOURCE: ballisticsSource } = require('./ballistics-workload.js');

const TARGET = 1.5;

// Both workloads, run in the page.
const workload = `async () => {
  const render = await (${renderWorkloadSource})({ runs: 11 });
  const ballistics = (${ballisticsSource})(9);
  return { render, ballistics };
}`;

const fmt = (x, d = 1) => x.toFixed(d);

async function main() {
  const env = await Environment.start();
  try {
    const { render, ballistics } = await env.runInPage(workload);
    console.log('in the real program (WebKitGTK):');
    console.log(`  renderAll: ${fmt(render.renderAllMs, 0)} ms, floor ${fmt(render.floorMs, 0)} ms, ` +
      `ratio ${fmt(render.ratio, 2)} (target <= ${TARGET}) for ${render.cards} cards`);
    for (const [name, r] of Object.entries(ballistics)) {
      if (typeof r !== 'object' || typeof r.floorMs !== 'number') continue;  // truing has its own figure (ballistics.bench.js)
      const perSecond = r.steps / (r.solveMs / 1000);
      console.log(`  ${name}: ${fmt(r.solveMs, 2)} ms, ${r.steps.toLocaleString('en-US')} steps ` +
        `(${fmt(perSecond / 1e6)} M steps/s), floor ${fmt(r.floorMs, 2)} ms, ` +
        `ratio ${fmt(r.solveMs / r.floorMs, 2)} (target <= ${TARGET})` +
        (typeof r.ms === 'number' ? `; with its view ${fmt(r.ms, 2)} ms` : ''));
    }
  } finally {
    await env.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
