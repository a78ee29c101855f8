// The load comparison's velocity evidence: each load's readings pooled by string, the load with
// the lowest SD, and the verdicts of the others against it.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, PAGE_LIBRARIES } = require('./load-scripts');

const c = loadScripts(...PAGE_LIBRARIES, 'core/format.js', 'analysis/values.js', 'analysis/confidence.js',
  'analysis/comparison-verdicts.js');
const plain = (x) => JSON.parse(JSON.stringify(x));

// Ten readings about 2700 fps with the given sample SD: a symmetric pattern scaled to it.
function tenReadings(sd, centre = 2700) {
  const pattern = [-4, -3, -2, -1, 0, 0, 1, 2, 3, 4];
  const patternSd = Math.sqrt(pattern.reduce((sum, d) => sum + d * d, 0) / 9);
  return pattern.map((d) => centre + d * sd / patternSd);
}

const string = (loadId, velocities) => ({ loadId, velocities });
const cells = (verdicts, label) => verdicts.rows.find((r) => r.label === label).cells.map((cell) => cell.text);

test('loads told apart from the one with the lowest velocity SD, and how many more shots would tell', () => {
  const loads = [{ id: 'A' }, { id: 'B' }, { id: 'C' }, { id: 'D' }];
  const sdTests = [
    string('A', tenReadings(9.8)),
    string('B', tenReadings(7.1, 2750)),
    string('C', tenReadings(25, 2700)),
    string('D', [2700, 2710]),
  ];
  const verdicts = plain(c.comparisonVerdicts(loads, sdTests));
  assert.equal(verdicts.best, 1);
  assert.deepEqual(cells(verdicts, 'Velocity SD'), ['SD 9.8 (7.1–16.1, n = 10)', 'SD 7.1 (5.2–11.7, n = 10)',
    'SD 25.0 (18.2–41.1, n = 10)', 'SD 7.1 (n = 2)']);
  const sd = verdicts.rows.find((r) => r.label === 'SD vs Lowest').cells;
  // 7.1 and 9.8 from ten shots each: F = 1.9, below 3.18.
  assert.match(sd[0].text, /^Not distinguishable yet: about \d+ more shots each would tell$/);
  assert.equal(sd[0].detail, 'F = 1.91, below 3.18');
  assert.deepEqual(sd[1], { text: 'Lowest velocity SD', best: true, recipe: 'B' });
  assert.equal(sd[2].text, 'Distinguishable at 90% confidence');
  // One degree of freedom is too few to compare.
  assert.equal(sd[3].text, '-');
  assert.deepEqual(cells(verdicts, 'Mean Velocity'), ['2700 fps (n = 10)', '2750 fps (n = 10)', '2700 fps (n = 10)', '2705 fps (n = 2)']);
  const means = cells(verdicts, 'Mean vs Lowest SD');
  assert.deepEqual(means.slice(0, 3), ['Distinguishable at 90% confidence', '-', 'Distinguishable at 90% confidence']);
  assert.equal(means[3], '-');
});

test('strings pool about their own means; a load chosen twice is the best twice; no readings, no verdict', () => {
  // Two strings fired at different temperatures: pooled SD 10 over 4 degrees of freedom.
  const sdTests = [string('A', [2700, 2710, 2720]), string('A', [2750, 2760, 2770]), string('B', [2700, 'x'])];
  const verdicts = plain(c.comparisonVerdicts([{ id: 'A' }, { id: 'B' }, { id: 'A' }], sdTests));
  assert.equal(verdicts.best, 0);
  assert.deepEqual(cells(verdicts, 'Velocity SD'), ['SD 10.0 (6.5–23.7, n = 6)', '-', 'SD 10.0 (6.5–23.7, n = 6)']);
  assert.deepEqual(cells(verdicts, 'SD vs Lowest'), ['Lowest velocity SD', '-', 'Lowest velocity SD']);
  const none = plain(c.comparisonVerdicts([{ id: 'X' }], sdTests));
  assert.equal(none.best, -1);
  assert.deepEqual(none.rows.slice(1).map((r) => r.cells[0].text), ['-', '-', '-', '-']);
});
