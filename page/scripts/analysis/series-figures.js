// Optimal charge weight and ladder tests: reading the typed series (one point per line), writing
// it back for an edit, the records built from the dialogs' fields, and each card's bars and
// tiles. No DOM.
/* exported readSeriesLines, readOcwPoints, readLadderPoints, ocwPointsText, ladderPointsText,
   ocwTestRecord, ladderTestRecord, ocwCardFigures, ladderCardFigures, velocityAtCharge, recipeVelocityFromTest */
/* global formatFixed, formatShortest, leadingNumber, finiteNumbers, meanOf, smallestOf, largestOf,
   roundHalfUp, shortestOrEmpty, parseIntegerField, parseCalendarDate, formatDayMonthYear, chargeText */

(function () {

// The non-blank lines of a series field: { name, values }, where name says which line it is
// for messages (counted as the user sees the field) and values are the comma-separated pieces
// read as numbers (null where a piece is not one).
function readSeriesLines(text) {
  var lines = [];
  String(text == null ? '' : text).split(/\r\n|\r|\n/).forEach(function (raw, index) {
    var trimmed = raw.trim();
    if (trimmed === '') return;
    lines.push({ name: 'Line ' + (index + 1) + ' of the data ("' + trimmed + '")', values: trimmed.split(',').map(leadingNumber) });
  });
  return lines;
}

// OCW points { charge, velocity, groupSize }, or { error } naming the first line without three
// numbers or with a group size of 0 or less (the chart scales every bar by the largest group).
function readOcwPoints(text) {
  var lines = readSeriesLines(text);
  var points = [];
  for (var i = 0; i < lines.length; i++) {
    var v = lines[i].values;
    if (v.length < 3 || v[0] === null || v[1] === null || v[2] === null) {
      return { error: lines[i].name + ' needs charge, velocity and group size as numbers' };
    }
    if (!(v[2] > 0)) return { error: lines[i].name + ' needs a group size greater than 0' };
    points.push({ charge: v[0], velocity: v[1], groupSize: v[2] });
  }
  return { points: points };
}

// Ladder points { charge, velocity, poi, groupSize }, or { error } naming the first line without
// a charge and a velocity. The point of impact is 0 and the group size null when missing or 0.
function readLadderPoints(text) {
  var lines = readSeriesLines(text);
  var points = [];
  for (var i = 0; i < lines.length; i++) {
    var v = lines[i].values;
    if (v.length < 2 || v[0] === null || v[1] === null) {
      return { error: lines[i].name + ' needs a charge and a velocity as numbers' };
    }
    points.push({ charge: v[0], velocity: v[1], poi: v[2] || 0, groupSize: v[3] || null });
  }
  return { points: points };
}

// One line per point, as an edit shows them: charge,velocity,group size.
function ocwPointsText(points) {
  return points.map(function (p) {
    return [shortestOrEmpty(p.charge), shortestOrEmpty(p.velocity), shortestOrEmpty(p.groupSize)].join(',');
  }).join('\n');
}

// charge,velocity,poi and, only when above 0, the group size.
function ladderPointsText(points) {
  return points.map(function (p) {
    var values = [shortestOrEmpty(p.charge), shortestOrEmpty(p.velocity), formatShortest(p.poi || 0)];
    if (Number(p.groupSize) > 0) values.push(formatShortest(p.groupSize));
    return values.join(',');
  }).join('\n');
}

// fields: { id, loadId, date, dataPoints, notes } as typed. Returns { record } or { error }.
function ocwTestRecord(fields) {
  var read = readOcwPoints(fields.dataPoints);
  if (read.error) return read;
  return { record: { id: fields.id, loadId: fields.loadId, date: fields.date, dataPoints: read.points, notes: fields.notes } };
}

// fields: { id, loadId, date, distance, targetType, dataPoints, notes } as typed.
function ladderTestRecord(fields) {
  var read = readLadderPoints(fields.dataPoints);
  if (read.error) return read;
  return {
    record: {
      id: fields.id,
      loadId: fields.loadId,
      date: fields.date,
      distance: parseIntegerField(fields.distance),
      targetType: fields.targetType,
      dataPoints: read.points,
      notes: fields.notes,
    },
  };
}

// Bars of an OCW card, tighter groups taller: 30 px for the largest group, 180 px for none at
// all, never under 20 px; every bar of the smallest group is marked best. Tiles name the first
// point of the smallest group.
function ocwCardFigures(test) {
  var points = Array.isArray(test.dataPoints) ? test.dataPoints : [];
  var groups = finiteNumbers(points.map(function (p) { return p.groupSize; }));
  var smallest = groups.length ? smallestOf(groups) : null;
  var largest = groups.length ? largestOf(groups) : null;
  var bestPoint = null;
  var bars = points.map(function (p) {
    var group = p.groupSize == null ? NaN : Number(p.groupSize);
    var best = isFinite(group) && group === smallest;
    if (best && bestPoint === null) bestPoint = p;
    return {
      value: isFinite(group) ? formatShortest(p.groupSize) + '"' : '-',
      height: isFinite(group) ? Math.max(20, (1 - group / largest) * 150 + 30) : 20,
      label: shortestOrEmpty(p.charge) + 'gr',
      best: best,
    };
  });
  var charge = bestPoint && Number(bestPoint.charge) ? formatShortest(bestPoint.charge) : '-';
  var velocity = bestPoint && Number(bestPoint.velocity) ? formatShortest(bestPoint.velocity) : '-';
  return {
    bars: bars,
    // The charge of the first smallest group as a number, or null (the tile then shows "-").
    bestCharge: charge === '-' ? null : Number(bestPoint.charge),
    tiles: [
      { label: 'Best Charge', value: charge + 'gr' },
      { label: 'Best Group', value: bestPoint ? formatFixed(smallest, 2) + '"' : '-' },
      { label: 'Velocity', value: velocity + ' fps' },
      { label: 'Data Points', value: String(points.length) },
    ],
  };
}

// A ladder card: velocities scaled between the slowest (30 px) and the fastest (170 px) of the
// series; with group data, the smallest group above 0 marks its bars and group lines and gives
// the last tile. subtitleTail goes after the date.
function ladderCardFigures(test) {
  var points = Array.isArray(test.dataPoints) ? test.dataPoints : [];
  var velocities = finiteNumbers(points.map(function (p) { return p.velocity; }));
  var groups = finiteNumbers(points.map(function (p) { return p.groupSize; })).filter(function (g) { return g > 0; });
  var slowest = velocities.length ? smallestOf(velocities) : null;
  var fastest = velocities.length ? largestOf(velocities) : null;
  var span = fastest - slowest || 1;
  var bestGroup = groups.length ? smallestOf(groups) : null;
  var bestPoint = null;
  var bars = points.map(function (p) {
    var velocity = p.velocity == null ? NaN : Number(p.velocity);
    var group = Number(p.groupSize) > 0 ? Number(p.groupSize) : null;
    var best = group !== null && group === bestGroup;
    if (best && bestPoint === null) bestPoint = p;
    return {
      value: isFinite(velocity) ? formatShortest(p.velocity) : '-',
      height: isFinite(velocity) ? Math.max(20, (velocity - slowest) / span * 140 + 30) : 20,
      label: shortestOrEmpty(p.charge) + 'gr',
      best: best,
      group: group === null ? null : { text: formatShortest(p.groupSize) + '"', best: best },
    };
  });
  var fps = function (value) { return velocities.length ? formatShortest(value) + ' fps' : '- fps'; };
  var tiles = [
    { label: 'Avg Velocity', value: velocities.length ? roundHalfUp(meanOf(velocities)) + ' fps' : '- fps' },
    { label: 'Min', value: fps(slowest) },
    { label: 'Max', value: fps(fastest) },
    { label: 'Spread', value: fps(fastest - slowest) },
  ];
  if (bestPoint) {
    tiles.push({ label: 'Best Group', value: formatShortest(bestGroup) + '" @ ' + shortestOrEmpty(bestPoint.charge) + 'gr', best: true });
  }
  return {
    subtitleTail: ' • ' + formatShortest(test.distance) + ' yds' + (bestPoint ? ' • 3-shot groups' : ''),
    bars: bars,
    tiles: tiles,
  };
}

// Charges closer than this are one charge (a charge chosen as text "44.2" against a stored 44.2
// computed from other figures).
var SAME_CHARGE = 1e-9;

// The velocity a series measured at a charge: the mean velocity of its points at that charge,
// or, between two of its charges, the straight line between the nearest below and the nearest
// above (each the mean of its points). Points without a charge or a velocity above 0 are left
// out. Returns { velocity (unrounded), below, above } (below and above: the charges it came
// from, equal when measured there), or null outside the series' charges.
function velocityAtCharge(points, charge) {
  var target = Number(charge);
  if (!isFinite(target)) return null;
  var byCharge = [];
  (Array.isArray(points) ? points : []).forEach(function (p) {
    var c = p && p.charge != null && p.charge !== '' ? Number(p.charge) : NaN;
    var v = p && p.velocity != null && p.velocity !== '' ? Number(p.velocity) : NaN;
    if (!isFinite(c) || !isFinite(v) || !(v > 0)) return;
    var same = byCharge.filter(function (entry) { return Math.abs(entry.charge - c) <= SAME_CHARGE; })[0];
    if (same) same.velocities.push(v);
    else byCharge.push({ charge: c, velocities: [v] });
  });
  var below = null;
  var above = null;
  byCharge.forEach(function (entry) {
    entry.velocity = meanOf(entry.velocities);
    if (entry.charge <= target + SAME_CHARGE && (below === null || entry.charge > below.charge)) below = entry;
    if (entry.charge >= target - SAME_CHARGE && (above === null || entry.charge < above.charge)) above = entry;
  });
  if (below === null || above === null) return null;
  if (above.charge - below.charge <= SAME_CHARGE) return { velocity: below.velocity, below: below.charge, above: below.charge };
  var share = (target - below.charge) / (above.charge - below.charge);
  return { velocity: below.velocity + share * (above.velocity - below.velocity), below: below.charge, above: above.charge };
}

// A test's calendar day written out, "12 Dec 2026"; a date that is not one shows as stored.
function testDayText(date) {
  var day = parseCalendarDate(date);
  return day ? formatDayMonthYear(day) : String(date == null ? '' : date);
}

// The velocity a new recipe at `charge` takes from the test it is made from, and what the load
// dialog says of it: { velocity: '2653' (whole fps, as the field takes it; '' when the test has
// none there), source: '2653 fps from the ladder test of 12 Dec 2026' }. testName: 'ladder
// test' or 'OCW test'.
function recipeVelocityFromTest(testName, test, charge) {
  var found = velocityAtCharge(test.dataPoints, charge);
  var of = testName + ' of ' + testDayText(test.date);
  var grains = chargeText(charge) + ' gr';
  if (found === null) {
    return { velocity: '', source: 'No velocity at ' + grains + ' in the ' + of + ': enter the one measured at this charge' };
  }
  var velocity = String(roundHalfUp(found.velocity));
  var between = found.below === found.above ? ''
    : ' (interpolated between ' + chargeText(found.below) + ' and ' + chargeText(found.above) + ' gr)';
  return { velocity: velocity, source: velocity + ' fps from the ' + of + between };
}

Object.assign(globalThis, { readSeriesLines, readOcwPoints, readLadderPoints, ocwPointsText, ladderPointsText,
  ocwTestRecord, ladderTestRecord, ocwCardFigures, ladderCardFigures, velocityAtCharge, recipeVelocityFromTest });
})();
