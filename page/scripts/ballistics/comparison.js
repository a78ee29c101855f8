// Drop curves for the trajectory comparison chart: every load flown under the same fixed standard
// conditions (1.5 in sight height, 59 F, standard density, no wind, and the earth's rotation when
// the place of the shot is given), so that only the loads differ. No DOM: Node tests load it.
// Needs drag-model.js, flight.js and inputs.js (and trajectory.js to name a place).
/* exported trajectoryColors, calculateTrajectoryForLoad, comparisonLoads, trajectoryLegendText,
   chartBounds, chartValueLabel, chartUnitTitle, comparisonConditionsText */
/* global coriolisPlaceText, customDragCurve, dragModelLabel, FLIGHT_EULER, flyFlight, formatFixed, getSpeedOfSound, launchFlight, loadDragModel,
   loadHasBallistics, markFilter, newFlight, parseDecimalField, STANDARD_PRESSURE_INHG, STANDARD_TEMPERATURE_F, zeroAngle */

(function () {

var COMPARISON_TIME_STEP = 0.001;
var COMPARISON_MAX_TIME = 10;
var COMPARISON_ZERO_HALVINGS = 25;
var COMPARISON_MAX_ANGLE = 0.1;
var COMPARISON_SIGHT_HEIGHT = 1.5;
var COMPARISON_RANGE_STEP = 25;

var trajectoryColors = ['#48bb78', '#4299e1', '#ed8936', '#9f7aea', '#f56565'];

// Full flight at the zero angle: the drop every 25 yd from the muzzle to maxRange, each from the
// first state at or beyond its mark.
function comparisonFlight(f, theta, maxRange) {
  var points = [];
  var next = 0;
  launchFlight(f, theta);
  f.reportX = markFilter(next);
  flyFlight(f, function (state) {
    if (state.x / 3 < next || next > maxRange) return;
    points.push(comparisonPoint(next, state.y));
    next += COMPARISON_RANGE_STEP;
    state.reportX = markFilter(next);
    if (next > maxRange) state.done = true;
  });
  return points;
}

function comparisonPoint(range, y) {
  var dropIn = 12 * y;
  return {
    range: range,
    dropIn: dropIn,
    dropMOA: range > 0 ? dropIn / range * 100 / 1.047 : 0,
    dropMIL: range > 0 ? dropIn / range * 100 / 3.6 : 0,
  };
}

// The curve of one load every 25 yd from the muzzle to maxRange, flown with the load's own drag
// model (its BC, its BCs by velocity or its drag curve) and, given coriolis ({ latitude, azimuth }
// in degrees), the earth's rotation; the zero is taken without it, as the trajectory's is:
// { load, points, steps, model }, or undefined when the load has no usable velocity or ballistic
// coefficient or its drag model is refused (loadDragModel says why).
function calculateTrajectoryForLoad(load, zeroRange, maxRange, coriolis) {
  if (!load || !loadHasBallistics(load)) return undefined;
  var model = loadDragModel(load);
  if (model.problem) return undefined;
  var settings = {
    scheme: FLIGHT_EULER,
    timeStep: COMPARISON_TIME_STEP,
    maxTime: COMPARISON_MAX_TIME,
    velocity: parseDecimalField(load.velocity),
    bc: model.bc,
    bcType: load.bcType || 'G1',
    sightHeight: COMPARISON_SIGHT_HEIGHT,
    speedOfSound: getSpeedOfSound(STANDARD_TEMPERATURE_F),
    curve: model.curve ? customDragCurve(model.curve.points) : undefined,
    bcBands: model.bands || undefined,
  };
  var counter = { steps: 0 };
  var theta = zeroAngle(newFlight(settings), 3 * zeroRange, COMPARISON_MAX_ANGLE, COMPARISON_ZERO_HALVINGS, counter);
  var full = newFlight(Object.assign({}, settings, { maxX: (maxRange + COMPARISON_RANGE_STEP) * 3, minVx: 100,
    coriolis: coriolis || null }));
  var points = comparisonFlight(full, theta, maxRange);
  return { load: load, points: points, steps: counter.steps + full.steps, model: model };
}

// The loads picked in the selectors, in selector order: a load picked twice is drawn twice;
// unknown ids and loads without velocity or ballistic coefficient are left out.
function comparisonLoads(selectedIds, loads) {
  var taken = [];
  for (var i = 0; i < selectedIds.length; i++) {
    var id = selectedIds[i];
    if (!id) continue;
    for (var j = 0; j < loads.length; j++) {
      var load = loads[j];
      if (load.id !== id) continue;
      if (loadHasBallistics(load)) taken.push(load);
      break;
    }
  }
  return taken;
}

// The text naming a load in the legends: caliber, weight, bullet and, when known, "@ velocity fps";
// a load flown with BCs by velocity or its own drag curve names it after, in parentheses.
function trajectoryLegendText(load, model) {
  var text = load.caliber + ' ' + load.bulletWeight + 'gr ' + load.bullet;
  if (load.velocity) text += ' @ ' + load.velocity + 'fps';
  if (model && model.kind !== 'bc') text += ' (' + dragModelLabel(model) + ')';
  return text;
}

// Value bounds and range scale of a chart: least and greatest drop in the unit (both starting
// from 0) widened by 10 % of the span each way (10 units when the span is 0), and the greatest
// range. A chart whose curves stop at the muzzle (maximum range under 25 yd) gets a 25-yd scale
// so nothing divides by zero.
function chartBounds(trajectories, displayUnit) {
  var key = displayUnit === 'moa' ? 'dropMOA' : displayUnit === 'mil' ? 'dropMIL' : 'dropIn';
  var least = 0;
  var greatest = 0;
  var maxRange = 0;
  for (var i = 0; i < trajectories.length; i++) {
    var points = trajectories[i].points;
    for (var j = 0; j < points.length; j++) {
      var value = points[j][key];
      if (value < least) least = value;
      if (value > greatest) greatest = value;
      if (points[j].range > maxRange) maxRange = points[j].range;
    }
  }
  var span = greatest - least;
  var pad = span === 0 ? 10 : span * 0.1;
  return {
    key: key,
    least: least - pad,
    greatest: greatest + pad,
    maxRange: maxRange,
    rangeScale: maxRange > 0 ? maxRange : COMPARISON_RANGE_STEP,
  };
}

// A value label of the chart's vertical axis in the display unit.
function chartValueLabel(value, displayUnit) {
  if (displayUnit === 'moa') return formatFixed(value, 1);
  if (displayUnit === 'mil') return formatFixed(value, 2);
  return formatFixed(value, 0) + '"';
}

// What every curve of the chart was flown with: "Zero 100 yds, sight height 1.5 in, standard
// atmosphere (59 °F, 29.92 inHg), no wind; to 1000 yds, drop in MOA".
// The conditions of the chart; coriolis (or none) as calculateTrajectoryForLoad's.
function comparisonConditionsText(zeroRange, maxRange, displayUnit, coriolis) {
  var unit = displayUnit === 'moa' ? 'MOA' : displayUnit === 'mil' ? 'MIL' : 'inches';
  return 'Zero ' + zeroRange + ' yds, sight height ' + COMPARISON_SIGHT_HEIGHT + ' in, standard atmosphere (' +
    STANDARD_TEMPERATURE_F + ' °F, ' + STANDARD_PRESSURE_INHG + ' inHg), no wind' +
    (coriolis ? '; Coriolis at ' + coriolisPlaceText(coriolis) : '') + '; to ' + maxRange + ' yds, drop in ' + unit;
}

function chartUnitTitle(displayUnit) {
  if (displayUnit === 'moa') return 'Drop (MOA)';
  if (displayUnit === 'mil') return 'Drop (MIL)';
  return 'Drop (Inches)';
}

Object.assign(globalThis, { trajectoryColors, calculateTrajectoryForLoad, comparisonLoads,
  trajectoryLegendText, chartBounds, chartValueLabel, chartUnitTitle, comparisonConditionsText });
})();
