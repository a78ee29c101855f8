// Drop curves for the trajectory comparison chart: every load flown under the same fixed standard
// conditions (1.5 in sight height, 59 F, standard density, no wind), so that only the loads
// differ. No DOM: Node tests load it. Needs drag-tables.js, drag-model.js and inputs.js.
/* exported trajectoryColors, calculateTrajectoryForLoad, comparisonLoads, trajectoryLegendText,
   chartBounds, chartValueLabel, chartUnitTitle */
/* global dragCoefficientSearch, dragCurveFor, formatFixed, getSpeedOfSound, GRAVITY_FPS2,
   loadHasBallistics, markFilter, parseDecimalField, RETARDATION_CONSTANT, STANDARD_TEMPERATURE_F */

(function () {

var COMPARISON_TIME_STEP = 0.001;
var COMPARISON_MAX_TIME = 10;
var COMPARISON_ZERO_HALVINGS = 25;
var COMPARISON_MAX_ANGLE = 0.1;
var COMPARISON_SIGHT_HEIGHT = 1.5;
var COMPARISON_RANGE_STEP = 25;

var trajectoryColors = ['#48bb78', '#4299e1', '#ed8936', '#9f7aea', '#f56565'];

// Height (ft) at the first step that reaches 3 x zeroRange feet (explicit Euler). Steps are added
// to p.steps.
//
// Each step is computed exactly as always (the drag lookup is dragCoefficientOf written out, its
// bracket in locals), and beside it a prediction of the new velocities (see the note on
// predicted steps in drag-model.js): the next step starts from the prediction, which is taken
// only when it equals the exact result to the bit.
function comparisonZeroingHeight(p, theta) {
  var curve = p.curve;
  var machs = curve.machs;
  var cds = curve.cds;
  var widths = curve.widths;
  var rises = curve.rises;
  var a = p.speedOfSound;
  var i = curve.hint;
  var lo = machs[i];
  var hi = machs[i + 1];
  var slope = rises[i] / widths[i] / a;
  var offset = cds[i] - lo * (rises[i] / widths[i]);
  var k = p.bc * RETARDATION_CONSTANT;
  var dt = COMPARISON_TIME_STEP;
  var g = GRAVITY_FPS2;
  var dtPerK = dt / k;
  var gdt = g * dt;
  var limit = 3 * p.zeroRange;
  var x = 0;
  var y = -COMPARISON_SIGHT_HEIGHT / 12;
  var vx = p.velocity * Math.cos(theta);
  var vy = p.velocity * Math.sin(theta);
  var t = 0;
  var steps = 0;
  while (x < limit && t < COMPARISON_MAX_TIME && vy > -2000) {
    var v = Math.sqrt(vx * vx + vy * vy);
    var f = (offset + slope * v) * v * dtPerK;
    var nvx = vx - f * vx;
    var nvy = vy - (f * vy + gdt);
    var mach = v / a;
    var cd;
    if (lo < mach && mach < hi) {
      cd = cds[i] + (mach - lo) / widths[i] * rises[i];
    } else {
      curve.hint = i;
      cd = dragCoefficientSearch(curve, mach);
      i = curve.hint;
      lo = machs[i];
      hi = machs[i + 1];
      slope = rises[i] / widths[i] / a;
      offset = cds[i] - lo * (rises[i] / widths[i]);
    }
    var d = cd * (v * v) / k;
    var ax = -d * vx / v;
    var ay = -d * vy / v - g;
    var evx = vx + ax * dt;
    var evy = vy + ay * dt;
    if (nvx !== evx || nvy !== evy || (nvx === 0 && 1 / nvx !== 1 / evx) || (nvy === 0 && 1 / nvy !== 1 / evy)) {
      nvx = evx;
      nvy = evy;
    }
    x += vx * dt;
    y += vy * dt;
    vx = nvx;
    vy = nvy;
    t += dt;
    steps++;
  }
  curve.hint = i;
  p.steps += steps;
  return y;
}

// Full flight at the zero angle: the drop every 25 yd from the muzzle to maxRange, each from the
// first state at or beyond its mark. Its steps are computed and predicted as in
// comparisonZeroingHeight.
function comparisonFlight(p, theta, maxRange) {
  var curve = p.curve;
  var machs = curve.machs;
  var cds = curve.cds;
  var widths = curve.widths;
  var rises = curve.rises;
  var a = p.speedOfSound;
  var i = curve.hint;
  var lo = machs[i];
  var hi = machs[i + 1];
  var slope = rises[i] / widths[i] / a;
  var offset = cds[i] - lo * (rises[i] / widths[i]);
  var k = p.bc * RETARDATION_CONSTANT;
  var dt = COMPARISON_TIME_STEP;
  var g = GRAVITY_FPS2;
  var dtPerK = dt / k;
  var gdt = g * dt;
  var limit = (maxRange + COMPARISON_RANGE_STEP) * 3;
  var points = [];
  var next = 0;
  var nearMark = markFilter(next);
  var x = 0;
  var y = -COMPARISON_SIGHT_HEIGHT / 12;
  var vx = p.velocity * Math.cos(theta);
  var vy = p.velocity * Math.sin(theta);
  var t = 0;
  var steps = 0;
  while (x <= limit && t < COMPARISON_MAX_TIME) {
    if (x >= nearMark && x / 3 >= next && next <= maxRange) {
      points.push(comparisonPoint(next, y));
      next += COMPARISON_RANGE_STEP;
      nearMark = markFilter(next);
      if (next > maxRange) break;
    }
    var v = Math.sqrt(vx * vx + vy * vy);
    var f = (offset + slope * v) * v * dtPerK;
    var nvx = vx - f * vx;
    var nvy = vy - (f * vy + gdt);
    var mach = v / a;
    var cd;
    if (lo < mach && mach < hi) {
      cd = cds[i] + (mach - lo) / widths[i] * rises[i];
    } else {
      curve.hint = i;
      cd = dragCoefficientSearch(curve, mach);
      i = curve.hint;
      lo = machs[i];
      hi = machs[i + 1];
      slope = rises[i] / widths[i] / a;
      offset = cds[i] - lo * (rises[i] / widths[i]);
    }
    var d = cd * (v * v) / k;
    var ax = -d * vx / v;
    var ay = -d * vy / v - g;
    var evx = vx + ax * dt;
    var evy = vy + ay * dt;
    if (nvx !== evx || nvy !== evy || (nvx === 0 && 1 / nvx !== 1 / evx) || (nvy === 0 && 1 / nvy !== 1 / evy)) {
      nvx = evx;
      nvy = evy;
    }
    x += vx * dt;
    y += vy * dt;
    vx = nvx;
    vy = nvy;
    t += dt;
    steps++;
    if (vx < 100 || vy < -2000) break;
  }
  curve.hint = i;
  p.steps += steps;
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

// The curve of one load every 25 yd from the muzzle to maxRange: { load, points, steps }, or
// undefined when the load has no usable velocity or ballistic coefficient.
function calculateTrajectoryForLoad(load, zeroRange, maxRange) {
  if (!load || !loadHasBallistics(load)) return undefined;
  var p = {
    velocity: parseDecimalField(load.velocity),
    bc: Number(load.bc),
    bcType: load.bcType || 'G1',
    zeroRange: zeroRange,
    speedOfSound: getSpeedOfSound(STANDARD_TEMPERATURE_F),
    curve: dragCurveFor(load.bcType || 'G1'),
    steps: 0,
  };
  var low = 0;
  var high = COMPARISON_MAX_ANGLE;
  for (var i = 0; i < COMPARISON_ZERO_HALVINGS; i++) {
    var mid = (low + high) / 2;
    if (comparisonZeroingHeight(p, mid) > 0) high = mid;
    else low = mid;
  }
  var points = comparisonFlight(p, (low + high) / 2, maxRange);
  return { load: load, points: points, steps: p.steps };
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

// The text naming a load in the legends: caliber, weight, bullet and, when known, "@ velocity fps".
function trajectoryLegendText(load) {
  var text = load.caliber + ' ' + load.bulletWeight + 'gr ' + load.bullet;
  if (load.velocity) text += ' @ ' + load.velocity + 'fps';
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

function chartUnitTitle(displayUnit) {
  if (displayUnit === 'moa') return 'Drop (MOA)';
  if (displayUnit === 'mil') return 'Drop (MIL)';
  return 'Drop (Inches)';
}

Object.assign(globalThis, { trajectoryColors, calculateTrajectoryForLoad, comparisonLoads,
  trajectoryLegendText, chartBounds, chartValueLabel, chartUnitTitle });
})();
