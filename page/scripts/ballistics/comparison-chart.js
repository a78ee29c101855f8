// The trajectory comparison: five load selectors, the chart canvas and its legend.
/* exported lastTrajectoryData, updateTrajectoryCompareDropdowns, calculateTrajectoryComparison,
   drawTrajectoryChart, markComparisonChart, refreshComparisonChart */
/* global recordOptions, appData, ballisticsValuesOrComplain, calculateTrajectoryForLoad, COMPARISON_FIELDS, comparisonConditionsText,
   comparisonLoads, coriolisOf, CORIOLIS_FIELDS, el, fieldTexts, findLoad, loadDragModel, markStale,
   setSelectOptions, paintTrajectoryChart, replaceContent, revealIfOutOfSight, SCREEN_CHART_LOOK, showToast, trajectoryColors,
   trajectoryCompareLoadLabel, trajectoryLegendText */

// The last chart drawn, kept for printing: { trajectories, zeroRange, maxRange, displayUnit,
// conditions }, or null.
var lastTrajectoryData = null;

(function () {

var TRAJECTORY_COMPARE_SELECTORS = ['trajCompare1', 'trajCompare2', 'trajCompare3', 'trajCompare4', 'trajCompare5'];
var CHART_HEIGHT = 400;
var CHART_MAX_WIDTH = 900;
// The place of the shot is read from the trajectory's fields: the earth turns under every load alike.
var COMPARISON_INPUTS = TRAJECTORY_COMPARE_SELECTORS.concat(['trajCompareZero', 'trajCompareMax', 'trajCompareUnit', 'latitude',
  'fireAzimuth']);

// The comparison's inputs as they were when the chart shown was drawn, or null.
var chartShownFor = null;

function updateTrajectoryCompareDropdowns() {
  var options = recordOptions('-- Select --', appData.loads, trajectoryCompareLoadLabel);
  TRAJECTORY_COMPARE_SELECTORS.forEach(function (id) {
    var select = document.getElementById(id);
    if (select) setSelectOptions(select, options, select.value);
  });
  markComparisonChart();
}

function inputsNow() {
  return fieldTexts(COMPARISON_INPUTS.map(function (id) { return { id: id }; }));
}

// Whether the chart shown was drawn from the inputs as they are now, for the loads as they are
// stored now (an edited load is a new record).
function chartMatchesInputs() {
  var now = inputsNow();
  var sameInputs = COMPARISON_INPUTS.every(function (id) { return now[id] === chartShownFor[id]; });
  return sameInputs && lastTrajectoryData.trajectories.every(function (curve) { return findLoad(curve.load.id) === curve.load; });
}

// A chart that no longer matches its inputs stays on screen dimmed, under a line saying so.
function markComparisonChart() {
  var box = document.querySelector('.trajectory-chart-box');
  var line = document.getElementById('trajectoryChartStale');
  if (!box || !line) return;
  var stale = lastTrajectoryData !== null && chartShownFor !== null && !chartMatchesInputs();
  markStale(box, line, stale ? 'Shown for the loads and conditions named above; press Compare to update' : null);
}

// After the document changed as a whole (restore, import, Delete All Data): a chart of a load
// that is no longer stored as it was is cleared.
function refreshComparisonChart() {
  if (!lastTrajectoryData) return;
  var current = lastTrajectoryData.trajectories.every(function (curve) { return appData.loads.indexOf(curve.load) >= 0; });
  if (current) {
    markComparisonChart();
    return;
  }
  lastTrajectoryData = null;
  chartShownFor = null;
  var canvas = document.getElementById('trajectoryChart');
  canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
  replaceContent(document.getElementById('trajectoryLegend'));
  document.getElementById('trajectoryChartFor').hidden = true;
  markComparisonChart();
}

function calculateTrajectoryComparison() {
  var ids = TRAJECTORY_COMPARE_SELECTORS.map(function (id) { return document.getElementById(id).value; });
  var loads = comparisonLoads(ids, appData.loads);
  if (loads.length === 0) {
    showToast('Select at least one load with velocity and BC data', 'error');
    return;
  }
  // A load whose BCs by velocity or drag curve are refused is named, not left out unseen.
  for (var i = 0; i < loads.length; i++) {
    var model = loadDragModel(loads[i]);
    if (model.problem) {
      showToast(model.problem, 'error');
      return;
    }
  }
  var settings = ballisticsValuesOrComplain(COMPARISON_FIELDS);
  if (!settings) return;
  var place = ballisticsValuesOrComplain(CORIOLIS_FIELDS);
  if (!place) return;
  if ((place.latitude == null) !== (place.fireAzimuth == null)) {
    showToast('Coriolis needs both the latitude and the direction of fire', 'error');
    return;
  }
  var coriolis = coriolisOf(place);
  var displayUnit = document.getElementById('trajCompareUnit').value;
  var shownFor = inputsNow();
  var trajectories = loads.map(function (load, i) {
    var curve = calculateTrajectoryForLoad(load, settings.zeroRange, settings.maxRange, coriolis);
    curve.color = trajectoryColors[i];
    return curve;
  });
  drawTrajectoryChart(trajectories, settings.zeroRange, displayUnit, settings.maxRange, coriolis);
  chartShownFor = shownFor;
  markComparisonChart();
  revealIfOutOfSight(document.querySelector('.trajectory-chart-box'));
}

// The on-screen chart, sharp at the display's pixel ratio, the conditions it was flown under and
// its legend; coriolis: the place flown with, or null.
function drawTrajectoryChart(trajectories, zeroRange, displayUnit, maxRange, coriolis) {
  var canvas = document.getElementById('trajectoryChart');
  var width = Math.min(CHART_MAX_WIDTH, canvas.parentElement.clientWidth - 32);
  if (!(width > 0)) width = CHART_MAX_WIDTH; // the tab is hidden: draw at full size
  var dpr = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * dpr);
  canvas.height = Math.round(CHART_HEIGHT * dpr);
  canvas.style.width = width + 'px';
  canvas.style.height = CHART_HEIGHT + 'px';
  var ctx = canvas.getContext('2d');
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  paintTrajectoryChart(ctx, width, CHART_HEIGHT, trajectories, displayUnit, SCREEN_CHART_LOOK);

  var conditions = comparisonConditionsText(zeroRange, maxRange, displayUnit, coriolis);
  lastTrajectoryData = { trajectories: trajectories, zeroRange: zeroRange, maxRange: maxRange, displayUnit: displayUnit,
    conditions: conditions };
  var named = document.getElementById('trajectoryChartFor');
  named.textContent = conditions;
  named.hidden = false;

  replaceContent(document.getElementById('trajectoryLegend'), trajectories.map(function (trajectory) {
    return el('div', { className: 'legend-item' },
      el('span', { className: 'legend-color', style: { background: trajectory.color, boxShadow: '0 0 6px ' + trajectory.color } }),
      el('span', { className: 'legend-text', text: trajectoryLegendText(trajectory.load, trajectory.model) }));
  }));
}

Object.assign(globalThis, { updateTrajectoryCompareDropdowns, calculateTrajectoryComparison,
  drawTrajectoryChart, markComparisonChart, refreshComparisonChart });
})();
