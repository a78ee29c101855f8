// What a trajectory is computed from: the load's velocity as it stands today (recipe or trued,
// at the powder temperature), its bullet and its firearm's twist for the spin drift, and the
// tab's fields, checked as a whole before anything is computed.
// No DOM here: Node tests load this file as it is.
/* exported TRAJECTORY_PLAN_FIELDS, planTrajectory, trajectoryInputs */
/* global TRAJECTORY_FIELDS, POWDER_TEMPERATURE_FIELD, ballisticsFieldsProblem, loadHasBallistics,
   muzzleVelocityFor, recordFields, resultInputs, spinDriftSetup */

(function () {

// The fields a trajectory reads: the calculator's ten and the powder temperature.
var TRAJECTORY_PLAN_FIELDS = TRAJECTORY_FIELDS.concat([POWDER_TEMPERATURE_FIELD]);

// The fields of a load record a trajectory reads or its cards print, and of its firearm.
var LOAD_INPUT_KEYS = ['id', 'firearmId', 'caliber', 'bullet', 'bulletWeight', 'bulletLength', 'bulletDiameter', 'bc', 'bcType',
  'powder', 'charge', 'oal', 'velocity', 'truedVelocity'];
var FIREARM_INPUT_KEYS = ['id', 'make', 'model', 'twistRate', 'twistDirection'];

// What a trajectory planned from these arguments (those of planTrajectory; load may be null) is
// computed from, as resultInputs: the fields and the choice of the trued velocity entered; the
// load, its firearm and its temperature test points stored.
function trajectoryInputs(load, firearm, tempTests, values, options) {
  var useTrued = !options || options.useTrued !== false;
  if (!load) return resultInputs(null, { values: values, useTrued: useTrued }, null);
  var points = (tempTests || []).filter(function (point) { return point && String(point.loadId) === String(load.id); })
    .map(function (point) { return [point.temperature, point.velocity]; });
  return resultInputs(load.id, { values: values, useTrued: useTrued },
    { load: recordFields(load, LOAD_INPUT_KEYS), firearm: recordFields(firearm, FIREARM_INPUT_KEYS), temperaturePoints: points });
}

// load: the load record; firearm: its firearm record, or null; tempTests: the temperature records
// (appData.analysis.tempTests); values: readBallisticsFields(TRAJECTORY_PLAN_FIELDS, texts);
// options: { useTrued } (default true).
// Returns { problem } (the toast's text) when the load cannot be flown or a field is refused,
// else { load, firearm, velocity (muzzleVelocityFor's result), solverLoad (for solveTrajectory),
// settings (the values), useTrued, inputs (trajectoryInputs) }.
function planTrajectory(load, firearm, tempTests, values, options) {
  if (!loadHasBallistics(load)) return { problem: 'Load must have velocity and BC defined' };
  var problem = ballisticsFieldsProblem(TRAJECTORY_PLAN_FIELDS, values);
  if (problem) return { problem: problem };
  var velocity = muzzleVelocityFor(load, tempTests, values.powderTemperature, options);
  if (velocity.problem) return { problem: velocity.problem };
  var spin = spinDriftSetup(load, firearm);
  return {
    load: load,
    firearm: firearm || null,
    velocity: velocity,
    solverLoad: {
      velocity: velocity.velocity,
      bc: Number(load.bc),
      bcType: load.bcType || 'G1',
      bulletWeight: Number(load.bulletWeight) || 0,
      spin: spin.spin || null,
      spinLeftOut: spin.leftOut || null,
    },
    settings: Object.assign({}, values),
    useTrued: !options || options.useTrued !== false,
    inputs: trajectoryInputs(load, firearm, tempTests, values, options),
  };
}

Object.assign(globalThis, { TRAJECTORY_PLAN_FIELDS, planTrajectory, trajectoryInputs });
})();
