// The Ballistics Calculator tab: load selection, trajectory table and point-blank range box.
// The solving is done by the DOM-free scripts beside this one.
/* exported currentBallisticsLoad, currentTrajectoryData, fieldTexts, loadBallisticsData, refreshBallisticsViews,
   calculateBallistics, calculateMPBR, renderTrajectoryTable, ballisticsValuesOrComplain, markBallisticsResults,
   trajectoryPlanOrComplain, updateBallisticsLoadDropdown, whenBallisticsLoadChosen */
/* global appData, ballisticsFieldsProblem, ballisticsLoadLabel, el, findFirearm, findLoad, formatFixed, formatShortest,
   loadCaption, loadHasBallistics, MPBR_FIELDS, mpbrOutcome, parseDecimalField, planTrajectory, readBallisticsFields,
   recordOptions, replaceContent, revealIfOutOfSight, searchMPBR, setSelectOptions, showToast, solveTrajectory,
   storedTruedVelocity, TRAJECTORY_PLAN_FIELDS */

// The load chosen in #ballisticsLoad, as it was in appData when chosen, or null.
var currentBallisticsLoad = null;
// The last successful calculation: { load, settings, data, plan, stability, spinDriftNote }, or
// null. The range card and the DOPE card print it.
var currentTrajectoryData = null;

