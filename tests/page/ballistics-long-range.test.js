// Long range: the earth's rotation (Coriolis), the aerodynamic jump of a crosswind, BCs by
// velocity band and the bullet's own drag curve, against values worked by hand.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, PAGE_LIBRARIES } = require('./load-scripts');

const ctx = loadScripts(...PAGE_LIBRARIES, 'core/format.js', 'analysis/values.js', 'analysis/temperature-figures.js',
  'ballistics/drag-tables.js', 'ballistics/drag-model.js', 'ballistics/inputs.js', 'ballistics/flight.js',
  'ballistics/stability.js', 'ballistics/load-drag.js', 'ballistics/trajectory.js', 'ballistics/muzzle-velocity.js',
  'ballistics/result-inputs.js', 'ballistics/trajectory-plan.js', 'ballistics/truing.js', 'ballistics/dope-card.js',
  'ballistics/mpbr.js', 'ballistics/comparison.js');

const LOAD = { velocity: 2800, bc: 0.5, bcType: 'G1', bulletWeight: 168 };
const CALM = {
  zeroRange: 100, sightHeight: 1.5, altitude: 0, temperature: 59, pressure: 29.92, humidity: 50,
  windSpeed: 0, windAngle: 90, maxRange: 1000, increment: 25,
};
const OMEGA = 7.292e-5;

const plain = (value) => JSON.parse(JSON.stringify(value));
const rowAt = (result, range) => result.rows.find((r) => r.range === range);

