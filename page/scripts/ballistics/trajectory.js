// The trajectory calculator's solver: the zero angle for the chosen zero range, then the full
// flight with crosswind, recorded as table rows at each range mark. No DOM: Node tests load it.
// Needs drag-tables.js and drag-model.js.
//
// Frame: x downrange (ft), y height relative to the horizontal line of sight (ft, up positive),
// z lateral (ft). The bore starts sight height below the line of sight.
/* exported solveTrajectory */
/* global dragCoefficientSearch, dragCurveFor, getAirDensityRatio, getSpeedOfSound, GRAVITY_FPS2,
   markFilter, RETARDATION_CONSTANT */

(function () {

var TRAJECTORY_TIME_STEP = 0.0005;
var TRAJECTORY_MAX_TIME = 10;
var TRAJECTORY_ZERO_HALVINGS = 30;
var TRAJECTORY_MAX_ANGLE = 0.1;
var FPS_PER_MPH = 1.467;
var ENERGY_DIVISOR = 450437;
var DEFAULT_BULLET_WEIGHT = 150;

// Height (ft) at the first step of a flight at launch angle theta that reaches or passes the zero
// range, integrated with Heun's method. The head-wind component enters here only, as a small extra
// deceleration. Returns the height; the number of integration steps is added to p.steps.
//
// Each step is computed exactly as always (the drag lookup is dragCoefficientOf written out, its
// bracket in locals), and beside it a prediction of the new velocities (see the note on
// predicted steps in drag-model.js): the next step starts from the prediction, which is taken
// only when it equals the exact result to the bit.
function zeroingFlightHeight(p, theta) {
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
  var rho = p.densityRatio;
  var rhoPerK = rho / k;
  var headDrag = 0.001 * p.headWind;
  var dt = TRAJECTORY_TIME_STEP;
  var halfDt = 0.5 * dt;
  var g = GRAVITY_FPS2;
  var limit = 3 * p.zeroRange;
  var x = 0;
  var y = -p.sightHeight / 12;
  var vx = p.velocity * Math.cos(theta);
  var vy = p.velocity * Math.sin(theta);
  var t = 0;
  var steps = 0;
  while (x < limit && t < TRAJECTORY_MAX_TIME && vy > -2000) {
    var v = Math.sqrt(vx * vx + vy * vy);
    // The prediction: both stages with drag / speed = (offset + slope x speed) x speed x rho / k.
    var f = (offset + slope * v) * v * rhoPerK;
    var fax = -f * vx - headDrag;
    var fay = -f * vy - g;
    var fpvx = vx + fax * dt;
    var fpvy = vy + fay * dt;
    var fpv = Math.sqrt(fpvx * fpvx + fpvy * fpvy);
    var fp = (offset + slope * fpv) * fpv * rhoPerK;
    var nvx = vx + (fax + (-fp * fpvx - headDrag)) * halfDt;
    var nvy = vy + (fay + (-fp * fpvy - g)) * halfDt;
    // The step itself.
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
    var d = cd * (v * v) / k * rho;
    var ax = -d * vx / v - headDrag;
    var ay = -d * vy / v - g;
    var pvx = vx + ax * dt;
    var pvy = vy + ay * dt;
    var pv = Math.sqrt(pvx * pvx + pvy * pvy);
    var pmach = pv / a;
    var pcd;
    if (lo < pmach && pmach < hi) {
      pcd = cds[i] + (pmach - lo) / widths[i] * rises[i];
    } else {
      curve.hint = i;
      pcd = dragCoefficientSearch(curve, pmach);
      i = curve.hint;
      lo = machs[i];
      hi = machs[i + 1];
      slope = rises[i] / widths[i] / a;
      offset = cds[i] - lo * (rises[i] / widths[i]);
    }
    var pd = pcd * (pv * pv) / k * rho;
    var pax = -pd * pvx / pv - headDrag;
    var pay = -pd * pvy / pv - g;
    var mx = (ax + pax) / 2;
    var my = (ay + pay) / 2;
    var evx = vx + mx * dt;
    var evy = vy + my * dt;
    if (nvx !== evx || nvy !== evy || (nvx === 0 && 1 / nvx !== 1 / evx) || (nvy === 0 && 1 / nvy !== 1 / evy)) {
      nvx = evx;
      nvy = evy;
    }
    x += vx * dt + 0.5 * mx * dt * dt;
    y += vy * dt + 0.5 * my * dt * dt;
    vx = nvx;
    vy = nvy;
    t += dt;
    steps++;
  }
  curve.hint = i;
  p.steps += steps;
  return y;
}

// Bisection on the launch angle between 0 and 0.1 rad: above the line of sight at the zero range
// means the angle is too high.
function trajectoryZeroAngle(p) {
  var low = 0;
  var high = TRAJECTORY_MAX_ANGLE;
  for (var i = 0; i < TRAJECTORY_ZERO_HALVINGS; i++) {
    var mid = (low + high) / 2;
    if (zeroingFlightHeight(p, mid) > 0) high = mid;
    else low = mid;
  }
  return (low + high) / 2;
}

// One table row from the state at a range mark. Angles are 0 at the muzzle.
function trajectoryRow(range, y, z, speed, t, bulletWeight) {
  var dropIn = 12 * y;
  var windIn = 12 * z;
  return {
    range: range,
    dropIn: dropIn,
    dropMOA: range > 0 ? dropIn / range * 100 / 1.047 : 0,
    dropMIL: range > 0 ? dropIn / range * 100 / 3.6 : 0,
    windIn: windIn,
    windMOA: range > 0 ? windIn / range * 100 / 1.047 : 0,
    windMIL: range > 0 ? windIn / range * 100 / 3.6 : 0,
    velocity: Math.round(speed),
    energy: Math.round(bulletWeight * speed * speed / ENERGY_DIVISOR),
    time: t,
  };
}

// Full flight at the zero angle (explicit Euler, crosswind drives the lateral velocity towards a
// tenth of the wind speed). A row is taken from the first state at or beyond each range mark.
// Its steps are computed and predicted as in zeroingFlightHeight. Steps are added to p.steps.
function trajectoryRows(p, theta) {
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
  var rho = p.densityRatio;
  var windPush = 0.1 * p.crossWind;
  var dt = TRAJECTORY_TIME_STEP;
  var g = GRAVITY_FPS2;
  var dtRhoPerK = dt * rho / k;
  var gdt = g * dt;
  var maxRange = p.maxRange;
  var increment = p.increment;
  var limit = (maxRange + increment) * 3;
  var rows = [];
  var next = 0;
  var nearMark = markFilter(next);
  var x = 0;
  var y = -p.sightHeight / 12;
  var z = 0;
  var vx = p.velocity * Math.cos(theta);
  var vy = p.velocity * Math.sin(theta);
  var vz = 0;
  var t = 0;
  var steps = 0;
  while (x <= limit && t < TRAJECTORY_MAX_TIME) {
    if (x >= nearMark && x / 3 >= next && next <= maxRange) {
      rows.push(trajectoryRow(next, y, z, Math.sqrt(vx * vx + vy * vy), t, p.bulletWeight));
      next += increment;
      nearMark = markFilter(next);
      if (next > maxRange) break;
    }
    var v = Math.sqrt(vx * vx + vy * vy + vz * vz);
    // The prediction: drag / speed and the lag are both (offset + slope x speed) x speed x rho / k.
    var f = (offset + slope * v) * v * dtRhoPerK;
    var nvx = vx - f * vx;
    var nvy = vy - (f * vy + gdt);
    var nvz = vz + f * (windPush - vz);
    // The step itself.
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
    var d = cd * (v * v) / k * rho;
    var lag = cd * v / k * rho;
    var ax = -d * vx / v;
    var ay = -d * vy / v - g;
    var az = -d * vz / v + windPush * lag;
    var evx = vx + ax * dt;
    var evy = vy + ay * dt;
    var evz = vz + az * dt;
    if (nvx !== evx || nvy !== evy || nvz !== evz || (nvx === 0 && 1 / nvx !== 1 / evx) ||
        (nvy === 0 && 1 / nvy !== 1 / evy) || (nvz === 0 && 1 / nvz !== 1 / evz)) {
      nvx = evx;
      nvy = evy;
      nvz = evz;
    }
    x += vx * dt;
    y += vy * dt;
    z += vz * dt;
    vx = nvx;
    vy = nvy;
    vz = nvz;
    t += dt;
    steps++;
    if (vx < 100 || vy < -2000) break;
  }
  curve.hint = i;
  p.steps += steps;
  p.flightSteps += steps;
  return rows;
}

// The whole calculation for one load under the given settings.
// load: { velocity (fps), bc, bcType, bulletWeight }; settings: { zeroRange, sightHeight,
// temperature, pressure, humidity, altitude, windSpeed, windAngle, maxRange, increment }.
// Returns { bcType, zeroAngle, rows, steps, flightSteps } (steps: all integration steps, of which
// flightSteps in the full flight and the rest in zeroing flights).
function solveTrajectory(load, settings) {
  var bcType = load.bcType || 'G1';
  var angle = settings.windAngle * Math.PI / 180;
  var p = {
    velocity: load.velocity,
    bc: load.bc,
    bcType: bcType,
    bulletWeight: load.bulletWeight || DEFAULT_BULLET_WEIGHT,
    zeroRange: settings.zeroRange,
    sightHeight: settings.sightHeight,
    maxRange: settings.maxRange,
    increment: settings.increment,
    speedOfSound: getSpeedOfSound(settings.temperature),
    densityRatio: getAirDensityRatio(settings.altitude, settings.temperature, settings.pressure, settings.humidity),
    crossWind: settings.windSpeed * Math.sin(angle) * FPS_PER_MPH,
    headWind: settings.windSpeed * Math.cos(angle) * FPS_PER_MPH,
    curve: dragCurveFor(bcType),
    steps: 0,
    flightSteps: 0,
  };
  var zeroAngle = trajectoryZeroAngle(p);
  var rows = trajectoryRows(p, zeroAngle);
  return { bcType: bcType, zeroAngle: zeroAngle, rows: rows, steps: p.steps, flightSteps: p.flightSteps };
}

Object.assign(globalThis, { solveTrajectory });
})();
