// Angles at a range, as sights and reticles read them: the inches that one minute of angle and
// one milliradian span at 100 yards, and the conversions every figure in MOA or mil uses. No DOM:
// Node tests load this file as it is.
/* exported INCHES_PER_MOA, INCHES_PER_MIL, minutesOfAngle, milliradians, inchesOfMinutes */

(function () {

// One minute of angle spans 1.047 in at 100 yd, one milliradian 3.6 in.
var INCHES_PER_MOA = 1.047;
var INCHES_PER_MIL = 3.6;

// Inches at a range as angles; 0 at the muzzle.
function minutesOfAngle(inches, range) {
  return range > 0 ? inches / range * 100 / INCHES_PER_MOA : 0;
}

function milliradians(inches, range) {
  return range > 0 ? inches / range * 100 / INCHES_PER_MIL : 0;
}

// An angle from the muzzle in inches at a range.
function inchesOfMinutes(moa, range) {
  return moa * INCHES_PER_MOA * range / 100;
}

Object.assign(globalThis, { INCHES_PER_MOA, INCHES_PER_MIL, minutesOfAngle, milliradians, inchesOfMinutes });
})();
