// The trajectory comparison: five load selectors, the chart canvas and its legend.
/* exported lastTrajectoryData, updateTrajectoryCompareDropdowns, calculateTrajectoryComparison,
   drawTrajectoryChart */
/* global appData, ballisticsValuesOrComplain, calculateTrajectoryForLoad, COMPARISON_FIELDS, comparisonLoads, el,
   fillSelect, paintTrajectoryChart, replaceContent, revealIfOutOfSight, SCREEN_CHART_LOOK, showToast, trajectoryColors,
   trajectoryCompareLoadLabel, trajectoryLegendText */

// The last chart drawn, kept for printing: { trajectories, zeroRange, displayUnit }, or null.
var lastTrajectoryData = null;

(function () {

var TRAJECTORY_COMPARE_SELECTORS = ['trajCompare1', 'trajCompare2', 'trajCompare3', 'trajCompare4', 'trajCompare5'];
var CHART_HEIGHT = 400;
var CHART_MAX_WIDTH = 900;

function updateTrajectoryCompareDropdowns() {
  var options = [['-- Select --', '']];
  appData.loads.forEach(function (load) { options.push([trajectoryCompareLoadLabel(load), load.id]); });
  TRAJECTORY_COMPARE_SELECTORS.forEach(function (id) {
    var select = document.getElementById(id);
    if (select) fillSelect(select, options);
  });
}

function calculateTrajectoryComparison() {
  var ids = TRAJECTORY_COMPARE_SELECTORS.map(function (id) { return document.getElementById(id).value; });
  var loads = comparisonLoads(ids, appData.loads);
  if (loads.length === 0) {
    showToast('Select at least one load with velocity and BC data', 'error');
    return;
  }
  var settings = ballisticsValuesOrComplain(COMPARISON_FIELDS);
  if (!settings) return;
  var displayUnit = document.getElementById('trajCompareUnit').value;
  var trajectories = loads.map(function (load, i) {
    var curve = calculateTrajectoryForLoad(load, settings.zeroRange, settings.maxRange);
    curve.color = trajectoryColors[i];
    return curve;
  });
  drawTrajectoryChart(trajectories, settings.zeroRange, displayUnit);
  revealIfOutOfSight(document.querySelector('.trajectory-chart-box'));
}

// The on-screen chart, sharp at the display's pixel ratio, and its legend.
function drawTrajectoryChart(trajectories, zeroRange, displayUnit) {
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

  lastTrajectoryData = { trajectories: trajectories, zeroRange: zeroRange, displayUnit: displayUnit };

  replaceContent(document.getElementById('trajectoryLegend'), trajectories.map(function (trajectory) {
    return el('div', { className: 'legend-item' },
      el('span', { className: 'legend-color', style: { background: trajectory.color, boxShadow: '0 0 6px ' + trajectory.color } }),
      el('span', { className: 'legend-text', text: trajectoryLegendText(trajectory.load) }));
  }));
}

Object.assign(globalThis, { updateTrajectoryCompareDropdowns, calculateTrajectoryComparison,
  drawTrajectoryChart });
})();
