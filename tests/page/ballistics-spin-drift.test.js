// Gyroscopic stability, spin drift and how the trajectory table carries them.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'core/angles.js', 'ballistics/drag-tables.js', 'ballistics/drag-model.js',
  'ballistics/inputs.js', 'ballistics/flight.js', 'ballistics/stability.js', 'ballistics/trajectory.js');

function near(actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected} ± ${tolerance}`);
}

test('Miller stability and Litz spin drift match values worked by hand', () => {
  // .308, 175 gr, 1.24 in, 1:10, 2600 fps, 59 F, 29.92 inHg:
  //   t = 10 / 0.308 = 32.468 cal, l = 1.24 / 0.308 = 4.0260 cal, t^2 d^3 = 100 x 0.308 = 30.8
  //   l (1 + l^2) = 4.0260 x 17.208 = 69.281
  //   Sg at 2800 fps, standard air = 30 x 175 / (30.8 x 69.281) = 5250 / 2133.8 = 2.4603
  //   velocity: (2600 / 2800)^(1/3) = 0.97560; air: (59 + 460) / 519 x 29.92 / 29.92 = 1
  //   Sg = 2.4603 x 0.97560 = 2.4003
  //   after 1.5 s: 1.5^1.83 = e^(1.83 x 0.40547) = 2.1001; 1.25 x (2.4003 + 1.2) x 2.1001 = 9.451 in
  // 6.5 mm (0.264 in), 140 gr, 1.40 in, 1:8, 2700 fps, 95 F, 25.50 inHg (hot, high):
  //   t^2 d^3 = 64 x 0.264 = 16.896, l = 1.40 / 0.264 = 5.3030, l (1 + l^2) = 5.3030 x 29.122 = 154.44
  //   Sg standard = 30 x 140 / (16.896 x 154.44) = 4200 / 2609.3 = 1.6096
  //   velocity: (2700 / 2800)^(1/3) = 0.98795; air: 555 / 519 x 29.92 / 25.50 = 1.06936 x 1.17333 = 1.25472
  //   Sg = 1.6096 x 0.98795 x 1.25472 = 1.9953
  //   after 1.2 s: 1.2^1.83 = e^(1.83 x 0.18232) = 1.39605; 1.25 x (1.9953 + 1.2) x 1.39605 = 5.576 in
  const cases = [
    [{ weight: 175, diameter: 0.308, length: 1.24 }, 10, { velocity: 2600, temperature: 59, pressure: 29.92 },
      { standardSg: 2.4603, velocityFactor: 0.97560, densityFactor: 1, sg: 2.4003 }, 1.5, 9.451],
    [{ weight: 140, diameter: 0.264, length: 1.40 }, 8, { velocity: 2700, temperature: 95, pressure: 25.50 },
      { standardSg: 1.6096, velocityFactor: 0.98795, densityFactor: 1.25472, sg: 1.9953 }, 1.2, 5.576],
  ];
  for (const [bullet, twist, air, expected, time, drift] of cases) {
    const got = ctx.millerStability(bullet, twist, air);
    for (const key of Object.keys(expected)) near(got[key], expected[key], 1e-4, `${bullet.weight} gr ${key}`);
    near(ctx.litzSpinDrift(got.sg, time), drift, 1e-3, `${bullet.weight} gr drift after ${time} s`);
  }
  assert.equal(ctx.litzSpinDrift(2.4, 0), 0);
});

test('the stability line warns below 1.4 and below 1.0, judged on the figure it shows', () => {
  const cases = [
    [2.4003, 'Stability (Sg): 2.40'],
    [1.4, 'Stability (Sg): 1.40'],
    [1.396, 'Stability (Sg): 1.40'],
    [1.394, 'Stability (Sg): 1.39, marginal stability'],
    [1.0, 'Stability (Sg): 1.00, marginal stability'],
    [0.994, 'Stability (Sg): 0.99, unstable'],
  ];
  for (const [sg, text] of cases) assert.equal(ctx.stabilityText(sg), text, String(sg));
  assert.equal(ctx.stabilityWarning(2), null);
});

test('twist rate texts: what is understood, in inches per turn', () => {
  const cases = [
    ['1:10', 10], ['1-10', 10], ['1/10', 10], ['1 in 10', 10], ['1in10', 10], ['1 turn in 10', 10], ['10', 10],
    ['1:7.5', 7.5], [' 1 : 8 ', 8], ['1:10"', 10], ['1 in 10 inches', 10], ['10 in.', 10], ['1:254mm', 10],
    ['1:10 RH', 10], ['1:9 LH', 9], ['1:10 right hand', 10], ['1 in 12 Left-Handed', 12],
    // Not a twist rate: other notations, two rates, other first numbers, no number, out of range.
    ['1:7,5', null], ['1:10 or 1:12', null], ['2:20', null], ['fast', null], ['', null], ['1:', null],
    ['1', null], ['110', null], ['1:1.5', null], ['1:150', null], [null, null],
  ];
  for (const [text, inches] of cases) assert.equal(ctx.parseTwistRate(text), inches, JSON.stringify(text));
});

test('twist direction: the firearm field, else a left hand named in the twist text, else right', () => {
  const cases = [
    [{ twistRate: '1:10' }, 'right'], [{ twistRate: '1:10', twistDirection: 'left' }, 'left'],
    [{ twistRate: '1:10', twistDirection: 'Right' }, 'right'], [{ twistRate: '1:10 LH' }, 'left'],
    [{ twistRate: '1:10 LH', twistDirection: 'right' }, 'right'], [{ twistRate: '1 in 9 left-handed' }, 'left'],
    [{ twistRate: '1:10', twistDirection: 'sideways' }, 'right'], [null, 'right'],
  ];
  for (const [firearm, direction] of cases) assert.equal(ctx.twistDirectionOf(firearm), direction, JSON.stringify(firearm));
});

test('spin drift needs bullet weight, length, diameter and a twist; the text names every gap', () => {
  const load = { bulletWeight: 175, bulletLength: '1.24', bulletDiameter: 0.308 };
  const firearm = { twistRate: '1:10', twistDirection: 'left' };
  assert.deepEqual({ ...ctx.spinDriftSetup(load, firearm).spin },
    { weight: 175, diameter: 0.308, length: 1.24, twist: 10, direction: 'left' });
  const cases = [
    [{ bulletLength: '' }, firearm, 'Spin drift left out: no bullet length'],
    [{ bulletDiameter: 0, bulletLength: undefined }, firearm, 'Spin drift left out: no bullet length and no bullet diameter'],
    [{ bulletWeight: 0 }, { twistRate: ' ' }, 'Spin drift left out: no bullet weight and no twist rate'],
    [{}, null, 'Spin drift left out: no firearm for the twist rate'],
    [{}, { twistRate: '1:7,5' }, 'Spin drift left out: twist rate "1:7,5" not understood'],
    [{ bulletDiameter: '3.08', bulletLength: 'abc' }, firearm,
      'Spin drift left out: bullet length "abc" out of range (0.2 to 3 in) and bullet diameter "3.08" out of range (0.1 to 1 in)'],
    [{ bulletLength: 0.3 }, firearm, 'Spin drift left out: bullet length 0.3 in not longer than its diameter 0.308 in'],
  ];
  for (const [change, arm, text] of cases) {
    const setup = ctx.spinDriftSetup({ ...load, ...change }, arm);
    assert.equal(setup.leftOut, text, JSON.stringify(change));
    assert.equal(setup.spin, undefined);
  }
});

test('the table adds spin drift to the side of the twist and into the total windage, leaving every other column', () => {
  const load = { velocity: 2600, bc: 0.243, bcType: 'G7', bulletWeight: 175 };
  const settings = {
    zeroRange: 100, sightHeight: 1.5, altitude: 0, temperature: 59, pressure: 29.92, humidity: 50,
    windSpeed: 10, windAngle: 90, maxRange: 1000, increment: 100,
  };
  const spin = { weight: 175, diameter: 0.308, length: 1.24, twist: 10, direction: 'right' };
  const plain = ctx.solveTrajectory({ ...load, spinLeftOut: 'Spin drift left out: no bullet length' }, settings);
  const right = ctx.solveTrajectory({ ...load, spin }, settings);
  const left = ctx.solveTrajectory({ ...load, spin: { ...spin, direction: 'left' } }, settings);

  assert.equal(plain.stability, null);
  assert.equal(plain.spinDriftNote, 'Spin drift left out: no bullet length');
  assert.ok(!('spinDriftIn' in plain.rows[5]));
  assert.equal(right.spinDriftNote, null);
  assert.deepEqual({ ...right.stability }, { sg: ctx.millerStability(spin, 10, { velocity: 2600, temperature: 59, pressure: 29.92 }).sg,
    warning: null, text: 'Stability (Sg): 2.40' });

  const spinKeys = ['spinDriftIn', 'spinDriftMOA', 'spinDriftMIL', 'totalWindIn', 'totalWindMOA', 'totalWindMIL'];
  right.rows.forEach((row, i) => {
    const others = { ...row };
    for (const key of spinKeys) delete others[key];
    assert.deepEqual(others, { ...plain.rows[i] });
    // Positive is to the left, the side a 90-degree wind pushes to: a right-hand twist's drift is negative.
    near(row.spinDriftIn, -ctx.litzSpinDrift(right.stability.sg, row.time), 1e-12, `${row.range} yd drift`);
    near(row.totalWindIn, row.windIn + row.spinDriftIn, 1e-12, `${row.range} yd total`);
    if (row.range > 0) near(row.totalWindMOA, row.totalWindIn / row.range * 100 / 1.047, 1e-12, `${row.range} yd total MOA`);
    near(left.rows[i].spinDriftIn, -row.spinDriftIn, 1e-12, `${row.range} yd mirrored`);
    near(left.rows[i].spinDriftMIL, -row.spinDriftMIL, 1e-12, `${row.range} yd mirrored mil`);
  });
  assert.ok(Object.is(right.rows[0].spinDriftIn, 0));
  // A .308 175 gr at 1000 yd drifts some 10 to 15 in.
  const far = right.rows[right.rows.length - 1];
  assert.equal(far.range, 1000);
  assert.ok(far.spinDriftIn < -10 && far.spinDriftIn > -15, String(far.spinDriftIn));
});
