// The trajectory calculator's solver: the zero angle for the chosen zero range, then the full
// flight with crosswind, recorded as table rows at each range mark. No DOM: Node tests load it.
// Needs drag-model.js and flight.js.
/* exported solveTrajectory */
/* global FLIGHT_EULER, FLIGHT_HEUN, getAirDensityRatio, getSpeedOfSound, launchFlight, markFilter, newFlight,
   flyFlight, zeroAngle */

(function () {

var TRAJECTORY_TIME_STEP = 0.0005;
var TRAJECTORY_MAX_TIME = 10;
var TRAJECTORY_ZERO_HALVINGS = 30;
var TRAJECTORY_MAX_ANGLE = 0.1;
var FPS_PER_MPH = 1.467;
var ENERGY_DIVISOR = 450437;
var DEFAULT_BULLET_WEIGHT = 150;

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

// Full flight at the zero angle. A row is taken from the first state at or beyond each range
// mark (x / 3 >= mark; the flight reports a hair before the mark so that it divides only there).
function trajectoryRows(f, theta, maxRange, increment, bulletWeight) {
  var rows = [];
  var next = 0;
  launchFlight(f, theta);
  f.reportX = markFilter(next);
  flyFlight(f, function (state) {
    if (state.x / 3 < next || next > maxRange) return;
    rows.push(trajectoryRow(next, state.y, state.z, Math.sqrt(state.vx * state.vx + state.vy * state.vy), state.t, bulletWeight));
    next += increment;
    state.reportX = markFilter(next);
    if (next > maxRange) state.done = true;
  });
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
  var crossWind = settings.windSpeed * Math.sin(angle) * FPS_PER_MPH;
  var headWind = settings.windSpeed * Math.cos(angle) * FPS_PER_MPH;
  var air = {
    velocity: load.velocity,
    bc: load.bc,
    bcType: bcType,
    sightHeight: settings.sightHeight,
    speedOfSound: getSpeedOfSound(settings.temperature),
    densityRatio: getAirDensityRatio(settings.altitude, settings.temperature, settings.pressure, settings.humidity),
    timeStep: TRAJECTORY_TIME_STEP,
    maxTime: TRAJECTORY_MAX_TIME,
  };
  // The zeroing flights: Heun's method, the head wind as a small extra deceleration, no drift.
  var zeroing = newFlight(Object.assign({}, air, { scheme: FLIGHT_HEUN, headDrag: 0.001 * headWind }));
  // The full flight: explicit Euler, the crosswind pulling the bullet sideways until it drifts
  // with the wind (drift then follows the lag-time rule, crosswind x (t - x / muzzle velocity)).
  var full = newFlight(Object.assign({}, air, {
    scheme: FLIGHT_EULER,
    maxX: (settings.maxRange + settings.increment) * 3,
    minVx: 100,
    crossWind: crossWind,
  }));
  var counter = { steps: 0 };
  var theta = zeroAngle(zeroing, 3 * settings.zeroRange, TRAJECTORY_MAX_ANGLE, TRAJECTORY_ZERO_HALVINGS, counter);
  var rows = trajectoryRows(full, theta, settings.maxRange, settings.increment, load.bulletWeight || DEFAULT_BULLET_WEIGHT);
  return { bcType: bcType, zeroAngle: theta, rows: rows, steps: counter.steps + full.steps, flightSteps: full.steps };
}

Object.assign(globalThis, { solveTrajectory });
})();
