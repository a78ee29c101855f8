// The analysis figures: MOA, velocity statistics, OCW and ladder series, temperature
// sensitivity and the load comparison, checked against worked examples.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const a = loadScripts('core/format.js', 'core/angles.js', 'records/captions.js', 'analysis/values.js', 'analysis/group-figures.js',
  'analysis/velocity-figures.js', 'analysis/series-figures.js', 'analysis/temperature-figures.js',
  'analysis/comparison-figures.js');

// Plain objects from the script context compare with deepEqual across contexts.
const plain = (x) => JSON.parse(JSON.stringify(x));
const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 0.01, `${what}: ${actual} vs ${expected}`);

test('MOA is stored unrounded and shown to 2 decimals; the live field needs two non-zero numbers', () => {
  const { record } = a.groupTestRecord({ id: '1', loadId: 'L', date: '2024-05-01', distance: '100', shots: '5',
    groupSize: '1.00', conditions: '', notes: '' });
  near(record.moa, 0.9551, 'stored MOA');
  assert.equal(record.moa, 1 / 100 * 100 / 1.047);
  const cases = [
    ['1.00', '100', '0.96'], ['2.5', '300', '0.80'], ['1', '100.9', '0.96'], ['', '100', null],
    ['1', '', null], ['0', '100', null], ['1', '0', null], ['abc', '100', null],
  ];
  for (const [size, distance, shown] of cases) assert.equal(a.groupLiveMoa(size, distance), shown, `${size} at ${distance}`);
});

test('a group test needs a distance of at least 1 yard and a size above 0', () => {
  const base = { id: '1', loadId: 'L', date: '2024-05-01', shots: '5', conditions: '', notes: '' };
  const cases = [
    ['0', '1', /Distance \(yds\) must be at least 1 yard/],
    ['-100', '1', /Distance/],
    ['0.5', '1', /Distance/],
    ['100', '0', /Group Size \(inches\) must be greater than 0/],
    ['100', '-1', /Group Size/],
  ];
  for (const [distance, groupSize, message] of cases) {
    const result = a.groupTestRecord({ ...base, distance, groupSize });
    assert.equal(result.record, undefined, `${distance} / ${groupSize}`);
    assert.match(result.error, message);
  }
  assert.deepEqual(Object.keys(a.groupTestRecord({ ...base, distance: '1', groupSize: '0.01' }).record),
    ['id', 'loadId', 'date', 'distance', 'shots', 'groupSize', 'moa', 'conditions', 'notes']);
});

test('a load card marks every smallest MOA and averages the rest', () => {
  const tests = [{ distance: 100, shots: 5, groupSize: 1, moa: 1 / 1.047 }, { distance: 300, shots: 3, groupSize: 2.5, moa: 2.5 / 3 / 1.047 },
    { distance: 300, shots: 5, groupSize: 2.5, moa: 2.5 / 3 / 1.047 }];
  const figures = plain(a.groupCardFigures(tests));
  assert.equal(figures.subtitle, '3 groups recorded');
  assert.deepEqual(figures.rows.map((r) => [r.distance, r.shots, r.size, r.moa, r.best]), [
    ['100 yds', '5', '1"', '0.96', false], ['300 yds', '3', '2.5"', '0.80', true], ['300 yds', '5', '2.5"', '0.80', true]]);
  assert.deepEqual([figures.avgMoa, figures.bestMoa], ['0.85', '0.80']);
});

test('velocity readings: commas separate, each piece counts as the number it begins with', () => {
  const cases = [
    ['2710, 2715, 2708, 2720, 2712', [2710, 2715, 2708, 2720, 2712]],
    ['2710, 2715, abc, 2708', [2710, 2715, 2708]],
    ['2710, 2715,', [2710, 2715]],
    ['2710\n2715\n2708', [2710]],
    ['2710 2715, 2708fps', [2710, 2708]],
    [' , ,', []],
    ['Infinity, 1e999, 2700', [2700]],
  ];
  for (const [text, readings] of cases) assert.deepEqual(plain(a.readVelocityReadings(text)), readings, JSON.stringify(text));
});

