// Maximum point-blank range search and the vital-zone field.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'ballistics/drag-tables.js', 'ballistics/drag-model.js',
  'ballistics/inputs.js', 'ballistics/flight.js', 'ballistics/mpbr.js');

function search(changes) {
  return ctx.searchMPBR(Object.assign(
    { velocity: 2800, bc: 0.5, bcType: 'G1', sightHeight: 1.5, temperature: 59, vitalZone: 6 }, changes));
}

// MPBR, optimal zero, near zero, far zero as the box shows them.
function shown(best) {
  return [Math.round(best.mpbr), best.zeroRange, Math.round(best.nearZero), Math.round(best.farZero)].join(' ');
}

test('point-blank range of 2800 fps, BC 0.5 G1 for vital zones of 6, 20 and 2 in', () => {
  const cases = [
    // vital zone (in), MPBR, zero, near, far
    [6, '280 238 25 238'],
    [20, '456 386 15 386'],
    // Half the zone below the sight height: out of the zone from the first step, MPBR 0.
    [2, null],
  ];
  for (const [vitalZone, expected] of cases) {
    const { best } = search({ vitalZone });
    assert.ok(best, `vital zone ${vitalZone}`);
    if (expected) assert.equal(shown(best), expected, `vital zone ${vitalZone}`);
    else assert.ok(best.mpbr > 0 && Math.round(best.mpbr) === 0, `vital zone ${vitalZone}: ${best.mpbr}`);
    assert.ok(best.maxRise <= vitalZone / 2);
  }
});

test('a muzzle velocity of 500 fps or less never finds a point-blank range', () => {
  assert.equal(search({ velocity: 500 }).best, null);
});

test('the temperature changes the result through the speed of sound', () => {
  const warm = search({ temperature: 100 }).best;
  const standard = search({}).best;
  assert.notEqual(warm.mpbr, standard.mpbr);
});

test('vital zone field: empty means 6 in, anything typed must lie within 1 to 20 in', () => {
  const cases = [
    // typed text, value read, accepted
    ['', 6, true], ['6', 6, true], ['1', 1, true], ['20', 20, true], ['4.5', 4.5, true],
    ['0', 0, false], ['0.5', 0.5, false], ['20.5', 20.5, false], ['-3', -3, false],
  ];
  for (const [text, value, accepted] of cases) {
    assert.equal(ctx.readVitalZone(text), value, text);
    assert.equal(ctx.vitalZoneProblem(value) === null, accepted, text);
  }
  assert.equal(ctx.vitalZoneProblem(ctx.readVitalZone('abc')), ctx.MESSAGE_VITAL_ZONE);
});
