// The trajectory calculator's solver: the zero angle for the chosen zero range, then the full
// flight with crosswind, recorded as table rows at each range mark, with the spin drift when the
// bullet and the twist are known. No DOM: Node tests load it.
// Needs drag-model.js, flight.js and stability.js.
//
// Lateral values (wind drift, spin drift) are positive to the left, looking downrange: the wind
// angle is read on the shooter's clock, so a 90-degree wind blows from the right (3 o'clock) and
// pushes the bullet left, and a right-hand twist's spin drift, to the right, is negative.
/* exported solveTrajectory, trajectoryHeightAt */
/* global FLIGHT_EULER, FLIGHT_HEUN, getAirDensityRatio, getSpeedOfSound, launchFlight, markFilter, newFlight,
   flyFlight, zeroAngle, litzSpinDrift, millerStability, stabilityText, stabilityWarning */

(function () {

var TRAJECTORY_TIME_STEP = 0.0005;
var TRAJECTORY_MAX_TIME = 10;
var TRAJECTORY_ZERO_HALVINGS = 30;
var TRAJECTORY_MAX_ANGLE = 0.1;
var FPS_PER_MPH = 1.467;
var ENERGY_DIVISOR = 450437;
var DEFAULT_BULLET_WEIGHT = 150;

// Inches at a range as angles; 0 at the muzzle.
function minutesOfAngle(inches, range) {
  return range > 0 ? inches / range * 100 / 1.047 : 0;
}

function milliradians(inches, range) {
  return range > 0 ? inches / range * 100 / 3.6 : 0;
}

// One table row from the state at a range mark.
function trajectoryRow(range, y, z, speed, t, bulletWeight) {
  var dropIn = 12 * y;
  var windIn = 12 * z;
  return {
    range: range,
    dropIn: dropIn,
    dropMOA: minutesOfAngle(dropIn, range),
    dropMIL: milliradians(dropIn, range),
    windIn: windIn,
    windMOA: minutesOfAngle(windIn, range),
    windMIL: milliradians(windIn, range),
    velocity: Math.round(speed),
    energy: Math.round(bulletWeight * speed * speed / ENERGY_DIVISOR),
    time: t,
  };
}

// The row's spin drift (inches, positive to the left) from its time of flight, and the total
// windage, wind and spin drift together.
function addSpinDrift(row, sg, direction) {
  var drift = litzSpinDrift(sg, row.time);
  var spinIn = drift === 0 || direction === 'left' ? drift : -drift;
  var totalIn = row.windIn + spinIn;
  row.spinDriftIn = spinIn;
  row.spinDriftMOA = minutesOfAngle(spinIn, row.range);
  row.spinDriftMIL = milliradians(spinIn, row.range);
  row.totalWindIn = totalIn;
  row.totalWindMOA = minutesOfAngle(totalIn, row.range);
  row.totalWindMIL = milliradians(totalIn, row.range);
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

// The two flights of a calculation for one load under the given settings, and the zero angle:
// { bcType, full (ready to launch at theta), theta, counter (steps of the zeroing flights) }.
// maxX is where the full flight stops at the latest (ft).
function zeroedFlight(load, settings, maxX) {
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
    maxX: maxX,
    minVx: 100,
    crossWind: crossWind,
  }));
  var counter = { steps: 0 };
  var theta = zeroAngle(zeroing, 3 * settings.zeroRange, TRAJECTORY_MAX_ANGLE, TRAJECTORY_ZERO_HALVINGS, counter);
  return { bcType: bcType, full: full, theta: theta, counter: counter };
}

// The whole calculation for one load under the given settings.
// load: { velocity (fps), bc, bcType, bulletWeight, and for spin drift either spin: { weight,
// diameter, length, twist, direction } or spinLeftOut: why it is left out };
// settings: { zeroRange, sightHeight, temperature, pressure, humidity, altitude, windSpeed,
// windAngle, maxRange, increment }.
// Returns { bcType, zeroAngle, rows, steps, flightSteps, stability, spinDriftNote } (steps: all
// integration steps, of which flightSteps in the full flight and the rest in zeroing flights).
// With load.spin, stability is { sg, warning, text } for the muzzle velocity and the air, and
// each row also holds spinDriftIn/MOA/MIL and totalWindIn/MOA/MIL; without it stability is null
// and spinDriftNote is load.spinLeftOut (or null).
function solveTrajectory(load, settings) {
  var flight = zeroedFlight(load, settings, (settings.maxRange + settings.increment) * 3);
  var full = flight.full;
  var rows = trajectoryRows(full, flight.theta, settings.maxRange, settings.increment, load.bulletWeight || DEFAULT_BULLET_WEIGHT);
  var stability = null;
  if (load.spin) {
    var sg = millerStability(load.spin, load.spin.twist,
      { velocity: load.velocity, temperature: settings.temperature, pressure: settings.pressure }).sg;
    stability = { sg: sg, warning: stabilityWarning(sg), text: stabilityText(sg) };
    for (var i = 0; i < rows.length; i++) addSpinDrift(rows[i], sg, load.spin.direction);
  }
  return {
    bcType: flight.bcType, zeroAngle: flight.theta, rows: rows, steps: flight.counter.steps + full.steps,
    flightSteps: full.steps, stability: stability, spinDriftNote: load.spin ? null : load.spinLeftOut || null,
  };
}

// The bullet's height (in, negative below the line of sight) exactly at `range` yards, on the
// full flight of solveTrajectory for the same load and settings: the first step at or beyond the
// range, taken back along its own slope to the range, so that the height changes smoothly with
// the muzzle velocity (a table row moves by up to a step's rise). Returns { heightIn, steps },
// with heightIn null when the flight ends before the range.
function trajectoryHeightAt(load, settings, range) {
  var flight = zeroedFlight(load, settings, 3 * (range + 10));
  var full = flight.full;
  var heightIn = null;
  launchFlight(full, flight.theta);
  full.reportX = markFilter(range);
  flyFlight(full, function (state) {
    if (state.x / 3 < range) return;
    heightIn = 12 * (state.y - (state.x - 3 * range) * state.vy / state.vx);
    state.done = true;
  });
  return { heightIn: heightIn, steps: flight.counter.steps + full.steps };
}

Object.assign(globalThis, { solveTrajectory, trajectoryHeightAt });
})();
