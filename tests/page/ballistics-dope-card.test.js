// The DOPE card: come-ups rounded to the turret's clicks, wind holds, spin drift corrections and
// the conditions the card was computed for.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'analysis/values.js', 'analysis/temperature-figures.js',
  'ballistics/drag-tables.js', 'ballistics/drag-model.js', 'ballistics/inputs.js', 'ballistics/flight.js',
  'ballistics/stability.js', 'ballistics/load-drag.js', 'ballistics/trajectory.js', 'ballistics/muzzle-velocity.js', 'ballistics/result-inputs.js', 'ballistics/trajectory-plan.js',
  'ballistics/dope-card.js');

test('rounding to clicks: whole clicks, an exact half away from zero, no binary leftovers', () => {
  const cases = [
    // [value, click, rounded]
    [12.37, 0.25, 12.25], [12.38, 0.25, 12.5], [0.125, 0.25, 0.25], [-0.125, 0.25, -0.25], [0.12, 0.25, 0],
    [-0.1, 0.25, 0], [0.0625, 0.125, 0.125], [1.05, 0.1, 1.1], [-1.05, 0.1, -1.1], [1.0499, 0.1, 1], [0.3, 0.1, 0.3],
    [2.675, 0.05, 2.7], [13.27, 0.1, 13.3], [0, 0.1, 0],
  ];
  for (const [value, click, rounded] of cases) {
    assert.ok(Object.is(ctx.roundToClick(value, click), rounded), `${value} at ${click}: ${ctx.roundToClick(value, click)}`);
  }
});

const LOAD = { id: 'L1', velocity: '2600', bc: 0.243, bcType: 'G7', bulletWeight: 175, bulletLength: 1.24, bulletDiameter: 0.308, firearmId: 'F1' };
const FIREARM = { id: 'F1', twistRate: '1:10' };

// A value made in the scripts' context, as this one's arrays and objects.
const plain = (value) => JSON.parse(JSON.stringify(value));

function plan(load, firearm, texts) {
  return ctx.planTrajectory(load, firearm, [], ctx.readBallisticsFields(ctx.TRAJECTORY_PLAN_FIELDS, texts));
}

test('a card of 100 to 1000 yd in 50-yd steps: the range card\'s columns, come-ups, wind holds and spin drift', () => {
  // The tab's own range settings and wind do not shape the rows; the wind fills the wind columns.
  const p = plan(LOAD, FIREARM, { maxRange: '300', rangeIncrement: '100', windSpeed: '5', windAngle: '270' });
  const card = ctx.dopeCard(p, 'moa-0.25');
  assert.deepEqual(plain(card.columns.map((c) => c.join(' '))), ['Range yds', 'Drop in', 'Drop MOA', 'Drop MIL', 'Wind in',
    'Wind MOA', 'Wind MIL', 'Vel fps', 'Energy ft-lb', 'Come-up MOA', 'Wind 1 mph MOA', 'Wind 10 mph MOA', 'Spin drift MOA']);
  assert.deepEqual(plain(card.rows.map((r) => r.range)), Array.from({ length: 19 }, (_, i) => 100 + 50 * i));

  const flown = ctx.solveTrajectory(p.solverLoad, { ...p.settings, maxRange: 1000, increment: 50 }).rows;
  for (const row of card.rows) {
    const same = flown.find((r) => r.range === row.range);
    for (const key of Object.keys(same)) assert.equal(row[key], same[key], `${row.range} yd ${key}`);
    assert.ok(row.windIn < 0, 'the 270-degree wind of the plan');
    assert.equal(row.comeUp, ctx.roundToClick(-row.dropMOA, 0.25));
    assert.ok(Math.abs(row.comeUp + row.dropMOA) <= 0.125);
    // Holds are positive, and a 10 mph wind holds ten times a 1 mph one (to a click).
    assert.ok(row.windHold1 > 0 && Math.abs(row.windHold10 - 10 * row.windHold1) <= 0.125 + 0.01 * row.windHold10, `${row.range} yd holds`);
    // A right-hand twist drifts right (negative), so the correction is dialled left.
    assert.equal(row.spinCorrection, ctx.roundToClick(-row.spinDriftMOA, 0.25));
    assert.equal(row.cells.length, 13);
  }
  const far = card.rows[card.rows.length - 1];
  assert.deepEqual(plain(far.cells.slice(9)), [far.comeUp.toFixed(2), far.windHold1.toFixed(2), far.windHold10.toFixed(2), 'L ' + far.spinCorrection.toFixed(2)]);
  assert.ok(far.spinCorrection > 0);
  assert.deepEqual(plain(card.conditions), [
    ['Velocity:', "2600 fps, the recipe's velocity: no powder temperature entered"],
    ['Powder Temp:', 'not entered'],
    ['Zero Range:', '100 yds'],
    ['Sight Height:', '1.5"'],
    ['Atmosphere:', '59°F, 29.92 inHg, 50% humidity, altitude 0 ft'],
    ['Wind:', '5 mph @ 270°'],
    ['Clicks:', '1/4 MOA'],
    ['Spin Drift:', 'included, 1:10 right twist, Sg 2.40'],
  ]);
  assert.equal(card.conditionsText.split('; ')[0], "Velocity: 2600 fps, the recipe's velocity: no powder temperature entered");
});

