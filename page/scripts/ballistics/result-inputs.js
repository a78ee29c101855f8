// What a result of the Ballistics tab was computed from, kept with it so that the tab can tell
// when what is in front of the user no longer matches it. The inputs are kept as text: a record
// changed in place later (a truing is stored on its load) cannot change what was kept.
// No DOM here: Node tests load this file as it is.
/* exported recordFields, resultInputs, inputsChange */

(function () {

// The values of `keys` in a record (null for a missing one), or null without a record.
function recordFields(record, keys) {
  if (!record) return null;
  var values = {};
  keys.forEach(function (key) { values[key] = record[key] === undefined ? null : record[key]; });
  return values;
}

// { loadId, entered, stored }: the chosen load's id (null for none), what the tab's fields and
// choices give, and what the records give.
function resultInputs(loadId, entered, stored) {
  return { loadId: loadId == null ? null : String(loadId), entered: JSON.stringify(entered), stored: JSON.stringify(stored) };
}

// How the inputs `now` differ from those a result was computed from (`shown`): null when they
// are the same; 'load' when another load (or none) is chosen; else 'entered' (a field or choice
// of the tab), 'stored' (a record it reads) or 'both'.
function inputsChange(shown, now) {
  if (shown.loadId !== now.loadId) return 'load';
  var entered = shown.entered !== now.entered;
  var stored = shown.stored !== now.stored;
  if (entered && stored) return 'both';
  if (entered) return 'entered';
  return stored ? 'stored' : null;
}

Object.assign(globalThis, { recordFields, resultInputs, inputsChange });
})();
