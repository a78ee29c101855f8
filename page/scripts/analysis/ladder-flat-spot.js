// Where a ladder's velocity flattens: the change of each step from one charge to the next (per
// step and per grain), and the flattest run of three or more consecutive charges, the stretch
// where more powder adds the least speed. No DOM here: Node tests load this file as it is.
/* exported ladderFlatSpot */
/* global formatShortest, formatAtMost, smallestOf, largestOf */

(function () {

var FEWEST_IN_RUN = 3;
// Spreads computed from decimal readings that differ only in their floating-point tails tie.
var SAME_SPREAD = 1e-9;

// The points with a charge and a velocity, lowest charge first (equal charges keep the order
// typed), each with its index in the test's points.
function chargeOrder(points) {
  var usable = [];
  points.forEach(function (p, index) {
    var charge = p && p.charge != null ? Number(p.charge) : NaN;
    var velocity = p && p.velocity != null ? Number(p.velocity) : NaN;
    if (isFinite(charge) && isFinite(velocity)) usable.push({ index: index, charge: charge, velocity: velocity });
  });
  return usable.sort(function (a, b) { return a.charge - b.charge || a.index - b.index; });
}

function signed(text) {
  return Number(text) > 0 ? '+' + text : text;
}

// "+15 fps (+75 fps/gr)"; two lines of the same charge have no change per grain.
function stepOf(from, to) {
  var change = to.velocity - from.velocity;
  var grains = to.charge - from.charge;
  var perGrain = grains > 0 ? change / grains : null;
  var text = signed(formatAtMost(change, 1)) + ' fps';
  if (perGrain !== null) text += ' (' + signed(formatAtMost(perGrain, 0)) + ' fps/gr)';
  return { from: from.index, to: to.index, change: change, perGrain: perGrain, text: text };
}

// The run of at least three consecutive charges whose velocities lie closest together. Among
// runs of the same spread the longer wins (a wider flat stretch forgives more), then the one
// at the lower charges.
function flattestRun(ordered) {
  var best = null;
  for (var first = 0; first + FEWEST_IN_RUN <= ordered.length; first++) {
    for (var last = first + FEWEST_IN_RUN - 1; last < ordered.length; last++) {
      var velocities = ordered.slice(first, last + 1).map(function (p) { return p.velocity; });
      var spread = largestOf(velocities) - smallestOf(velocities);
      var length = last - first + 1;
      if (best === null || spread < best.spread - SAME_SPREAD ||
          (Math.abs(spread - best.spread) <= SAME_SPREAD && length > best.points.length)) {
        best = { points: ordered.slice(first, last + 1), spread: spread };
      }
    }
  }
  return best;
}

// A ladder test's steps and its flattest run. sd: the load's shot-to-shot SD in fps (from its
// SD/ES tests), or null; a run whose spread is below twice it lies within the noise of single
// shots. Returns { steps: [{ from, to, change, perGrain, text }], flattest: { indexes, fromCharge,
// toCharge, spread, span, withinNoise, text } or null below three usable points }, where from,
// to and indexes are indexes into test.dataPoints, in charge order.
function ladderFlatSpot(test, sd) {
  var ordered = chargeOrder(Array.isArray(test.dataPoints) ? test.dataPoints : []);
  var steps = [];
  for (var i = 1; i < ordered.length; i++) steps.push(stepOf(ordered[i - 1], ordered[i]));
  var run = flattestRun(ordered);
  if (run === null) return { steps: steps, flattest: null };
  var from = run.points[0];
  var to = run.points[run.points.length - 1];
  var withinNoise = sd != null && isFinite(sd) && sd > 0 && run.spread < 2 * sd;
  return {
    steps: steps,
    flattest: {
      indexes: run.points.map(function (p) { return p.index; }),
      fromCharge: from.charge,
      toCharge: to.charge,
      spread: run.spread,
      span: to.charge - from.charge,
      withinNoise: withinNoise,
      text: 'Flattest: ' + formatShortest(from.charge) + '–' + formatShortest(to.charge) + ' gr, ' +
        formatAtMost(run.spread, 1) + ' fps across ' + formatAtMost(to.charge - from.charge, 2) + ' gr' +
        (withinNoise ? ' — within shot-to-shot noise' : ''),
    },
  };
}

Object.assign(globalThis, { ladderFlatSpot });
})();