test('a card in mil, and one without spin drift, which says why', () => {
  const left = ctx.dopeCard(plan(LOAD, { ...FIREARM, twistDirection: 'left' }, { powderTemperature: '40' }), 'mil-0.1');
  const row = left.rows.find((r) => r.range === 600);
  assert.deepEqual(plain(row.cells.slice(9)), [row.comeUp.toFixed(1), row.windHold1.toFixed(2), row.windHold10.toFixed(1), 'R ' + (-row.spinCorrection).toFixed(1)]);
  assert.ok(row.spinCorrection < 0);
  assert.equal(row.comeUp, ctx.roundToClick(-row.dropMIL, 0.1));
  assert.deepEqual(plain(left.conditions[1]), ['Powder Temp:', '40°F']);
  assert.deepEqual(plain(left.conditions[7]), ['Spin Drift:', 'included, 1:10 left twist, Sg 2.40']);

  const bare = ctx.dopeCard(plan({ ...LOAD, bulletLength: '' }, FIREARM, {}), 'mil-0.05');
  assert.equal(bare.columns.length, 12);
  assert.ok(bare.rows.every((r) => r.cells.length === 12 && r.spinCorrection === null));
  assert.equal(bare.stability, null);
  assert.equal(bare.spinDriftNote, 'Spin drift left out: no bullet length');
  assert.deepEqual(plain(bare.conditions.slice(-2)), [['Clicks:', '0.05 mil'], ['Spin Drift:', 'left out: no bullet length']]);
});

test('the plan refuses what cannot be flown, naming the field, and computes nothing', () => {
  const cases = [
    [{ ...LOAD, velocity: '' }, {}, 'Load must have velocity and BC defined'],
    [LOAD, { powderTemperature: '200' }, 'Powder temperature must be between -130 and 160 °F'],
    [LOAD, { zeroRange: '-5' }, 'Zero range must be between 1 and 3000 yds'],
  ];
  for (const [load, texts, problem] of cases) assert.deepEqual({ ...plan(load, FIREARM, texts) }, { problem }, problem);
  assert.equal(plan(LOAD, FIREARM, { powderTemperature: '0' }).settings.powderTemperature, 0);
});

test('what a trajectory is computed from: a change of what it reads is seen, and named as entered or stored', () => {
  const TESTS = [{ id: 't1', loadId: 'L1', temperature: 30, velocity: 2640 }, { id: 't2', loadId: 'L1', temperature: 90, velocity: 2562 }];
  const values = (texts) => ctx.readBallisticsFields(ctx.TRAJECTORY_PLAN_FIELDS, texts);
  const inputs = (load, firearm, tests, texts, options) => ctx.trajectoryInputs(load, firearm, tests, values(texts), options);
  const shown = inputs(LOAD, FIREARM, TESTS, { windSpeed: '10' });
  // A plan keeps the same inputs it is planned from.
  assert.deepEqual({ ...ctx.planTrajectory(LOAD, FIREARM, TESTS, values({ windSpeed: '10' })).inputs }, { ...shown });
  const cases = [
    // [what changed, load, firearm, temperature tests, fields, options, change]
    ['nothing, records stored again', { ...LOAD }, { ...FIREARM }, TESTS.map((t) => ({ ...t })), { windSpeed: '10' }, undefined, null],
    ['a note and a photo', { ...LOAD, notes: 'new', images: ['data:'] }, { ...FIREARM, notes: 'x' }, TESTS, { windSpeed: '10' }, undefined, null],
    ['another load\'s test', LOAD, FIREARM, TESTS.concat([{ loadId: 'L2', temperature: 0, velocity: 1 }]), { windSpeed: '10' }, undefined, null],
    ['the twist\'s hand', LOAD, { ...FIREARM, twistDirection: 'left' }, TESTS, { windSpeed: '10' }, undefined, 'stored'],
    ['the recipe\'s velocity', { ...LOAD, velocity: '2650' }, FIREARM, TESTS, { windSpeed: '10' }, undefined, 'stored'],
    ['a truing stored', { ...LOAD, truedVelocity: { velocity: 2550 } }, FIREARM, TESTS, { windSpeed: '10' }, undefined, 'stored'],
    ['a temperature point', LOAD, FIREARM, [TESTS[0], { ...TESTS[1], velocity: 2570 }], { windSpeed: '10' }, undefined, 'stored'],
    ['the wind', LOAD, FIREARM, TESTS, { windSpeed: '12' }, undefined, 'entered'],
    ['the recipe\'s velocity chosen', LOAD, FIREARM, TESTS, { windSpeed: '10' }, { useTrued: false }, 'entered'],
    ['the wind and the firearm', LOAD, null, TESTS, { windSpeed: '12' }, undefined, 'both'],
    ['another load', { ...LOAD, id: 'L2' }, FIREARM, TESTS, { windSpeed: '10' }, undefined, 'load'],
    ['no load', null, null, TESTS, { windSpeed: '10' }, undefined, 'load'],
  ];
  for (const [what, load, firearm, tests, texts, options, change] of cases) {
    assert.equal(ctx.inputsChange(shown, inputs(load, firearm, tests, texts, options)), change, what);
  }
  // A truing stored on the load in place, as the truing block does, still counts.
  const load = { ...LOAD };
  const before = inputs(load, FIREARM, TESTS, {});
  load.truedVelocity = { velocity: 2550 };
  assert.equal(ctx.inputsChange(before, inputs(load, FIREARM, TESTS, {})), 'stored');
});