test('SD/ES: sample SD to 1 decimal, average halves up, ES stored as computed and shown to 1 decimal at most', () => {
  const placeholder = '2710, 2715, 2708, 2720, 2712, 2718, 2705, 2711, 2714, 2709';
  const cases = [
    // [readings, live fields, stored avg, sd, es]
    ['2710, 2715, 2708, 2720, 2712', { avg: '2713', sd: '4.7', es: '12' }, 2713, 4.7, 12],
    [placeholder, { avg: '2712', sd: '4.6', es: '15' }, 2712, 4.6, 15],
    ['2710.5, 2700.1', { avg: '2705', sd: '7.4', es: '10.4' }, 2705, 7.4, 10.400000000000091],
    ['2712, 2713', { avg: '2713', sd: '0.7', es: '1' }, 2713, 0.7, 1], // a mean of 2712.5 goes up
    ['2700, 2700', { avg: '2700', sd: '0.0', es: '0' }, 2700, 0, 0],
  ];
  for (const [text, live, avg, sd, es] of cases) {
    assert.deepEqual(plain(a.sdLiveFields(text)), live, text);
    const { record } = a.sdTestRecord({ id: '1', loadId: 'L', date: '2024-05-01', velocities: text, temperature: '', notes: '' });
    assert.deepEqual([record.avg, record.sd, record.es, record.temperature], [avg, sd, es, null], text);
  }
  near(a.velocityStatistics([2710, 2715, 2708, 2720, 2712]).sd, 4.690, 'sample SD');
  near(a.velocityStatistics([2710, 2715, 2708, 2720, 2712, 2718, 2705, 2711, 2714, 2709]).sd, 4.614, 'placeholder SD');
});

test('fewer than two numeric readings give no live figures and refuse the save', () => {
  for (const text of ['2710', '2710\n2715\n2708', 'abc, def', '']) {
    assert.equal(a.sdLiveFields(text), null, text);
    const result = a.sdTestRecord({ id: '1', loadId: 'L', date: '2024-05-01', velocities: text, temperature: '70', notes: '' });
    assert.equal(result.record, undefined);
    assert.match(result.error, /Velocity Readings need at least two numbers/);
  }
  const { record } = a.sdTestRecord({ id: '1', loadId: 'L', date: 'd', velocities: '1, 2', temperature: '0', notes: '' });
  assert.equal(record.temperature, 0);
});

test('an SD/ES card: the SD from the readings (as stored without them), the average and spread as stored, SDs shown below 10 marked', () => {
  const tests = [
    { velocities: [2710, 2715, 2708, 2720, 2712], avg: 2713, sd: 4.7, es: 12, temperature: 0 },
    // Without readings (a record from an older file): the stored SD.
    { velocities: [], avg: 2705, sd: 10, es: 10.400000000000091, temperature: 70 },
    { avg: 2705, sd: 9.9, es: 5, temperature: null },
    // An SD of 9.97 shows as 10.0 and is not marked.
    { velocities: [2700, 2714.1], avg: 2707, sd: 10, es: 14.1, temperature: null },
  ];
  const figures = plain(a.sdCardFigures(tests));
  assert.equal(figures.subtitle, '4 test sessions');
  assert.deepEqual(figures.rows.map((r) => [r.shots, r.avg, r.sd, r.es, r.temperature, r.best]), [
    ['5', '2713 fps', '4.7', '12', '-', true],
    ['0', '2705 fps', '10', '10.4', '70°F', false],
    ['0', '2705 fps', '9.9', '5', '-', true],
    ['2', '2707 fps', '10.0', '14.1', '-', false]]);
  assert.deepEqual(figures.rows.map((r) => r.sdFigure && [r.sdFigure.count, r.sdFigure.fromReadings]),
    [[5, true], [0, false], [0, false], [2, true]]);
  // The mean of 4.690, 10, 9.9 and 9.970: the readings' SDs unrounded.
  assert.deepEqual([figures.avgSd, figures.avgEs], ['8.6', '10']);
});

