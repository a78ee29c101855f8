// Maximum point-blank range: the zero range whose trajectory stays within half the vital zone of
// the line of sight for the longest distance. Standard density, no wind; the temperature enters
// through the speed of sound only. No DOM: Node tests load it. Needs drag-model.js, flight.js.
/* exported searchMPBR, mpbrOutcome */
/* global customDragCurve, endFlight, FLIGHT_SEMI_IMPLICIT, flyFlight, formatShortest, getSpeedOfSound, launchFlight, newFlight,
   zeroAngle */

(function () {

var MPBR_TIME_STEP = 0.0005;
var MPBR_MAX_TIME = 5;
var MPBR_ZERO_HALVINGS = 25;
var MPBR_MAX_ANGLE = 0.05;
var MPBR_MIN_VELOCITY = 500;

// One candidate zero range: { zeroRange, zeroAngle, maxRise (in), nearZero, farZero, mpbr (yd) }.
// The evaluation flight runs to its end (5 s or 500 fps downrange) even after the bullet has
// left the zone; a muzzle velocity of 500 fps or less downrange never flies.
function evaluateMPBRZero(zeroing, f, zeroRange, counter) {
  var theta = zeroAngle(zeroing, 3 * zeroRange, MPBR_MAX_ANGLE, MPBR_ZERO_HALVINGS, counter);
  launchFlight(f, theta);
  if (f.vx > MPBR_MIN_VELOCITY) flyFlight(f, endFlight);
  counter.steps += f.steps;
  var maxRise = 12 * f.peakY > -f.sightHeight ? 12 * f.peakY : -f.sightHeight;
  return { zeroRange: zeroRange, zeroAngle: theta, maxRise: maxRise, nearZero: f.riseX / 3, farZero: f.fallX / 3, mpbr: f.floorX / 3 };
}

// Coarse search over zero ranges 50 to 400 yd in 5-yd steps, then 1-yd steps from 5 yd below
// the best zero to 5 yd above the best zero, the upper end following each improvement. A
// candidate counts when it never rises above half the zone and beats the best MPBR so far; ties
// keep the shorter zero.
// input: { velocity, bc, bcType, sightHeight, temperature, vitalZone, and as solveTrajectory's load
// may have them, bcBands and dragCurve }.
// Returns { best: candidate or null, steps }.
function searchMPBR(input) {
  // Standard density and no wind.
  var settings = {
    scheme: FLIGHT_SEMI_IMPLICIT,
    timeStep: MPBR_TIME_STEP,
    maxTime: MPBR_MAX_TIME,
    velocity: input.velocity,
    bc: input.bc,
    bcType: input.bcType || 'G1',
    sightHeight: input.sightHeight,
    speedOfSound: getSpeedOfSound(input.temperature),
    curve: input.dragCurve ? customDragCurve(input.dragCurve.points) : undefined,
    bcBands: input.bcBands || undefined,
  };
  var halfVital = input.vitalZone / 2;
  var zeroing = newFlight(settings);
  var evaluation = newFlight(Object.assign({}, settings, { minVx: MPBR_MIN_VELOCITY, watchSight: true, floorIn: -halfVital }));
  var counter = { steps: 0 };
  var best = null;
  var bestMPBR = 0;
  for (var zero = 50; zero <= 400; zero += 5) {
    var coarse = evaluateMPBRZero(zeroing, evaluation, zero, counter);
    if (coarse.maxRise <= halfVital && coarse.mpbr > bestMPBR) {
      best = coarse;
      bestMPBR = coarse.mpbr;
    }
  }
  if (best) {
    for (var fine = best.zeroRange - 5; fine <= best.zeroRange + 5; fine++) {
      var candidate = evaluateMPBRZero(zeroing, evaluation, fine, counter);
      if (candidate.maxRise <= halfVital && candidate.mpbr > bestMPBR) {
        best = candidate;
        bestMPBR = candidate.mpbr;
      }
    }
  }
  return { best: best, steps: counter.steps };
}

// What the MPBR box and the toast show for a search's best candidate: { ok, value, zero, near,
// far, description, toast }. An MPBR that rounds to 0 yd is no point-blank range (the bullet is
// outside the zone from the muzzle on), so it fails like a search that found nothing.
function mpbrOutcome(best, vitalZone) {
  var mpbr = best ? Math.round(best.mpbr) : 0;
  if (!(mpbr > 0)) {
    return {
      ok: false, value: '--', zero: '--', near: '--', far: '--',
      description: 'Could not calculate MPBR. Try a larger vital zone.',
      toast: 'Could not calculate MPBR',
    };
  }
  return {
    ok: true,
    value: String(mpbr),
    zero: String(best.zeroRange),
    near: String(Math.round(best.nearZero)),
    far: String(Math.round(best.farZero)),
    description: 'Aim dead center from 0-' + mpbr + ' yds. Bullet stays within ±' + formatShortest(vitalZone / 2) + '" of aim point.',
    toast: 'MPBR: ' + mpbr + ' yards with ' + best.zeroRange + ' yard zero',
  };
}

Object.assign(globalThis, { searchMPBR, mpbrOutcome });
})();
