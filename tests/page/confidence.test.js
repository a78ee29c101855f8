// How far the figures can be trusted: intervals and tests checked against worked values from
// statistical tables, and the "more shots" figures against simulation.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, PAGE_LIBRARIES } = require('./load-scripts');

const c = loadScripts(...PAGE_LIBRARIES, 'core/format.js', 'analysis/values.js', 'analysis/velocity-figures.js',
  'analysis/confidence.js');
const plain = (x) => JSON.parse(JSON.stringify(x));
const near = (actual, expected, what, within = 0.005) => assert.ok(Math.abs(actual - expected) < within, `${what}: ${actual} vs ${expected}`);

test('the 90 % interval of an SD follows the chi-square distribution with n - 1 degrees of freedom', () => {
  // n = 10: chi-square 0.95 and 0.05 quantiles with 9 df are 16.919 and 3.325.
  const ten = c.sdInterval(5.3, 10);
  near(ten.low, 5.3 * Math.sqrt(9 / 16.919), 'low, n = 10');
  near(ten.high, 5.3 * Math.sqrt(9 / 3.325), 'high, n = 10');
  // From 5 shots the true SD lies anywhere from 0.65 to 2.37 times the one measured.
  const five = c.sdInterval(1, 5);
  near(five.low, 0.649, 'low, n = 5');
  near(five.high, 2.372, 'high, n = 5');
  assert.equal(c.sdInterval(5.3, 2), null);
  const texts = [[5.3, 10, 'SD 5.3 (3.9–8.7, n = 10)'], [4, 5, 'SD 4.0 (2.6–9.5, n = 5)'], [5.3, 2, 'SD 5.3 (n = 2)']];
  for (const [sd, n, text] of texts) assert.equal(c.sdText(sd, n), text);
});

test('a test\'s SD and its interval come from its readings, not from the SD stored to 0.1', () => {
  // Eight shots with an SD of 5.7115, stored as 5.7: the upper limit is 10.26, so 10.3, where the
  // stored SD would give 10.2.
  const eight = { velocities: [2715, 2711.9, 2716.2, 2700.2, 2707.4, 2715.2, 2704.4, 2710.4], sd: 5.7 };
  const figure = c.testSd(eight);
  near(figure.sd, 5.7115, 'SD from the readings', 0.0001);
  assert.deepEqual([figure.count, figure.fromReadings], [8, true]);
  assert.equal(c.sdText(figure.sd, figure.count), 'SD 5.7 (4.0–10.3, n = 8)');
  assert.equal(c.sdText(eight.sd, 8), 'SD 5.7 (4.0–10.2, n = 8)');
  // Without readings the stored SD is all there is; without either, nothing.
  assert.deepEqual(plain(c.testSd({ velocities: [2710], sd: 5.7 })), { sd: 5.7, count: 1, fromReadings: false });
  assert.deepEqual(plain(c.testSd({ sd: '4.2' })), { sd: 4.2, count: 0, fromReadings: false });
  assert.equal(c.testSd({ velocities: [], sd: null }), null);
});

test('a load\'s readings are pooled about each string\'s own mean for its SD, about the overall mean for its mean', () => {
  assert.deepEqual(plain(c.pooledVelocities([[2700, 2710, 2720], [], [2750, 2760, 2770]])),
    { count: 6, mean: 2735, sd: Math.sqrt(4150 / 5), pooledSd: 10, pooledDf: 4 });
  assert.equal(c.pooledVelocities([[2700, 'x', null], undefined]), null);
  assert.equal(c.pooledVelocities([[2700], [2710]]).pooledDf, 0);
});

test('the mean radius is 1.2533 sigma, its interval from chi-square with 2(n - 1) degrees of freedom', () => {
  // Four shots on the corners of a 2-inch square: squared distances sum to 8 over 6 df.
  const square = [{ x: 1, y: 1 }, { x: -1, y: 1 }, { x: 1, y: -1 }, { x: -1, y: -1 }];
  const estimate = c.meanRadiusEstimate(square);
  near(estimate.meanRadius, 1.2533 * Math.sqrt(8 / 6), 'mean radius', 0.001);
  near(estimate.low, 1.2533 * Math.sqrt(8 / 12.592), 'low', 0.001);
  near(estimate.high, 1.2533 * Math.sqrt(8 / 1.635), 'high', 0.001);
  assert.equal(c.meanRadiusText(estimate), 'Mean radius 1.45" (1.00–2.77", n = 4)');
  // Photo points in pixels with the calibration give the same inches.
  const pixels = square.map((p) => ({ x: 500 + p.x * 90, y: 300 + p.y * 90 }));
  near(c.meanRadiusEstimate(pixels, 90).meanRadius, estimate.meanRadius, 'from pixels', 1e-9);
  assert.equal(c.meanRadiusText(c.meanRadiusEstimate(square.slice(0, 2))), 'Mean radius 1.25" (n = 2)');
  assert.equal(c.meanRadiusEstimate(square.slice(0, 1)), null);
});