(function () {

function fieldTexts(fields) {
  var texts = {};
  for (var i = 0; i < fields.length; i++) {
    var input = document.getElementById(fields[i].id);
    texts[fields[i].id] = input ? input.value : '';
  }
  return texts;
}

// A stored value as shown: numbers in their shortest form, a missing value as nothing.
function storedText(value) {
  return value == null ? '' : formatShortest(value);
}

// What the tab shows of the chosen load beside the calculator (the truing block) is
// told when the choice is read: show(load or null).
var loadChosenViews = [];

function whenBallisticsLoadChosen(show) {
  loadChosenViews.push(show);
}

function tellLoadChosen(load) {
  loadChosenViews.forEach(function (show) { show(load); });
}

function updateBallisticsLoadDropdown() {
  var select = document.getElementById('ballisticsLoad');
  if (!select) return;
  var options = recordOptions('-- Select a load --', appData.loads, ballisticsLoadLabel);
  setSelectOptions(select, options, select.value);
}

// Reads the chosen load; a choice whose load is gone counts as none, so that no summary of a
// deleted load stays on screen.
function loadBallisticsData() {
  var summary = document.getElementById('loadSummary');
  var select = document.getElementById('ballisticsLoad');
  var load = select.value ? findLoad(select.value) : null;
  if (!load) {
    select.value = '';
    summary.hidden = true;
    currentBallisticsLoad = null;
    tellLoadChosen(null);
    markBallisticsResults();
    return;
  }
  currentBallisticsLoad = load;
  document.getElementById('sumBullet').textContent = storedText(load.bullet);
  document.getElementById('sumWeight').textContent = storedText(load.bulletWeight) + 'gr';
  document.getElementById('sumBC').textContent = storedText(load.bc) + ' (' + (load.bcType || 'G1') + ')';
  document.getElementById('sumVelocity').textContent = storedText(load.velocity) + ' fps';
  summary.hidden = false;
  tellLoadChosen(load);
  markBallisticsResults();
}

// The selected load, or null after telling the user why it cannot be flown.
function ballisticsLoadOrComplain() {
  if (!currentBallisticsLoad) {
    showToast('Please select a load first', 'error');
    return null;
  }
  if (!loadHasBallistics(currentBallisticsLoad)) {
    showToast('Load must have velocity and BC defined', 'error');
    return null;
  }
  return currentBallisticsLoad;
}

// Whether a velocity trued at the range and kept on the load is to be used (the user can go
// back to the recipe's).
function usesTruedVelocity() {
  return document.getElementById('useTruedVelocity').checked;
}

function temperatureRecords() {
  return appData.analysis && Array.isArray(appData.analysis.tempTests) ? appData.analysis.tempTests : [];
}

// What a trajectory of the selected load under the typed fields is computed from (planTrajectory),
// or null after telling the user why there is none. useTrued: whether a trued velocity is used.
function trajectoryPlanOrComplain(useTrued) {
  var load = ballisticsLoadOrComplain();
  if (!load) return null;
  var values = readBallisticsFields(TRAJECTORY_PLAN_FIELDS, fieldTexts(TRAJECTORY_PLAN_FIELDS));
  var plan = planTrajectory(load, findFirearm(load.firearmId) || null, temperatureRecords(), values, { useTrued: useTrued });
  if (plan.problem) {
    showToast(plan.problem, 'error');
    return null;
  }
  return plan;
}

function solverLoad(load) {
  return {
    velocity: parseDecimalField(load.velocity),
    bc: Number(load.bc),
    bcType: load.bcType || 'G1',
    bulletWeight: Number(load.bulletWeight) || 0,
  };
}

// What the trajectory table and the MPBR box were computed for: { load, values } with the
// field values used, or null before the first result.
var trajectoryShownFor = null;
var mpbrShownFor = null;

// The values of `fields` as typed now, or null after telling the user which one is refused.
function ballisticsValuesOrComplain(fields) {
  var values = readBallisticsFields(fields, fieldTexts(fields));
  var problem = ballisticsFieldsProblem(fields, values);
  if (problem) {
    showToast(problem, 'error');
    return null;
  }
  return values;
}

// "Zero 100 yds, sight height 1.5 in, wind 10 mph at 90°, 59 °F, 29.92 inHg, 50 % humidity,
// altitude 0 ft"
function trajectoryConditionsText(values) {
  var n = formatShortest;
  return 'Zero ' + n(values.zeroRange) + ' yds, sight height ' + n(values.sightHeight) + ' in, wind ' +
    n(values.windSpeed) + ' mph at ' + n(values.windAngle) + '°, ' + n(values.temperature) + ' °F, ' +
    n(values.pressure) + ' inHg, ' + n(values.humidity) + ' % humidity, altitude ' + n(values.altitude) + ' ft';
}

function showResultLine(id, text, warning) {
  var line = document.getElementById(id);
  line.textContent = text || '';
  line.classList.toggle('results-warning', !!warning);
  line.hidden = !text;
}

function calculateBallistics() {
  var useTrued = usesTruedVelocity();
  var plan = trajectoryPlanOrComplain(useTrued);
  if (!plan) return;
  var load = plan.load;
  var inputs = plan.settings;
  var result = solveTrajectory(plan.solverLoad, inputs);
  currentTrajectoryData = {
    load: load,
    settings: {
      zeroRange: inputs.zeroRange,
      sightHeight: inputs.sightHeight,
      altitude: inputs.altitude,
      temperature: inputs.temperature,
      pressure: inputs.pressure,
      humidity: inputs.humidity,
      windSpeed: inputs.windSpeed,
      windAngle: inputs.windAngle,
    },
    data: result.rows,
    plan: plan,
    stability: result.stability,
    spinDriftNote: result.spinDriftNote,
  };
  renderTrajectoryTable(result.rows, inputs.zeroRange);
  trajectoryShownFor = { load: load, values: inputs, useTrued: useTrued };
  showResultLine('trajectoryFor', loadCaption(load) + ' (' + result.bcType + '): ' + trajectoryConditionsText(inputs));
  var setAside = plan.velocity.note || (!useTrued && storedTruedVelocity(load) ? 'Trued velocity not used' : null);
  showResultLine('trajectoryVelocity', 'Velocity: ' + plan.velocity.text + (setAside ? '. ' + setAside : ''));
  showResultLine('trajectoryStability', result.stability ? result.stability.text : result.spinDriftNote,
    result.stability && result.stability.warning);
  markBallisticsResults();
  document.getElementById('printRangeCardBtn').disabled = false;
  document.getElementById('printLoadLabelBtn').disabled = false;
  document.getElementById('printDopeCardBtn').disabled = false;
  revealIfOutOfSight(document.querySelector('.ballistics-results'));
  showToast('Trajectory calculated using ' + result.bcType + ' drag model');
}

// True when `shown` was computed for the selected load and the values the fields hold now (and,
// for a trajectory, the same choice of the trued velocity).
function shownResultsMatch(shown, fields) {
  if (!shown || shown.load !== currentBallisticsLoad) return false;
  if (shown.useTrued !== undefined && shown.useTrued !== usesTruedVelocity()) return false;
  var values = readBallisticsFields(fields, fieldTexts(fields));
  for (var i = 0; i < fields.length; i++) {
    if (!Object.is(values[fields[i].key], shown.values[fields[i].key])) return false;
  }
  return true;
}

// Shown results that no longer match the selected load or the fields stay on screen (the range
// card still prints the last trajectory) under a line saying what they belong to.
function markBallisticsResults() {
  markShownResults(trajectoryShownFor, TRAJECTORY_PLAN_FIELDS, document.querySelector('.ballistics-results'),
    document.getElementById('trajectoryStale'), 'Calculate Trajectory', 'conditions');
  markShownResults(mpbrShownFor, MPBR_FIELDS, document.getElementById('mpbrResults'),
    document.getElementById('mpbrStale'), 'Calculate MPBR', 'vital zone and conditions');
}

function markShownResults(shown, fields, box, line, button, what) {
  var stale = shown !== null && !shownResultsMatch(shown, fields);
  box.classList.toggle('stale', stale);
  line.hidden = !stale;
  if (!stale) return;
  line.textContent = shown.load === currentBallisticsLoad
    ? 'Shown for the ' + what + ' named above, not the ones entered; press ' + button + ' to update'
    : 'Shown for ' + loadCaption(shown.load) + ', not the selected load; press ' + button + ' to update';
}

// Whether `load` is still a record of the document as it is now, unchanged: every edit,
// restore or import stores new record objects.
function isStoredLoad(load) {
  return appData.loads.indexOf(load) >= 0;
}

function clearTrajectoryResults() {
  currentTrajectoryData = null;
  trajectoryShownFor = null;
  renderTrajectoryHead(TRAJECTORY_COLUMNS);
  replaceContent(document.getElementById('trajectoryBody'),
    el('tr', null, el('td', { className: 'table-placeholder', text: 'Select a load and calculate trajectory', attrs: { colspan: '10' } })));
  ['trajectoryFor', 'trajectoryVelocity', 'trajectoryStability'].forEach(function (id) { showResultLine(id, null); });
  document.getElementById('printRangeCardBtn').disabled = true;
  document.getElementById('printLoadLabelBtn').disabled = true;
  document.getElementById('printDopeCardBtn').disabled = true;
}

function clearMPBRResults() {
  mpbrShownFor = null;
  document.getElementById('mpbrResults').hidden = true;
}

// After the document changed as a whole (restore, import, Delete All Data): the chosen load is
// read again from it, or unchosen when it is gone, and results computed for a load that is no
// longer stored as it was are cleared rather than shown for data that no longer exists.
function refreshBallisticsViews() {
  loadBallisticsData();
  if (trajectoryShownFor && !isStoredLoad(trajectoryShownFor.load)) clearTrajectoryResults();
  if (mpbrShownFor && !isStoredLoad(mpbrShownFor.load)) clearMPBRResults();
  markBallisticsResults();
}

// The table's columns: [name, unit, the cell's text from a row].
function fixed(key, decimals) {
  return function (row) { return formatFixed(row[key], decimals); };
}
function shortest(key) {
  return function (row) { return formatShortest(row[key]); };
}
var TRAJECTORY_COLUMNS = [
  ['Range', 'yds', shortest('range')],
  ['Drop', 'in', fixed('dropIn', 1)], ['Drop', 'MOA', fixed('dropMOA', 1)], ['Drop', 'MIL', fixed('dropMIL', 2)],
  ['Wind', 'in', fixed('windIn', 1)], ['Wind', 'MOA', fixed('windMOA', 1)], ['Wind', 'MIL', fixed('windMIL', 2)],
  ['Velocity', 'fps', shortest('velocity')], ['Energy', 'ft-lb', shortest('energy')], ['Time', 'sec', fixed('time', 3)],
];
// With spin drift, its own column and the windage a shooter corrects for, wind and spin drift
// together, follow the wind's columns.
var SPIN_DRIFT_COLUMNS = [
  ['Spin Drift', 'in', fixed('spinDriftIn', 1)],
  ['Total Wind', 'in', fixed('totalWindIn', 1)], ['Total Wind', 'MOA', fixed('totalWindMOA', 1)],
  ['Total Wind', 'MIL', fixed('totalWindMIL', 2)],
];
var WITH_SPIN_DRIFT_COLUMNS = TRAJECTORY_COLUMNS.slice(0, 7).concat(SPIN_DRIFT_COLUMNS, TRAJECTORY_COLUMNS.slice(7));

function renderTrajectoryHead(columns) {
  replaceContent(document.getElementById('trajectoryHead'), el('tr', null, columns.map(function (column) {
    return el('th', null, column[0], el('br'), el('span', { text: '(' + column[1] + ')' }));
  })));
}

function renderTrajectoryTable(data, zeroRange) {
  var columns = data.length > 0 && data[0].spinDriftIn !== undefined ? WITH_SPIN_DRIFT_COLUMNS : TRAJECTORY_COLUMNS;
  var rows = data.map(function (row) {
    return el('tr', { className: row.range === zeroRange ? 'zero-row' : null }, columns.map(function (column) {
      return el('td', { text: column[2](row) });
    }));
  });
  renderTrajectoryHead(columns);
  replaceContent(document.getElementById('trajectoryBody'), rows);
}

function showMPBRValues(value, zero, near, far, description) {
  document.getElementById('mpbrValue').textContent = value;
  document.getElementById('mpbrZero').textContent = zero;
  document.getElementById('mpbrNear').textContent = near;
  document.getElementById('mpbrFar').textContent = far;
  document.getElementById('mpbrDescription').textContent = description;
  document.getElementById('mpbrResults').hidden = false;
}

function calculateMPBR() {
  var load = ballisticsLoadOrComplain();
  if (!load) return;
  var inputs = ballisticsValuesOrComplain(MPBR_FIELDS);
  if (!inputs) return;
  var flight = solverLoad(load);
  var result = searchMPBR({
    velocity: flight.velocity,
    bc: flight.bc,
    bcType: flight.bcType,
    sightHeight: inputs.sightHeight,
    temperature: inputs.temperature,
    vitalZone: inputs.vitalZone,
  });
  var outcome = mpbrOutcome(result.best, inputs.vitalZone);
  showMPBRValues(outcome.value, outcome.zero, outcome.near, outcome.far, outcome.description);
  mpbrShownFor = { load: load, values: inputs };
  document.getElementById('mpbrFor').textContent = 'For ' + loadCaption(load) + ', ' + formatShortest(inputs.vitalZone) +
    ' in vital zone, sight height ' + formatShortest(inputs.sightHeight) + ' in, ' + formatShortest(inputs.temperature) + ' °F';
  markBallisticsResults();
  revealIfOutOfSight(document.getElementById('mpbrResults'));
  showToast(outcome.toast, outcome.ok ? 'success' : 'error');
}

Object.assign(globalThis, { fieldTexts, loadBallisticsData, refreshBallisticsViews, calculateBallistics, calculateMPBR,
  renderTrajectoryTable, ballisticsValuesOrComplain, markBallisticsResults, trajectoryPlanOrComplain, updateBallisticsLoadDropdown,
  whenBallisticsLoadChosen });
})();
