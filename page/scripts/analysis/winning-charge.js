// From a test to a recipe: the ladder card's flattest run, marked on its chart and named in a
// line with the velocity change of each step, and on ladder and OCW cards "New recipe at 44.1 gr"
// (the middle of the flattest run, the best group's charge, or another charge of the test),
// which opens the load dialog filled from the test's load with that charge (a new record; the
// original stays).
/* exported newRecipePart, ladderFlatSpotParts, loadShotSd */
/* global el, analysisTests, recordText, formatAtMost, ladderFlatSpot, pooledVelocities,
   loadVelocityStrings, showLoadFromModal */

(function () {

// The load's shot-to-shot SD in fps, pooled over its SD/ES tests' strings each about its own
// mean; null without two readings in one string.
function loadShotSd(loadId) {
  var pooled = pooledVelocities(loadVelocityStrings(loadId, analysisTests('sdTests')));
  return pooled !== null && pooled.pooledDf > 0 ? pooled.pooledSd : null;
}

// A charge as the load dialog takes it: to a tenth of a grain.
function chargeText(charge) {
  return formatAtMost(charge, 1);
}

// The card part that makes a charge a recipe: a selector of the test's charges (and the one
// suggested, which may lie between two of them) and "New recipe at 44.1 gr" for the one chosen.
// Null when the test's load is gone or the test has no charge.
function newRecipePart(loadsById, test, suggested) {
  var points = Array.isArray(test.dataPoints) ? test.dataPoints : [];
  var charges = points.map(function (p) { return p && p.charge != null ? Number(p.charge) : NaN; })
    .concat(suggested === null ? [] : [suggested])
    .filter(function (c) { return isFinite(c) && c > 0; })
    .sort(function (a, b) { return a - b; })
    .map(chargeText)
    .filter(function (text, i, all) { return all.indexOf(text) === i; });
  if (!charges.length || !loadsById.has(recordText(test.loadId))) return null;
  var loadId = test.loadId;
  var select = el('select',
    { className: 'form-control test-card-recipe-charge', attrs: { 'aria-label': 'Charge of the new recipe (gr)' } },
    charges.map(function (text) { return new Option(text + ' gr', text); }));
  select.value = suggested === null ? charges[0] : chargeText(suggested);
  var button = el('button', { type: 'button', className: 'btn btn-sm btn-primary',
    recordAction: function () { showLoadFromModal(loadId, { charge: select.value }); } });
  var label = function () { button.textContent = 'New recipe at ' + select.value + ' gr'; };
  select.addEventListener('change', label);
  label();
  var part = el('div', { className: 'test-card-recipe' }, select, button);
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
    parts.push(el('p', { className: 'ladder-flattest', text: spot.flattest.text }));
    charge = (spot.flattest.fromCharge + spot.flattest.toCharge) / 2;
  }
  if (spot.steps.length) {
    var points = test.dataPoints;
    var list = el('ul', { className: 'ladder-steps', attrs: { 'aria-label': 'Velocity change of each step' } },
      spot.steps.map(function (step) {
        return el('li', { text: formatAtMost(points[step.from].charge, 2) + '→' + formatAtMost(points[step.to].charge, 2) +
          ' gr: ' + step.text });
      }));
    parts.push(list);
  }
  return { parts: parts, charge: charge };
}

Object.assign(globalThis, { newRecipePart, ladderFlatSpotParts, loadShotSd });
})();