test('OCW series: lines read, refused and written back', () => {
  const read = plain(a.readOcwPoints('\n  41.0, 2650 ,0.75,9\n\n42.0,2710,0.50 \n'));
  assert.deepEqual(read.points, [{ charge: 41, velocity: 2650, groupSize: 0.75 }, { charge: 42, velocity: 2710, groupSize: 0.5 }]);
  assert.equal(a.ocwPointsText(read.points), '41,2650,0.75\n42,2710,0.5');
  assert.deepEqual(plain(a.readOcwPoints('')), { points: [] });
  const refused = [
    ['41,2650,0.75\n\n42,2710', /^Line 3 of the data \("42,2710"\) needs charge, velocity and group size/],
    ['41,abc,0.75', /^Line 1 .*needs charge, velocity and group size/],
    ['41,2650,0', /^Line 1 of the data \("41,2650,0"\) needs a group size greater than 0/],
    ['41,2650,-0.5', /needs a group size greater than 0/],
  ];
  for (const [text, message] of refused) {
    const result = a.ocwTestRecord({ id: '1', loadId: 'L', date: 'd', dataPoints: text, notes: '' });
    assert.equal(result.record, undefined, text);
    assert.match(result.error, message);
  }
});

test('OCW card: the placeholder series and its edge cases', () => {
  const points = (text) => a.readOcwPoints(text).points;
  const placeholder = points('41.0,2650,0.75\n41.5,2680,0.65\n42.0,2710,0.50\n42.5,2735,0.55\n43.0,2760,0.80');
  const figures = plain(a.ocwCardFigures({ dataPoints: placeholder }));
  assert.deepEqual(figures.bars.map((b) => [b.value, b.label, b.best]), [
    ['0.75"', '41gr', false], ['0.65"', '41.5gr', false], ['0.5"', '42gr', true], ['0.55"', '42.5gr', false], ['0.8"', '43gr', false]]);
  [39.375, 58.125, 86.25, 76.875, 30].forEach((h, i) => near(figures.bars[i].height, h, `bar ${i}`));
  const tiles = (f) => f.tiles.map((t) => `${t.label}: ${t.value}`);
  assert.deepEqual(tiles(figures), ['Best Charge: 42gr', 'Best Group: 0.50"', 'Velocity: 2710 fps', 'Data Points: 5']);

  const tie = plain(a.ocwCardFigures({ dataPoints: points('41,2650,0.5\n42,2700,0.6\n43,2750,0.5') }));
  assert.deepEqual(tie.bars.map((b) => b.best), [true, false, true]);
  assert.equal(tiles(tie)[0], 'Best Charge: 41gr');
  const same = plain(a.ocwCardFigures({ dataPoints: points('41,2650,0.5\n42,2700,0.5') }));
  assert.deepEqual(same.bars.map((b) => [b.height, b.best]), [[30, true], [30, true]]);
  assert.deepEqual(tiles(plain(a.ocwCardFigures({ dataPoints: [] }))), ['Best Charge: -gr', 'Best Group: -', 'Velocity: - fps', 'Data Points: 0']);
  assert.deepEqual(tiles(plain(a.ocwCardFigures({ dataPoints: points('0,0,0.5') }))), ['Best Charge: -gr', 'Best Group: 0.50"', 'Velocity: - fps', 'Data Points: 1']);
  // A stored point without numbers (an older document) shows a hyphen, not NaN.
  assert.deepEqual(plain(a.ocwCardFigures({ dataPoints: [{ charge: 41, velocity: null, groupSize: null }] })).bars,
    [{ value: '-', height: 20, label: '41gr', best: false }]);
});

test('ladder series: substitutions, refusals and the edit text', () => {
  const read = plain(a.readLadderPoints('41.0,2650\n41.2,2665,0.5,0.82\n41.4,2675,abc,0\n41.6,2690,0,-1,7'));
  assert.deepEqual(read.points, [
    { charge: 41, velocity: 2650, poi: 0, groupSize: null },
    { charge: 41.2, velocity: 2665, poi: 0.5, groupSize: 0.82 },
    { charge: 41.4, velocity: 2675, poi: 0, groupSize: null },
    { charge: 41.6, velocity: 2690, poi: 0, groupSize: -1 }]);
  assert.equal(a.ladderPointsText(read.points), '41,2650,0\n41.2,2665,0.5,0.82\n41.4,2675,0\n41.6,2690,0');
  for (const text of ['41,2650\n41.2', '41,2650\nabc,2700', '41,,0.5']) {
    const result = a.ladderTestRecord({ id: '1', loadId: 'L', date: 'd', distance: '300', targetType: '', dataPoints: text, notes: '' });
    assert.equal(result.record, undefined, text);
    assert.match(result.error, /^Line \d of the data .* needs a charge and a velocity as numbers$/);
  }
});

