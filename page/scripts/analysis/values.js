// Values shared by the analysis figures: typed numbers, means, extremes, whole-number rounding.
// No DOM here: Node tests load this file as it is.
/* exported leadingNumber, finiteNumbers, meanOf, smallestOf, largestOf, roundHalfUp, shownOrDash,
   shortestOrEmpty */
/* global formatShortest */

(function () {

// A typed piece read as a decimal from its start ("12abc" is 12), or null when it does not begin
// with a number. Infinities ("Infinity", "1e999") count as no number: no figure can use them.
function leadingNumber(text) {
  var n = parseFloat(String(text == null ? '' : text).trim());
  return isFinite(n) ? n : null;
}

// The stored values that are numbers (text holding a number counts), in order.
function finiteNumbers(values) {
  var numbers = [];
  for (var i = 0; i < values.length; i++) {
    var v = values[i];
    if (v === null || v === '' || typeof v === 'boolean' || v === undefined) continue;
    var n = Number(v);
    if (isFinite(n)) numbers.push(n);
  }
  return numbers;
}

function meanOf(numbers) {
  var sum = 0;
  for (var i = 0; i < numbers.length; i++) sum += numbers[i];
  return sum / numbers.length;
}

function smallestOf(numbers) {
  return Math.min.apply(null, numbers);
}

function largestOf(numbers) {
  return Math.max.apply(null, numbers);
}

// Whole numbers where an exact half goes up, towards positive infinity (2712.5 is 2713).
function roundHalfUp(value) {
  return Math.round(value);
}

// A stored value in its shortest form, or a hyphen when it is missing or 0.
function shownOrDash(value) {
  return value == null || value === '' || Number(value) === 0 ? '-' : formatShortest(value);
}

// A stored value in its shortest form, or nothing when it is missing.
function shortestOrEmpty(value) {
  return value == null ? '' : formatShortest(value);
}

Object.assign(globalThis, { leadingNumber, finiteNumbers, meanOf, smallestOf, largestOf, roundHalfUp,
  shownOrDash, shortestOrEmpty });
})();
