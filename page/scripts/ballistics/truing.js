// Truing: the muzzle velocity at which the calculated drop at a distance is the drop the shooter
// observed there, found by bisection on the trajectory's own flight, and the record of it that is
// kept on the load (`truedVelocity`).
// No DOM here: Node tests load this file as it is.
/* exported TRUING_DROP_UNITS, TRUING_TOLERANCE_IN, TRUING_VELOCITY_RESOLUTION, TRUING_BRACKET, truingDropUnit, truingFields, observedDropInches, trueMuzzleVelocity,
   truedVelocityRecord, truingSummary */
/* global dragCurveChecksum, dragModelCardText, formatShortest, parseDecimalField, trajectoryHeightAt */

(function () {

// The units a drop can be observed in; `max` only catches typing slips (a drop no flight reaches
// is refused by the solve itself).
var TRUING_DROP_UNITS = [
  { value: 'in', label: 'in', max: 10000 },
  { value: 'moa', label: 'MOA', max: 600 },
  { value: 'mil', label: 'mil', max: 175 },
];

// The solved velocity gives the observed drop to within this many inches.
var TRUING_TOLERANCE_IN = 0.05;
// The bisection goes on until the velocity is known this closely (fps), so that at short
// distances, where the drop hardly moves with the velocity, the answer is still the middle one.
var TRUING_VELOCITY_RESOLUTION = 0.1;
// A velocity more than half again or half below the one the calculation starts from is not a
// chronograph's error but a wrong distance, drop or ballistic coefficient.
var TRUING_BRACKET = 0.5;

// One of TRUING_DROP_UNITS by its value; inches for anything else.
function truingDropUnit(unit) {
  for (var i = 0; i < TRUING_DROP_UNITS.length; i++) if (TRUING_DROP_UNITS[i].value === unit) return TRUING_DROP_UNITS[i];
  return TRUING_DROP_UNITS[0];
}

// The truing form's two number fields, for readBallisticsFields and ballisticsFieldsProblem; the
// drop is read in the chosen unit ("in", "moa" or "mil"). Both are required.
function truingFields(unit) {
  var dropUnit = truingDropUnit(unit);
  return [
    { id: 'trueDistance', key: 'distance', label: 'Truing distance', unit: 'yds', fallback: NaN, min: 1, max: 3000 },
    { id: 'trueDrop', key: 'drop', label: 'Observed drop', unit: dropUnit.label, fallback: NaN, min: 0, max: dropUnit.max },
  ];
}

// A drop in inches from a drop observed as a length or an angle at `distance` yards (MOA as
// inches / yards x 100 / 1.047, mil as inches / yards x 100 / 3.6).
function observedDropInches(drop, unit, distance) {
  if (unit === 'moa') return drop * distance / 100 * 1.047;
  if (unit === 'mil') return drop * distance / 100 * 3.6;
  return drop;
}

// The muzzle velocity at which the bullet is `observation.drop` below the line of sight at
// `observation.distance` yards, for the load (solver load of planTrajectory, whose velocity is
// where the search starts) under the settings (zero, sight, air and wind of the trajectory).
// observation: { distance (yd), drop (positive below the line of sight), unit }.
// Each velocity tried is flown as the trajectory table flies it, zero search included, and its
// height read exactly at the distance (trajectoryHeightAt); faster bullets drop less beyond the
// zero, so the velocity is bisected between half and one and a half times the starting one.
// Returns { velocity (fps, unrounded), heightIn (its height there), flights, steps }, or
// { problem } when the distance is not beyond the zero or no velocity in that range fits.
function trueMuzzleVelocity(load, settings, observation) {
  var distance = observation.distance;
  if (!(distance > settings.zeroRange)) {
    return { problem: 'Truing distance must be beyond the zero range (' + formatShortest(settings.zeroRange) + ' yds)' };
  }
  var target = -observedDropInches(observation.drop, observation.unit, distance);
  var flights = 0;
  var steps = 0;
  function heightWith(velocity) {
    var flown = trajectoryHeightAt(Object.assign({}, load, { velocity: velocity }), settings, distance);
    flights++;
    steps += flown.steps;
    return flown.heightIn === null ? -Infinity : flown.heightIn;
  }
  var low = load.velocity * (1 - TRUING_BRACKET);
  var high = load.velocity * (1 + TRUING_BRACKET);
  if (!(heightWith(low) <= target && target <= heightWith(high))) {
    return {
      problem: 'No muzzle velocity between ' + Math.round(low) + ' and ' + Math.round(high) + ' fps gives a drop of ' +
        formatShortest(observation.drop) + ' ' + truingDropUnit(observation.unit).label + ' at ' + formatShortest(distance) + ' yds',
    };
  }
  for (var i = 0; i < 60; i++) {
    var middle = (low + high) / 2;
    var height = heightWith(middle);
    if (height < target) low = middle;
    else high = middle;
    if (Math.abs(height - target) <= TRUING_TOLERANCE_IN && high - low <= TRUING_VELOCITY_RESOLUTION) {
      return { velocity: middle, heightIn: height, flights: flights, steps: steps };
    }
  }
  // Only a flight whose drop jumps with the velocity (its end just at the distance) lands here.
  return {
    problem: 'No muzzle velocity gives a drop within ' + TRUING_TOLERANCE_IN + ' in of ' + formatShortest(observation.drop) + ' ' +
      truingDropUnit(observation.unit).label + ' at ' + formatShortest(distance) + ' yds',
  };
}

// What is kept on the load as `truedVelocity` after a truing on `date` (YYYY-MM-DD), for the plan
// it was computed with (planTrajectory):
// { velocity (fps, to 0.1), date, distance (yd), drop, dropUnit ("in", "moa" or "mil"), bc, bcType,
//   recipeVelocity (fps, the recipe's then), conditions: { zeroRange, sightHeight, altitude,
//   temperature, pressure, humidity, windSpeed, windAngle, powderTemperature (°F or null) } }.
// A load flown with BCs by velocity or its own drag curve also keeps dragModel (the model as a
// card names it) and, for a curve, dragCurveSum (its points' checksum); the conditions also keep
// latitude and fireAzimuth when the earth's rotation was flown, and aerodynamicJump when asked.
function truedVelocityRecord(truing, observation, plan, date) {
  var settings = plan.settings;
  var record = {
    velocity: Math.round(truing.velocity * 10) / 10,
    date: date,
    distance: observation.distance,
    drop: observation.drop,
    dropUnit: truingDropUnit(observation.unit).value,
    bc: Number(plan.load.bc),
    bcType: plan.solverLoad.bcType,
    recipeVelocity: parseDecimalField(plan.load.velocity),
    conditions: {
      zeroRange: settings.zeroRange,
      sightHeight: settings.sightHeight,
      altitude: settings.altitude,
      temperature: settings.temperature,
      pressure: settings.pressure,
      humidity: settings.humidity,
      windSpeed: settings.windSpeed,
      windAngle: settings.windAngle,
      powderTemperature: settings.powderTemperature == null ? null : settings.powderTemperature,
    },
  };
  var model = plan.model;
  if (model && model.kind !== 'bc') record.dragModel = dragModelCardText(model);
  if (model && model.kind === 'curve') record.dragCurveSum = dragCurveChecksum(model.curve.points);
  if (settings.latitude != null && settings.fireAzimuth != null) {
    record.conditions.latitude = settings.latitude;
    record.conditions.fireAzimuth = settings.fireAzimuth;
  }
  if (settings.aerodynamicJump === true) record.conditions.aerodynamicJump = true;
  return record;
}

// "Trued to 2743 fps from a drop of 31.5 MOA at 1000 yds; the recipe's velocity is 2800 fps".
function truingSummary(record) {
  return 'Trued to ' + Math.round(record.velocity) + ' fps from a drop of ' + formatShortest(record.drop) + ' ' +
    truingDropUnit(record.dropUnit).label + ' at ' + formatShortest(record.distance) + " yds; the recipe's velocity is " +
    formatShortest(record.recipeVelocity) + ' fps';
}

Object.assign(globalThis, { TRUING_DROP_UNITS, TRUING_TOLERANCE_IN, TRUING_VELOCITY_RESOLUTION,
  TRUING_BRACKET, truingDropUnit, truingFields, observedDropInches, trueMuzzleVelocity, truedVelocityRecord,
  truingSummary });
})();