test('ladder card: the placeholder series at 300 yd and a series without groups', () => {
  const placeholder = a.readLadderPoints('41.0,2650,0,0.75\n41.2,2665,0.5,0.82\n41.4,2675,0.5,0.65\n41.6,2690,1.0,0.58\n41.8,2700,1.0,0.72\n42.0,2710,1.0,0.95').points;
  const figures = plain(a.ladderCardFigures({ distance: 300, dataPoints: placeholder }));
  assert.equal(figures.subtitleTail, ' • 300 yds • 3-shot groups');
  [30, 65, 88.33, 123.33, 146.67, 170].forEach((h, i) => near(figures.bars[i].height, h, `bar ${i}`));
  assert.deepEqual(figures.bars.map((b) => [b.value, b.label, b.best, b.group && b.group.text, b.group && b.group.best]), [
    ['2650', '41gr', false, '0.75"', false], ['2665', '41.2gr', false, '0.82"', false], ['2675', '41.4gr', false, '0.65"', false],
    ['2690', '41.6gr', true, '0.58"', true], ['2700', '41.8gr', false, '0.72"', false], ['2710', '42gr', false, '0.95"', false]]);
  assert.deepEqual(figures.tiles, [
    { label: 'Avg Velocity', value: '2682 fps' }, { label: 'Min', value: '2650 fps' }, { label: 'Max', value: '2710 fps' },
    { label: 'Spread', value: '60 fps' }, { label: 'Best Group', value: '0.58" @ 41.6gr', best: true }]);

  const flat = plain(a.ladderCardFigures({ distance: 100, dataPoints: a.readLadderPoints('41,2700,0\n42,2700,0,0\n43,2700').points }));
  assert.equal(flat.subtitleTail, ' • 100 yds');
  assert.deepEqual(flat.bars.map((b) => [b.height, b.best, b.group]), [[30, false, null], [30, false, null], [30, false, null]]);
  assert.deepEqual(flat.tiles.map((t) => t.value), ['2700 fps', '2700 fps', '2700 fps', '0 fps']);
  const tie = plain(a.ladderCardFigures({ distance: 100, dataPoints: a.readLadderPoints('41,2700,0,0.5\n42,2710,0,0.5').points }));
  assert.deepEqual(tie.bars.map((b) => b.best), [true, true]);
  assert.equal(tie.tiles[4].value, '0.5" @ 41gr');
  const empty = plain(a.ladderCardFigures({ distance: 300, dataPoints: [] }));
  assert.deepEqual(empty.tiles.map((t) => t.value), ['- fps', '- fps', '- fps', '- fps']);
});

test('a new recipe takes the velocity its test measured at the charge: at a charge, between two, outside the range', () => {
  // At 44.2 gr the recipe said 2650 fps; the ladder measured 2653 there (between 44.0 and 44.4)
  // and 2702 at its last charge.
  const ladder = { date: '2026-12-12', dataPoints: [[44.4, 2659], [43.8, 2640], [44.0, 2647], [44.8, 2702]]
    .map(([charge, velocity]) => ({ charge, velocity, poi: 0, groupSize: null })) };
  const cases = [
    // [charge chosen, velocity, where it came from]
    ['44.2', '2653', '2653 fps from the ladder test of 12 Dec 2026 (interpolated between 44.0 and 44.4 gr)'],
    ['44.0', '2647', '2647 fps from the ladder test of 12 Dec 2026'],
    ['44.8', '2702', '2702 fps from the ladder test of 12 Dec 2026'],
    ['43.8', '2640', '2640 fps from the ladder test of 12 Dec 2026'],
    ['43.7', '', 'No velocity at 43.7 gr in the ladder test of 12 Dec 2026: enter the one measured at this charge'],
    ['44.9', '', 'No velocity at 44.9 gr in the ladder test of 12 Dec 2026: enter the one measured at this charge'],
  ];
  for (const [charge, velocity, source] of cases) {
    assert.deepEqual(plain(a.recipeVelocityFromTest('ladder test', ladder, charge)), { velocity, source }, charge);
  }
  assert.deepEqual(plain(a.velocityAtCharge(ladder.dataPoints, 44.1)), { velocity: 2650, below: 44, above: 44.4 });
  // Points fired twice at one charge count as their mean; a point without a velocity is left out.
  const repeated = [{ charge: 44, velocity: 2640 }, { charge: 44, velocity: 2650 }, { charge: 44.2, velocity: 0 }, { charge: 44.4, velocity: 2665 }];
  assert.deepEqual(plain(a.velocityAtCharge(repeated, 44)), { velocity: 2645, below: 44, above: 44 });
  assert.deepEqual(plain(a.velocityAtCharge(repeated, 44.2)), { velocity: 2655, below: 44, above: 44.4 });
  // An OCW point without a velocity gives none.
  const ocw = { date: '2024-03-03', dataPoints: [{ charge: 44, velocity: null, groupSize: 0.6 }] };
  assert.deepEqual(plain(a.recipeVelocityFromTest('OCW test', ocw, '44.0')),
    { velocity: '', source: 'No velocity at 44.0 gr in the OCW test of 3 Mar 2024: enter the one measured at this charge' });
});

