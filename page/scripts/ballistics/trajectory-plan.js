// What a trajectory is computed from: the load's velocity as it stands today (recipe or trued,
// at the powder temperature), its drag model, its bullet and its firearm's twist for the spin
// drift and the aerodynamic jump, and the tab's fields, checked as a whole before anything is
// computed.
// No DOM here: Node tests load this file as it is.
/* exported TRAJECTORY_PLAN_FIELDS, planTrajectory, trajectoryInputs */
/* global TRAJECTORY_FIELDS, POWDER_TEMPERATURE_FIELD, CORIOLIS_FIELDS, ballisticsFieldsProblem, loadDragModel, loadHasBallistics,
   muzzleVelocityFor, recordFields, resultInputs, spinDriftSetup */

(function () {

// The fields a trajectory reads: the calculator's ten, the powder temperature and the place.
var TRAJECTORY_PLAN_FIELDS = TRAJECTORY_FIELDS.concat([POWDER_TEMPERATURE_FIELD], CORIOLIS_FIELDS);

// The fields of a load record a trajectory reads or its cards print, and of its firearm.
var LOAD_INPUT_KEYS = ['id', 'firearmId', 'caliber', 'bullet', 'bulletWeight', 'bulletLength', 'bulletDiameter', 'bc', 'bcType',
  'powder', 'charge', 'oal', 'velocity', 'truedVelocity', 'bcBands', 'dragCurve'];
var FIREARM_INPUT_KEYS = ['id', 'make', 'model', 'twistRate', 'twistDirection'];

// What a trajectory planned from these arguments (those of planTrajectory; load may be null) is
// computed from, as resultInputs: the fields and the choices of the trued velocity and the
// aerodynamic jump entered; the load, its firearm and its temperature test points stored.
function trajectoryInputs(load, firearm, tempTests, values, options) {
  var entered = { values: values, useTrued: !options || options.useTrued !== false, aerodynamicJump: jumpAsked(options) };
  if (!load) return resultInputs(null, entered, null);
  var points = (tempTests || []).filter(function (point) { return point && String(point.loadId) === String(load.id); })
    .map(function (point) { return [point.temperature, point.velocity]; });
  return resultInputs(load.id, entered,
    { load: recordFields(load, LOAD_INPUT_KEYS), firearm: recordFields(firearm, FIREARM_INPUT_KEYS), temperaturePoints: points });
}

function jumpAsked(options) {
  return !!options && options.aerodynamicJump === true;
}

// load: the load record; firearm: its firearm record, or null; tempTests: the temperature records
// (appData.analysis.tempTests); values: readBallisticsFields(TRAJECTORY_PLAN_FIELDS, texts);
// options: { useTrued (default true), aerodynamicJump (default false) }.
// Returns { problem } (the toast's text) when the load cannot be flown or a field is refused,
// else { load, firearm, velocity (muzzleVelocityFor's result), model (loadDragModel's), solverLoad
// (for solveTrajectory), settings (the values, and aerodynamicJump: true when asked for), useTrued,
// inputs (trajectoryInputs) }.
function planTrajectory(load, firearm, tempTests, values, options) {
  if (!loadHasBallistics(load)) return { problem: 'Load must have velocity and BC defined' };
  var problem = ballisticsFieldsProblem(TRAJECTORY_PLAN_FIELDS, values);
  if (problem) return { problem: problem };
  if ((values.latitude == null) !== (values.fireAzimuth == null)) {
    return { problem: 'Coriolis needs both the latitude and the direction of fire' };
  }
  var model = loadDragModel(load);
  if (model.problem) return { problem: model.problem };
  var velocity = muzzleVelocityFor(load, tempTests, values.powderTemperature, options);
  if (velocity.problem) return { problem: velocity.problem };
  var spin = spinDriftSetup(load, firearm);
  var settings = Object.assign({}, values);
  if (jumpAsked(options)) settings.aerodynamicJump = true;
  return {
    load: load,
    firearm: firearm || null,
    velocity: velocity,
    model: model,
    solverLoad: {
      velocity: velocity.velocity,
      bc: model.bc,
      bcType: load.bcType || 'G1',
      bulletWeight: Number(load.bulletWeight) || 0,
      spin: spin.spin || null,
      spinLeftOut: spin.leftOut || null,
      bcBands: model.bands,
      dragCurve: model.curve,
    },
    settings: settings,
    useTrued: !options || options.useTrued !== false,
    inputs: trajectoryInputs(load, firearm, tempTests, values, options),
  };
}

Object.assign(globalThis, { TRAJECTORY_PLAN_FIELDS, planTrajectory, trajectoryInputs });
})();
