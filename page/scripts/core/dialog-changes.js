// Record and test dialogs never drop what was typed without asking: closing one (×, Cancel,
// Escape) whose fields, photos or photo analyses differ from what it opened with asks
// "Discard changes?" first. A dialog takes part by carrying data-ask-discard; one with photos
// names its photo buffer's global in data-photos. Closing asks through dismissModal
// (core/frame.js), which compares with what openModal remembered here.
/* exported rememberDialogState, dialogHasChanges */

(function () {

var openedWith = new WeakMap();  // dialog -> its state when it opened

function fieldStates(dialog) {
  var states = [];
  dialog.querySelectorAll('input, select, textarea').forEach(function (field) {
    if (field.type === 'file') return;
    states.push(field.type === 'checkbox' || field.type === 'radio' ? field.checked : field.value);
  });
  return states;
}

// A photo entry as compared: the photo itself (the same text while it is unchanged, so the
// comparison is quick) and its analysis as text, since the analyzer changes it in place.
function photoState(entry) {
  if (entry && typeof entry === 'object') {
    return { image: entry.image, analysis: entry.analysis == null ? '' : JSON.stringify(entry.analysis) };
  }
  return { image: entry, analysis: '' };
}

function photoStates(dialog) {
  var name = dialog.getAttribute('data-photos');
  var buffer = name ? window[name] : null;
  return Array.isArray(buffer) ? buffer.map(photoState) : [];
}

function dialogState(dialog) {
  return { fields: fieldStates(dialog), photos: photoStates(dialog) };
}

function sameState(a, b) {
  if (a.fields.length !== b.fields.length || a.photos.length !== b.photos.length) return false;
  for (var i = 0; i < a.fields.length; i++) if (a.fields[i] !== b.fields[i]) return false;
  for (var j = 0; j < a.photos.length; j++) {
    if (a.photos[j].image !== b.photos[j].image || a.photos[j].analysis !== b.photos[j].analysis) return false;
  }
  return true;
}

// Called when a dialog has been filled and shown.
function rememberDialogState(dialog) {
  if (dialog && dialog.hasAttribute('data-ask-discard')) openedWith.set(dialog, dialogState(dialog));
}

function dialogHasChanges(dialog) {
  var before = openedWith.get(dialog);
  return !!before && !sameState(before, dialogState(dialog));
}

Object.assign(globalThis, { rememberDialogState, dialogHasChanges });
})();
