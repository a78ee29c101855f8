// Where a ladder flattens: each step's velocity change, and the flattest run of three or more
// consecutive charges with its line.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const a = loadScripts('core/format.js', 'analysis/values.js', 'analysis/ladder-flat-spot.js');
const plain = (x) => JSON.parse(JSON.stringify(x));

const points = (lines) => lines.map(([charge, velocity]) => ({ charge, velocity, poi: 0, groupSize: null }));

// Velocity climbs, stalls between 43.8 and 44.4 gr, and climbs again.
const LADDER = points([[43.0, 2650], [43.2, 2668], [43.4, 2685], [43.6, 2701], [43.8, 2712], [44.0, 2719],
  [44.2, 2712], [44.4, 2719], [44.6, 2738], [44.8, 2757]]);

test('each step says how much velocity it adds, per step and per grain', () => {
  const { steps } = plain(a.ladderFlatSpot({ dataPoints: LADDER }, null));
  assert.equal(steps.length, 9);
  assert.deepEqual(steps.map((s) => s.text).slice(0, 2), ['+18 fps (+90 fps/gr)', '+17 fps (+85 fps/gr)']);
  assert.deepEqual([steps[5].from, steps[5].to, steps[5].change, steps[5].text], [5, 6, -7, '-7 fps (-35 fps/gr)']);
  // Two lines of the same charge: no change per grain; lines without a velocity are left out.
  const repeated = plain(a.ladderFlatSpot({ dataPoints: [...points([[41, 2700], [41, 2705.5]]), { charge: 41.2, velocity: null }] }, null));
  assert.deepEqual(repeated.steps, [{ from: 0, to: 1, change: 5.5, perGrain: null, text: '+5.5 fps' }]);
  assert.equal(repeated.flattest, null);
});

test('the flattest run: smallest spread of velocities, the longer run on a tie, then the lower charges', () => {
  // 43.8-44.0-44.2 and 44.0-44.2-44.4 spread 7 fps as the four charges together do: the four win.
  const { flattest } = plain(a.ladderFlatSpot({ dataPoints: LADDER }, null));
  assert.deepEqual(flattest.indexes, [4, 5, 6, 7]);
  assert.equal(flattest.text, 'Flattest: 43.8–44.4 gr, 7 fps across 0.6 gr');
  const twoFlats = points([[41.0, 2700], [41.2, 2702], [41.4, 2704], [41.6, 2720], [41.8, 2722], [42.0, 2724]]);
  assert.equal(a.ladderFlatSpot({ dataPoints: twoFlats }, null).flattest.text, 'Flattest: 41–41.4 gr, 4 fps across 0.4 gr');
  // Typed out of order: the run is found in charge order and named by the typed positions.
  const shuffled = [LADDER[9], LADDER[5], LADDER[0], LADDER[7], LADDER[2], LADDER[4], LADDER[1], LADDER[6], LADDER[3], LADDER[8]];
  assert.deepEqual(plain(a.ladderFlatSpot({ dataPoints: shuffled }, null).flattest.indexes), [5, 1, 7, 3]);
  assert.equal(a.ladderFlatSpot({ dataPoints: LADDER.slice(0, 2) }, null).flattest, null);
});

test('a run spreading less than twice the load\'s SD lies within shot-to-shot noise', () => {
  const cases = [[4, ' — within shot-to-shot noise'], [3.5, ''], [3, ''], [null, ''], [0, '']];
  for (const [sd, addition] of cases) {
    assert.equal(a.ladderFlatSpot({ dataPoints: LADDER }, sd).flattest.text, 'Flattest: 43.8–44.4 gr, 7 fps across 0.6 gr' + addition, `SD ${sd}`);
  }
});
