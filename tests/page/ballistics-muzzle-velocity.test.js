// The muzzle velocity a trajectory is flown with: the recipe's or the trued one, moved to the
// powder temperature by the load's temperature test, and the line saying where it comes from.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'analysis/values.js', 'analysis/temperature-figures.js',
  'ballistics/load-drag.js', 'ballistics/muzzle-velocity.js');

const point = (loadId, temperature, velocity) => ({ id: `${loadId}-${temperature}`, loadId, temperature, velocity, sd: null, es: null });
// 40 F 2680, 70 F 2710, 100 F 2745: (2745 - 2680) / 60 = 1.0833 fps/F. Another load's points around them.
const TEST = [point('L1', 70, 2710), point('L2', 0, 1000), point('L1', 100, 2745), point('L1', 40, 2680), point('L2', 120, 3900)];
const LOAD = { id: 'L1', velocity: '2700' };
const TRUED = { velocity: 2687.4, date: '2024-05-01', distance: 1000, drop: 330, dropUnit: 'in', conditions: { powderTemperature: 55 } };

test('the recipe velocity moves by the test\'s fps/°F from the temperature of the test point nearest to it', () => {
  const cases = [
    // [what, load, temperature records, powder temperature, velocity used, line, base temperature]
    ['warmer test point nearest: 2700 + 1.0833 x (40 - 70)', LOAD, TEST, 40, 2667.5,
      "2668 fps at 40 °F, from the load's temperature test: 1.1 fps/°F", 70],
    ['load ids compared as text', { id: '7', velocity: '2700' }, [point(7, 40, 2680), point(7, 100, 2745)], 100, 2765,
      "2765 fps at 100 °F, from the load's temperature test: 1.1 fps/°F", 40],
    // 30 F 2700 and 90 F 2622: -1.3 fps/F; 2665 is nearest to the 30 F point: 2665 - 1.3 x 10.
    ['a load that slows as it warms', { id: 'L3', velocity: '2665' }, [point('L3', 30, 2700), point('L3', 90, 2622)], 40, 2652,
      "2652 fps at 40 °F, from the load's temperature test: \u22121.3 fps/°F", 30],
    ['at the reference temperature nothing moves', LOAD, TEST, 70, 2700,
      "2700 fps at 70 °F, from the load's temperature test: 1.1 fps/°F", 70],
    ['no temperature test', LOAD, [point('L2', 40, 2600), point('L2', 90, 2650)], 40, 2700,
      "2700 fps, the recipe's velocity: the load has no temperature test", null],
    ['one point gives no fps/°F', LOAD, [point('L1', 40, 2680)], 20, 2700,
      "2700 fps, the recipe's velocity: the load's temperature test gives no fps/°F", 40],
    ['two points at one temperature give none either', LOAD, [point('L1', 40, 2680), point('L1', 40, 2700)], 20, 2700,
      "2700 fps, the recipe's velocity: the load's temperature test gives no fps/°F", 40],
    ['no powder temperature', LOAD, TEST, null, 2700, "2700 fps, the recipe's velocity: no powder temperature entered", 70],
  ];
  for (const [what, load, tests, powder, velocity, text, base] of cases) {
    const used = ctx.muzzleVelocityFor(load, tests, powder);
    assert.ok(Math.abs(used.velocity - velocity) < 1e-9, `${what}: ${used.velocity}`);
    assert.equal(used.text, text, what);
    assert.equal(used.baseTemperature, base, what);
  }
  const used = ctx.muzzleVelocityFor(LOAD, TEST, 40);
  assert.equal(used.source, 'temperature test');
  assert.equal(used.reference.temperature, 70);
  assert.ok(Math.abs(used.sensitivity - 65 / 60) < 1e-12);
});

test('a trued velocity is used before the recipe\'s, moved from the powder temperature it was trued at', () => {
  const trued = { ...LOAD, truedVelocity: TRUED };
  const cases = [
    // [what, load, powder temperature, options, velocity used, line, source]
    ['trued at 55 F, flown at 40 F: 2687.4 + 1.0833 x (40 - 55)', trued, 40, undefined, 2671.15,
      "2671 fps at 40 °F, trued on 2024-05-01 at 55 °F, adjusted by the load's temperature test: 1.1 fps/°F", 'trued, temperature test'],
    ['no powder temperature: as trued', trued, null, undefined, 2687.4, '2687 fps, trued on 2024-05-01', 'trued'],
    ['trued without a powder temperature', { ...LOAD, truedVelocity: { ...TRUED, conditions: { powderTemperature: null } } }, 40, undefined,
      2687.4, '2687 fps, trued on 2024-05-01: no powder temperature was entered when it was trued', 'trued'],
    ['back to the recipe\'s', trued, 40, { useTrued: false }, 2667.5,
      "2668 fps at 40 °F, from the load's temperature test: 1.1 fps/°F", 'temperature test'],
    ['a malformed trued velocity counts as none', { ...LOAD, truedVelocity: { velocity: '2687' } }, null, undefined, 2700,
      "2700 fps, the recipe's velocity: no powder temperature entered", 'recipe'],
  ];
  for (const [what, load, powder, options, velocity, text, source] of cases) {
    const used = ctx.muzzleVelocityFor(load, TEST, powder, options);
    assert.ok(Math.abs(used.velocity - velocity) < 1e-9, `${what}: ${used.velocity}`);
    assert.equal(used.text, text, what);
    assert.equal(used.source, source, what);
  }
  assert.equal(ctx.muzzleVelocityFor(trued, [], 40).text, '2687 fps, trued on 2024-05-01: the load has no temperature test');
  // A velocity trued with another ballistic coefficient or drag model made up for it: set aside.
  const stamped = { ...TRUED, bc: 0.5, bcType: 'G1' };
  assert.equal(ctx.muzzleVelocityFor({ ...LOAD, bc: 0.5, bcType: '', truedVelocity: stamped }, TEST, null).velocity, 2687.4);
  for (const [bc, bcType, now] of [[0.52, 'G1', '0.52 (G1)'], [0.5, 'G7', '0.5 (G7)']]) {
    const used = ctx.muzzleVelocityFor({ ...LOAD, bc, bcType, truedVelocity: stamped }, TEST, null);
    assert.equal(used.velocity, 2700);
    assert.equal(used.source, 'recipe');
    assert.equal(used.note, `Trued velocity of 2024-05-01 set aside: trued for BC 0.5 (G1), the load has ${now}`);
  }
  for (const bad of [null, [], 'x', { velocity: 0 }, { velocity: -5 }, { velocity: Infinity }]) {
    assert.equal(ctx.storedTruedVelocity({ truedVelocity: bad }), null, JSON.stringify(bad));
  }
});

test('a powder temperature that leaves no velocity is refused, naming the field', () => {
  // 70 F 2700 and 71 F 100: -2600 fps/F.
  const used = ctx.muzzleVelocityFor({ id: 'L', velocity: '2700' }, [point('L', 70, 2700), point('L', 71, 100)], 75);
  assert.deepEqual({ ...used }, {
    problem: "Powder temperature 75 °F leaves no velocity with the load's \u22122600.0 fps/°F from 70 °F",
  });
});
