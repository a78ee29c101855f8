// Maximum point-blank range: the zero range whose trajectory stays within half the vital zone of
// the line of sight for the longest distance. Standard density, no wind; the temperature enters
// through the speed of sound only. No DOM: Node tests load it. Needs drag-tables.js, drag-model.js.
/* exported searchMPBR */
/* global dragCoefficientSearch, dragCurveFor, getSpeedOfSound, GRAVITY_FPS2, RETARDATION_CONSTANT */

(function () {

var MPBR_TIME_STEP = 0.0005;
var MPBR_MAX_TIME = 5;
var MPBR_ZERO_HALVINGS = 25;
var MPBR_MAX_ANGLE = 0.05;
var MPBR_MIN_VELOCITY = 500;

// Height (ft) when a flight at angle theta first reaches 3 x zeroRange feet (or its time runs
// out). Semi-implicit Euler: velocities first, then positions with the new velocities. Steps are
// added to p.steps.
//
// Each step is computed exactly as always (the drag lookup is dragCoefficientOf written out, its
// bracket in locals), and beside it a prediction of the new velocities (see the note on
// predicted steps in drag-model.js): the next step starts from the prediction, which is taken
// only when it equals the exact result to the bit.
function mpbrZeroingHeight(p, zeroRange, theta) {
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
  var dt = MPBR_TIME_STEP;
  var g = GRAVITY_FPS2;
  var dtPerK = dt / k;
  var gdt = g * dt;
  var limit = 3 * zeroRange;
  var x = 0;
  var y = -p.sightHeight / 12;
  var vx = p.velocity * Math.cos(theta);
  var vy = p.velocity * Math.sin(theta);
  var t = 0;
  var steps = 0;
  while (x < limit && t < MPBR_MAX_TIME) {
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
    var evx = vx - d * vx / v * dt;
    var evy = vy - (d * vy / v + g) * dt;
    if (nvx !== evx || nvy !== evy || (nvx === 0 && 1 / nvx !== 1 / evx) || (nvy === 0 && 1 / nvy !== 1 / evy)) {
      nvx = evx;
      nvy = evy;
    }
    vx = nvx;
    vy = nvy;
    x += vx * dt;
    y += vy * dt;
    t += dt;
    steps++;
  }
  curve.hint = i;
  p.steps += steps;
  return y;
}

function mpbrZeroAngle(p, zeroRange) {
  var low = 0;
  var high = MPBR_MAX_ANGLE;
  for (var i = 0; i < MPBR_ZERO_HALVINGS; i++) {
    var mid = (low + high) / 2;
    if (mpbrZeroingHeight(p, zeroRange, mid) > 0) high = mid;
    else low = mid;
  }
  return (low + high) / 2;
}

// One candidate zero range: { zeroRange, zeroAngle, maxRise (in), nearZero, farZero, mpbr (yd) }.
// The flight runs to its end (5 s or 500 fps downrange) even after the bullet leaves the zone.
// Its steps are computed and predicted as in mpbrZeroingHeight.
function evaluateMPBRZero(p, zeroRange) {
  var theta = mpbrZeroAngle(p, zeroRange);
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
  var dt = MPBR_TIME_STEP;
  var g = GRAVITY_FPS2;
  var dtPerK = dt / k;
  var gdt = g * dt;
  var half = p.halfVital;
  var x = 0;
  var y = -p.sightHeight / 12;
  var vx = p.velocity * Math.cos(theta);
  var vy = p.velocity * Math.sin(theta);
  var t = 0;
  var steps = 0;
  var maxRise = -p.sightHeight;
  var nearZero = 0;
  var nearFound = false;
  var farZero = 0;
  var mpbr = 0;
  var previous = y;
  while (t < MPBR_MAX_TIME && vx > MPBR_MIN_VELOCITY) {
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
    var evx = vx - d * vx / v * dt;
    var evy = vy - (d * vy / v + g) * dt;
    if (nvx !== evx || nvy !== evy || (nvx === 0 && 1 / nvx !== 1 / evx) || (nvy === 0 && 1 / nvy !== 1 / evy)) {
      nvx = evx;
      nvy = evy;
    }
    vx = nvx;
    vy = nvy;
    x += vx * dt;
    y += vy * dt;
    t += dt;
    steps++;
    // Ranges (x / 3 yd) are taken only at the crossings, not at every step.
    var height = 12 * y;
    if (height > maxRise) maxRise = height;
    if (!nearFound && previous < 0 && height >= 0) {
      nearZero = x / 3;
      nearFound = true;
    }
    if (nearFound && previous > 0 && height <= 0) farZero = x / 3;
    if (height < -half && mpbr === 0) mpbr = x / 3;
    previous = y;
  }
  curve.hint = i;
  p.steps += steps;
  return { zeroRange: zeroRange, zeroAngle: theta, maxRise: maxRise, nearZero: nearZero, farZero: farZero, mpbr: mpbr };
}

// Coarse search over zero ranges 50 to 400 yd in 5-yd steps, then 1-yd steps from 5 yd below
// the best zero to 5 yd above the best zero, the upper end following each improvement. A
// candidate counts when it never rises above half the zone and beats the best MPBR so far; ties
// keep the shorter zero.
// input: { velocity, bc, bcType, sightHeight, temperature, vitalZone }.
// Returns { best: candidate or null, steps }.
function searchMPBR(input) {
  var p = {
    velocity: input.velocity,
    bc: input.bc,
    bcType: input.bcType || 'G1',
    sightHeight: input.sightHeight,
    halfVital: input.vitalZone / 2,
    speedOfSound: getSpeedOfSound(input.temperature),
    curve: dragCurveFor(input.bcType || 'G1'),
    steps: 0,
  };
  var best = null;
  var bestMPBR = 0;
  for (var zero = 50; zero <= 400; zero += 5) {
    var coarse = evaluateMPBRZero(p, zero);
    if (coarse.maxRise <= p.halfVital && coarse.mpbr > bestMPBR) {
      best = coarse;
      bestMPBR = coarse.mpbr;
    }
  }
  if (best) {
    for (var fine = best.zeroRange - 5; fine <= best.zeroRange + 5; fine++) {
      var candidate = evaluateMPBRZero(p, fine);
      if (candidate.maxRise <= p.halfVital && candidate.mpbr > bestMPBR) {
        best = candidate;
        bestMPBR = candidate.mpbr;
      }
    }
  }
  return { best: best, steps: p.steps };
}

Object.assign(globalThis, { searchMPBR });
})();