test('temperature sensitivity runs between the end points with their tie rules', () => {
  const p = (temperature, velocity, extra = {}) => ({ temperature, velocity, sd: null, es: null, ...extra });
  const cases = [
    // [what, stored points, sensitivity tile, temp range, vel range, bar heights in sorted order, sorted temperatures]
    ['40 / 70 / 100', [p(40, 2680), p(70, 2710), p(100, 2745)], '1.1', '40° - 100°', '65 fps', [30, 94.615, 170], [40, 70, 100]],
    ['entered 100, 40, 70', [p(100, 2745), p(40, 2680), p(70, 2710)], '1.1', '40° - 100°', '65 fps', [30, 94.615, 170], [40, 70, 100]],
    ['a single point', [p(70, 2710)], '-', '70° - 70°', '0 fps', [100], [70]],
    ['equal temperatures', [p(70, 2700), p(70, 2720)], '-', '70° - 70°', '20 fps', [30, 170], [70, 70]],
    ['warms and slows', [p(40, 2720), p(80, 2700)], '-0.5', '40° - 80°', '20 fps', [170, 30], [40, 80]],
    ['ties: first coldest and last warmest in stored order', [p(100, 2750), p(40, 2690), p(100, 2760), p(40, 2680)],
      '1.2', '40° - 100°', '80 fps', [30 + 10 / 80 * 140, 30, 30 + 70 / 80 * 140, 170], [40, 40, 100, 100]],
  ];
  for (const [what, points, sensitivity, tempRange, velRange, heights, order] of cases) {
    const f = plain(a.tempCardFigures(points));
    assert.deepEqual(f.tiles.map((t) => t.value), [sensitivity, tempRange, velRange], what);
    heights.forEach((h, i) => near(f.bars[i].height, h, `${what} bar ${i}`));
    assert.deepEqual(f.sorted.map((x) => x.temperature), order, what);
    assert.equal(f.subtitle, `${points.length} data point${points.length === 1 ? "" : "s"}`);
  }
  assert.deepEqual(plain(a.tempCardFigures([p(40, 2680)])).bars, [{ value: '2680', height: 100, label: '40°F' }]);
  const rows = plain(a.tempCardFigures([p(40, 2680, { sd: 0, es: 0 }), p(50, 2690, { sd: 4.5, es: 12 })])).rows;
  assert.deepEqual(rows, [{ temperature: '40°F', velocity: '2680 fps', sd: '-', es: '-' }, { temperature: '50°F', velocity: '2690 fps', sd: '4.5', es: '12' }]);
  assert.deepEqual(plain(a.tempTestRecord({ id: '1', loadId: 'L', date: 'd', temperature: '-5', velocity: '2650', sd: '', es: '', notes: '' }).record),
    { id: '1', loadId: 'L', date: 'd', temperature: -5, velocity: 2650, sd: null, es: null, notes: '' });
});

