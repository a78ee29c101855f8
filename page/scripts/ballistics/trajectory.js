// The trajectory calculator's solver: the zero angle for the chosen zero range, then the full
// flight with crosswind (and the earth's rotation, when the place is given), recorded as table
// rows at each range mark, with the spin drift when the bullet and the twist are known and the
// aerodynamic jump when asked for. No DOM: Node tests load it.
// Needs drag-model.js, flight.js and stability.js.
//
// Lateral values (wind drift, spin drift, Coriolis) are positive to the left, looking downrange:
// the wind angle is read on the shooter's clock, so a 90-degree wind blows from the right
// (3 o'clock) and pushes the bullet left, and a right-hand twist's spin drift, to the right, is
// negative.
/* exported solveTrajectory, trajectoryHeightAt, coriolisOf, coriolisPlaceText, minutesOfAngle, milliradians, inchesOfMinutes */
/* global FLIGHT_EULER, FLIGHT_HEUN, aerodynamicJump, aerodynamicJumpText, customDragCurve, formatShortest, getAirDensityRatio,
   getSpeedOfSound, launchFlight, markFilter, newFlight, flyFlight, zeroAngle, litzSpinDrift, millerStability, SPIN_DRIFT_LEFT_OUT,
   stabilityText, stabilityWarning */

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

// An angle from the muzzle in inches at a range: MOA x 1.047 x yards / 100.
function inchesOfMinutes(moa, range) {
  return moa * 1.047 * range / 100;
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

// The place of the shot for the Coriolis acceleration, { latitude, azimuth } in degrees, when the
// settings give both the latitude and the direction of fire, else null.
function coriolisOf(settings) {
  var latitude = settings.latitude;
  var azimuth = settings.fireAzimuth;
  return typeof latitude === 'number' && isFinite(latitude) && typeof azimuth === 'number' && isFinite(azimuth)
    ? { latitude: latitude, azimuth: azimuth } : null;
}

// "45° N, firing 90°", "33.9° S, firing 270°", "0°, firing 0°".
function coriolisPlaceText(place) {
  var latitude = place.latitude;
  var side = latitude > 0 ? ' N' : latitude < 0 ? ' S' : '';
  return formatShortest(Math.abs(latitude)) + '°' + side + ', firing ' + formatShortest(place.azimuth) + '°';
}

// The crosswind in mph, positive from the right (wind angles between 0 and 180 degrees).
function crossWindMph(settings) {
  return settings.windSpeed * Math.sin(settings.windAngle * Math.PI / 180);
}

// The two flights of a calculation for one load under the given settings, and the zero angle:
// { bcType, full (ready to launch at theta), theta, counter (steps of the zeroing flights) }.
// maxX is where the full flight stops at the latest (ft). The zero is the rifle's, taken in calm
// air: the zeroing flights feel neither the crosswind nor the earth's rotation.
function zeroedFlight(load, settings, maxX) {
  var bcType = load.bcType || 'G1';
  var angle = settings.windAngle * Math.PI / 180;
  var crossWind = settings.windSpeed * Math.sin(angle) * FPS_PER_MPH;
  var headWind = settings.windSpeed * Math.cos(angle) * FPS_PER_MPH;
  var air = {
    velocity: load.velocity,
    bc: load.bc,
    bcType: bcType,
    curve: load.dragCurve ? customDragCurve(load.dragCurve.points) : undefined,
    bcBands: load.bcBands || undefined,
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
    coriolis: coriolisOf(settings),
  }));
  var counter = { steps: 0 };
  var theta = zeroAngle(zeroing, 3 * settings.zeroRange, TRAJECTORY_MAX_ANGLE, TRAJECTORY_ZERO_HALVINGS, counter);
  return { bcType: bcType, full: full, theta: theta, counter: counter };
}

// The stability factor of a load with a spin setup, at its muzzle velocity in the settings' air.
function stabilityOf(load, settings) {
  return millerStability(load.spin, load.spin.twist,
    { velocity: load.velocity, temperature: settings.temperature, pressure: settings.pressure }).sg;
}

