// Undo and redo of the changes of this run (the history is core/undo-history.js): Ctrl+Z and
// Ctrl+Shift+Z, and the "Undo" of a change's toast. Undoing puts back the document as it was
// before the change, whole (round counts, stock, firings and lots with it), saves it like any
// change, and says what it undid ("Undid: Load deleted").
/* exported undoLastChange, redoLastChange */
/* global announceChange, appData:writable, changeHistory, handleKeysFirst, saveFailure, saveFailureText, showToast,
   topmostDialog */

(function () {

var busy = false;  // one undo or redo at a time: each waits for its save

async function step(direction) {
  if (busy) return;
  var result = direction === 'undo' ? changeHistory.undo(appData) : changeHistory.redo(appData);
  if (!result) {
    showToast(direction === 'undo' ? 'Nothing to undo' : 'Nothing to redo', 'info');
    return;
  }
  busy = true;
  var failure;
  try {
    appData = result.doc;
    failure = await saveFailure();
  } finally {
    busy = false;
  }
  announceChange(result.changed);
  var text = (direction === 'undo' ? 'Undid: ' : 'Redid: ') + result.name;
  var again = direction === 'undo' ? { label: 'Redo', run: redoLastChange } : null;
  if (failure === null) showToast(text, 'success', again);
  else showToast(text + ', but not saved: ' + saveFailureText(failure), 'error', again);
}

function undoLastChange() {
  return step('undo');
}

function redoLastChange() {
  return step('redo');
}

// A toast's "Undo" undoes its own change, which must still be the last one.
changeHistory.runUndo = function (change) {
  if (changeHistory.last() !== change) {
    showToast('Undo the later changes first (Ctrl+Z)', 'info');
    return;
  }
  undoLastChange();
};

// Where Ctrl+Z belongs to the field being typed in, which has its own undo.
function isTextEntry(node) {
  if (!(node instanceof Element)) return false;
  if (node.isContentEditable || node.tagName === 'TEXTAREA') return true;
  if (node.tagName !== 'INPUT') return false;
  return ['button', 'checkbox', 'radio', 'range', 'color', 'file', 'submit', 'reset', 'image']
    .indexOf(node.type) < 0;
}

// Ctrl+Z undoes and Ctrl+Shift+Z redoes the last change, unless a text field has the focus, or a
// dialog other than the data management one is open (its fields are the user's work at hand).
function handleUndoKeys(event) {
  if (!event.ctrlKey || event.altKey || event.metaKey || event.key.toLowerCase() !== 'z') return false;
  if (isTextEntry(document.activeElement)) return false;
  var dialog = topmostDialog();
  if (dialog && dialog.id !== 'dataManagementModal') return false;
  event.preventDefault();
  if (event.shiftKey) redoLastChange();
  else undoLastChange();
  return true;
}

handleKeysFirst(handleUndoKeys);

Object.assign(globalThis, { undoLastChange, redoLastChange });
})();
