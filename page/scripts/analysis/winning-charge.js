// From a test to a recipe: the ladder card's flattest run, marked on its chart and named in a
// line with the velocity change of each step, and on ladder and OCW cards "New recipe at 44.1 gr"
// (the middle of the flattest run, the best group's charge, or another charge of the test),
// which opens the load dialog filled from the test's load with that charge and the velocity the
// test measured there (a new record; the original stays). When the firearm already has that
// recipe, the card says so and opens it instead.
/* exported newRecipePart, ladderFlatSpotParts, loadShotSd */
/* global el, appData, analysisTests, formatFixed, formatAtMost, ladderFlatSpot, pooledVelocities,
   loadVelocityStrings, showLoadFromModal, editLoad, recordText, recipeVelocityFromTest, recipesByComponents,
   sameRecipeAtCharge */

(function () {

// The load's shot-to-shot SD in fps, pooled over its SD/ES tests' strings each about its own
// mean; null without two readings in one string.
function loadShotSd(loadId) {
  var pooled = pooledVelocities(loadVelocityStrings(loadId, analysisTests('sdTests')));
  return pooled !== null && pooled.pooledDf > 0 ? pooled.pooledSd : null;
}

// The recipes by what they are made of, made once per render of the cards (loadsById is made
// afresh for each render, and a change of the loads renders the cards again).
var recipeIndexes = new WeakMap();

function recipeIndexFor(loadsById) {
  if (!recipeIndexes.has(loadsById)) recipeIndexes.set(loadsById, recipesByComponents(appData.loads));
  return recipeIndexes.get(loadsById);
}

// A charge as the load dialog takes it: to a tenth of a grain, written with its tenth as
// recipes are named ("44.0").
function recipeCharge(charge) {
  return formatFixed(charge, 1);
}

// The card part that makes a charge a recipe: a selector of the test's charges (and the one
// suggested, which may lie between two of them) and "New recipe at 44.1 gr" for the one chosen,
// with the velocity the test measured at it; or, when the load's firearm has a recipe with the
// same bullet, powder and charge, a line saying so and "Open recipe at 44.1 gr". testName:
// 'ladder test' or 'OCW test'. Null when the test's load is gone or the test has no charge.
function newRecipePart(loadsById, test, suggested, testName) {
  var points = Array.isArray(test.dataPoints) ? test.dataPoints : [];
  var charges = points.map(function (p) { return p && p.charge != null ? Number(p.charge) : NaN; })
    .concat(suggested === null ? [] : [suggested])
    .filter(function (c) { return isFinite(c) && c > 0; })
    .sort(function (a, b) { return a - b; })
    .map(recipeCharge)
    .filter(function (text, i, all) { return all.indexOf(text) === i; });
  var load = loadsById.get(recordText(test.loadId));
  if (!charges.length || !load) return null;
  var loadId = test.loadId;
  var select = el('select',
    { className: 'form-control test-card-recipe-charge', attrs: { 'aria-label': 'Charge of the new recipe (gr)' } },
    charges.map(function (text) { return new Option(text + ' gr', text); }));
  select.value = suggested === null ? charges[0] : recipeCharge(suggested);
  var index = recipeIndexFor(loadsById);
  var existing = function () { return sameRecipeAtCharge(appData.loads, load, select.value, index); };
  var note = el('p', { className: 'test-card-recipe-exists', attrs: { role: 'status' } });
  var button = el('button', { type: 'button', className: 'btn btn-sm btn-primary',
    recordAction: function () {
      var found = existing();
      if (found) {
        editLoad(found.id);
        return;
      }
      var velocity = recipeVelocityFromTest(testName, test, select.value);
      showLoadFromModal(loadId, { charge: select.value, velocity: velocity.velocity }, velocity.source);
    } });
  var label = function () {
    var found = existing();
    button.textContent = (found ? 'Open recipe at ' : 'New recipe at ') + select.value + ' gr';
    note.hidden = !found;
    note.textContent = found ? 'This firearm has a recipe at ' + select.value + ' gr with this bullet and powder' : '';
  };
  select.addEventListener('change', label);
  label();
  return el('div', { className: 'test-card-recipe' }, note, select, button);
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
