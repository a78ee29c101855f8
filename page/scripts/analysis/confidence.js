// How far the figures can be trusted: 90 % intervals of a standard deviation and of a group's
// mean radius, and whether two loads' velocity SDs (F test) or mean velocities (Welch's t test)
// can be told apart, with about how many more shots each would tell when they cannot yet.
// The quantiles and distributions are jStat's. No DOM here: Node tests load this file as it is.
/* exported sdInterval, sdText, pooledVelocities, meanRadiusEstimate, meanRadiusText, compareSds, compareMeans */
/* global jStat, formatFixed, meanOf, finiteNumbers */

(function () {

// Two-sided 90 %: 5 % in each tail.
var LOW_TAIL = 0.05;
var HIGH_TAIL = 0.95;
// "About how many more shots would tell": enough for an 80 % chance that the test finds a
// difference of the size seen, if that is the true difference.
var POWER = 0.8;
var MOST_MORE_SHOTS = 1000;
// Fewer readings give an interval too wide to say anything (from 2 readings, 0.5 to 32 times).
var FEWEST_READINGS = 3;

function sumOfSquares(values, mean) {
  var sum = 0;
  for (var i = 0; i < values.length; i++) sum += (values[i] - mean) * (values[i] - mean);
  return sum;
}

// The 90 % interval of the true SD behind a sample SD from n readings: (n - 1) s² / σ² follows
// the chi-square distribution with n - 1 degrees of freedom. Null below 3 readings.
function sdInterval(sd, n) {
  return scaleInterval(sd, n - 1, n >= FEWEST_READINGS);
}

function scaleInterval(estimate, df, enough) {
  if (!enough || !isFinite(estimate) || !(df > 0)) return null;
  return {
    low: estimate * Math.sqrt(df / jStat.chisquare.inv(HIGH_TAIL, df)),
    high: estimate * Math.sqrt(df / jStat.chisquare.inv(LOW_TAIL, df)),
  };
}

// "SD 5.3 (3.9–8.7, n = 10)"; below 3 readings "SD 5.3 (n = 2)". df: the degrees of freedom
// behind the SD when they are not n - 1 (an SD pooled from strings about their own means).
function sdText(sd, n, df) {
  var interval = sdInterval(sd, df == null ? n : df + 1);
  var range = interval ? formatFixed(interval.low, 1) + '–' + formatFixed(interval.high, 1) + ', ' : '';
  return 'SD ' + formatFixed(sd, 1) + ' (' + range + 'n = ' + n + ')';
}

// A load's velocity evidence from its strings of readings (each SD/ES test's velocities; values
// that are not numbers are left out):
// count and mean over all readings, sd of all readings about that mean (for the means' test),
// and the pooled sd with its degrees of freedom, each string about its own mean (for the SDs'
// test: a string fired on another day at another temperature may sit higher or lower, which says
// nothing about shot-to-shot spread). Null below two readings.
function pooledVelocities(strings) {
  var all = [];
  var squares = 0;
  var df = 0;
  strings.forEach(function (values) {
    var readings = finiteNumbers(Array.isArray(values) ? values : []);
    if (readings.length === 0) return;
    all = all.concat(readings);
    squares += sumOfSquares(readings, meanOf(readings));
    df += readings.length - 1;
  });
  if (all.length < 2) return null;
  var mean = meanOf(all);
  return {
    count: all.length,
    mean: mean,
    sd: Math.sqrt(sumOfSquares(all, mean) / (all.length - 1)),
    pooledSd: df > 0 ? Math.sqrt(squares / df) : NaN,
    pooledDf: df,
  };
}

// A group's mean radius estimated from σ, the spread of the shots in each direction: with the
// centre taken from the shots, the sum of their squared distances to it over σ² follows the
// chi-square distribution with 2(n - 1) degrees of freedom, and the mean radius is
// σ √(π/2) = 1.2533 σ. points: [{ x, y }]; with unitsPerInch (pixels for photo points) the
// figures are in inches. Null below two shots; low and high null below three.
function meanRadiusEstimate(points, unitsPerInch) {
  var n = points.length;
  if (n < 2) return null;
  var scale = unitsPerInch > 0 ? unitsPerInch : 1;
  var xs = points.map(function (p) { return p.x / scale; });
  var ys = points.map(function (p) { return p.y / scale; });
  var squares = sumOfSquares(xs, meanOf(xs)) + sumOfSquares(ys, meanOf(ys));
  var df = 2 * (n - 1);
  var sigma = Math.sqrt(squares / df);
  var radius = Math.sqrt(Math.PI / 2);
  var interval = scaleInterval(sigma, df, n >= FEWEST_READINGS);
  return {
    count: n,
    sigma: sigma,
    meanRadius: radius * sigma,
    low: interval ? radius * interval.low : null,
    high: interval ? radius * interval.high : null,
  };
}

// 'Mean radius 0.42" (0.33–0.58", n = 10)'; below 3 shots 'Mean radius 0.42" (n = 2)'.
function meanRadiusText(estimate) {
  var range = estimate.low !== null ? formatFixed(estimate.low, 2) + '–' + formatFixed(estimate.high, 2) + '", ' : '';
  return 'Mean radius ' + formatFixed(estimate.meanRadius, 2) + '" (' + range + 'n = ' + estimate.count + ')';
}

// The smallest number of shots k (1 to MOST_MORE_SHOTS) added to each load for which
// powerWith(k) reaches POWER, or null when even the most is not enough. Power grows with k, so
// a doubling search and then halving finds it in a few dozen steps.
function shotsToTell(powerWith) {
  if (powerWith(MOST_MORE_SHOTS) < POWER) return null;
  var low = 0;
  var high = 1;
  while (powerWith(high) < POWER) {
    low = high;
    high = Math.min(high * 2, MOST_MORE_SHOTS);
  }
  while (high - low > 1) {
    var middle = Math.floor((low + high) / 2);
    if (powerWith(middle) < POWER) low = middle;
    else high = middle;
  }
  return high;
}

// The verdict and the shots that would tell, in words.
function verdict(distinguishable, same, moreShots) {
  if (distinguishable) return 'Distinguishable at 90% confidence';
  if (same) return 'Not distinguishable: no difference seen';
  if (moreShots === null) return 'Not distinguishable: more than ' + MOST_MORE_SHOTS + ' more shots each would be needed';
  return 'Not distinguishable yet: about ' + moreShots + ' more shot' + (moreShots === 1 ? '' : 's') + ' each would tell';
}

// F test of two velocity SDs at 90 % (two-sided): a and b are { sd, df } (df = readings - 1, or
// pooledDf). F is the larger variance over the smaller. When F stays below the critical value,
// the shots that would tell: the smallest k such that, were the true variance ratio the one seen,
// the test with k more shots for each load (k more degrees of freedom each) would find it with
// 80 % power. Under that ratio R the statistic is R times an F variate, so the power is exact:
// P(F > upper critical ÷ R) + P(F < lower critical ÷ R). Null unless each has 2 degrees of freedom.
function compareSds(a, b) {
  if (!(a.df >= FEWEST_READINGS - 1 && b.df >= FEWEST_READINGS - 1) || !isFinite(a.sd) || !isFinite(b.sd)) return null;
  var larger = a.sd >= b.sd ? a : b;
  var smaller = larger === a ? b : a;
  var ratio = (larger.sd * larger.sd) / (smaller.sd * smaller.sd);
  var critical = jStat.centralF.inv(HIGH_TAIL, larger.df, smaller.df);
  var same = larger.sd === smaller.sd;
  var distinguishable = !same && ratio > critical;
  var moreShots = null;
  if (!distinguishable && !same) {
    moreShots = shotsToTell(function (k) {
      var df1 = larger.df + k;
      var df2 = smaller.df + k;
      return 1 - jStat.centralF.cdf(jStat.centralF.inv(HIGH_TAIL, df1, df2) / ratio, df1, df2) +
        jStat.centralF.cdf(jStat.centralF.inv(LOW_TAIL, df1, df2) / ratio, df1, df2);
    });
  }
  return {
    f: ratio,
    critical: critical,
    distinguishable: distinguishable,
    moreShots: moreShots,
    text: verdict(distinguishable, same, moreShots),
    detail: 'F = ' + (isFinite(ratio) ? formatFixed(ratio, 2) : '∞') + ', ' + (ratio > critical ? 'above ' : 'below ') + formatFixed(critical, 2),
  };
}

// Welch's t: the difference of the means over its standard error, with the Welch-Satterthwaite
// degrees of freedom.
function welch(a, b, k) {
  var va = a.sd * a.sd / (a.n + k);
  var vb = b.sd * b.sd / (b.n + k);
  var se = Math.sqrt(va + vb);
  var df = (va + vb) * (va + vb) / (va * va / (a.n + k - 1) + vb * vb / (b.n + k - 1));
  return { t: Math.abs(a.mean - b.mean) / se, df: df, se: se };
}

// Welch's t test of two mean velocities at 90 % (two-sided): a and b are { mean, sd, n }. When
// the difference stays below the critical value, the shots that would tell: the smallest k such
// that, were the true difference the one seen, the test with k more shots for each load would
// find it with 80 % power, the power taken from the t distribution shifted by the difference
// over its standard error (the usual approximation of the noncentral t). Null unless each has
// 3 readings.
function compareMeans(a, b) {
  if (!(a.n >= FEWEST_READINGS && b.n >= FEWEST_READINGS) || !isFinite(a.sd) || !isFinite(b.sd)) return null;
  var now = welch(a, b, 0);
  var same = a.mean === b.mean;
  var exact = now.se === 0;
  var critical = exact ? NaN : jStat.studentt.inv(HIGH_TAIL, now.df);
  var distinguishable = !same && (exact || now.t > critical);
  var moreShots = null;
  if (!distinguishable && !same) {
    moreShots = shotsToTell(function (k) {
      var later = welch(a, b, k);
      var c = jStat.studentt.inv(HIGH_TAIL, later.df);
      var shift = later.t;
      return 1 - jStat.studentt.cdf(c - shift, later.df) + jStat.studentt.cdf(-c - shift, later.df);
    });
  }
  return {
    t: now.t,
    df: now.df,
    critical: critical,
    distinguishable: distinguishable,
    moreShots: moreShots,
    text: verdict(distinguishable, same, moreShots),
    detail: exact ? 'no spread in either load' : 't = ' + formatFixed(now.t, 2) + ', ' + (now.t > critical ? 'above ' : 'below ') + formatFixed(critical, 2),
  };
}

Object.assign(globalThis, { sdInterval, sdText, pooledVelocities, meanRadiusEstimate, meanRadiusText, compareSds, compareMeans });
})();
