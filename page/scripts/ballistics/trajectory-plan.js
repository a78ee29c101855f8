// What a trajectory is computed from: the load's velocity as it stands today (recipe or trued,
// at the powder temperature), its bullet and its firearm's twist for the spin drift, and the
// tab's fields, checked as a whole before anything is computed.
// No DOM here: Node tests load this file as it is.
/* exported TRAJECTORY_PLAN_FIELDS, planTrajectory */
/* global TRAJECTORY_FIELDS, POWDER_TEMPERATURE_FIELD, ballisticsFieldsProblem, loadHasBallistics,
   muzzleVelocityFor, spinDriftSetup */

(function () {

// The fields a trajectory reads: the calculator's ten and the powder temperature.
var TRAJECTORY_PLAN_FIELDS = TRAJECTORY_FIELDS.concat([POWDER_TEMPERATURE_FIELD]);

// load: the load record; firearm: its firearm record, or null; tempTests: the temperature records
// (appData.analysis.tempTests); values: readBallisticsFields(TRAJECTORY_PLAN_FIELDS, texts);
// options: { useTrued } (default true).
// Returns { problem } (the toast's text) when the load cannot be flown or a field is refused,
// else { load, firearm, velocity (muzzleVelocityFor's result), solverLoad (for solveTrajectory),
// settings (the values) }.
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
  };
}

Object.assign(globalThis, { TRAJECTORY_PLAN_FIELDS, planTrajectory });
})();