test('two SDs: the F test at 90 % says whether they differ and, if not yet, how many more shots would tell', () => {
  // SDs of 7.1 and 9.8 from 10 shots each: F = 1.9, below F(0.95; 9, 9) = 3.18. Simulated pairs
  // of 62 shots each (52 more) with that true ratio are told apart 80 % of the time.
  const seen = c.compareSds({ sd: 7.1, df: 9 }, { sd: 9.8, df: 9 });
  near(seen.f, 1.905, 'F');
  near(seen.critical, 3.179, 'critical F');
  assert.deepEqual([seen.distinguishable, seen.moreShots, seen.text, seen.detail],
    [false, 52, 'Not distinguishable yet: about 52 more shots each would tell', 'F = 1.91, below 3.18']);
  assert.deepEqual(plain(c.compareSds({ sd: 9.8, df: 9 }, { sd: 7.1, df: 9 })), plain(seen));
  const cases = [
    [{ sd: 5, df: 9 }, { sd: 12, df: 9 }, 'Distinguishable at 90% confidence', 'F = 5.76, above 3.18'],
    [{ sd: 0, df: 9 }, { sd: 2, df: 9 }, 'Distinguishable at 90% confidence', 'F = ∞, above 3.18'],
    [{ sd: 7, df: 9 }, { sd: 7, df: 9 }, 'Not distinguishable: no difference seen', 'F = 1.00, below 3.18'],
    [{ sd: 7, df: 9 }, { sd: 7.05, df: 9 }, 'Not distinguishable: more than 1000 more shots each would be needed', 'F = 1.01, below 3.18'],
  ];
  for (const [a, b, text, detail] of cases) {
    const result = c.compareSds(a, b);
    assert.deepEqual([result.text, result.detail], [text, detail], `${a.sd} vs ${b.sd}`);
  }
  assert.equal(c.compareSds({ sd: 7, df: 1 }, { sd: 9, df: 9 }), null);
});

test('two means: Welch\'s t test at 90 % says whether they differ and, if not yet, how many more shots would tell', () => {
  // Equal SDs of 10 from 10 shots each, means 8 fps apart: t = 1.79 above t(0.95; 18) = 1.734.
  const apart = c.compareMeans({ mean: 2700, sd: 10, n: 10 }, { mean: 2708, sd: 10, n: 10 });
  assert.deepEqual([apart.distinguishable, apart.df, apart.text, apart.detail],
    [true, 18, 'Distinguishable at 90% confidence', 't = 1.79, above 1.73']);
  // 6 fps apart from 5 shots each: simulated pairs of 36 shots each are told apart 81 % of the time.
  const close = c.compareMeans({ mean: 2700, sd: 10, n: 5 }, { mean: 2706, sd: 10, n: 5 });
  assert.deepEqual([close.distinguishable, close.moreShots, close.text, close.detail],
    [false, 31, 'Not distinguishable yet: about 31 more shots each would tell', 't = 0.95, below 1.86']);
  // Unequal spreads: the Welch-Satterthwaite degrees of freedom, (5 + 20)² / (5²/4 + 20²/4).
  near(c.compareMeans({ mean: 2700, sd: 5, n: 5 }, { mean: 2706, sd: 10, n: 5 }).df, 625 / 106.25, 'Welch df');
  assert.equal(c.compareMeans({ mean: 2700, sd: 0, n: 5 }, { mean: 2706, sd: 0, n: 5 }).text, 'Distinguishable at 90% confidence');
  assert.equal(c.compareMeans({ mean: 2700, sd: 4, n: 5 }, { mean: 2700, sd: 9, n: 5 }).text, 'Not distinguishable: no difference seen');
  assert.equal(c.compareMeans({ mean: 2700, sd: 4, n: 2 }, { mean: 2710, sd: 9, n: 5 }), null);
});
