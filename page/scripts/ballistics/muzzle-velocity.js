// The muzzle velocity a trajectory is computed with, and the line that says where it comes from:
// the recipe's velocity, or the velocity trued to an observed drop and kept on the load, moved to
// today's powder temperature by the load's own temperature test (its fps per degree, as the
// analysis tab computes it).
// No DOM here: Node tests load this file as it is.
/* exported storedTruedVelocity, dragModelName, truedVelocityMismatch, sensitivityText, recipeReferencePoint, muzzleVelocityFor,
   velocityWithSource */
/* global dragCurveChecksum, dragModelCardText, finiteNumbers, formatFixed, formatShortest, loadDragModel, parseDecimalField,
   sortByTemperature, temperatureSensitivity */

(function () {

// The load's trued velocity when it holds a usable one: { velocity, date, distance, drop,
// dropUnit, bc, bcType, recipeVelocity, conditions }, or null. A record brought in from elsewhere
// without a positive, finite velocity counts as none.
function storedTruedVelocity(load) {
  var trued = load ? load.truedVelocity : null;
  if (!trued || typeof trued !== 'object' || Array.isArray(trued)) return null;
  var velocity = trued.velocity;
  return typeof velocity === 'number' && isFinite(velocity) && velocity > 0 ? trued : null;
}

// The drag model a bcType text names: exactly "G7", or G1.
function dragModelName(bcType) {
  return bcType === 'G7' ? 'G7' : 'G1';
}

// Why a trued velocity no longer fits its load, or null: a velocity trued with one ballistic
// coefficient (or set of BCs by velocity, or drag curve) is wrong with another, since the truing
// made up for the difference. A load whose drag model cannot be flown is refused elsewhere.
function truedVelocityMismatch(trued, load) {
  if (trued.bc === undefined) return null;
  var model = loadDragModel(load);
  if (model.problem) return null;
  var date = String(trued.date == null ? '' : trued.date);
  var singleThen = trued.dragModel === undefined;
  if (singleThen && model.kind === 'bc') {
    var then = formatShortest(trued.bc) + ' (' + dragModelName(trued.bcType) + ')';
    var now = formatShortest(Number(load.bc)) + ' (' + dragModelName(load.bcType) + ')';
    return then === now ? null : 'Trued velocity of ' + date + ' set aside: trued for BC ' + then + ', the load has ' + now;
  }
  var thenText = singleThen ? formatShortest(trued.bc) + ' (' + dragModelName(trued.bcType) + ')' : String(trued.dragModel);
  var nowText = dragModelCardText(model);
  var sameCurve = model.kind !== 'curve' || trued.dragCurveSum === dragCurveChecksum(model.curve.points);
  if (thenText === nowText) return sameCurve ? null : 'Trued velocity of ' + date + ' set aside: the points of the ' + nowText + ' changed since';
  return 'Trued velocity of ' + date + ' set aside: trued for ' + modelPhrase(thenText) + ', the load has ' + modelPhrase(nowText);
}

// A drag model as a card names it, with "BC" before BCs.
function modelPhrase(text) {
  return /^drag curve /.test(text) ? text : 'BC ' + text;
}

// "1.1 fps/°F", "−1.3 fps/°F" (with a true minus sign; a figure that shows as 0.0 has none).
function sensitivityText(sensitivity) {
  var text = formatFixed(sensitivity, 1);
  if (text === '-0.0') text = '0.0';
  return text.replace(/^-/, '\u2212') + ' fps/°F';
}

// The temperature test's point the recipe's velocity is taken to have been measured at: the
// point whose velocity is nearest to it (of equal ones, the last stored), or null without a
// point that has a temperature and a velocity.
function recipeReferencePoint(points, recipeVelocity) {
  var best = null;
  var bestGap = Infinity;
  for (var i = 0; i < points.length; i++) {
    var measured = finiteNumbers([points[i].temperature, points[i].velocity]);
    if (measured.length < 2) continue;
    var gap = Math.abs(measured[1] - recipeVelocity);
    if (gap <= bestGap) {
      best = points[i];
      bestGap = gap;
    }
  }
  return best;
}

// The velocity to fly a load with.
// load: the load record; tempTests: the temperature records (appData.analysis.tempTests; the
// load's own are picked by loadId); powderTemperature: degrees F, or null when not given;
// options: { useTrued } (default true: a trued velocity kept on the load is used).
// The velocity is base + fps/°F x (powder temperature - base temperature), where the base is the
// trued velocity at the powder temperature it was trued at, or else the recipe's velocity at the
// temperature of the test point nearest to it (recipeReferencePoint). Without a powder
// temperature, a usable test or a base temperature, the base velocity is used as it is.
// Returns { velocity, text, source ("recipe", "temperature test", "trued" or "trued, temperature
// test"), sensitivity (fps/°F or null), baseTemperature (°F the base was taken at, or null),
// powderTemperature, reference (the test point, or null), trued (the stored record used, or
// null), note (why a trued velocity kept on the load is set aside, or null) }, or { problem }
// when the adjusted velocity would be 0 or less.
function muzzleVelocityFor(load, tempTests, powderTemperature, options) {
  var useTrued = !options || options.useTrued !== false;
  var trued = useTrued ? storedTruedVelocity(load) : null;
  var note = trued ? truedVelocityMismatch(trued, load) : null;
  if (note) trued = null;
  var points = (tempTests || []).filter(function (point) { return point && String(point.loadId) === String(load.id); });
  var sensitivity = temperatureSensitivity(sortByTemperature(points));
  if (sensitivity !== null && !isFinite(sensitivity)) sensitivity = null;
  var powder = typeof powderTemperature === 'number' && isFinite(powderTemperature) ? powderTemperature : null;

  var base;
  var baseTemperature = null;
  var reference = null;
  if (trued) {
    base = trued.velocity;
    var truedAt = trued.conditions ? trued.conditions.powderTemperature : null;
    if (typeof truedAt === 'number' && isFinite(truedAt)) baseTemperature = truedAt;
  } else {
    base = parseDecimalField(load.velocity);
    reference = recipeReferencePoint(points, base);
    if (reference) baseTemperature = Number(reference.temperature);
  }

  // Why the base velocity is used as it is, or null when it is moved to the powder temperature.
  var unchanged = null;
  if (powder === null) unchanged = trued ? '' : 'no powder temperature entered';
  else if (points.length === 0) unchanged = 'the load has no temperature test';
  else if (sensitivity === null) unchanged = "the load's temperature test gives no fps/°F";
  else if (baseTemperature === null) unchanged = 'no powder temperature was entered when it was trued';

  var trueDay = trued ? 'trued on ' + String(trued.date == null ? '' : trued.date) : '';
  var velocity = base;
  var text;
  var source;
  if (unchanged === null) {
    velocity = base + sensitivity * (powder - baseTemperature);
    if (!(velocity > 0)) {
      return { problem: 'Powder temperature ' + formatShortest(powder) + ' °F leaves no velocity with the load\'s ' +
        sensitivityText(sensitivity) + ' from ' + formatShortest(baseTemperature) + ' °F' };
    }
    var shown = Math.round(velocity) + ' fps at ' + formatShortest(powder) + ' °F, ';
    if (trued) {
      source = 'trued, temperature test';
      text = shown + trueDay + ' at ' + formatShortest(baseTemperature) + " °F, adjusted by the load's temperature test: " + sensitivityText(sensitivity);
    } else {
      source = 'temperature test';
      text = shown + "from the load's temperature test: " + sensitivityText(sensitivity);
    }
  } else if (trued) {
    source = 'trued';
    text = Math.round(base) + ' fps, ' + trueDay + (unchanged ? ': ' + unchanged : '');
  } else {
    source = 'recipe';
    text = Math.round(base) + " fps, the recipe's velocity: " + unchanged;
  }
  return {
    velocity: velocity,
    text: text,
    source: source,
    sensitivity: sensitivity,
    baseTemperature: baseTemperature,
    powderTemperature: powder,
    reference: reference,
    trued: trued,
    note: note,
  };
}

var SOURCE_WORDS = {
  'recipe': 'recipe',
  'temperature test': 'recipe, temperature-adjusted',
  'trued': 'trued',
  'trued, temperature test': 'trued, temperature-adjusted',
};

// The velocity a trajectory flew, as a card names it: "2633 fps (trued)", "2665 fps (recipe,
// temperature-adjusted)". velocity: muzzleVelocityFor's result.
function velocityWithSource(velocity) {
  return Math.round(velocity.velocity) + ' fps (' + (SOURCE_WORDS[velocity.source] || velocity.source) + ')';
}

Object.assign(globalThis, { storedTruedVelocity, dragModelName, truedVelocityMismatch, sensitivityText,
  recipeReferencePoint, muzzleVelocityFor, velocityWithSource });
})();
