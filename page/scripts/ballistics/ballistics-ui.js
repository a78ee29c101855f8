// The Ballistics Calculator tab: load selection, trajectory table and point-blank range box.
// The solving is done by the DOM-free scripts beside this one.
/* exported currentBallisticsLoad, currentTrajectoryData, fieldTexts, loadBallisticsData, refreshBallisticsViews,
   calculateBallistics, calculateMPBR, renderTrajectoryTable, ballisticsValuesOrComplain, markBallisticsResults,
   markStale, trajectoryPlanOrComplain, upToDateTrajectory, updateBallisticsLoadDropdown, whenBallisticsLoadChosen */
/* global appData, ballisticsFieldsProblem, ballisticsLoadLabel, coriolisPlaceText, dragModelCardText, dragModelLabel,
   dragModelLine, el, findFirearm, findLoad, formatFixed, formatShortest, inputsChange, loadCaption, loadDragModel,
   loadHasBallistics, MPBR_FIELDS, mpbrOutcome, parseDecimalField, planTrajectory,
   readBallisticsFields, recordFields, recordOptions, replaceContent, resultInputs, revealIfOutOfSight, searchMPBR,
   setSelectOptions, showToast, solveTrajectory, spinDriftLine, storedTruedVelocity, trajectoryInputs,
   TRAJECTORY_PLAN_FIELDS, WHOLE_DOCUMENT */

// The load chosen in #ballisticsLoad, as it is stored now (an edit saved elsewhere is read again),
// or null.
var currentBallisticsLoad = null;
// The last successful calculation: { load, firearm, settings, data, plan, stability,
// spinDriftNote, inputs }, or null. The range card and the DOPE card print it; `inputs` is what it
// was computed from (trajectoryInputs), so that a change since is seen.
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

// Reads the chosen load from the document; a choice whose load is gone counts as none, so that no
// summary of a deleted load stays on screen.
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
  var model = loadDragModel(load);
  // A drag curve is no BC: named "Drag:", as on the cards.
  document.getElementById('sumBCLabel').textContent = model.kind === 'curve' && !model.problem ? 'Drag:' : 'BC:';
  document.getElementById('sumBC').textContent = model.kind === 'bc' || model.problem
    ? storedText(load.bc) + ' (' + (load.bcType || 'G1') + ')' : dragModelCardText(model);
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

// The choices beside the fields: the trued velocity (useTrued, as given) and the aerodynamic jump.
function planOptions(useTrued) {
  return { useTrued: useTrued, aerodynamicJump: document.getElementById('aeroJump').checked };
}

function temperatureRecords() {
  return appData.analysis && Array.isArray(appData.analysis.tempTests) ? appData.analysis.tempTests : [];
}

function firearmOf(load) {
  return load ? findFirearm(load.firearmId) || null : null;
}

function trajectoryValues() {
  return readBallisticsFields(TRAJECTORY_PLAN_FIELDS, fieldTexts(TRAJECTORY_PLAN_FIELDS));
}

// What a trajectory calculated now would be computed from (trajectoryInputs).
function trajectoryInputsNow() {
  var load = currentBallisticsLoad;
  return trajectoryInputs(load, firearmOf(load), temperatureRecords(), trajectoryValues(), planOptions(usesTruedVelocity()));
}

// What a trajectory of the selected load under the typed fields is computed from (planTrajectory),
// or null after telling the user why there is none. useTrued: whether a trued velocity is used.
function trajectoryPlanOrComplain(useTrued) {
  var load = ballisticsLoadOrComplain();
  if (!load) return null;
  var plan = planTrajectory(load, firearmOf(load), temperatureRecords(), trajectoryValues(), planOptions(useTrued));
  if (plan.problem) {
    showToast(plan.problem, 'error');
    return null;
  }
  return plan;
}

// The load as the point-blank range flies it, with its drag model.
function solverLoad(load, model) {
  return {
    velocity: parseDecimalField(load.velocity),
    bc: model.bc,
    bcType: load.bcType || 'G1',
    bulletWeight: Number(load.bulletWeight) || 0,
    bcBands: model.bands,
    dragCurve: model.curve,
  };
}

// What the MPBR box shows: { load, inputs }, or null before the first result.
var mpbrShownFor = null;

// The fields of the load the point-blank range reads or names.
var MPBR_LOAD_KEYS = ['id', 'caliber', 'bullet', 'bulletWeight', 'bulletDiameter', 'velocity', 'bc', 'bcType', 'bcBands', 'dragCurve'];

// What a point-blank range of `load` (or none) under the values is computed from.
function mpbrInputs(load, values) {
  return resultInputs(load ? load.id : null, values, recordFields(load, MPBR_LOAD_KEYS));
}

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

