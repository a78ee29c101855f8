// Saving: the whole document goes to the host after each change (through the photo hand-over),
// unless saving is paused (the data file could not be loaded, or was changed outside and waits
// for the user's choice); and what is not on disk yet, which the bar of core/unsaved-state.js
// and the host's close question follow. A save tells the views of the collections its caller
// names (see core/changes.js).
/* exported saveData, saveFailure, saveChange, showChangeToast, undoOffer, saveFailureText, resumeSaving, pauseSaving, savingCannotHelp,
   unsavedState, watchUnsavedState, keepUnsavedState, putBackUnsavedState, clearUnsavedState */
/* global announceChange, appData, changeHistory, dataLocationText, errorText, isOutsideChange, loadFailure:writable, noticeOutsideChange,
   OUTSIDE_CHANGE_TEXT, outsideChangePending, photoHandover, showLoadFailureBanner, showToast, withoutPrefix */

(function () {

var SAVING_PAUSED = 'saving is paused because the data file could not be loaded';
var WAITING_FOR_CHOICE = 'the data file was changed outside Brassnote; choose "Load it" or "Keep mine" above';

// Ends the pause after a failed load: a restore or a deletion on purpose, or a load that worked.
function resumeSaving() {
  loadFailure = null;
  showLoadFailureBanner(loadFailure, dataLocationText);
}

// Pauses saving with the reason the data file could not be used (also to put back the state
// from before a restore or a deletion that could not be saved).
function pauseSaving(reason) {
  loadFailure = reason;
  showLoadFailureBanner(loadFailure, dataLocationText);
}

// Whether the document in memory holds a change that is not on disk: since when (the moment of
// the first change not saved), why the last save failed (null when none did), and whether a save
// is under way. Every save sends the whole document, so the latest one sent decides: once it is
// on disk, so is every change before it. Watchers (the header's unsaved state, the host's close
// question) hear of each change of this state.
var unsavedTrack = (function () {
  var since = null;
  var reason = null;
  var sent = 0;     // saves sent, numbered
  var settled = 0;  // the highest number whose outcome is known
  var watchers = [];

  function state() {
    return { since: since, reason: reason, saving: settled < sent };
  }

  function tell() {
    var now = state();
    watchers.forEach(function (watcher) { watcher(now); });
  }

  // A change is about to be saved: it is not on disk until that save or a later one is.
  function started() {
    if (since === null) since = Date.now();
    sent += 1;
    tell();
    return sent;
  }

  function finished(number, failure) {
    if (number <= settled) return;
    settled = number;
    if (number === sent) {
      reason = failure;
      if (failure === null) since = null;
    }
    tell();
  }

  // The document was read from the file: what was saved or not before no longer counts.
  function clear() {
    since = null;
    reason = null;
    settled = sent;
    tell();
  }

  // What putBack needs: when the state was clean, a document put back after a failed save is
  // the one on disk.
  function keep() {
    return { since: since, clean: since === null && settled === sent };
  }

  // After a restore, an import or a deletion whose save failed and that put the document back.
  function putBack(kept) {
    if (kept.clean) {
      clear();
      return;
    }
    since = kept.since;
    tell();
  }

  return { state: state, started: started, finished: finished, clear: clear, keep: keep, putBack: putBack,
    watch: function (watcher) { watchers.push(watcher); } };
})();

function unsavedState() {
  return unsavedTrack.state();
}

// `watcher(state)` hears of each change of unsavedState().
function watchUnsavedState(watcher) {
  unsavedTrack.watch(watcher);
}

function keepUnsavedState() {
  return unsavedTrack.keep();
}

// The document was put back as it was before a change whose save failed: that change is no
// longer one to undo.
function putBackUnsavedState(kept) {
  unsavedTrack.putBack(kept);
  changeHistory.takeBack(appData);
}

// What is in memory is what the data file holds (it was just loaded): no change is pending, and
// the changes made before it are no longer there to undo.
function clearUnsavedState() {
  unsavedTrack.clear();
  changeHistory.reset(appData);
}

// Whether trying the save again cannot help until the user acts otherwise (restores a backup,
// or chooses between the versions of a file changed outside).
function savingCannotHelp(reason) {
  return reason === SAVING_PAUSED || reason === WAITING_FOR_CHOICE;
}

// Sends the document to the host. Resolves to null once it is saved, else to why it was not
// (the host's text, without the prefix that callers put before it); shows nothing but the
// banner of a data file found changed outside.
async function saveFailure() {
  // Every change passes here on its way to the host: the history notes what it changed.
  changeHistory.record(appData);
  var number = unsavedTrack.started();
  var failure = await sendOrWhyNot();
  // A refusal because of a change outside reads, from now on, as the wait for the user's choice.
  unsavedTrack.finished(number, failure === OUTSIDE_CHANGE_TEXT ? WAITING_FOR_CHOICE : failure);
  return failure;
}

async function sendOrWhyNot() {
  if (loadFailure !== null) {
    console.error('Failed to save data: ' + SAVING_PAUSED);
    return SAVING_PAUSED;
  }
  if (outsideChangePending()) {
    console.error('Failed to save data: the data file was changed outside Brassnote');
    return WAITING_FOR_CHOICE;
  }
  try {
    await photoHandover.sendDocument();
    console.log('Data saved');
    return null;
  } catch (error) {
    console.error('Failed to save data:', error);
    if (isOutsideChange(error)) {
      noticeOutsideChange();
      return OUTSIDE_CHANGE_TEXT;
    }
    return withoutPrefix(errorText(error), 'Failed to save data: ');
  }
}

// Sends the document to the host and resolves to whether it was saved. A failure is shown
// here (a change made outside by its banner); the change stays in memory until the next
// successful save. The views of the collections named in `changed` are told once the save is
// over, whatever its outcome: they show the document in memory.
async function saveData(changed) {
  var failure = await saveFailure();
  if (failure === SAVING_PAUSED) {
    showToast('Not saved: the data file could not be loaded. Restore a backup or delete all data to save again.', 'error');
  } else if (failure === WAITING_FOR_CHOICE) {
    showToast('Not saved: the data file was changed outside Brassnote. Choose "Load it" or "Keep mine" above.', 'error');
  } else if (failure !== null && failure !== OUTSIDE_CHANGE_TEXT) {
    showToast('Failed to save data: ' + failure, 'error');
  }
  if (changed) announceChange(changed);
  return failure === null;
}

// The save of an action that changed records: like saveData, but shows nothing, so that the
// action's own toast can say what is true (showChangeToast). Resolves to null once saved, else
// to why it was not.
async function saveChange(changed) {
  var failure = await saveFailure();
  if (changed) announceChange(changed);
  return failure;
}

// The toast of an action after its save: `doneText` ("Firearm updated") only when the change
// is on disk; otherwise "Firearm changed but not saved: " and why, `what` naming the kind.
// Either toast offers to undo the change, named by `doneText`.
function showChangeToast(failure, doneText, what) {
  var undo = undoOffer(doneText);
  if (failure === null) {
    showToast(doneText, 'success', undo);
    return;
  }
  showToast(what + ' changed but not saved: ' + saveFailureText(failure), 'error', undo);
}

// Why a save failed, for a toast: saveFailure's answer in the user's words.
function saveFailureText(failure) {
  return failure === OUTSIDE_CHANGE_TEXT ? WAITING_FOR_CHOICE : failure;
}

// Names the change just recorded `doneText` ("Load deleted") and returns the toast's offer to
// undo it, { label, run }, or null when no change was recorded (nothing differed).
function undoOffer(doneText) {
  var change = changeHistory.name(doneText);
  if (!change || typeof changeHistory.runUndo !== 'function') return null;
  return { label: 'Undo', run: function () { changeHistory.runUndo(change); } };
}

Object.assign(globalThis, { saveData, saveFailure, saveChange, showChangeToast, undoOffer, saveFailureText, resumeSaving, pauseSaving,
  savingCannotHelp, unsavedState, watchUnsavedState, keepUnsavedState, putBackUnsavedState, clearUnsavedState });
})();
