// From a test to a recipe: the ladder card's flattest run, marked on its chart and named in a
// line with the velocity change of each step, and on ladder and OCW cards "New recipe at 44.1 gr",
// which opens the load dialog filled from the test's load with that charge (a new record; the
// original stays).
/* exported newRecipePart, ladderFlatSpotParts, loadShotSd */
/* global analysisNodes, analysisTests, analysisText, formatAtMost, ladderFlatSpot, pooledVelocities,
   loadVelocityStrings, showLoadFromModal */

(function () {

// The load's shot-to-shot SD in fps, pooled over its SD/ES tests' strings each about its own
// mean; null without two readings in one string.
function loadShotSd(loadId) {
  var pooled = pooledVelocities(loadVelocityStrings(loadId, analysisTests('sdTests')));
  return pooled !== null && pooled.pooledDf > 0 ? pooled.pooledSd : null;
}

// The card part offering a new recipe at a charge (to a tenth of a grain, as the load dialog's
// charge takes it), or null when the test's load is gone or there is no charge to offer.
function newRecipePart(loadsById, loadId, charge) {
  if (charge === null || !isFinite(charge) || !loadsById.has(analysisText(loadId))) return null;
  var shown = formatAtMost(charge, 1);
  var part = document.createElement('div');
  part.className = 'test-card-recipe';
  part.appendChild(analysisNodes.button('New recipe at ' + shown + ' gr', 'btn-primary',
    function () { showLoadFromModal(loadId, { charge: shown }); }));
  return part;
}

// The chart's columns of the flattest run are marked; under it, the run's line and each step's
// change. Returns { parts, charge }: the card parts to add after the chart, and the middle of the
// flattest run (null without one), the charge a new recipe is offered at.
function ladderFlatSpotParts(test, chart) {
  var spot = ladderFlatSpot(test, loadShotSd(test.loadId));
  var parts = [];
  var charge = null;
  if (spot.flattest) {
    var columns = chart.querySelectorAll('.chart-bar');
    spot.flattest.indexes.forEach(function (index) { columns[index].classList.add('flat-run'); });
    parts.push(analysisNodes.text('p', 'ladder-flattest', spot.flattest.text));
    charge = (spot.flattest.fromCharge + spot.flattest.toCharge) / 2;
  }
  if (spot.steps.length) {
    var points = test.dataPoints;
    var list = document.createElement('ul');
    list.className = 'ladder-steps';
    list.setAttribute('aria-label', 'Velocity change of each step');
    spot.steps.forEach(function (step) {
      list.appendChild(analysisNodes.text('li', null, formatAtMost(points[step.from].charge, 2) + '→' +
        formatAtMost(points[step.to].charge, 2) + ' gr: ' + step.text));
    });
    parts.push(list);
  }
  return { parts: parts, charge: charge };
}

Object.assign(globalThis, { newRecipePart, ladderFlatSpotParts, loadShotSd });
})();