// Calculates the trajectory of the selected load under the fields; returns whether it did (else
// the user has been told why not, and what is shown stays).
function calculateBallistics() {
  var useTrued = usesTruedVelocity();
  var plan = trajectoryPlanOrComplain(useTrued);
  if (!plan) return false;
  var load = plan.load;
  var inputs = plan.settings;
  var result = solveTrajectory(plan.solverLoad, inputs);
  currentTrajectoryData = {
    load: load,
    firearm: plan.firearm,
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
    coriolis: result.coriolis,
    jump: result.jump,
    inputs: plan.inputs,
  };
  // The place and the jump, when flown, are kept with the other values.
  if (result.coriolis) Object.assign(currentTrajectoryData.settings, { latitude: inputs.latitude, fireAzimuth: inputs.fireAzimuth });
  if (inputs.aerodynamicJump === true) currentTrajectoryData.settings.aerodynamicJump = true;
  var modelName = plan.model.kind === 'bc' ? result.bcType : dragModelLabel(plan.model);
  renderTrajectoryTable(result.rows, inputs.zeroRange);
  showResultLine('trajectoryFor', loadCaption(load) + ' (' + modelName + '): ' + trajectoryConditionsText(inputs));
  var setAside = plan.velocity.note || (!useTrued && storedTruedVelocity(load) ? 'Trued velocity not used' : null);
  showResultLine('trajectoryVelocity', 'Velocity: ' + plan.velocity.text + (setAside ? '. ' + setAside : ''));
  showResultLine('trajectoryStability', spinDriftLine(plan.solverLoad.spin, result.stability, result.spinDriftNote),
    result.stability && result.stability.warning);
  showResultLine('trajectoryDragModel', dragModelLine(plan.model));
  showResultLine('trajectoryCoriolis', result.coriolis ? 'Coriolis at ' + coriolisPlaceText(result.coriolis) + ': included' : null);
  showResultLine('trajectoryJump', result.jump ? result.jump.text : null);
  markBallisticsResults();
  document.getElementById('printRangeCardBtn').disabled = false;
  document.getElementById('printLoadLabelBtn').disabled = false;
  document.getElementById('printDopeCardBtn').disabled = false;
  revealIfOutOfSight(document.querySelector('.ballistics-results'));
  // "using G1 drag model", "using G7 drag model, BCs by velocity", 'using drag curve "X"'
  showToast('Trajectory calculated using ' + (plan.model.kind === 'curve' ? modelName
    : result.bcType + ' drag model' + (plan.model.kind === 'bands' ? ', BCs by velocity' : '')));
  return true;
}

// A result shown (in `box`) that no longer matches what is in front of the user stays on screen,
// dimmed, under `line` saying so (`text`); null marks it as current. Every result of the tab is
// marked this way.
function markStale(box, line, text) {
  box.classList.toggle('stale', !!text);
  line.hidden = !text;
  line.textContent = text || '';
}

// The line under a result whose inputs changed in the way inputsChange names, or null.
// texts: { button, entered, stored, both } ("Calculate Trajectory", and what the result was shown
// for in each case); shownLoad: the load it was computed for.
function staleText(change, shownLoad, texts) {
  if (change === null) return null;
  var shownFor = change === 'load' ? loadCaption(shownLoad) + ', not the selected load' : texts[change];
  return 'Shown for ' + shownFor + '; press ' + texts.button + ' to update';
}

var TRAJECTORY_STALE_TEXTS = {
  button: 'Calculate Trajectory',
  entered: 'the conditions named above, not the ones entered',
  stored: 'the load and firearm as they were',
  both: 'the load, firearm and conditions as they were',
};
var MPBR_STALE_TEXTS = {
  button: 'Calculate MPBR',
  entered: 'the vital zone and conditions named above, not the ones entered',
  stored: 'the load as it was',
  both: 'the load, vital zone and conditions as they were',
};

// How the inputs of the trajectory shown differ from those in front of the user now (inputsChange),
// or null when they are the same or there is none.
function trajectoryChange() {
  return currentTrajectoryData ? inputsChange(currentTrajectoryData.inputs, trajectoryInputsNow()) : null;
}

