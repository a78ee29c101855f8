// Reading chronograph files, against papaparse alone reading the same text into rows (the floor:
// what any reader of these files must do): a MagnetoSpeed log of 200 series of 50 shots and a
// LabRadar report of 2,000 shots. Also the time of one load comparison verdict (F test and
// Welch's t test with their "more shots" searches), which the comparison runs once per load.
//   node bench/chronograph.bench.js
const path = require('node:path');
const { loadScripts, PAGE_LIBRARIES } = require(path.join(__dirname, '../tests/page/load-scripts'));

const TARGET = 3;
const page = loadScripts(...PAGE_LIBRARIES, 'core/format.js', 'analysis/values.js', 'analysis/chronograph.js',
  'analysis/confidence.js');

function magnetoSpeedLog(seriesCount, shots) {
  const lines = [];
  for (let s = 1; s <= seriesCount; s++) {
    lines.push('----,----,----,----', `Series,${s},Shots:,${shots}`, 'Min,2700,ft/s', 'Max,2760,ft/s', 'SD,12.1,ft/s',
      '----,----,----,----', 'Series,Shot,Speed');
    for (let i = 1; i <= shots; i++) lines.push(` ${s}, ${i}, ${2700 + (i * 37) % 60}, ft/s`);
  }
  lines.push('----,----,----,----');
  return lines.join('\r\n');
}

function labRadarReport(shots) {
  const lines = ['sep=;', 'Device ID;LBR-0012345;;', 'Series No;0001;;', 'Units velocity;fps;;',
    'Shot ID;V0;V10;V20;V30;V40;V50;Ke0;PF0;Date;Time;'];
  for (let i = 1; i <= shots; i++) {
    lines.push(`${String(i).padStart(4, '0')};${2700 + (i * 37) % 60}.40;2690.1;2680.2;2670.3;2660.4;2650.5;2858;474;10-02-2019;13:03:50;`);
  }
  return lines.join('\r\n');
}

// The fastest of several runs, in milliseconds.
function fastest(runs, work) {
  let best = Infinity;
  for (let r = 0; r < runs; r++) {
    const start = process.hrtime.bigint();
    work();
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
  }
  return best;
}

for (const [name, text, delimiter] of [['MagnetoSpeed log, 10,000 shots', magnetoSpeedLog(200, 50), ','],
  ['LabRadar report, 2,000 shots', labRadarReport(2000), ';']]) {
  const readMs = fastest(10, () => page.readChronographFile(text));
  const floorMs = fastest(10, () => page.Papa.parse(text, { delimiter }));
  console.log(`${name}: read ${readMs.toFixed(2)} ms, floor (papaparse rows) ${floorMs.toFixed(2)} ms, ` +
    `ratio ${(readMs / floorMs).toFixed(2)} (target <= ${TARGET})`);
}

const verdictMs = fastest(20, () => {
  page.compareSds({ sd: 7.1, df: 9 }, { sd: 9.8, df: 9 });
  page.compareMeans({ mean: 2700, sd: 10, n: 5 }, { mean: 2706, sd: 10, n: 5 });
});
console.log(`One comparison verdict (SD and mean, both not yet distinguishable): ${verdictMs.toFixed(2)} ms`);