test('comparison: averages as shown, the best shown SD and MOA marked, ties and repeats included', () => {
  const load = (id, fields = {}) => ({ id, firearmId: 'F', caliber: '308 Win', bullet: 'SMK', bulletWeight: 175, bc: 0.243, bcType: 'G7',
    powder: 'Varget', charge: '44.5', velocity: '', oal: '2.800', primer: '', brass: 'Lapua', ...fields });
  const sd = (loadId, sdValue, es) => ({ loadId, sd: sdValue, es });
  const group = (loadId, moa) => ({ loadId, moa });
  const compare = (loads, analysis) => {
    const full = { sdTests: [], groupTests: [], tempTests: [], ...analysis };
    return plain(a.comparisonFigures(loads.map((l) => a.comparisonColumn(l, null, full))));
  };
  const row = (figures, label) => figures.rows.find((r) => r.label === label).cells.map((c) => [c.text, c.best]);
  const cases = [
    // [what, loads, analysis, Avg SD cells, Avg MOA cells]
    ['8.25 vs 8.3 tie as shown', [load('A'), load('B')], { sdTests: [sd('A', 8.2, 10), sd('A', 8.3, 11), sd('B', 8.3, 12)] },
      [['8.3 (2)', true], ['8.3 (1)', true]], [['-', false], ['-', false]]],
    ['8.2 vs 8.3', [load('A'), load('B')], { sdTests: [sd('A', 8.2, 10), sd('B', 8.3, 12)] }, [['8.2 (1)', true], ['8.3 (1)', false]], [['-', false], ['-', false]]],
    ['a repeated load', [load('A'), load('A'), load('B')], { sdTests: [sd('A', 5, 10), sd('B', 9, 12)], groupTests: [group('B', 0.5), group('A', 0.7)] },
      [['5.0 (1)', true], ['5.0 (1)', true], ['9.0 (1)', false]], [['0.70 (1)', false], ['0.70 (1)', false], ['0.50 (1)', true]]],
    ['all-zero SD never marked', [load('A'), load('B')], { sdTests: [sd('A', 0, 4), sd('A', 0, 5), sd('B', 6, 12)] },
      [['0.0 (2)', false], ['6.0 (1)', true]], [['-', false], ['-', false]]],
    ['MOA averages that round to the same value', [load('A'), load('B')], { groupTests: [group('A', 0.5549), group('B', 0.5501)] },
      [['-', false], ['-', false]], [['0.55 (1)', true], ['0.55 (1)', true]]],
    // A test's readings give its SD: 4.690 against a stored 9.9 that no longer matches them.
    ['SD from the readings', [load('A'), load('B')],
      { sdTests: [{ ...sd('A', 9.9, 12), velocities: [2710, 2715, 2708, 2720, 2712] }, sd('B', 5, 12)] },
      [['4.7 (1)', true], ['5.0 (1)', false]], [['-', false], ['-', false]]],
  ];
  for (const [what, loads, analysis, sdCells, moaCells] of cases) {
    const figures = compare(loads, analysis);
    assert.deepEqual(row(figures, 'Avg SD'), sdCells, what);
    assert.deepEqual(row(figures, 'Avg MOA'), moaCells, what);
  }
  const figures = compare([load('A'), load('B', { charge: '44', velocity: '2650', oal: '', brass: null })],
    { sdTests: [sd('A', 4, 11), sd('A', 5, 12)], groupTests: [group('A', 0.5), group('A', 0.7)],
      tempTests: [{ loadId: 'A', temperature: 100, velocity: 2745 }, { loadId: 'A', temperature: 40, velocity: 2680 }] });
  // Headers tell apart recipes that differ only in charge; a charge typed as 44 reads 44.0.
  assert.deepEqual(figures.headers, [['308 Win', '175gr SMK', '44.5gr Varget'], ['308 Win', '175gr SMK', '44.0gr Varget']]);
  assert.deepEqual(figures.rows.map((r) => [r.label, r.section ? 'section' : r.cells.map((c) => c.text)]), [
    ['Firearm', ['-', '-']], ['Powder', ['Varget', 'Varget']], ['Charge', ['44.5gr', '44.0gr']], ['Velocity', ['- fps', '2650 fps']],
    ['BC', ['0.243 G7', '0.243 G7']], ['OAL', ['2.800', '-']], ['Primer', ['-', '-']], ['Brass', ['Lapua', '-']],
    ['Performance Data', 'section'], ['Avg SD', ['4.5 (2)', '-']], ['Avg ES', ['12', '-']], ['Avg MOA', ['0.60 (2)', '-']],
    ['Best MOA', ['0.50', '-']], ['Temp Sens.', ['1.1 fps/°F', '-']]]);
});
