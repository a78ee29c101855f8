// Temperature sensitivity: the record built from the dialog's fields, the points in temperature
// order, the sensitivity between the end points, and a load card's figures. No DOM.
/* exported tempTestRecord, sortByTemperature, temperatureSensitivity, tempCardFigures */
/* global countOf, formatFixed, formatShortest, parseIntegerField, parseDecimalField, finiteNumbers,
   smallestOf, largestOf, shownOrDash */

(function () {

// fields: { id, loadId, date, temperature, velocity, sd, es, notes } as typed.
function tempTestRecord(fields) {
  var sd = parseFloat(fields.sd);
  var es = parseInt(fields.es, 10);
  return {
    record: {
      id: fields.id,
      loadId: fields.loadId,
      date: fields.date,
      temperature: parseDecimalField(fields.temperature),
      velocity: parseIntegerField(fields.velocity),
      sd: isNaN(sd) ? null : sd,
      es: isNaN(es) ? null : es,
      notes: fields.notes,
    },
  };
}

// Coldest first; points of equal temperature keep their stored order (the sort is stable).
function sortByTemperature(points) {
  return points.slice().sort(function (a, b) { return Number(a.temperature) - Number(b.temperature); });
}

// Feet per second per degree between the first and the last point of the sorted points (the
// first stored of the coldest, the last stored of the warmest): null with fewer than two points
// or no temperature range.
function temperatureSensitivity(sorted) {
  if (sorted.length < 2) return null;
  var first = sorted[0];
  var last = sorted[sorted.length - 1];
  var range = Number(last.temperature) - Number(first.temperature);
  if (!(range > 0)) return null;
  return (Number(last.velocity) - Number(first.velocity)) / range;
}

// One load's points (stored order): everything its card shows, in temperature order.
function tempCardFigures(points) {
  var sorted = sortByTemperature(points);
  var velocities = finiteNumbers(sorted.map(function (p) { return p.velocity; }));
  var temperatures = finiteNumbers(sorted.map(function (p) { return p.temperature; }));
  var slowest = velocities.length ? smallestOf(velocities) : 0;
  var fastest = velocities.length ? largestOf(velocities) : 0;
  var sensitivity = temperatureSensitivity(sorted);
  return {
    sorted: sorted,
    subtitle: countOf(points.length, 'data point'),
    bars: sorted.map(function (p) {
      return {
        value: formatShortest(p.velocity),
        height: fastest > slowest ? (Number(p.velocity) - slowest) / (fastest - slowest) * 140 + 30 : 100,
        label: formatShortest(p.temperature) + '°F',
      };
    }),
    rows: sorted.map(function (p) {
      return {
        temperature: formatShortest(p.temperature) + '°F',
        velocity: formatShortest(p.velocity) + ' fps',
        sd: shownOrDash(p.sd),
        es: shownOrDash(p.es),
      };
    }),
    tiles: [
      { label: 'FPS/°F', value: sensitivity === null ? '-' : formatFixed(sensitivity, 1) },
      { label: 'Temp Range', value: temperatures.length ? smallestOf(temperatures) + '° - ' + largestOf(temperatures) + '°' : '-' },
      { label: 'Vel Range', value: formatShortest(fastest - slowest) + ' fps' },
    ],
  };
}

Object.assign(globalThis, { tempTestRecord, sortByTemperature, temperatureSensitivity, tempCardFigures });
})();
