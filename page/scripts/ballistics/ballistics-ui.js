// The Ballistics Calculator tab: load selection, trajectory table and point-blank range box.
// The solving is done by the DOM-free scripts beside this one.
/* exported currentBallisticsLoad, currentTrajectoryData, fieldTexts, loadBallisticsData,
   calculateBallistics, calculateMPBR, renderTrajectoryTable */
/* global el, findLoad, formatFixed, formatShortest, isValidTemperature, loadHasBallistics,
   MESSAGE_TEMPERATURE, parseDecimalField, readBallisticsFields, readVitalZone, replaceContent, searchMPBR,
   showToast, solveTrajectory, TRAJECTORY_FIELDS, trajectorySettingsProblem, vitalZoneProblem */

// The load chosen in #ballisticsLoad, as it was in appData when chosen, or null.
var currentBallisticsLoad = null;
// The last successful calculation: { load, settings, data }, or null. The range card prints it.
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

function loadBallisticsData() {
  var summary = document.getElementById('loadSummary');
  var id = document.getElementById('ballisticsLoad').value;
  if (!id) {
    summary.hidden = true;
    currentBallisticsLoad = null;
    return;
  }
  var load = findLoad(id);
  if (!load) return;
  currentBallisticsLoad = load;
  document.getElementById('sumBullet').textContent = storedText(load.bullet);
  document.getElementById('sumWeight').textContent = storedText(load.bulletWeight) + 'gr';
  document.getElementById('sumBC').textContent = storedText(load.bc) + ' (' + (load.bcType || 'G1') + ')';
  document.getElementById('sumVelocity').textContent = storedText(load.velocity) + ' fps';
  summary.hidden = false;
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

function solverLoad(load) {
  return {
    velocity: parseDecimalField(load.velocity),
    bc: Number(load.bc),
    bcType: load.bcType || 'G1',
    bulletWeight: Number(load.bulletWeight) || 0,
  };
}

function calculateBallistics() {
  var load = ballisticsLoadOrComplain();
  if (!load) return;
  var inputs = readBallisticsFields(TRAJECTORY_FIELDS, fieldTexts(TRAJECTORY_FIELDS));
  var problem = trajectorySettingsProblem(inputs);
  if (problem) {
    showToast(problem, 'error');
    return;
  }
  var result = solveTrajectory(solverLoad(load), inputs);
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
  };
  renderTrajectoryTable(result.rows, inputs.zeroRange);
  document.getElementById('printRangeCardBtn').disabled = false;
  document.getElementById('printLoadLabelBtn').disabled = false;
  showToast('Trajectory calculated using ' + result.bcType + ' drag model');
}

function renderTrajectoryTable(data, zeroRange) {
  var rows = data.map(function (row) {
    return el('tr', { className: row.range === zeroRange ? 'zero-row' : null },
      el('td', { text: formatShortest(row.range) }),
      el('td', { text: formatFixed(row.dropIn, 1) }),
      el('td', { text: formatFixed(row.dropMOA, 1) }),
      el('td', { text: formatFixed(row.dropMIL, 2) }),
      el('td', { text: formatFixed(row.windIn, 1) }),
      el('td', { text: formatFixed(row.windMOA, 1) }),
      el('td', { text: formatFixed(row.windMIL, 2) }),
      el('td', { text: formatShortest(row.velocity) }),
      el('td', { text: formatShortest(row.energy) }),
      el('td', { text: formatFixed(row.time, 3) }));
  });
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
  var vitalZone = readVitalZone(document.getElementById('vitalZone').value);
  var inputs = readBallisticsFields(TRAJECTORY_FIELDS, fieldTexts(TRAJECTORY_FIELDS));
  var problem = vitalZoneProblem(vitalZone) || (isValidTemperature(inputs.temperature) ? null : MESSAGE_TEMPERATURE);
  if (problem) {
    showToast(problem, 'error');
    return;
  }
  var flight = solverLoad(load);
  var result = searchMPBR({
    velocity: flight.velocity,
    bc: flight.bc,
    bcType: flight.bcType,
    sightHeight: inputs.sightHeight,
    temperature: inputs.temperature,
    vitalZone: vitalZone,
  });
  var best = result.best;
  if (best && best.mpbr > 0) {
    var mpbr = Math.round(best.mpbr);
    showMPBRValues(String(mpbr), String(best.zeroRange), String(Math.round(best.nearZero)), String(Math.round(best.farZero)),
      'Aim dead center from 0-' + mpbr + ' yds. Bullet stays within ±' + formatShortest(vitalZone / 2) + '" of aim point.');
    showToast('MPBR: ' + mpbr + ' yards with ' + best.zeroRange + ' yard zero');
  } else {
    showMPBRValues('--', '--', '--', '--', 'Could not calculate MPBR. Try a larger vital zone.');
    showToast('Could not calculate MPBR', 'error');
  }
}

Object.assign(globalThis, { fieldTexts, loadBallisticsData, calculateBallistics, calculateMPBR,
  renderTrajectoryTable });
})();
