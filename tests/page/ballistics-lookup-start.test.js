// The solvers keep the drag lookup's last interval between flights and predict each step; neither
// may show in a result. Whatever interval the lookup starts from, every result is the same to the
// last bit (deepStrictEqual tells -0 from 0).
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'ballistics/drag-tables.js', 'ballistics/drag-model.js',
  'ballistics/inputs.js', 'ballistics/flight.js', 'ballistics/trajectory.js', 'ballistics/mpbr.js', 'ballistics/load-drag.js', 'ballistics/comparison.js');

const SETTINGS = {
  zeroRange: 200, sightHeight: 1.5, altitude: 0, temperature: 20, pressure: 29.92, humidity: 50,
  windSpeed: 10, windAngle: 45, maxRange: 1200, increment: 50,
};

test('solver results do not depend on where the drag lookup starts', () => {
  const cases = [
    // name, drag curve, calculation
    ['trajectory G1', ctx.G1_DRAG_CURVE, () => ctx.solveTrajectory({ velocity: 2900, bc: 0.45, bcType: 'G1' }, SETTINGS)],
    ['trajectory G7, no wind', ctx.G7_DRAG_CURVE,
      () => ctx.solveTrajectory({ velocity: 1300, bc: 0.2, bcType: 'G7' }, Object.assign({}, SETTINGS, { windSpeed: 0 }))],
    ['point-blank range G7', ctx.G7_DRAG_CURVE,
      () => ctx.searchMPBR({ velocity: 3100, bc: 0.3, bcType: 'G7', sightHeight: 2, temperature: 80, vitalZone: 8 })],
    ['comparison curve G1', ctx.G1_DRAG_CURVE,
      () => ctx.calculateTrajectoryForLoad({ velocity: '1150', bc: '0.25', bcType: 'G1' }, 100, 800)],
  ];
  for (const [name, curve, calculate] of cases) {
    let first;
    for (const start of [0, curve.last >> 1, curve.last - 1]) {
      curve.hint = start;
      const result = calculate();
      if (first === undefined) first = result;
      else assert.deepStrictEqual(result, first, `${name}, lookup from interval ${start}`);
    }
  }
});
