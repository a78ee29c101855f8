// The load comparison's columns: recipe texts and performance figures from the stored tests, and
// which cells hold the best shown average SD and MOA. No DOM.
/* exported comparisonColumn, bestShownValues, comparisonFigures */
/* global formatFixed, recordText, textOrDash, finiteNumbers, meanOf, smallestOf, roundHalfUp,
   sortByTemperature, temperatureSensitivity, testSd, chargeText, chargeAndPowder */

(function () {

// The figures of one chosen load. firearm: the load's firearm or null; analysis: appData.analysis.
function comparisonColumn(load, firearm, analysis) {
  var own = function (list) {
    return (Array.isArray(list) ? list : []).filter(function (t) { return t && recordText(t.loadId) === recordText(load.id); });
  };
  var sdTests = own(analysis.sdTests);
  var groupTests = own(analysis.groupTests);
  // Each test's SD from its readings, the stored one only for a test without readings.
  var sds = sdTests.map(testSd).filter(Boolean).map(function (f) { return f.sd; });
  var ess = finiteNumbers(sdTests.map(function (t) { return t.es; }));
  var moas = finiteNumbers(groupTests.map(function (t) { return t.moa; }));
  var sensitivity = temperatureSensitivity(sortByTemperature(own(analysis.tempTests)));
  return {
    caliber: recordText(load.caliber),
    bullet: recordText(load.bulletWeight) + 'gr ' + recordText(load.bullet),
    chargeAndPowder: chargeAndPowder(load),
    firearm: firearm ? recordText(firearm.make) + ' ' + recordText(firearm.model) : '-',
    powder: recordText(load.powder),
    charge: chargeText(load.charge) + 'gr',
    velocity: textOrDash(load.velocity) + ' fps',
    bc: recordText(load.bc) + ' ' + recordText(load.bcType),
    oal: textOrDash(load.oal),
    primer: textOrDash(load.primer),
    brass: textOrDash(load.brass),
    avgSd: sds.length ? formatFixed(meanOf(sds), 1) : '-',
    sdCount: sdTests.length,
    avgEs: ess.length ? String(roundHalfUp(meanOf(ess))) : '-',
    avgMoa: moas.length ? formatFixed(meanOf(moas), 2) : '-',
    groupCount: groupTests.length,
    bestMoa: moas.length ? formatFixed(smallestOf(moas), 2) : '-',
    tempSens: sensitivity === null ? '-' : formatFixed(sensitivity, 1) + ' fps/°F',
  };
}

// Lower is better, compared as shown: a hyphen or a shown 0 counts as 999 and is never marked.
// Returns, per shown value, whether it is the best.
function bestShownValues(shown) {
  var numbers = shown.map(function (text) {
    var n = Number(text);
    return text === '-' || n === 0 || isNaN(n) ? 999 : n;
  });
  var best = smallestOf(numbers);
  return shown.map(function (text, i) {
    var n = Number(text);
    return text !== '-' && n !== 0 && !isNaN(n) && numbers[i] === best;
  });
}

// columns: comparisonColumn results in selector order. Returns the header cells (the lines of
// each: caliber, bullet, and charge with powder, which tell apart recipes of one bullet) and the
// body rows: { label, cells: [{ text, best }] } or { label, section: true } for the spanning row.
function comparisonFigures(columns) {
  var sdBest = bestShownValues(columns.map(function (c) { return c.avgSd; }));
  var moaBest = bestShownValues(columns.map(function (c) { return c.avgMoa; }));
  var row = function (label, text, best) {
    return { label: label, cells: columns.map(function (c, i) { return { text: text(c), best: best ? best[i] : false }; }) };
  };
  var counted = function (value, count) { return count > 0 ? value + ' (' + count + ')' : value; };
  return {
    headers: columns.map(function (c) { return [c.caliber, c.bullet, c.chargeAndPowder]; }),
    rows: [
      row('Firearm', function (c) { return c.firearm; }),
      row('Powder', function (c) { return c.powder; }),
      row('Charge', function (c) { return c.charge; }),
      row('Velocity', function (c) { return c.velocity; }),
      row('BC', function (c) { return c.bc; }),
      row('OAL', function (c) { return c.oal; }),
      row('Primer', function (c) { return c.primer; }),
      row('Brass', function (c) { return c.brass; }),
      { label: 'Performance Data', section: true },
      row('Avg SD', function (c) { return counted(c.avgSd, c.sdCount); }, sdBest),
      row('Avg ES', function (c) { return c.avgEs; }),
      row('Avg MOA', function (c) { return counted(c.avgMoa, c.groupCount); }, moaBest),
      row('Best MOA', function (c) { return c.bestMoa; }),
      row('Temp Sens.', function (c) { return c.tempSens; }),
    ],
  };
}

Object.assign(globalThis, { comparisonColumn, bestShownValues, comparisonFigures });
})();