// The aerodynamic jump asked for by settings.aerodynamicJump: { moa (up positive), text }, or
// { moa: null, text: why it is left out }, or null when it is not asked for.
function jumpOf(load, settings, sg) {
  if (settings.aerodynamicJump !== true) return null;
  if (!load.spin) {
    return { moa: null, text: 'Aerodynamic jump left out: ' + String(load.spinLeftOut || '').replace(SPIN_DRIFT_LEFT_OUT, '') };
  }
  var crossWind = crossWindMph(settings);
  var moa = aerodynamicJump(sg, load.spin, crossWind);
  return { moa: moa, text: aerodynamicJumpText(moa, crossWind) };
}

// The row's height moved by the jump, an angle from the muzzle.
function addJump(row, moa) {
  row.dropIn += inchesOfMinutes(moa, row.range);
  row.dropMOA = minutesOfAngle(row.dropIn, row.range);
  row.dropMIL = milliradians(row.dropIn, row.range);
}

// The whole calculation for one load under the given settings.
// load: { velocity (fps), bc, bcType, bulletWeight, bcBands ([{ velocity, bc }], fastest first;
// bc then holds below the slowest), dragCurve ({ name, points }: replaces the bcType's table, with
// bc the sectional density), and for spin drift either spin: { weight, diameter, length, twist,
// direction } or spinLeftOut: why it is left out };
// settings: { zeroRange, sightHeight, temperature, pressure, humidity, altitude, windSpeed,
// windAngle, maxRange, increment, latitude and fireAzimuth (degrees, both or neither: the earth's
// rotation), aerodynamicJump (true: the jump of the crosswind is added to the drop) }.
// Returns { bcType, zeroAngle, rows, steps, flightSteps, stability, spinDriftNote, coriolis, jump }
// (steps: all integration steps, of which flightSteps in the full flight and the rest in zeroing
// flights; coriolis: the place flown with, or null; jump: jumpOf's result).
// With load.spin, stability is { sg, warning, text } for the muzzle velocity and the air, and
// each row also holds spinDriftIn/MOA/MIL and totalWindIn/MOA/MIL; without it stability is null
// and spinDriftNote is load.spinLeftOut (or null).
function solveTrajectory(load, settings) {
  var flight = zeroedFlight(load, settings, (settings.maxRange + settings.increment) * 3);
  var full = flight.full;
  var rows = trajectoryRows(full, flight.theta, settings.maxRange, settings.increment, load.bulletWeight || DEFAULT_BULLET_WEIGHT);
  var stability = null;
  var i;
  if (load.spin) {
    var sg = stabilityOf(load, settings);
    stability = { sg: sg, warning: stabilityWarning(sg), text: stabilityText(sg) };
    for (i = 0; i < rows.length; i++) addSpinDrift(rows[i], sg, load.spin.direction);
  }
  var jump = jumpOf(load, settings, stability && stability.sg);
  if (jump && jump.moa !== null) for (i = 0; i < rows.length; i++) addJump(rows[i], jump.moa);
  return {
    bcType: flight.bcType, zeroAngle: flight.theta, rows: rows, steps: flight.counter.steps + full.steps,
    flightSteps: full.steps, stability: stability, spinDriftNote: load.spin ? null : load.spinLeftOut || null,
    coriolis: coriolisOf(settings), jump: jump,
  };
}

// The bullet's height (in, negative below the line of sight) exactly at `range` yards, on the
// full flight of solveTrajectory for the same load and settings (its jump included): the first
// step at or beyond the range, taken back along its own slope to the range, so that the height
// changes smoothly with the muzzle velocity (a table row moves by up to a step's rise). Returns
// { heightIn, steps }, with heightIn null when the flight ends before the range.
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
  var jump = load.spin ? jumpOf(load, settings, stabilityOf(load, settings)) : null;
  if (heightIn !== null && jump && jump.moa !== null) heightIn += inchesOfMinutes(jump.moa, range);
  return { heightIn: heightIn, steps: flight.counter.steps + full.steps };
}

Object.assign(globalThis, { solveTrajectory, trajectoryHeightAt, coriolisOf, coriolisPlaceText, minutesOfAngle, milliradians,
  inchesOfMinutes });
})();