// Results whose inputs (the selected load, the fields, or the load and firearm records they read)
// changed since they were computed stay on screen, dimmed, under a line saying what they belong to.
function markBallisticsResults() {
  var trajectory = currentTrajectoryData;
  markStale(document.querySelector('.ballistics-results'), document.getElementById('trajectoryStale'),
    trajectory ? staleText(trajectoryChange(), trajectory.load, TRAJECTORY_STALE_TEXTS) : null);
  var mpbr = mpbrShownFor;
  var mpbrNow = mpbr ? mpbrInputs(currentBallisticsLoad, readBallisticsFields(MPBR_FIELDS, fieldTexts(MPBR_FIELDS))) : null;
  markStale(document.getElementById('mpbrResults'), document.getElementById('mpbrStale'),
    mpbr ? staleText(inputsChange(mpbr.inputs, mpbrNow), mpbr.load, MPBR_STALE_TEXTS) : null);
}

// The trajectory the cards print: the last one, calculated again first when what it was computed
// from changed since, so that a card never disagrees with the inputs in front of the user. Null
// after telling the user why there is none (no trajectory yet, or the inputs now refused).
function upToDateTrajectory() {
  if (!currentTrajectoryData) {
    showToast('Calculate trajectory first', 'error');
    return null;
  }
  if (trajectoryChange() !== null && !calculateBallistics()) return null;
  return currentTrajectoryData;
}

// Whether a load of this id is still in the document.
function isStoredLoad(load) {
  return findLoad(load.id) !== null;
}

function clearTrajectoryResults() {
  currentTrajectoryData = null;
  renderTrajectoryHead(TRAJECTORY_COLUMNS);
  replaceContent(document.getElementById('trajectoryBody'),
    el('tr', null, el('td', { className: 'table-placeholder', text: 'Select a load and calculate trajectory', attrs: { colspan: '10' } })));
  ['trajectoryFor', 'trajectoryVelocity', 'trajectoryStability', 'trajectoryDragModel', 'trajectoryCoriolis', 'trajectoryJump']
    .forEach(function (id) { showResultLine(id, null); });
  document.getElementById('printRangeCardBtn').disabled = true;
  document.getElementById('printLoadLabelBtn').disabled = true;
  document.getElementById('printDopeCardBtn').disabled = true;
}

function clearMPBRResults() {
  mpbrShownFor = null;
  document.getElementById('mpbrResults').hidden = true;
}

// After the records the tab reads changed (a load, a firearm or a temperature test saved, a
// truing stored), or the document as a whole (restore, import, Delete All Data): the chosen load
// is read again, or unchosen when it is gone, and the results are marked when what they were
// computed from changed. After a change of the whole document, results of a load that no longer
// exists are cleared rather than shown for data that is gone.
function refreshBallisticsViews(changed) {
  loadBallisticsData();
  if (changed && changed.indexOf(WHOLE_DOCUMENT) >= 0) {
    if (currentTrajectoryData && !isStoredLoad(currentTrajectoryData.load)) clearTrajectoryResults();
    if (mpbrShownFor && !isStoredLoad(mpbrShownFor.load)) clearMPBRResults();
  }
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
  var model = loadDragModel(load);
  if (model.problem) {
    showToast(model.problem, 'error');
    return;
  }
  // The recipe's velocity: the point-blank range is a property of the recipe, named with it.
  var flight = solverLoad(load, model);
  var result = searchMPBR({
    velocity: flight.velocity,
    bc: flight.bc,
    bcType: flight.bcType,
    sightHeight: inputs.sightHeight,
    temperature: inputs.temperature,
    vitalZone: inputs.vitalZone,
    bcBands: flight.bcBands,
    dragCurve: flight.dragCurve,
  });
  var outcome = mpbrOutcome(result.best, inputs.vitalZone);
  showMPBRValues(outcome.value, outcome.zero, outcome.near, outcome.far, outcome.description);
  mpbrShownFor = { load: load, inputs: mpbrInputs(load, inputs) };
  document.getElementById('mpbrFor').textContent = 'For ' + loadCaption(load) + ' at ' + formatShortest(flight.velocity) +
    " fps (the recipe's velocity), " + (model.kind === 'bc' ? '' : dragModelLabel(model) + ', ') + formatShortest(inputs.vitalZone) + ' in vital zone, sight height ' +
    formatShortest(inputs.sightHeight) + ' in, ' + formatShortest(inputs.temperature) + ' °F';
  markBallisticsResults();
  revealIfOutOfSight(document.getElementById('mpbrResults'));
  showToast(outcome.toast, outcome.ok ? 'success' : 'error');
}

Object.assign(globalThis, { fieldTexts, loadBallisticsData, refreshBallisticsViews, calculateBallistics, calculateMPBR,
  renderTrajectoryTable, ballisticsValuesOrComplain, markBallisticsResults, markStale, trajectoryPlanOrComplain,
  upToDateTrajectory, updateBallisticsLoadDropdown, whenBallisticsLoadChosen });
})();
