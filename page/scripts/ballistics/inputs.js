// How the ballistics tab reads its number fields, and which values it refuses. No DOM: Node
// tests load it. Needs drag-model.js (for the absolute-zero bound).
//
// An empty or unparsable field takes its fallback. Where 0 would make the solution meaningless
// (a zero range, sight height, pressure or range of 0) a typed 0 also takes the fallback; where
// 0 is a real condition (0 F, 0 % humidity, a wind straight from ahead at 0 degrees) it counts.
/* exported TRAJECTORY_FIELDS, COMPARISON_FIELDS, MESSAGE_TEMPERATURE, MESSAGE_RANGES, MESSAGE_VITAL_ZONE,
   readBallisticsField, readBallisticsFields, trajectorySettingsProblem, readVitalZone, vitalZoneProblem,
   loadHasBallistics */
/* global isValidTemperature */

(function () {

var TRAJECTORY_FIELDS = [
  { id: 'zeroRange', key: 'zeroRange', fallback: 100, zeroMeansFallback: true },
  { id: 'sightHeight', key: 'sightHeight', fallback: 1.5, zeroMeansFallback: true },
  { id: 'altitude', key: 'altitude', fallback: 0 },
  { id: 'temperature', key: 'temperature', fallback: 59 },
  { id: 'barometer', key: 'pressure', fallback: 29.92, zeroMeansFallback: true },
  { id: 'humidity', key: 'humidity', fallback: 50 },
  { id: 'windSpeed', key: 'windSpeed', fallback: 0 },
  { id: 'windAngle', key: 'windAngle', fallback: 90 },
  { id: 'maxRange', key: 'maxRange', fallback: 1000, zeroMeansFallback: true, integer: true },
  { id: 'rangeIncrement', key: 'increment', fallback: 50, zeroMeansFallback: true, integer: true },
];

var VITAL_ZONE_FIELD = { id: 'vitalZone', key: 'vitalZone', fallback: 6 };
var VITAL_ZONE_MIN = 1;
var VITAL_ZONE_MAX = 20;

var COMPARISON_FIELDS = [
  { id: 'trajCompareZero', key: 'zeroRange', fallback: 100, zeroMeansFallback: true, integer: true },
  { id: 'trajCompareMax', key: 'maxRange', fallback: 1000, zeroMeansFallback: true, integer: true },
];

var MESSAGE_TEMPERATURE = 'Temperature must be above absolute zero (-459.67 °F)';
var MESSAGE_RANGES = 'Zero range and maximum range must be greater than 0';
var MESSAGE_VITAL_ZONE = 'Vital zone must be between 1 and 20 inches';

// One field's value from its typed text. Integer fields drop any fraction.
function readBallisticsField(text, field) {
  var typed = String(text == null ? '' : text).trim();
  var value = field.integer ? parseInt(typed, 10) : parseFloat(typed);
  if (!isFinite(value)) return field.fallback;
  if (value === 0 && field.zeroMeansFallback) return field.fallback;
  return value;
}

// Values by key from texts by element id.
function readBallisticsFields(fields, textById) {
  var values = {};
  for (var i = 0; i < fields.length; i++) values[fields[i].key] = readBallisticsField(textById[fields[i].id], fields[i]);
  return values;
}

// Why the trajectory settings cannot be used, or null.
function trajectorySettingsProblem(settings) {
  if (!isValidTemperature(settings.temperature)) return MESSAGE_TEMPERATURE;
  if (!(settings.zeroRange > 0) || !(settings.maxRange > 0)) return MESSAGE_RANGES;
  return null;
}

// The vital zone: empty means 6 in; anything typed must lie within the field's bounds.
function readVitalZone(text) {
  var typed = String(text == null ? '' : text).trim();
  if (typed === '') return VITAL_ZONE_FIELD.fallback;
  return parseFloat(typed);
}

function vitalZoneProblem(vitalZone) {
  return vitalZone >= VITAL_ZONE_MIN && vitalZone <= VITAL_ZONE_MAX ? null : MESSAGE_VITAL_ZONE;
}

// A load can be flown when it has a positive muzzle velocity and a positive ballistic coefficient.
function loadHasBallistics(load) {
  var velocityText = String(load.velocity == null ? '' : load.velocity).trim();
  return velocityText !== '' && parseFloat(velocityText) > 0 && Number(load.bc) > 0;
}

Object.assign(globalThis, { TRAJECTORY_FIELDS, COMPARISON_FIELDS, MESSAGE_TEMPERATURE, MESSAGE_RANGES,
  MESSAGE_VITAL_ZONE, readBallisticsField, readBallisticsFields, trajectorySettingsProblem, readVitalZone,
  vitalZoneProblem, loadHasBallistics });
})();
