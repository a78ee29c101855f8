// The truing block of the Ballistics tab: the muzzle velocity that gives the drop the shooter
// observed at a far distance, shown beside the recipe's and stored on the load on request; and
// the line that says a load holds a trued velocity, with the choice to fly the recipe's instead.
/* exported trueVelocityToDrop, storeTruedVelocity */
/* global appData, ballisticsValuesOrComplain, calculateBallistics, currentBallisticsLoad, currentTrajectoryData,
   markBallisticsResults, saveChange, showChangeToast, showToast, storedTruedVelocity, todayISO, trajectoryPlanOrComplain,
   trueMuzzleVelocity, truedVelocityMismatch, truedVelocityRecord, truingFields, truingSummary, whenBallisticsLoadChosen */

(function () {

// The last solve, until it is stored or another load is chosen: { load, record }.
var solved = null;
// The load whose truing is shown: choosing another one uses its trued velocity again.
var shownLoad = null;

function showSolved(lines) {
  var box = document.getElementById('truingResult');
  var text = document.getElementById('truingResultText');
  text.replaceChildren();
  (lines || []).forEach(function (line) {
    var row = document.createElement('div');
    row.textContent = line;
    text.appendChild(row);
  });
  box.hidden = !lines;
}

// Shows what `load` (or no load) holds of a truing, and forgets a solve made for another load.
function showTruingFor(load) {
  if (solved && solved.load !== load) {
    solved = null;
    showSolved(null);
  }
  // A load read again after an edit is the same load: the user's choice of its velocity stays.
  if ((load && load.id) !== (shownLoad && shownLoad.id)) document.getElementById('useTruedVelocity').checked = true;
  shownLoad = load;
  var status = document.getElementById('truedStatus');
  var trued = load ? storedTruedVelocity(load) : null;
  if (!trued) {
    status.hidden = true;
    return;
  }
  var mismatch = truedVelocityMismatch(trued, load);
  document.getElementById('truedSummary').textContent = mismatch || 'Stored ' + String(trued.date == null ? '' : trued.date) +
    ': ' + truingSummary(trued);
  status.hidden = false;
}

// Solves from the recipe's velocity (at the powder temperature typed) under the trajectory's
// fields, so that a trued velocity kept earlier does not shape the new one.
function trueVelocityToDrop() {
  // An earlier answer is not left to be stored in place of one that was refused.
  solved = null;
  showSolved(null);
  var plan = trajectoryPlanOrComplain(false);
  if (!plan) return;
  var unit = document.getElementById('trueDropUnit').value;
  var observed = ballisticsValuesOrComplain(truingFields(unit));
  if (!observed) return;
  var observation = { distance: observed.distance, drop: observed.drop, unit: unit };
  var truing = trueMuzzleVelocity(plan.solverLoad, plan.settings, observation);
  if (truing.problem) {
    showToast(truing.problem, 'error');
    return;
  }
  var record = truedVelocityRecord(truing, observation, plan, todayISO());
  solved = { load: plan.load, record: record };
  showSolved([truingSummary(record), 'Before truing: ' + plan.velocity.text]);
  showToast('Trued velocity: ' + Math.round(record.velocity) + ' fps');
}

// Keeps the solved velocity on the load, with its day, observation and conditions; the tab then
// uses it, and the trajectory shown for the load is computed again with it.
async function storeTruedVelocity() {
  if (!solved) return;
  var load = solved.load;
  if (appData.loads.indexOf(load) < 0) {
    showToast('The load was changed since; solve again', 'error');
    return;
  }
  // The recipe stays the same record: only its truing changes, so the tab's results for it
  // still belong to it.
  load.truedVelocity = solved.record;
  var failure = await saveChange(['loads']);
  solved = null;
  showSolved(null);
  var useTrued = document.getElementById('useTruedVelocity');
  useTrued.checked = true;
  showTruingFor(currentBallisticsLoad);
  // The button that was pressed is gone: the keyboard goes on from the choice that replaced it.
  if (!useTrued.closest('[hidden]')) useTrued.focus();
  if (currentTrajectoryData && currentTrajectoryData.load === load && currentBallisticsLoad === load) calculateBallistics();
  markBallisticsResults();
  showChangeToast(failure, 'Trued velocity stored on the load', 'Load');
}

whenBallisticsLoadChosen(showTruingFor);

Object.assign(globalThis, { trueVelocityToDrop, storeTruedVelocity });
})();
