// The load comparison's velocity evidence, from the readings of each load's SD/ES tests: the SD
// pooled over its strings with its 90 % interval, the mean velocity, and whether the load with
// the lowest SD can be told apart from each other load (F test of the SDs, Welch's t test of
// the means), with about how many more shots each would tell when it cannot yet. No DOM.
/* exported comparisonVerdicts, loadVelocityStrings */
/* global pooledVelocities, sdText, compareSds, compareMeans, roundHalfUp, recordText */

(function () {

// A load's strings of readings: the velocities of each of its SD/ES tests.
function loadVelocityStrings(loadId, sdTests) {
  return (Array.isArray(sdTests) ? sdTests : [])
    .filter(function (t) { return t && recordText(t.loadId) === recordText(loadId); })
    .map(function (t) { return Array.isArray(t.velocities) ? t.velocities : []; });
}

// An SD needs two degrees of freedom to be compared.
function comparable(pooled) {
  return pooled !== null && pooled.pooledDf >= 2;
}

// The column of the lowest pooled SD (the first of equals), or -1 when no load has enough readings.
function lowestSd(evidence) {
  var best = -1;
  evidence.forEach(function (pooled, i) {
    if (comparable(pooled) && (best < 0 || pooled.pooledSd < evidence[best].pooledSd)) best = i;
  });
  return best;
}

function verdictCell(result) {
  return result ? { text: result.text, detail: result.detail } : { text: '-' };
}

// loads: the chosen loads in selector order; sdTests: the stored SD/ES tests. Returns
// { best (column index or -1), rows: [{ label, section } | { label, cells: [{ text, best, detail,
// recipe }] }] }, where recipe is the load id of the best load's recipe.
function comparisonVerdicts(loads, sdTests) {
  var evidence = loads.map(function (load) { return pooledVelocities(loadVelocityStrings(load.id, sdTests)); });
  var best = lowestSd(evidence);
  var top = best >= 0 ? evidence[best] : null;
  var isBest = function (i) { return best >= 0 && recordText(loads[i].id) === recordText(loads[best].id); };
  var row = function (label, cell) {
    return { label: label, cells: evidence.map(function (pooled, i) { return cell(pooled, i); }) };
  };
  return {
    best: best,
    rows: [
      { label: 'Velocity Evidence (90%)', section: true },
      row('Velocity SD', function (pooled, i) {
        if (pooled === null || !(pooled.pooledDf > 0)) return { text: '-', best: false };
        return { text: sdText(pooled.pooledSd, pooled.count, pooled.pooledDf), best: isBest(i) };
      }),
      row('SD vs Lowest', function (pooled, i) {
        if (isBest(i)) return { text: 'Lowest velocity SD', best: true, recipe: recordText(loads[i].id) };
        if (!comparable(pooled) || top === null) return { text: '-' };
        return verdictCell(compareSds({ sd: top.pooledSd, df: top.pooledDf }, { sd: pooled.pooledSd, df: pooled.pooledDf }));
      }),
      row('Mean Velocity', function (pooled) {
        return { text: pooled === null ? '-' : roundHalfUp(pooled.mean) + ' fps (n = ' + pooled.count + ')' };
      }),
      row('Mean vs Lowest SD', function (pooled, i) {
        if (isBest(i) || pooled === null || top === null) return { text: '-' };
        return verdictCell(compareMeans({ mean: top.mean, sd: top.sd, n: top.count },
          { mean: pooled.mean, sd: pooled.sd, n: pooled.count }));
      }),
    ],
  };
}

Object.assign(globalThis, { comparisonVerdicts, loadVelocityStrings });
})();
