// The three ballistics calculations against their floors: the same number of integration steps,
// in the same step structure, with a constant drag coefficient (bench/ballistics-workload.js);
// the trajectory with spin drift against the same floor; and one truing solve against one
// trajectory calculation of the same range; and the trajectory with everything for long range on
// (the earth's rotation, the aerodynamic jump, and five BCs by velocity or the bullet's own drag
// curve) against the one with spin drift. Each figure is the best of a few runs, measured in one
// page of one run.
//   node bench/ballistics.bench.js        (BRASSNOTE_PAGE: the assembled page, build/page/index.html)
const path = require('node:path');
const { setup } = require(path.join(__dirname, '../tests/browser/harness'));
const { WORKLOAD_SOURCE } = require('./ballistics-workload');

const REPS = 9;
const TARGET = 1.5;
// A truing solve flies about 17 trajectories of the truing distance (a bisection of the velocity).
const TRUING_TARGET = 25;
const LONG_RANGE_TARGET = 1.5;

// The ratio compares the calculation with its floor; the whole entry point (with the table,
// toast or chart it draws) is printed beside it.
function line(name, figures) {
  const ratio = figures.solveMs / figures.floorMs;
  const rate = figures.steps / figures.solveMs / 1000;
  return `${name}: ${figures.solveMs.toFixed(2)} ms, ${figures.steps.toLocaleString('en-US')} steps ` +
    `(${rate.toFixed(1)} M steps/s), floor ${figures.floorMs.toFixed(2)} ms, ratio ${ratio.toFixed(2)} ` +
    `(target <= ${TARGET})${ratio <= TARGET ? '' : '  ABOVE TARGET'}` +
    (figures.ms === undefined ? '' : `; with its view ${figures.ms.toFixed(2)} ms`);
}

function truingLine(figures) {
  const ratio = figures.solveMs / figures.trajectoryMs;
  return `truing one solve at 1000 yd: ${figures.solveMs.toFixed(2)} ms, ${figures.flights} flights, ` +
    `${figures.steps.toLocaleString('en-US')} steps; one trajectory calculation to 1000 yd ${figures.trajectoryMs.toFixed(2)} ms; ` +
    `ratio ${ratio.toFixed(2)} (target <= ${TRUING_TARGET})${ratio <= TRUING_TARGET ? '' : '  ABOVE TARGET'}`;
}

function longRangeLine(figures) {
  const line = (what, ms, steps) => {
    const ratio = ms / figures.spinMs;
    return `trajectory with Coriolis, jump and ${what}: ${ms.toFixed(2)} ms, ${steps.toLocaleString('en-US')} steps; ` +
      `with spin drift alone ${figures.spinMs.toFixed(2)} ms, ${figures.spinSteps.toLocaleString('en-US')} steps; ` +
      `ratio ${ratio.toFixed(2)} (target <= ${LONG_RANGE_TARGET})${ratio <= LONG_RANGE_TARGET ? '' : '  ABOVE TARGET'}`;
  };
  return line('5 BCs by velocity', figures.bandsMs, figures.bandSteps) + '\n' +
    line('a drag curve', figures.curveMs, figures.curveSteps);
}

async function main() {
  const env = await setup();
  try {
    const { page } = await env.openApp({ data: { firearms: [], loads: [], sessions: [], inventory: {}, analysis: {}, settings: {} } });
    await page.click('.nav-tab:has-text("Ballistics")');
    const results = await page.evaluate(`(${WORKLOAD_SOURCE})(${REPS})`);
    for (const name of ['calculateMPBR', 'calculateBallistics', 'trajectoryWithSpinDrift', 'calculateTrajectoryComparison']) {
      console.log(line(name, results[name]));
    }
    console.log(truingLine(results.truing));
    console.log(longRangeLine(results.longRange));
  } finally {
    await env.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
