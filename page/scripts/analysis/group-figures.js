// Group tests: MOA, the record built from the dialog's fields, and a load card's figures. No DOM.
/* exported groupMoa, groupLiveMoa, groupTestRecord, groupCardFigures */
/* global INCHES_PER_MOA, countOf, formatFixed, formatShortest, parseIntegerField, parseDecimalField, finiteNumbers, meanOf, smallestOf */

(function () {

// Inches per 100 yards over the inches that one minute of angle subtends there.
function groupMoa(groupSize, distance) {
  return groupSize / distance * 100 / INCHES_PER_MOA;
}

// The read-only MOA field while size and distance are typed: the MOA to 2 decimals when both
// read as non-zero numbers (the distance as its whole-number part), else null (leave the field).
function groupLiveMoa(sizeText, distanceText) {
  var size = parseFloat(sizeText);
  var distance = parseInt(distanceText, 10);
  if (!size || !distance) return null;
  return formatFixed(groupMoa(size, distance), 2);
}

// fields: { id, loadId, date, distance, shots, groupSize, conditions, notes } as typed.
// Returns { record } or { error } naming the field: a distance under 1 yard or a size of 0 or
// less gives no meaningful MOA.
function groupTestRecord(fields) {
  var distance = parseIntegerField(fields.distance);
  var groupSize = parseDecimalField(fields.groupSize);
  if (distance < 1) return { error: 'Distance (yds) must be at least 1 yard' };
  if (!(groupSize > 0)) return { error: 'Group Size (inches) must be greater than 0' };
  return {
    record: {
      id: fields.id,
      loadId: fields.loadId,
      date: fields.date,
      distance: distance,
      shots: parseIntegerField(fields.shots),
      groupSize: groupSize,
      moa: groupMoa(groupSize, distance),
      conditions: fields.conditions,
      notes: fields.notes,
    },
  };
}

// One load's group tests in stored order: the subtitle, a row of texts per test (in the same
// order), and the tiles. Every MOA equal to the smallest is marked best.
function groupCardFigures(tests) {
  var moas = finiteNumbers(tests.map(function (t) { return t.moa; }));
  var best = moas.length ? smallestOf(moas) : null;
  return {
    subtitle: countOf(tests.length, 'group') + ' recorded',
    rows: tests.map(function (t) {
      return {
        distance: formatShortest(t.distance) + ' yds',
        shots: formatShortest(t.shots),
        size: formatShortest(t.groupSize) + '"',
        moa: formatFixed(t.moa, 2),
        best: best !== null && Number(t.moa) === best,
      };
    }),
    avgMoa: moas.length ? formatFixed(meanOf(moas), 2) : '-',
    bestMoa: best !== null ? formatFixed(best, 2) : '-',
  };
}

Object.assign(globalThis, { groupMoa, groupLiveMoa, groupTestRecord, groupCardFigures });
})();
