// Comparison curves, the chart's scale and labels, and the print document.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'core/printout-name.js', 'ballistics/drag-tables.js', 'ballistics/drag-model.js',
  'ballistics/inputs.js', 'ballistics/flight.js', 'ballistics/load-drag.js', 'ballistics/comparison.js', 'ballistics/chart-paint.js', 'ballistics/print-chart.js');

const LOAD = { id: 'a', caliber: '.308 Win', bullet: 'SMK', bulletWeight: 168, bc: 0.5, bcType: 'G1', velocity: '2800' };
const SLOW = { id: 's', caliber: '.45-70', bullet: 'Lead', bulletWeight: 405, bc: 0.05, bcType: 'G1', velocity: '600' };

test('curve of 2800 fps, BC 0.5 G1 zeroed at 100 yd: 41 points every 25 yd', () => {
  const { points } = ctx.calculateTrajectoryForLoad(LOAD, 100, 1000);
  assert.equal(points.length, 41);
  assert.deepEqual(Array.from(points, (p) => p.range), Array.from({ length: 41 }, (_, i) => i * 25));
  assert.equal(points[0].dropIn, -1.5);
  assert.equal(points[0].dropMOA, 0);
  assert.equal(points[0].dropMIL, 0);
  assert.ok(Math.abs(points[4].dropIn) < 0.05);
  const last = points[40];
  assert.deepEqual([ctx.formatFixed(last.dropIn, 1), ctx.formatFixed(last.dropMOA, 2), ctx.formatFixed(last.dropMIL, 2)],
    ['-329.8', '-31.50', '-9.16']);
});

test('curves end early at 10 s, stop at the muzzle below 25 yd, and need velocity and BC', () => {
  assert.equal(ctx.calculateTrajectoryForLoad(SLOW, 100, 1000).points.slice(-1)[0].range, 575);
  assert.equal(ctx.calculateTrajectoryForLoad(LOAD, 100, 20).points.length, 1);
  for (const missing of [{ velocity: '' }, { bc: 0 }, { velocity: '0' }]) {
    assert.equal(ctx.calculateTrajectoryForLoad(Object.assign({}, LOAD, missing), 100, 1000), undefined);
  }
});

test('loads are taken in selector order, twice when chosen twice, without velocity or BC never', () => {
  const loads = [LOAD, SLOW, Object.assign({}, LOAD, { id: 'nov', velocity: '' }), Object.assign({}, LOAD, { id: 'nobc', bc: 0 })];
  const ids = (picked) => Array.from(ctx.comparisonLoads(picked, loads), (l) => l.id);
  assert.deepEqual(ids(['', '', 'a', '', '']), ['a']);
  assert.deepEqual(ids(['a', 'a', '', '', '']), ['a', 'a']);
  assert.deepEqual(ids(['s', 'nov', 'gone', 'nobc', 'a']), ['s', 'a']);
  assert.deepEqual(ids(['nov', 'nobc', '', '', '']), []);
});

test('legend text names caliber, weight, bullet and the velocity when known', () => {
  assert.equal(ctx.trajectoryLegendText(LOAD), '.308 Win 168gr SMK @ 2800fps');
  assert.equal(ctx.trajectoryLegendText(Object.assign({}, LOAD, { velocity: '' })), '.308 Win 168gr SMK');
});

// A 2-D context that records the text it is asked to draw.
function recordingContext() {
  const texts = [];
  const noop = () => {};
  return {
    texts,
    createLinearGradient: () => ({ addColorStop: noop }),
    fillText: (text, x, y) => texts.push({ text, x, y }),
    fillRect: noop, beginPath: noop, moveTo: noop, lineTo: noop, stroke: noop, arc: noop, fill: noop,
    setLineDash: noop, save: noop, restore: noop, translate: noop, rotate: noop,
  };
}

