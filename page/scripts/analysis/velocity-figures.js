// Velocity statistics (SD/ES) tests: reading the typed readings, mean, sample SD and extreme
// spread, the record built from the dialog's fields, and a load card's figures. No DOM.
/* exported readVelocityReadings, velocityStatistics, sdLiveFields, sdTestRecord, sdCardFigures */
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

// The three read-only fields while readings are typed, or null (keep them) below two readings.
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

// One load's SD/ES tests in stored order: subtitle, a row of texts per test, and the tiles.
// The stored avg, sd and es are shown as they are, never recomputed; the spread to 1 decimal at
// most, since readings with decimals leave a floating-point tail in it.
function sdCardFigures(tests) {
  var sds = finiteNumbers(tests.map(function (t) { return t.sd; }));
  var ess = finiteNumbers(tests.map(function (t) { return t.es; }));
  return {
    subtitle: countOf(tests.length, 'test session'),
    rows: tests.map(function (t) {
      return {
        shots: String(Array.isArray(t.velocities) ? t.velocities.length : 0),
        avg: formatShortest(t.avg) + ' fps',
        sd: formatShortest(t.sd),
        es: formatAtMost(t.es, 1),
        temperature: shownOrDash(t.temperature) === '-' ? '-' : formatShortest(t.temperature) + '°F',
        best: t.sd !== null && t.sd !== '' && Number(t.sd) < 10,
      };
    }),
    avgSd: sds.length ? formatFixed(meanOf(sds), 1) : '-',
    avgEs: ess.length ? formatFixed(meanOf(ess), 0) : '-',
  };
}

Object.assign(globalThis, { readVelocityReadings, velocityStatistics, sdLiveFields, sdTestRecord,
  sdCardFigures });
})();
