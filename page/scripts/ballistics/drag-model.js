// Drag model and atmosphere shared by every trajectory solver: drag coefficient by Mach number,
// speed of sound, air density ratio and the drag deceleration. No DOM: Node tests load this file.
// Needs drag-tables.js.
/* exported RETARDATION_CONSTANT, GRAVITY_FPS2, STANDARD_TEMPERATURE_F, STANDARD_PRESSURE_INHG, G1_DRAG_CURVE, G7_DRAG_CURVE,
   dragCurveFor, dragCoefficientSearch, getDragCoefficient, getSpeedOfSound, getAirDensityRatio,
   getRetardation, markFilter, dragCoefficientOf, customDragCurve */
/* global G1_DRAG_TABLE, G7_DRAG_TABLE */

(function () {

// Reference constant of the drag formula: 2 x 0.03108 slug / (0.00238 slug/ft^3 x 0.00545 ft^2)
// for the 1 lb, 1 in standard projectile, rounded to 4790.
var RETARDATION_CONSTANT = 4790;
var GRAVITY_FPS2 = 32.174;
var STANDARD_TEMPERATURE_F = 59;
var STANDARD_PRESSURE_INHG = 29.92;

// A drag table unpacked into flat arrays for the flight loop: Mach numbers, drag coefficients,
// and each interval's width and rise (the very differences the interpolation formula takes).
// `hint` is the interval of the previous lookup: consecutive integration steps change the Mach
// number very little, so it is nearly always the answer again. `slopes` and `offsets` give each
// interval's line as cd = offset + slope x mach, for predicted steps (below).
function makeDragCurve(table) {
  var n = table.length;
  var machs = new Float64Array(n);
  var cds = new Float64Array(n);
  var widths = new Float64Array(n - 1);
  var rises = new Float64Array(n - 1);
  var slopes = new Float64Array(n - 1);
  var offsets = new Float64Array(n - 1);
  for (var i = 0; i < n; i++) {
    machs[i] = table[i].mach;
    cds[i] = table[i].cd;
  }
  for (var j = 0; j < n - 1; j++) {
    widths[j] = machs[j + 1] - machs[j];
    rises[j] = cds[j + 1] - cds[j];
    slopes[j] = rises[j] / widths[j];
    offsets[j] = cds[j] - machs[j] * slopes[j];
  }
  return { machs: machs, cds: cds, widths: widths, rises: rises, slopes: slopes, offsets: offsets, last: n - 1, hint: 0 };
}

// A note on predicted steps. Every step of a flight waits for the one before: the new velocity
// needs the drag, the drag needs the Mach number, and on that path lie four divisions (speed by
// speed of sound, the interval's width, k, and the speed again), which take the processor far
// longer than products. So the flight loop computes each step twice: exactly as the formulas
// read (same operands, same order, same rounding), and as a prediction of the new velocities
// from the same formulas with products in place of the quotients (cd as offset + slope x Mach in
// the interval of the last lookup). The next step starts from the predicted velocities while the
// exact ones are still being computed; a prediction that differs from them by a single bit (a
// zero's sign included) is replaced by them, so every velocity kept is the exact one. The
// comparison is a branch the processor guesses right (the prediction agrees to the bit in 95 to
// 99 % of steps; most of the others enter a new interval), and that lets consecutive steps
// overlap.

var G1_DRAG_CURVE = makeDragCurve(G1_DRAG_TABLE);
var G7_DRAG_CURVE = makeDragCurve(G7_DRAG_TABLE);

// A bullet's own drag curve, [[mach, cd], ...] in rising Mach (checked by the caller), made the
// same way: a flight looks its drag up in it exactly as in the standard tables. Each call makes a
// curve of its own, with its own remembered interval.
function customDragCurve(points) {
  return makeDragCurve(points.map(function (point) { return { mach: point[0], cd: point[1] }; }));
}

// Exactly "G7" selects the G7 function; anything else, lower-case "g7" and empty included, G1.
function dragCurveFor(bcType) {
  return bcType === 'G7' ? G7_DRAG_CURVE : G1_DRAG_CURVE;
}

// Linear interpolation in the first pair of neighbours i, i+1 with mach(i) <= mach <= mach(i+1):
// cd(i) + f x (cd(i+1) - cd(i)), f = (mach - mach(i)) / (mach(i+1) - mach(i)). Above the first
// entry that pair is the one with mach(i) < mach <= mach(i+1). The remembered interval is tried
// first (strictly inside it: a Mach number on an entry takes the careful way), then its
// neighbours, then a binary search; each finds the pair a scan from the start would find, so the
// result is the same to the last bit.
function dragCoefficientOf(curve, mach) {
  var machs = curve.machs;
  var i = curve.hint;
  if (machs[i] < mach && mach < machs[i + 1]) {
    return curve.cds[i] + (mach - machs[i]) / curve.widths[i] * curve.rises[i];
  }
  return dragCoefficientSearch(curve, mach);
}

function dragCoefficientSearch(curve, mach) {
  var machs = curve.machs;
  var last = curve.last;
  if (mach <= machs[0]) return curve.cds[0];
  if (mach >= machs[last]) return curve.cds[last];
  if (mach !== mach) return curve.cds[0]; // not a number: no pair brackets it
  var i = curve.hint;
  if (i + 1 < last && machs[i + 1] < mach && mach <= machs[i + 2]) {
    i = i + 1;
  } else if (i > 0 && machs[i - 1] < mach && mach <= machs[i]) {
    i = i - 1;
  } else if (!(machs[i] < mach && mach <= machs[i + 1])) {
    // Smallest i with mach <= machs[i + 1]; machs[0] < mach < machs[last] holds here.
    var lo = 0;
    var hi = last - 1;
    while (lo < hi) {
      var mid = (lo + hi) >> 1;
      if (mach <= machs[mid + 1]) hi = mid;
      else lo = mid + 1;
    }
    i = lo;
  }
  curve.hint = i;
  return curve.cds[i] + (mach - machs[i]) / curve.widths[i] * curve.rises[i];
}

function getDragCoefficient(mach, bcType) {
  return dragCoefficientOf(dragCurveFor(bcType), mach);
}

// Speed of sound in fps at an air temperature in degrees Fahrenheit.
function getSpeedOfSound(tempF) {
  var tempC = (tempF - 32) * 5 / 9;
  var kelvin = tempC + 273.15;
  var metresPerSecond = 20.05 * Math.sqrt(kelvin);
  return metresPerSecond * 3.28084;
}

// Air density relative to the standard atmosphere (59 F, 29.92 inHg, dry). The pressure is the
// station pressure read at the firing point, which already reflects the altitude, so the
// altitude argument is accepted and has no effect.
function getAirDensityRatio(altitude, tempF, pressureInHg, humidity) {
  var rankine = tempF + 459.67;
  var pressure = pressureInHg;
  var saturation = 0.0004231 * Math.pow(10, 7.5 * (tempF - 32) / (237.7 + (tempF - 32) / 1.8));
  var vapour = (humidity / 100) * saturation;
  var dryPressure = pressure - 0.3783 * vapour;
  return (dryPressure / STANDARD_PRESSURE_INHG) * (518.67 / rankine);
}

// Drag deceleration in ft/s^2, acting against the velocity. The solvers use this same formula,
// in this same order of operations, at every integration step.
function getRetardation(velocity, bc, bcType, speedOfSound, densityRatio) {
  var cd = getDragCoefficient(velocity / speedOfSound, bcType);
  return cd * (velocity * velocity) / (bc * RETARDATION_CONSTANT) * densityRatio;
}

// A distance in feet just short of the range mark `yards`: every x with x / 3 >= yards is at
// least this far, so a flight compares x with it and divides only near the mark.
function markFilter(yards) {
  return yards * 3 * (1 - 1e-9);
}

Object.assign(globalThis, { RETARDATION_CONSTANT, GRAVITY_FPS2, STANDARD_TEMPERATURE_F, STANDARD_PRESSURE_INHG, G1_DRAG_CURVE,
  G7_DRAG_CURVE, dragCurveFor, dragCoefficientSearch, getDragCoefficient, getSpeedOfSound,
  getAirDensityRatio, getRetardation, markFilter, dragCoefficientOf, customDragCurve });
})();
