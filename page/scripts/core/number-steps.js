// Number fields say which values they take. A value off the field's step ("44.05" in a field of
// step 0.1) gets a message naming the field and the step, as the field's own validity, so that
// its form still refuses to be sent: "Charge takes at most one decimal, e.g. 44.0".
/* exported numberStepMessage */

(function () {

var DECIMAL_WORDS = ['no decimals', 'one decimal', 'two decimals', 'three decimals', 'four decimals'];

// The field's name as its label gives it, without units and the required mark:
// "Charge (gr) *" is "Charge".
function fieldName(field) {
  var label = field.labels && field.labels[0];
  var text = label ? label.textContent : field.getAttribute('aria-label') || '';
  return text.replace(/\*/g, '').replace(/\([^)]*\)/g, '').trim() || 'This field';
}

// How many decimals a step of a power of ten allows (0.01 -> 2), or -1 for any other step.
function decimalsOfStep(step) {
  for (var decimals = 0; decimals < DECIMAL_WORDS.length; decimals++) {
    if (Math.abs(step * Math.pow(10, decimals) - 1) < 1e-9) return decimals;
  }
  return -1;
}

// The message for `value` typed into a field of `step` (text as in the markup) named `name`,
// or '' when the value is on the step.
function numberStepMessage(name, step, value, stepMismatch) {
  if (!stepMismatch) return '';
  var size = Number(step);
  var decimals = decimalsOfStep(size);
  if (decimals === 0) return name + ' takes whole numbers, e.g. ' + Math.trunc(value);
  if (decimals > 0) {
    var factor = Math.pow(10, decimals);
    return name + ' takes at most ' + DECIMAL_WORDS[decimals] + ', e.g. ' + (Math.trunc(value * factor) / factor).toFixed(decimals);
  }
  return name + ' takes steps of ' + step + ', e.g. ' + String(Math.round(value / size) * size);
}

function checkStep(field) {
  if (field.tagName !== 'INPUT' || field.type !== 'number') return;
  var step = field.getAttribute('step');
  if (!step || step === 'any' || !(Number(step) > 0)) return;
  field.setCustomValidity('');
  field.setCustomValidity(numberStepMessage(fieldName(field), step, field.valueAsNumber, field.validity.stepMismatch));
}

if (typeof document !== 'undefined') {
  // Typing keeps the message current; a form being checked (its fields given a value by a
  // dialog's filling count too) gets it just before the browser reports the field.
  ['input', 'change', 'invalid'].forEach(function (type) {
    document.addEventListener(type, function (event) { checkStep(event.target); }, true);
  });
  // A form emptied for the next record drops the messages of what was typed before.
  document.addEventListener('reset', function (event) {
    if (!event.target.querySelectorAll) return;
    event.target.querySelectorAll('input[type="number"]').forEach(function (field) { field.setCustomValidity(''); });
  }, true);
}

Object.assign(globalThis, { numberStepMessage });
})();