function paint(trajectories, unit, look) {
  const rec = recordingContext();
  const bounds = ctx.paintTrajectoryChart(rec, 900, 400, trajectories, unit, look || ctx.SCREEN_CHART_LOOK);
  return { texts: rec.texts.map((t) => t.text), bounds };
}

test('chart scale: range labels in tenths of the longest curve, value labels in the unit', () => {
  const slow = Object.assign(ctx.calculateTrajectoryForLoad(SLOW, 100, 1000), { color: '#48bb78' });
  const { texts } = paint([slow], 'inches');
  for (const label of ['0', '57.5', '115', '287.5', '575', 'Range (yards)', 'Drop (Inches)']) assert.ok(texts.includes(label), label);
  assert.ok(texts.some((t) => /^-?\d+"$/.test(t)));

  const fast = Object.assign(ctx.calculateTrajectoryForLoad(LOAD, 100, 1000), { color: '#48bb78' });
  const moa = paint([fast], 'moa');
  assert.ok(moa.texts.includes('Drop (MOA)') && moa.texts.includes('1000'));
  assert.ok(moa.texts.some((t) => /^-?\d+\.\d$/.test(t)));
  assert.ok(paint([fast], 'mil').texts.some((t) => /^-?\d+\.\d\d$/.test(t)));
  // The value span always includes 0 and is widened by a tenth at both ends.
  const b = moa.bounds;
  assert.ok(b.least < -31.5 && b.greatest > 0);
});

test('a chart of muzzle points only draws finite coordinates', () => {
  const short = Object.assign(ctx.calculateTrajectoryForLoad(LOAD, 100, 10), { color: '#48bb78' });
  const rec = recordingContext();
  const coords = [];
  rec.moveTo = rec.lineTo = (x, y) => coords.push(x, y);
  rec.arc = (x, y) => coords.push(x, y);
  rec.fillText = (text, x, y) => coords.push(x, y);
  ctx.paintTrajectoryChart(rec, 900, 400, [short], 'inches', ctx.SCREEN_CHART_LOOK);
  assert.ok(coords.length > 0 && coords.every(Number.isFinite));
});

test('the print version carries the title on the canvas', () => {
  const fast = Object.assign(ctx.calculateTrajectoryForLoad(LOAD, 100, 1000), { color: '#48bb78' });
  assert.ok(paint([fast], 'inches', ctx.PRINT_CHART_LOOK).texts.includes('Trajectory Comparison'));
  assert.ok(!paint([fast], 'inches').texts.includes('Trajectory Comparison'));
});

test('print document: title, PNG chart, escaped legend, settings line and a delayed print call', () => {
  const hostile = Object.assign({}, LOAD, { caliber: '<img src=x onerror=alert(1)>', bullet: 'A&B "match"' });
  const doc = ctx.trajectoryPrintDocument('data:image/png;base64,AAAA', {
    trajectories: [{ load: hostile, color: '#48bb78', points: [] }, { load: LOAD, color: '#4299e1', points: [] }],
    zeroRange: 200,
    displayUnit: 'moa',
  }, new Date(2026, 11, 18, 9, 30));
  // The title names the printout: the file name offered when it is printed to a file.
  assert.ok(doc.includes('<title>Trajectory comparison - &lt;img src=x onerror=alert(1)&gt; 168gr, .308 Win 168gr - 2026-12-18</title>'));
  assert.match(doc, /<img src="data:image\/png;base64,AAAA"/);
  assert.ok(doc.includes('&lt;img src=x onerror=alert(1)&gt; 168gr A&amp;B &quot;match&quot; @ 2800fps'));
  assert.ok(!doc.includes('<img src=x'));
  assert.ok(doc.includes('.308 Win 168gr SMK @ 2800fps'));
  assert.ok(doc.includes('Zero Range: 200 yds | Display Unit: moa'));
  assert.ok(doc.includes('background: #4299e1'));
  assert.match(doc, /setTimeout\(function \(\) \{ window\.print\(\); \}, 500\)/);
  assert.match(doc, /@media print \{[^}]*background: #ffffff/);
});
