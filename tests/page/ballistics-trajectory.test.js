// The trajectory calculator: zero angle, table rows and how the tab's fields read.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'core/angles.js', 'ballistics/drag-tables.js', 'ballistics/drag-model.js',
  'ballistics/inputs.js', 'ballistics/flight.js', 'ballistics/trajectory.js');

const LOAD = { velocity: 2800, bc: 0.5, bcType: 'G1', bulletWeight: 168 };
const DEFAULTS = {
  zeroRange: 100, sightHeight: 1.5, altitude: 0, temperature: 59, pressure: 29.92, humidity: 50,
  windSpeed: 10, windAngle: 90, maxRange: 1000, increment: 100,
};

function solve(load, settings) {
  return ctx.solveTrajectory(Object.assign({}, LOAD, load), Object.assign({}, DEFAULTS, settings));
}

// A row as the table shows it.
function shown(row) {
  const f = ctx.formatFixed;
  return [row.range, f(row.dropIn, 1), f(row.dropMOA, 1), f(row.dropMIL, 2), f(row.windIn, 1), f(row.windMOA, 1),
    f(row.windMIL, 2), row.velocity, row.energy, f(row.time, 3)].join(' ');
}

function ranges(result) {
  return Array.from(result.rows, (r) => r.range);
}

function rowAt(result, range) {
  return result.rows.find((r) => r.range === range);
}

test('2800 fps, BC 0.5 G1, 168 gr with the initial inputs: zero angle and table rows', () => {
  const result = solve({}, {});
  assert.equal(ctx.formatFixed(result.zeroAngle, 5), '0.00106');
  assert.equal(result.bcType, 'G1');
  assert.deepEqual(ranges(result), [0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000]);
  const expected = {
    0: '0 -1.5 0.0 0.00 0.0 0.0 0.00 2800 2924 0.000',
    100: '100 0.0 0.0 0.00 0.6 0.6 0.17 2628 2575 0.111',
    500: '500 -52.0 -9.9 -2.89 17.2 3.3 0.96 2005 1499 0.634',
    1000: '1000 -329.4 -31.5 -9.15 82.2 7.9 2.28 1382 712 1.538',
  };
  for (const range of Object.keys(expected)) assert.equal(shown(rowAt(result, Number(range))), expected[range]);
});

test('wind direction: 270 degrees mirrors the drift, along the line of fire or no wind gives none', () => {
  const base = solve({}, {});
  const mirrored = solve({}, { windAngle: 270 });
  const mirror = (row) => Object.assign({}, row, { windIn: -row.windIn, windMOA: -row.windMOA, windMIL: -row.windMIL });
  assert.deepEqual(mirrored.rows.slice(1).map((row) => Object.assign({}, row)), base.rows.slice(1).map(mirror));
  assert.equal(ctx.formatFixed(rowAt(mirrored, 1000).windIn, 1), '-82.2');
  for (const settings of [{ windAngle: 0 }, { windAngle: 180 }, { windSpeed: 0 }]) {
    const windage = solve({}, settings).rows.map((r) => ctx.formatFixed(Math.abs(r.windIn), 1));
    assert.ok(windage.every((w) => w === '0.0'), JSON.stringify(settings));
  }
});

test('drift follows the lag-time rule, crosswind x (t - x / V0), for slow and fast G1 and G7 loads', () => {
  const loads = [
    { velocity: 2800, bc: 0.5, bcType: 'G1' }, { velocity: 3200, bc: 0.25, bcType: 'G7' },
    { velocity: 2400, bc: 0.3, bcType: 'G7' }, { velocity: 1100, bc: 0.15, bcType: 'G1' }, { velocity: 850, bc: 0.1, bcType: 'G1' },
  ];
  for (const load of loads) {
    for (const windSpeed of [5, 10, 20, 30]) {
      const result = solve(load, { windSpeed, increment: 25 });
      assert.equal(result.rows.length, 41);
      for (const row of result.rows) {
        // Rows are taken at the first step past each mark, hence the tolerance.
        const lagRule = 12 * windSpeed * 1.467 * (row.time - row.range * 3 / load.velocity);
        assert.ok(Math.abs(row.windIn - lagRule) <= 0.25,
          `${load.velocity} fps ${load.bcType}, ${windSpeed} mph, ${row.range} yd: ${row.windIn} in against ${lagRule}`);
      }
    }
  }
});

test('other loads and range settings', () => {
  const g7 = solve({ bcType: 'G7' }, {});
  assert.equal(g7.bcType, 'G7');
  assert.equal(ctx.formatFixed(rowAt(g7, 1000).dropIn, 1), '-250.9');
  assert.equal(rowAt(g7, 1000).velocity, 1922);

  // A zero range that is not a row: the drop changes sign between 150 and 200.
  const far = solve({}, { zeroRange: 175, increment: 50, maxRange: 300 });
  assert.ok(rowAt(far, 150).dropIn > 0 && rowAt(far, 200).dropIn < 0);
  assert.ok(!far.rows.some((r) => r.range === 175));

  assert.equal(solve({}, { maxRange: 990, increment: 50 }).rows.slice(-1)[0].range, 950);
  assert.deepEqual(ranges(solve({}, { maxRange: 30 })), [0]);

  // A slow load still reaches 1000 yd inside the 10 s limit.
  const slow = solve({ velocity: 800, bc: 0.1 }, {});
  assert.equal(slow.rows.slice(-1)[0].range, 1000);
  assert.equal(ctx.formatFixed(rowAt(slow, 1000).time, 2), '7.95');

  // No recorded weight: energies for 150 grains. Empty drag model: G1.
  const unweighed = solve({ bulletWeight: 0, bcType: '' }, {});
  assert.equal(unweighed.bcType, 'G1');
  assert.equal(rowAt(unweighed, 0).energy, Math.round(150 * 2800 * 2800 / 450437));
});

