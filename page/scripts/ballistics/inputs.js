// How the ballistics tab reads its number fields, and which values it refuses. No DOM: Node
// tests load it.
/* exported TRAJECTORY_FIELDS, POWDER_TEMPERATURE_FIELD, CORIOLIS_FIELDS, MPBR_FIELDS, COMPARISON_FIELDS, readBallisticsField, readBallisticsFields,
   ballisticsFieldsProblem, loadHasBallistics */
/* global parseDecimalField */

(function () {
//
// An empty or unparsable field takes its fallback. Where 0 would make the solution meaningless
// (a zero range, sight height, pressure or range of 0) a typed 0 also takes the fallback; where
// 0 is a real condition (0 F, 0 % humidity, a wind straight from ahead at 0 degrees) it counts.
// Every other value must be a finite number within the field's bounds, which hold what a shooter
// meets on this planet; outside them the calculation is refused with a message naming the field.
// Integer fields drop any fraction of the number typed ("600.9" is 600, "1e5" is 100000).
// An optional field left empty reads as null ("not given") and is not refused.

var TRAJECTORY_FIELDS = [
  { id: 'zeroRange', key: 'zeroRange', label: 'Zero range', unit: 'yds', fallback: 100, zeroMeansFallback: true, min: 1, max: 3000 },
  { id: 'sightHeight', key: 'sightHeight', label: 'Sight height', unit: 'in', fallback: 1.5, zeroMeansFallback: true, min: 0, max: 10 },
  { id: 'altitude', key: 'altitude', label: 'Altitude', unit: 'ft', fallback: 0, min: -1500, max: 30000 },
  { id: 'temperature', key: 'temperature', label: 'Temperature', unit: '°F', fallback: 59, min: -130, max: 160 },
  { id: 'barometer', key: 'pressure', label: 'Pressure', unit: 'inHg', fallback: 29.92, zeroMeansFallback: true, min: 15, max: 35 },
  { id: 'humidity', key: 'humidity', label: 'Humidity', unit: '%', fallback: 50, min: 0, max: 100 },
  { id: 'windSpeed', key: 'windSpeed', label: 'Wind speed', unit: 'mph', fallback: 0, min: 0, max: 100 },
  { id: 'windAngle', key: 'windAngle', label: 'Wind angle', unit: '°', fallback: 90, min: 0, max: 360 },
  { id: 'maxRange', key: 'maxRange', label: 'Max range', unit: 'yds', fallback: 1000, zeroMeansFallback: true, integer: true, min: 1, max: 3000 },
  { id: 'rangeIncrement', key: 'increment', label: 'Increment', unit: 'yds', fallback: 50, zeroMeansFallback: true, integer: true, min: 1, max: 1000 },
];

// The powder's temperature, when the shooter gives it, moves the muzzle velocity by the load's
// measured fps per degree.
var POWDER_TEMPERATURE_FIELD = { id: 'powderTemperature', key: 'powderTemperature', label: 'Powder temperature', unit: '°F', fallback: null, optional: true, min: -130, max: 160 };

// The place of the shot, for the earth's rotation: latitude (north positive) and the direction of
// fire clockwise from north. Both or neither.
var CORIOLIS_FIELDS = [
  { id: 'latitude', key: 'latitude', label: 'Latitude', unit: '°', fallback: null, optional: true, min: -90, max: 90 },
  { id: 'fireAzimuth', key: 'fireAzimuth', label: 'Direction of fire', unit: '°', fallback: null, optional: true, min: 0, max: 360 },
];

// The point-blank range reads the vital zone and two of the trajectory's fields.
var MPBR_FIELDS = [
  { id: 'vitalZone', key: 'vitalZone', label: 'Vital zone', unit: 'in', fallback: 6, min: 1, max: 20 },
  TRAJECTORY_FIELDS[1],
  TRAJECTORY_FIELDS[3],
];

var COMPARISON_FIELDS = [
  { id: 'trajCompareZero', key: 'zeroRange', label: 'Zero range', unit: 'yds', fallback: 100, zeroMeansFallback: true, integer: true, min: 1, max: 3000 },
  { id: 'trajCompareMax', key: 'maxRange', label: 'Max range', unit: 'yds', fallback: 1000, zeroMeansFallback: true, integer: true, min: 1, max: 3000 },
];

// One field's value from its typed text: a number, possibly out of bounds or not finite.
function readBallisticsField(text, field) {
  var typed = String(text == null ? '' : text).trim();
  var value = parseFloat(typed);
  if (value !== value) return field.fallback; // empty or unparsable
  if (field.integer) value = Math.trunc(value);
  if (value === 0 && field.zeroMeansFallback) return field.fallback;
  return value;
}

// Values by key from texts by element id.
function readBallisticsFields(fields, textById) {
  var values = {};
  for (var i = 0; i < fields.length; i++) values[fields[i].key] = readBallisticsField(textById[fields[i].id], fields[i]);
  return values;
}

// Why the values read from the fields cannot be used ("Sight height must be between 0 and 10
// in"), or null.
function ballisticsFieldsProblem(fields, values) {
  for (var i = 0; i < fields.length; i++) {
    var field = fields[i];
    var value = values[field.key];
    if (field.optional && value == null) continue;
    if (!(isFinite(value) && value >= field.min && value <= field.max)) {
      return field.label + ' must be between ' + field.min + ' and ' + field.max + ' ' + field.unit;
    }
  }
  return null;
}

// A load can be flown when it has a finite, positive muzzle velocity and ballistic coefficient.
function loadHasBallistics(load) {
  var velocityText = String(load.velocity == null ? '' : load.velocity).trim();
  var velocity = parseDecimalField(velocityText);
  var bc = Number(load.bc);
  return velocityText !== '' && isFinite(velocity) && velocity > 0 && isFinite(bc) && bc > 0;
}

Object.assign(globalThis, { TRAJECTORY_FIELDS, POWDER_TEMPERATURE_FIELD, CORIOLIS_FIELDS, MPBR_FIELDS, COMPARISON_FIELDS, readBallisticsField,
  readBallisticsFields, ballisticsFieldsProblem, loadHasBallistics });
})();