function near(actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected} ± ${tolerance}`);
}

// x(t) integrated over the flight to `range`, in ft s, from the rows (trapezoids, 25-yd rows).
function distanceTimeIntegral(result, range) {
  let sum = 0;
  for (let i = 1; i < result.rows.length && result.rows[i].range <= range; i++) {
    const [a, b] = [result.rows[i - 1], result.rows[i]];
    sum += (b.time - a.time) * 3 * (a.range + b.range) / 2;
  }
  return sum;
}

test('Coriolis at 45° N deflects about Ω × range × time of flight × sin(latitude) to the right; south of the equator to the left', () => {
  const north = ctx.solveTrajectory(LOAD, { ...CALM, latitude: 45, fireAzimuth: 0 });
  const far = rowAt(north, 1000);
  // 1000 yd = 3000 ft in 1.5385 s: 7.292e-5 x 3000 x 1.5385 x 0.70711 = 0.2380 ft = 2.856 in without
  // drag on the sideways motion. The air turns with the earth, so drag slows the sideways motion as
  // it slows a crosswind's (the lag rule): z = 2 Ω sin(lat) (T X - ∫x dt), a little less.
  near(far.time, 1.5385, 0.0005, 'time of flight');
  const bare = OMEGA * 3000 * far.time * Math.sin(Math.PI / 4) * 12;
  near(bare, 2.856, 0.001, 'Ω X T sin(lat)');
  assert.ok(far.windIn < 0, 'north of the equator the bullet goes right (negative)');
  near(-far.windIn, bare, 0.15 * bare, 'about Ω X T sin(lat)');
  const lag = 2 * OMEGA * Math.sin(Math.PI / 4) * (far.time * 3000 - distanceTimeIntegral(north, 1000)) * 12;
  near(-far.windIn, lag, 0.01 * lag, '2 Ω sin(lat) (T X - ∫x dt)');

  // The southern hemisphere mirrors it (up to the small term of the bullet's rise and fall).
  const south = rowAt(ctx.solveTrajectory(LOAD, { ...CALM, latitude: -45, fireAzimuth: 0 }), 1000);
  assert.ok(south.windIn > 0, 'south of the equator the bullet goes left');
  near(south.windIn, -far.windIn, 0.05, 'mirrored');
  // At the equator, firing north, nothing turns the bullet sideways but its rise and fall.
  near(rowAt(ctx.solveTrajectory(LOAD, { ...CALM, latitude: 0, fireAzimuth: 0 }), 1000).windIn, 0, 0.05, 'equator');
});

test('Eötvös: firing east lifts the bullet, firing west lowers it, by 2 Ω cos(lat) (T X - ∫x dt); no place, no change', () => {
  const base = ctx.solveTrajectory(LOAD, CALM);
  // Without a place (or half of one, which the plan refuses) the table is today's to the bit.
  assert.deepEqual(plain(ctx.solveTrajectory(LOAD, { ...CALM, latitude: null, fireAzimuth: null })), plain(base));
  assert.deepEqual(plain(ctx.solveTrajectory(LOAD, { ...CALM, latitude: 45, fireAzimuth: null })), plain(base));
  const lift = 2 * OMEGA * Math.cos(Math.PI / 4) * (rowAt(base, 1000).time * 3000 - distanceTimeIntegral(base, 1000)) * 12;
  near(lift, 2.52, 0.01, 'hand-worked lift at 1000 yd');
  const east = ctx.solveTrajectory(LOAD, { ...CALM, latitude: 45, fireAzimuth: 90 });
  const west = ctx.solveTrajectory(LOAD, { ...CALM, latitude: 45, fireAzimuth: 270 });
  near(rowAt(east, 1000).dropIn - rowAt(base, 1000).dropIn, lift, 0.02 * lift, 'east');
  near(rowAt(west, 1000).dropIn - rowAt(base, 1000).dropIn, -lift, 0.02 * lift, 'west');
  assert.ok(rowAt(east, 500).dropIn > rowAt(base, 500).dropIn && rowAt(west, 500).dropIn < rowAt(base, 500).dropIn);
  assert.deepEqual(plain(east.coriolis), { latitude: 45, azimuth: 90 });
  // The comparison flies the same place: firing east lifts its curve as much, and its line names it.
  const recipe = { id: 'a', caliber: '.308', bullet: 'SMK', bulletWeight: 168, bc: 0.5, bcType: 'G1', velocity: '2800' };
  const flat = ctx.calculateTrajectoryForLoad(recipe, 100, 1000).points;
  const eastward = ctx.calculateTrajectoryForLoad(recipe, 100, 1000, east.coriolis).points;
  assert.equal(eastward[40].range, 1000);
  near(eastward[40].dropIn - flat[40].dropIn, lift, 0.03 * lift, 'comparison east');
  assert.deepEqual(plain(ctx.calculateTrajectoryForLoad(recipe, 100, 1000, null).points), plain(flat));
  assert.equal(ctx.comparisonConditionsText(100, 1000, 'inches', east.coriolis),
    'Zero 100 yds, sight height 1.5 in, standard atmosphere (59 °F, 29.92 inHg), no wind; Coriolis at 45° N, firing 90°; to 1000 yds, drop in inches');
  assert.equal(ctx.coriolisPlaceText(east.coriolis), '45° N, firing 90°');
  assert.equal(ctx.coriolisPlaceText({ latitude: -33.9, azimuth: 270 }), '33.9° S, firing 270°');
  assert.equal(ctx.coriolisPlaceText({ latitude: 0, azimuth: 0 }), '0°, firing 0°');
});

test('aerodynamic jump: .308 175 gr, 1.24 in, Sg 2.4, 10 mph: 0.46 MOA, down for a right twist in a wind from the right', () => {
  // L = 1.24 / 0.308 = 4.0260 calibers; 0.01 x 2.4 - 0.0024 x 4.0260 + 0.032 = 0.046338 MOA per mph.
  const bullet = { weight: 175, diameter: 0.308, length: 1.24 };
  const cases = [
    // [twist, crosswind mph (positive from the right), MOA (up positive), text]
    ['right', 10, -0.46338, 'Aerodynamic jump: 0.46 MOA down'],
    ['right', -10, 0.46338, 'Aerodynamic jump: 0.46 MOA up'],
    ['left', 10, 0.46338, 'Aerodynamic jump: 0.46 MOA up'],
    ['left', -10, -0.46338, 'Aerodynamic jump: 0.46 MOA down'],
  ];
  for (const [direction, wind, moa, text] of cases) {
    const jump = ctx.aerodynamicJump(2.4, { ...bullet, direction }, wind);
    near(jump, moa, 1e-5, `${direction} twist, ${wind} mph`);
    assert.equal(ctx.aerodynamicJumpText(jump, wind), text);
  }
  assert.equal(ctx.aerodynamicJumpText(0, 0), 'Aerodynamic jump: none, no crosswind');

  // In the table: the drop moves by the angle from the muzzle, MOA x 1.047 x yards / 100, and
  // nothing else changes; only when asked for.
  const load = { velocity: 2600, bc: 0.243, bcType: 'G7', bulletWeight: 175, spin: { ...bullet, twist: 10, direction: 'right' } };
  const windy = { ...CALM, windSpeed: 10, windAngle: 90, increment: 100 };
  const without = ctx.solveTrajectory(load, windy);
  const withJump = ctx.solveTrajectory(load, { ...windy, aerodynamicJump: true });
  assert.equal(without.jump, null);
  const moa = ctx.aerodynamicJump(withJump.stability.sg, load.spin, 10);
  near(moa, -0.463, 0.001, 'the load at Sg 2.40');
  assert.equal(withJump.jump.text, 'Aerodynamic jump: 0.46 MOA down');
  withJump.rows.forEach((row, i) => {
    const before = without.rows[i];
    near(row.dropIn, before.dropIn + moa * 1.047 * row.range / 100, 1e-9, `${row.range} yd drop`);
    if (row.range > 0) near(row.dropMOA, before.dropMOA + moa, 1e-9, `${row.range} yd MOA`);
    assert.equal(row.windIn, before.windIn);
    assert.equal(row.spinDriftIn, before.spinDriftIn);
  });
  // Without the bullet's length it is left out, with the reason, as spin drift is.
  const bare = ctx.solveTrajectory({ ...load, spin: null, spinLeftOut: 'Spin drift left out: no bullet length' },
    { ...windy, aerodynamicJump: true });
  assert.deepEqual(plain(bare.jump), { moa: null, text: 'Aerodynamic jump left out: no bullet length' });
  assert.deepEqual(plain(bare.rows), plain(ctx.solveTrajectory({ ...load, spin: null }, windy).rows));
});

test('BCs by velocity: equal bands fly as the one BC; a lower BC below 2000 fps changes the flight only from there', () => {
  const same = [{ velocity: 2600, bc: 0.5 }, { velocity: 2000, bc: 0.5 }, { velocity: 1500, bc: 0.5 }];
  const windy = { ...CALM, windSpeed: 10 };
  assert.deepEqual(plain(ctx.solveTrajectory({ ...LOAD, bcBands: same }, windy)), plain(ctx.solveTrajectory(LOAD, windy)));
  const mpbr = { velocity: 2800, bc: 0.5, bcType: 'G1', sightHeight: 1.5, temperature: 59, vitalZone: 6 };
  assert.deepEqual(plain(ctx.searchMPBR({ ...mpbr, bcBands: same })), plain(ctx.searchMPBR(mpbr)));
  const recipe = { id: 'a', caliber: '.308', bullet: 'SMK', bulletWeight: 168, bc: 0.5, bcType: 'G1', velocity: '2800' };
  assert.deepEqual(plain(ctx.calculateTrajectoryForLoad({ ...recipe, bcBands: same }, 100, 1000).points),
    plain(ctx.calculateTrajectoryForLoad(recipe, 100, 1000).points));

  // 0.5 from 2000 fps up, the load's 0.45 below: the rows match the single 0.5 while the bullet
  // is above 2000 fps (2005 fps at 500 yd), then it slows and drops faster.
  const banded = ctx.solveTrajectory({ ...LOAD, bc: 0.45, bcBands: [{ velocity: 2000, bc: 0.5 }] }, CALM);
  const single = ctx.solveTrajectory(LOAD, CALM);
  const low = ctx.solveTrajectory({ ...LOAD, bc: 0.45 }, CALM);
  assert.deepEqual(plain(banded.rows.filter((r) => r.range <= 500)), plain(single.rows.filter((r) => r.range <= 500)));
  assert.equal(rowAt(single, 500).velocity, 2005);
  for (const range of [600, 1000]) {
    assert.ok(rowAt(banded, range).velocity < rowAt(single, range).velocity, `${range} yd slower than 0.5 throughout`);
    assert.ok(rowAt(banded, range).velocity > rowAt(low, range).velocity, `${range} yd faster than 0.45 throughout`);
  }
  const model = ctx.loadDragModel({ bc: 0.485, bcType: 'G1', bcBands: [{ velocity: 1600, bc: 0.496 }, { velocity: 2000, bc: 0.505 }] });
  assert.equal(ctx.dragModelCardText(model), '0.505 above 2000 fps, 0.496 above 1600 fps, 0.485 below 1600 fps (G1)');
  assert.equal(ctx.dragModelLine(model), 'Drag model: G1, BC 0.505 above 2000 fps, 0.496 above 1600 fps, 0.485 below 1600 fps');
  assert.equal(ctx.dragModelLabel(model), 'G1, BCs by velocity');
});

test('the bullet\'s own drag curve: the G7 table times the form factor (sectional density / G7 BC) flies as the G7 BC', () => {
  // 175 gr, 0.308 in: SD = 175 / 7000 / 0.308^2 = 0.26354 lb/in^2; form factor 0.26354 / 0.243 = 1.0845.
  const sd = ctx.sectionalDensity(175, 0.308);
  near(sd, 0.26354, 1e-5, 'sectional density');
  const points = ctx.G7_DRAG_TABLE.map((entry) => [entry.mach, entry.cd * sd / 0.243]);
  const recipe = { id: 'c', velocity: '2600', bc: 0.243, bcType: 'G7', bulletWeight: 175, bulletDiameter: 0.308 };
  const withCurve = { ...recipe, bcType: 'G1', dragCurve: { name: 'G7 x 1.0845', points } };
  const values = ctx.readBallisticsFields(ctx.TRAJECTORY_PLAN_FIELDS, { windSpeed: '10', rangeIncrement: '100' });
  const g7 = ctx.planTrajectory(recipe, null, [], values);
  const own = ctx.planTrajectory(withCurve, null, [], values);
  assert.equal(own.model.kind, 'curve');
  near(own.solverLoad.bc, sd, 1e-12, 'flown with the sectional density');
  const a = ctx.solveTrajectory(g7.solverLoad, g7.settings).rows;
  const b = ctx.solveTrajectory(own.solverLoad, own.settings).rows;
  assert.equal(b.length, a.length);
  a.forEach((row, i) => {
    for (const key of ['dropIn', 'windIn', 'time']) near(b[i][key], row[key], 1e-6, `${row.range} yd ${key}`);
    assert.equal(b[i].velocity, row.velocity);
  });
  assert.equal(ctx.dragModelLabel(own.model), 'drag curve "G7 x 1.0845"');
  assert.equal(ctx.dragModelLine(own.model),
    'Drag model: the bullet\'s own drag curve "G7 x 1.0845" (85 points, Mach 0 to 5), form factor 1, sectional density 0.264');

  // Truing flies the same model: the velocity that made a drop under the curve, the earth's
  // rotation and the jump is found again, and the record names the curve it was trued with.
  const long = ctx.readBallisticsFields(ctx.TRAJECTORY_PLAN_FIELDS,
    { windSpeed: '10', rangeIncrement: '100', latitude: '45', fireAzimuth: '90' });
  const spun = { ...withCurve, bulletLength: 1.24 };
  const plan = ctx.planTrajectory(spun, { twistRate: '1:10' }, [], long, { aerodynamicJump: true });
  const drop = -ctx.trajectoryHeightAt({ ...plan.solverLoad, velocity: 2550 }, plan.settings, 1000).heightIn;
  const trued = ctx.trueMuzzleVelocity(plan.solverLoad, plan.settings, { distance: 1000, drop, unit: 'in' });
  near(trued.velocity, 2550, 2, 'trued under the same model');
  const record = ctx.truedVelocityRecord(trued, { distance: 1000, drop, unit: 'in' }, plan, '2024-06-01');
  assert.equal(record.dragModel, 'drag curve "G7 x 1.0845" (85 points, Mach 0 to 5)');
  assert.deepEqual(plain(record.conditions).latitude, 45);
  assert.equal(record.conditions.aerodynamicJump, true);
  assert.equal(ctx.truedVelocityMismatch(record, spun), null);
  assert.equal(ctx.truedVelocityMismatch(record, { ...spun, dragCurve: null }),
    'Trued velocity of 2024-06-01 set aside: trued for drag curve "G7 x 1.0845" (85 points, Mach 0 to 5), the load has BC 0.243 (G1)');
  const moved = points.map((p, i) => (i === 40 ? [p[0], p[1] * 1.1] : p));
  assert.equal(ctx.truedVelocityMismatch(record, { ...spun, dragCurve: { name: 'G7 x 1.0845', points: moved } }),
    'Trued velocity of 2024-06-01 set aside: the points of the drag curve "G7 x 1.0845" (85 points, Mach 0 to 5) changed since');
});

test('drag curves and bands that cannot be flown are refused with the reason', () => {
  const rising = (n) => Array.from({ length: n }, (_, i) => [0.5 + 0.25 * i, 0.3 - 0.01 * i]);
  const csv = (pairs) => pairs.map((p) => p.join(',')).join('\n');
  const parses = [
    // [text, points or problem]
    ['Mach,Cd\n' + csv(rising(10)), rising(10)],
    ['Velocity (fps);CD;Mach\n' + rising(10).map((p) => `${p[0] * 1116};${p[1]};${p[0]}`).join('\n'), rising(10)],
    [rising(12).map((p) => p.join('   ')).join('\n') + '\n\n', rising(12)],
    [csv(rising(9)), 'too few points (9; at least 10)'],
    [csv(rising(10).map((p, i) => (i === 3 ? [0.9, p[1]] : p))), 'Mach not rising at point 4 (0.9 after 1)'],
    [csv(rising(10).map((p, i) => (i === 2 ? [p[0], 0] : p))), 'Cd not positive at point 3 (0)'],
    [csv(rising(5)) + '\nabout,here\n' + csv(rising(10).slice(5)), 'line 6 is not a Mach number and a Cd'],
    ['', 'too few points (0; at least 10)'],
    ['0.50, 0.300 0.75, 0.290 1.00, 0.280', 'no line holds a Mach number and a Cd'],
  ];
  for (const [text, expected] of parses) {
    const parsed = ctx.parseDragCurveText(text);
    if (typeof expected === 'string') assert.deepEqual(plain(parsed), { problem: expected }, text.slice(0, 30));
    else assert.deepEqual(plain(parsed), { points: expected }, text.slice(0, 30));
  }

  const load = { velocity: '2600', bc: 0.243, bcType: 'G7', bulletWeight: 175, bulletDiameter: 0.308 };
  const curve = { name: 'Radar', points: rising(10) };
  const refusals = [
    [{ ...load, dragCurve: { ...curve, points: rising(3) } }, 'Drag curve "Radar" refused: too few points (3; at least 10)'],
    [{ ...load, bulletDiameter: '', dragCurve: curve }, 'Drag curve "Radar" refused: no bullet diameter'],
    [{ ...load, bulletDiameter: 3.08, dragCurve: curve }, 'Drag curve "Radar" refused: bullet diameter "3.08" out of range (0.1 to 1 in)'],
    [{ ...load, dragCurve: { ...curve, points: 'x' } }, 'Drag curve "Radar" refused: too few points (0; at least 10)'],
    [{ ...load, bcBands: [{ velocity: 2000, bc: 0.25 }, { velocity: 2000, bc: 0.24 }] }, 'BCs by velocity refused: two bands from 2000 fps'],
    [{ ...load, bcBands: [{ velocity: 2000 }] }, 'BCs by velocity refused: band 1 has no BC above 0'],
    [{ ...load, bcBands: Array.from({ length: 6 }, (_, i) => ({ velocity: 1000 + 100 * i, bc: 0.2 })) },
      'BCs by velocity refused: more than 5 bands'],
  ];
  const values = ctx.readBallisticsFields(ctx.TRAJECTORY_PLAN_FIELDS, {});
  for (const [bad, problem] of refusals) {
    assert.equal(ctx.loadDragModel(bad).problem, problem);
    assert.deepEqual(plain(ctx.planTrajectory(bad, null, [], values)), { problem });
    assert.equal(ctx.calculateTrajectoryForLoad({ ...bad, caliber: '', bullet: '' }, 100, 1000), undefined);
  }
  // Half a place is refused: the earth's rotation needs both.
  for (const texts of [{ latitude: '45' }, { fireAzimuth: '90' }]) {
    assert.deepEqual(plain(ctx.planTrajectory(load, null, [], ctx.readBallisticsFields(ctx.TRAJECTORY_PLAN_FIELDS, texts))),
      { problem: 'Coriolis needs both the latitude and the direction of fire' });
  }
  assert.equal(ctx.ballisticsFieldsProblem(ctx.CORIOLIS_FIELDS, { latitude: 91, fireAzimuth: 0 }), 'Latitude must be between -90 and 90 °');
});

test('the DOPE card names the earth\'s rotation and the jump; its wind holds stay the wind\'s alone', () => {
  const load = { id: 'L1', velocity: '2600', bc: 0.243, bcType: 'G7', bulletWeight: 175, bulletLength: 1.24, bulletDiameter: 0.308 };
  const values = (texts) => ctx.readBallisticsFields(ctx.TRAJECTORY_PLAN_FIELDS, texts);
  const plainCard = ctx.dopeCard(ctx.planTrajectory(load, { twistRate: '1:10' }, [], values({ windSpeed: '10' })), 'moa-0.25');
  const card = ctx.dopeCard(ctx.planTrajectory(load, { twistRate: '1:10' }, [],
    values({ windSpeed: '10', latitude: '45', fireAzimuth: '90' }), { aerodynamicJump: true }), 'moa-0.25');
  assert.deepEqual(plain(card.conditions.slice(-2)), [['Coriolis:', '45° N, firing 90°'], ['Aero Jump:', '0.46 MOA down']]);
  assert.equal(plainCard.conditions.length, card.conditions.length - 2);
  card.rows.forEach((row, i) => {
    assert.equal(row.windHold1, plainCard.rows[i].windHold1, `${row.range} yd 1 mph hold`);
    assert.equal(row.windHold10, plainCard.rows[i].windHold10, `${row.range} yd 10 mph hold`);
  });
  // Firing east with the jump down: the come-up at 1000 yd differs from the plain card's.
  assert.notEqual(card.rows[card.rows.length - 1].dropIn, plainCard.rows[plainCard.rows.length - 1].dropIn);
});
