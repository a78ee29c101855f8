// Velocity statistics (SD/ES) tests: reading the typed readings, mean, sample SD and extreme
// spread, the record built from the dialog's fields, and a load card's figures. No DOM.
/* exported readVelocityReadings, velocityStatistics, sdLiveFields, sdTestRecord, testSd, sdCardFigures */
/* global countOf, formatFixed, formatShortest, formatAtMost, leadingNumber, finiteNumbers, meanOf, smallestOf, largestOf,
   roundHalfUp, shownOrDash */

(function () {

// Readings are separated by commas only; each piece counts as the number it begins with, and
// pieces that begin with no number are dropped ("2710\n2715" is one reading, 2710).
function readVelocityReadings(text) {
  var readings = [];
  String(text == null ? '' : text).split(',').forEach(function (piece) {
    var n = leadingNumber(piece);
    if (n !== null) readings.push(n);
  });
  return readings;
}

// { count, mean, sd, es }: the sample standard deviation (divisor n - 1), NaN below two readings.
function velocityStatistics(readings) {
  var n = readings.length;
  var mean = meanOf(readings);
  var squares = 0;
  for (var i = 0; i < n; i++) squares += (readings[i] - mean) * (readings[i] - mean);
  return {
    count: n,
    mean: mean,
    sd: Math.sqrt(squares / (n - 1)),
    es: largestOf(readings) - smallestOf(readings),
  };
}

// The three read-only fields while readings are typed, or null below two readings: then the
// text holds no readings to work from, and the dialog shows none rather than earlier figures.
// The spread is shown to 1 decimal at most (stored as computed).
function sdLiveFields(text) {
  var readings = readVelocityReadings(text);
  if (readings.length < 2) return null;
  var stats = velocityStatistics(readings);
  return { avg: String(roundHalfUp(stats.mean)), sd: formatFixed(stats.sd, 1), es: formatAtMost(stats.es, 1) };
}

// fields: { id, loadId, date, velocities, temperature, notes } as typed. Returns { record } or
// { error }: fewer than two readings have no standard deviation.
function sdTestRecord(fields) {
  var readings = readVelocityReadings(fields.velocities);
  if (readings.length < 2) {
    return { error: 'Velocity Readings need at least two numbers, separated by commas' };
  }
  var stats = velocityStatistics(readings);
  var temperature = parseInt(fields.temperature, 10);
  return {
    record: {
      id: fields.id,
      loadId: fields.loadId,
      date: fields.date,
      velocities: readings,
      avg: roundHalfUp(stats.mean),
      sd: Number(formatFixed(stats.sd, 1)),
      es: stats.es,
      temperature: isNaN(temperature) ? null : temperature,
      notes: fields.notes,
    },
  };
}

// A test's SD as a figure to work with: { sd, count, fromReadings }. From its readings when it
// holds two or more, since the stored SD is rounded to 0.1 (an SD of 5.7115 stored as 5.7 would
// move an interval's limit by 0.1); the stored SD only for a test without readings. count: the
// readings behind it. Null when there is neither.
function testSd(test) {
  var readings = finiteNumbers(Array.isArray(test.velocities) ? test.velocities : []);
  if (readings.length >= 2) return { sd: velocityStatistics(readings).sd, count: readings.length, fromReadings: true };
  var stored = finiteNumbers([test.sd]);
  return stored.length ? { sd: stored[0], count: readings.length, fromReadings: false } : null;
}

// One load's SD/ES tests in stored order: subtitle, a row of texts per test, and the tiles.
// The stored avg and es are shown as they are, never recomputed; the spread to 1 decimal at
// most, since readings with decimals leave a floating-point tail in it. The SD comes from the
// readings (shown to 1 decimal), or as stored for a test without them; rows keep it as sdFigure
// for its interval. A shown SD below 10 is marked.
function sdCardFigures(tests) {
  var found = tests.map(testSd);
  var sds = found.filter(Boolean).map(function (f) { return f.sd; });
  var ess = finiteNumbers(tests.map(function (t) { return t.es; }));
  return {
    subtitle: countOf(tests.length, 'test session'),
    rows: tests.map(function (t, i) {
      var f = found[i];
      var shownSd = f && f.fromReadings ? formatFixed(f.sd, 1) : formatShortest(t.sd);
      return {
        shots: String(Array.isArray(t.velocities) ? t.velocities.length : 0),
        avg: formatShortest(t.avg) + ' fps',
        sd: shownSd,
        sdFigure: f,
        es: formatAtMost(t.es, 1),
        temperature: shownOrDash(t.temperature) === '-' ? '-' : formatShortest(t.temperature) + '°F',
        best: f !== null && Number(shownSd) < 10,
      };
    }),
    avgSd: sds.length ? formatFixed(meanOf(sds), 1) : '-',
    avgEs: ess.length ? formatFixed(meanOf(ess), 0) : '-',
  };
}

Object.assign(globalThis, { readVelocityReadings, velocityStatistics, sdLiveFields, sdTestRecord, testSd,
  sdCardFigures });
})();