test('the muzzle row shows minus the sight height, no angles, the muzzle velocity and time 0', () => {
  const row = solve({ velocity: 3100 }, { sightHeight: 2.4, windAngle: 45 }).rows[0];
  assert.equal(shown(row), `0 -2.4 0.0 0.00 0.0 0.0 0.00 3100 ${Math.round(168 * 3100 * 3100 / 450437)} 0.000`);
});

test('fields: empty or unparsable text takes the fallback; a typed 0 only where 0 is a real condition', () => {
  const field = (id) => ctx.TRAJECTORY_FIELDS.find((f) => f.id === id);
  const cases = [
    // element id, typed text, value read
    ['zeroRange', '', 100], ['zeroRange', '0', 100], ['zeroRange', '200', 200], ['zeroRange', '-5', -5],
    ['sightHeight', '', 1.5], ['sightHeight', '0', 1.5], ['sightHeight', '2.25', 2.25], ['sightHeight', '1e308', 1e308],
    ['altitude', '', 0], ['altitude', '5280', 5280],
    ['temperature', '', 59], ['temperature', 'abc', 59], ['temperature', '0', 0], ['temperature', '-20', -20],
    ['barometer', '', 29.92], ['barometer', '0', 29.92], ['barometer', '25.5', 25.5], ['barometer', '-29.92', -29.92],
    ['humidity', '', 50], ['humidity', '0', 0],
    ['windSpeed', '', 0], ['windSpeed', '15', 15], ['windSpeed', '1e400', Infinity],
    ['windAngle', '', 90], ['windAngle', '0', 0], ['windAngle', '270', 270],
    // Integer fields drop the fraction of the number typed, exponent included.
    ['maxRange', '', 1000], ['maxRange', '0', 1000], ['maxRange', '600.9', 600], ['maxRange', '1e5', 100000],
    ['maxRange', '2.5e3', 2500], ['rangeIncrement', '25', 25],
  ];
  for (const [id, text, value] of cases) assert.equal(ctx.readBallisticsField(text, field(id)), value, `${id} "${text}"`);
  const read = ctx.readBallisticsFields(ctx.TRAJECTORY_FIELDS, { barometer: '28.5' });
  assert.equal(read.pressure, 28.5);
  assert.equal(read.increment, 50);
});

test('every field must be a finite number within its bounds; the refusal names the field', () => {
  const problem = (texts) => ctx.ballisticsFieldsProblem(ctx.TRAJECTORY_FIELDS, ctx.readBallisticsFields(ctx.TRAJECTORY_FIELDS, texts));
  assert.equal(problem({}), null);
  const cases = [
    // element id, typed texts: [accepted at the bounds], [refused], the message
    ['zeroRange', ['1', '3000'], ['-5', '3001', '1e400'], 'Zero range must be between 1 and 3000 yds'],
    ['sightHeight', ['0.1', '10'], ['-1', '10.1', '1e308'], 'Sight height must be between 0 and 10 in'],
    ['altitude', ['-1500', '30000'], ['-1501', '30001'], 'Altitude must be between -1500 and 30000 ft'],
    ['temperature', ['-130', '160'], ['-131', '160.5', '-459.67'], 'Temperature must be between -130 and 160 °F'],
    ['barometer', ['15', '35'], ['-29.92', '14.99', '35.01'], 'Pressure must be between 15 and 35 inHg'],
    ['humidity', ['0', '100'], ['-1', '101'], 'Humidity must be between 0 and 100 %'],
    ['windSpeed', ['0', '100'], ['-1', '100.5', 'Infinity'], 'Wind speed must be between 0 and 100 mph'],
    ['windAngle', ['0', '360'], ['-1', '361'], 'Wind angle must be between 0 and 360 °'],
    ['maxRange', ['1', '3000', '3000.9'], ['1e5', '-1', '3001'], 'Max range must be between 1 and 3000 yds'],
  ];
  for (const [id, accepted, refused, message] of cases) {
    for (const text of accepted) assert.equal(problem({ [id]: text }), null, `${id} "${text}"`);
    for (const text of refused) assert.equal(problem({ [id]: text }), message, `${id} "${text}"`);
  }
});

test('a load can be flown only with a positive velocity and ballistic coefficient', () => {
  const cases = [
    [{ velocity: '2800', bc: 0.5 }, true],
    [{ velocity: '', bc: 0.5 }, false],
    [{ velocity: '  ', bc: 0.5 }, false],
    [{ bc: 0.5 }, false],
    [{ velocity: '0', bc: 0.5 }, false],
    [{ velocity: '2800', bc: 0 }, false],
    [{ velocity: '2800' }, false],
    [{ velocity: '1e400', bc: 0.5 }, false],
    [{ velocity: '2800', bc: Infinity }, false],
  ];
  for (const [load, ok] of cases) assert.equal(ctx.loadHasBallistics(load), ok, JSON.stringify(load));
});
