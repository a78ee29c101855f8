// Truing: the muzzle velocity that gives an observed drop, and the record kept on the load.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'analysis/values.js', 'analysis/temperature-figures.js',
  'ballistics/drag-tables.js', 'ballistics/drag-model.js', 'ballistics/inputs.js', 'ballistics/flight.js',
  'ballistics/stability.js', 'ballistics/load-drag.js', 'ballistics/trajectory.js', 'ballistics/muzzle-velocity.js', 'ballistics/result-inputs.js', 'ballistics/trajectory-plan.js',
  'ballistics/truing.js');

const SETTINGS = {
  zeroRange: 100, sightHeight: 1.5, altitude: 0, temperature: 59, pressure: 29.92, humidity: 50,
  windSpeed: 10, windAngle: 90, maxRange: 1000, increment: 100, powderTemperature: null,
};
const G1 = { velocity: 2800, bc: 0.5, bcType: 'G1', bulletWeight: 168 };

test('truing recovers the velocity that made the drop, in inches, MOA or mil', () => {
  const cases = [
    // [what, load flown (velocity that made the drop), settings, distance, the drop from a table row]
    ['G1 at 1000 yd', { ...G1, velocity: 2750 }, SETTINGS, 1000, false],
    ['G7, 200 yd zero, cold and thin air, at 800 yd', { velocity: 2610, bc: 0.243, bcType: 'G7', bulletWeight: 175 },
      { ...SETTINGS, zeroRange: 200, temperature: 20, pressure: 25.5, windAngle: 45 }, 800, false],
    ['a table row, taken at the first step past its range', { ...G1, velocity: 2650 }, SETTINGS, 800, true],
  ];
  for (const [what, made, settings, distance, fromRow] of cases) {
    const drop = fromRow
      ? -ctx.solveTrajectory(made, settings).rows.find((r) => r.range === distance).dropIn
      : -ctx.trajectoryHeightAt(made, settings, distance).heightIn;
    const trued = ctx.trueMuzzleVelocity({ ...made, velocity: 2800 }, settings, { distance, drop, unit: 'in' });
    assert.ok(Math.abs(trued.velocity - made.velocity) <= 2, `${what}: ${trued.velocity} fps for ${made.velocity}`);
    assert.ok(Math.abs(trued.heightIn + drop) <= ctx.TRUING_TOLERANCE_IN, `${what}: ${trued.heightIn} in for ${-drop}`);
    assert.ok(trued.flights <= 20, `${what}: ${trued.flights} flights`);
  }
  // The same drop as an angle: 1000 yd, 300 in is 300 / 1000 x 100 / 1.047 MOA and / 3.6 mil.
  const inches = ctx.trueMuzzleVelocity(G1, SETTINGS, { distance: 1000, drop: 300, unit: 'in' }).velocity;
  for (const [drop, unit] of [[300 / 10 / 1.047, 'moa'], [300 / 10 / 3.6, 'mil']]) {
    const velocity = ctx.trueMuzzleVelocity(G1, SETTINGS, { distance: 1000, drop, unit }).velocity;
    assert.ok(Math.abs(velocity - inches) <= ctx.TRUING_VELOCITY_RESOLUTION, `${unit}: ${velocity} against ${inches}`);
  }
});

test('truing refuses a distance not beyond the zero and a drop no sane velocity gives', () => {
  const cases = [
    [{ distance: 100, drop: 1, unit: 'in' }, 'Truing distance must be beyond the zero range (100 yds)'],
    [{ distance: 50, drop: 1, unit: 'in' }, 'Truing distance must be beyond the zero range (100 yds)'],
    [{ distance: 1000, drop: 5, unit: 'in' }, 'No muzzle velocity between 1400 and 4200 fps gives a drop of 5 in at 1000 yds'],
    [{ distance: 1000, drop: 150, unit: 'moa' }, 'No muzzle velocity between 1400 and 4200 fps gives a drop of 150 MOA at 1000 yds'],
  ];
  for (const [observation, problem] of cases) {
    assert.deepEqual({ ...ctx.trueMuzzleVelocity(G1, SETTINGS, observation) }, { problem }, JSON.stringify(observation));
  }
  // A velocity too slow to reach the distance counts as dropping further than any drop.
  const slow = ctx.trueMuzzleVelocity({ ...G1, velocity: 250, bc: 0.05 }, { ...SETTINGS, zeroRange: 25 }, { distance: 3000, drop: 9000, unit: 'in' });
  assert.equal(slow.problem, 'No muzzle velocity between 125 and 375 fps gives a drop of 9000 in at 3000 yds');
});

test('the truing fields are required and bounded in the chosen unit', () => {
  const problem = (unit, texts) => ctx.ballisticsFieldsProblem(ctx.truingFields(unit), ctx.readBallisticsFields(ctx.truingFields(unit), texts));
  const cases = [
    ['in', { trueDistance: '1000', trueDrop: '330' }, null],
    ['in', { trueDistance: '', trueDrop: '330' }, 'Truing distance must be between 1 and 3000 yds'],
    ['moa', { trueDistance: '1000', trueDrop: '' }, 'Observed drop must be between 0 and 600 MOA'],
    ['mil', { trueDistance: '1000', trueDrop: '-2' }, 'Observed drop must be between 0 and 175 mil'],
    ['in', { trueDistance: '1000', trueDrop: '1e999' }, 'Observed drop must be between 0 and 10000 in'],
  ];
  for (const [unit, texts, expected] of cases) assert.equal(problem(unit, texts), expected, `${unit} ${JSON.stringify(texts)}`);
});

test('the trued velocity is kept with its day, observation, load and conditions', () => {
  const load = { id: 'L1', velocity: '2800', bc: 0.5, bcType: '', bulletWeight: 168 };
  const values = ctx.readBallisticsFields(ctx.TRAJECTORY_PLAN_FIELDS, { powderTemperature: '40', windSpeed: '5', rangeIncrement: '100' });
  const plan = ctx.planTrajectory(load, null, [], values);
  const observation = { distance: 1000, drop: 31.25, unit: 'moa' };
  const truing = ctx.trueMuzzleVelocity(plan.solverLoad, plan.settings, observation);
  const record = ctx.truedVelocityRecord(truing, observation, plan, '2024-05-01');
  assert.equal(record.velocity, Math.round(truing.velocity * 10) / 10);
  assert.deepEqual(JSON.parse(JSON.stringify(record)), {
    velocity: record.velocity, date: '2024-05-01', distance: 1000, drop: 31.25, dropUnit: 'moa', bc: 0.5, bcType: 'G1',
    recipeVelocity: 2800,
    conditions: {
      zeroRange: 100, sightHeight: 1.5, altitude: 0, temperature: 59, pressure: 29.92, humidity: 50, windSpeed: 5,
      windAngle: 90, powderTemperature: 40,
    },
  });
  assert.equal(ctx.truingSummary(record),
    `Trued to ${Math.round(record.velocity)} fps from a drop of 31.25 MOA at 1000 yds; the recipe's velocity is 2800 fps`);
  // Kept on the load, it is the velocity of the next calculation, at the powder temperature it was trued at.
  const next = ctx.planTrajectory({ ...load, truedVelocity: record }, null, [], values);
  assert.equal(next.solverLoad.velocity, record.velocity);
  assert.equal(next.velocity.text, `${Math.round(record.velocity)} fps, trued on 2024-05-01: the load has no temperature test`);
});
