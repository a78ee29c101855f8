// Gyroscopic stability and spin drift: Miller's stability factor of a bullet in a barrel's twist,
// corrected for muzzle velocity and air density, and Litz's spin drift from it and the time of
// flight. Also how a firearm's twist rate text and twist direction, and a load's bullet length
// and diameter, are read.
// No DOM here: Node tests load this file as it is.
/* exported SPIN_DRIFT_LEFT_OUT, TWIST_LIMITS, BULLET_LENGTH_LIMITS, BULLET_DIAMETER_LIMITS, parseTwistRate, twistDirectionOf,
   millerStability, stabilityWarning, stabilityText, litzSpinDrift, spinDriftSetup, twistText, spinDriftLine, spinDriftCondition,
   aerodynamicJump, aerodynamicJumpText */
/* global formatFixed, formatShortest */

(function () {

// How the text that says why spin drift is left out begins.
var SPIN_DRIFT_LEFT_OUT = 'Spin drift left out: ';

// What counts as a real barrel and bullet, in inches; a value outside is taken as a typing slip.
var TWIST_LIMITS = { min: 2, max: 100 };
var BULLET_LENGTH_LIMITS = { min: 0.2, max: 3 };
var BULLET_DIAMETER_LIMITS = { min: 0.1, max: 1 };

// Inches per turn from a firearm's twist rate text, or null when it is not understood.
// Understood: "1:10", "1-10", "1/10", "1 in 10", "1 turn in 10", and the bare "10"; the length may
// carry a unit (`"`, "in", "inch", "inches", or "mm", converted to inches) and be followed by a
// hand ("RH", "LH", "right", "left", "right hand", "left-handed"). Case and spaces do not matter;
// a decimal point is a point ("1:7.5"). Anything else ("1:7,5", "1:10 or 1:12", "2:20") is not a
// twist rate.
function parseTwistRate(text) {
  var match = /^(?:1\s*(?::|-|\/|in(?![a-z])|turns?\s+in(?![a-z]))\s*)?(\d+(?:\.\d*)?|\.\d+)\s*(mm|"|''|in\.?|inch(?:es)?)?\s*(?:(?:rh|lh|right|left)(?:[\s-]*hand(?:ed)?)?)?$/i
    .exec(String(text == null ? '' : text).trim());
  if (!match) return null;
  var inches = Number(match[1]);
  if (match[2] && match[2].toLowerCase() === 'mm') inches /= 25.4;
  return inches >= TWIST_LIMITS.min && inches <= TWIST_LIMITS.max ? inches : null;
}

// "left" when the firearm's twistDirection says so, or (without one) its twist rate text names a
// left hand ("1:10 LH"); "right" otherwise, the hand of nearly every rifle barrel.
function twistDirectionOf(firearm) {
  if (!firearm) return 'right';
  var stored = String(firearm.twistDirection == null ? '' : firearm.twistDirection).trim().toLowerCase();
  if (stored === 'left' || stored === 'right') return stored;
  return /(?:^|[\s\d."'])(?:lh|left)(?:[\s-]*hand(?:ed)?)?\s*$/i.test(String(firearm.twistRate || '')) ? 'left' : 'right';
}

// Miller's rule. bullet: { weight (gr), diameter (in), length (in) }; twist in inches per turn;
// air: { velocity (fps, at the muzzle), temperature (F), pressure (inHg) }.
// Sg = 30 m / (t^2 d^3 l (1 + l^2)), with t the twist and l the length in calibers, for 2800 fps
// at 59 F and 29.92 inHg; then times (v / 2800)^(1/3) for the velocity and
// (T + 460) / 519 x 29.92 / P for the air density.
// Returns { sg (corrected), standardSg, velocityFactor, densityFactor }.
function millerStability(bullet, twist, air) {
  var d = bullet.diameter;
  var t = twist / d;
  var l = bullet.length / d;
  var standardSg = 30 * bullet.weight / (t * t * d * d * d * l * (1 + l * l));
  var velocityFactor = Math.cbrt(air.velocity / 2800);
  var densityFactor = (air.temperature + 460) / 519 * (29.92 / air.pressure);
  return {
    sg: standardSg * velocityFactor * densityFactor,
    standardSg: standardSg,
    velocityFactor: velocityFactor,
    densityFactor: densityFactor,
  };
}

// The warning for a stability factor as shown (2 decimals, so that the figure and the warning
// never disagree): "unstable" below 1.0, "marginal stability" below 1.4, else null.
function stabilityWarning(sg) {
  var shown = Number(formatFixed(sg, 2));
  if (shown < 1) return 'unstable';
  if (shown < 1.4) return 'marginal stability';
  return null;
}

// "Stability (Sg): 2.40", or with its warning "Stability (Sg): 1.25, marginal stability".
function stabilityText(sg) {
  var warning = stabilityWarning(sg);
  return 'Stability (Sg): ' + formatFixed(sg, 2) + (warning ? ', ' + warning : '');
}

// Litz's approximation of the spin drift, in inches, after `time` seconds of flight:
// 1.25 x (Sg + 1.2) x t^1.83, always towards the hand of the twist.
function litzSpinDrift(sg, time) {
  return time > 0 ? 1.25 * (sg + 1.2) * Math.pow(time, 1.83) : 0;
}

// Litz's rule for the vertical kick a crosswind gives a spinning bullet as it leaves the muzzle:
// (0.01 Sg - 0.0024 L + 0.032) MOA per mph of crosswind, L the bullet's length in calibers.
// spin: { diameter, length, direction }; crossWindMph is positive from the right. A right twist
// moves the impact down in a wind from the right, up in one from the left; a left twist the other
// way. Returns MOA, up positive.
function aerodynamicJump(sg, spin, crossWindMph) {
  var calibers = spin.length / spin.diameter;
  var jump = (0.01 * sg - 0.0024 * calibers + 0.032) * crossWindMph;
  return spin.direction === 'left' ? jump : -jump;
}

// "Aerodynamic jump: 0.46 MOA down", "... up", or "Aerodynamic jump: none, no crosswind" (a wind
// along the line of fire, or none).
function aerodynamicJumpText(moa, crossWindMph) {
  if (!(Math.abs(crossWindMph) > 1e-9)) return 'Aerodynamic jump: none, no crosswind';
  var shown = formatFixed(Math.abs(moa), 2);
  var side = Number(shown) === 0 ? '' : moa > 0 ? ' up' : ' down';
  return 'Aerodynamic jump: ' + shown + ' MOA' + side;
}

// What spin drift needs from a load and its firearm: { spin: { weight, diameter, length, twist,
// direction } }, or { leftOut: the text that says why it is left out }, for instance
// "Spin drift left out: no bullet length and no twist rate".
function spinDriftSetup(load, firearm) {
  var reasons = [];
  function measure(value, what, limits) {
    var text = String(value == null ? '' : value).trim();
    var number = Number(text);
    if (text === '' || number === 0) {
      reasons.push('no ' + what);
      return null;
    }
    if (!(number >= limits.min && number <= limits.max)) {
      reasons.push(what + ' "' + text + '" out of range (' + limits.min + ' to ' + limits.max + ' in)');
      return null;
    }
    return number;
  }
  var weight = Number(load.bulletWeight);
  if (!(weight > 0 && isFinite(weight))) reasons.push('no bullet weight');
  var length = measure(load.bulletLength, 'bullet length', BULLET_LENGTH_LIMITS);
  var diameter = measure(load.bulletDiameter, 'bullet diameter', BULLET_DIAMETER_LIMITS);
  if (length !== null && diameter !== null && !(length > diameter)) {
    reasons.push('bullet length ' + formatShortest(length) + ' in not longer than its diameter ' + formatShortest(diameter) + ' in');
  }
  var twist = null;
  var twistText = firearm ? String(firearm.twistRate == null ? '' : firearm.twistRate).trim() : '';
  if (!firearm) reasons.push('no firearm for the twist rate');
  else if (twistText === '') reasons.push('no twist rate');
  else if ((twist = parseTwistRate(twistText)) === null) reasons.push('twist rate "' + twistText + '" not understood');
  if (reasons.length > 0) {
    var listed = reasons.length === 1 ? reasons[0]
      : reasons.slice(0, -1).join(', ') + ' and ' + reasons[reasons.length - 1];
    return { leftOut: SPIN_DRIFT_LEFT_OUT + listed };
  }
  return { spin: { weight: weight, diameter: diameter, length: length, twist: twist, direction: twistDirectionOf(firearm) } };
}

// "1:10 right twist", "1:7.99 left twist" for a spin setup { twist (in per turn), direction }.
function twistText(spin) {
  return '1:' + formatShortest(Number(formatFixed(spin.twist, 2))) + ' ' + spin.direction + ' twist';
}

// The line under a trajectory that says what its spin drift was computed for: "Spin drift for a
// 1:10 right twist. Stability (Sg): 2.40", or why it is left out. spin: the solver load's spin
// setup or null; stability and note: solveTrajectory's stability and spinDriftNote.
function spinDriftLine(spin, stability, note) {
  return spin && stability ? 'Spin drift for a ' + twistText(spin) + '. ' + stability.text : note || null;
}

// What a card says of spin drift: "included, 1:10 right twist, Sg 2.40" (with the stability
// warning when there is one), or "left out: no bullet length".
function spinDriftCondition(spin, stability, note) {
  if (spin && stability) {
    return 'included, ' + twistText(spin) + ', Sg ' + formatFixed(stability.sg, 2) + (stability.warning ? ', ' + stability.warning : '');
  }
  return 'left out: ' + String(note || '').replace(SPIN_DRIFT_LEFT_OUT, '');
}

Object.assign(globalThis, { SPIN_DRIFT_LEFT_OUT, TWIST_LIMITS, BULLET_LENGTH_LIMITS, BULLET_DIAMETER_LIMITS,
  parseTwistRate, twistDirectionOf, millerStability, stabilityWarning, stabilityText, litzSpinDrift,
  spinDriftSetup, twistText, spinDriftLine, spinDriftCondition, aerodynamicJump, aerodynamicJumpText });
})();
