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

// MPBR, optimal zero, near zero, far zero and the description as the box shows them, and the toast.
function shown(vitalZone, changes) {
  const outcome = ctx.mpbrOutcome(search(Object.assign({ vitalZone }, changes)).best, vitalZone);
  return [outcome.value, outcome.zero, outcome.near, outcome.far, outcome.description, outcome.toast].join(' | ');
}

test('point-blank range of 2800 fps, BC 0.5 G1 for vital zones of 6, 20 and 2 in', () => {
  const failure = '-- | -- | -- | -- | Could not calculate MPBR. Try a larger vital zone. | Could not calculate MPBR';
  const cases = [
    // vital zone (in), what the box and the toast show
    [6, '280 | 238 | 25 | 238 | Aim dead center from 0-280 yds. Bullet stays within ±3" of aim point. | MPBR: 280 yards with 238 yard zero'],
    [20, '456 | 386 | 15 | 386 | Aim dead center from 0-456 yds. Bullet stays within ±10" of aim point. | MPBR: 456 yards with 386 yard zero'],
    // Half the zone below the 1.5 in sight height: outside the zone from the muzzle on, no range.
    [2, failure],
  ];
  for (const [vitalZone, expected] of cases) assert.equal(shown(vitalZone), expected, `vital zone ${vitalZone}`);
  assert.match(shown(5), /within ±2\.5" of aim point/);
  // The search itself still names a candidate whose range is one step long.
  const { best } = search({ vitalZone: 2 });
  assert.ok(best.mpbr > 0 && Math.round(best.mpbr) === 0);
  assert.equal(shown(6, { velocity: 500 }), failure);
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
    ['0', 0, false], ['0.5', 0.5, false], ['20.5', 20.5, false], ['-3', -3, false], ['1e400', Infinity, false],
  ];
  const field = ctx.MPBR_FIELDS[0];
  for (const [text, value, accepted] of cases) {
    assert.equal(ctx.readBallisticsField(text, field), value, text);
    const problem = ctx.ballisticsFieldsProblem([field], { vitalZone: value });
    assert.equal(problem, accepted ? null : 'Vital zone must be between 1 and 20 in', text);
  }
});
