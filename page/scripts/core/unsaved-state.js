// The unsaved state: while the document holds a change that is not on disk, the bar at the top
// of the window says so, with why, "Try again" and "Save a copy…" (the whole document, photos
// included, to a file the user picks: the way out when the data folder's disk is full). The
// host hears of each change of the state, so that closing the window can ask first; in a
// browser, leaving the page asks.
/* exported saveUnsavedCopy, saveCopyBeforeClosing */
/* global appData, backupFileName, dialogHasChanges, backupText, buildBackup, downloadBackupFallback, formatClockTime, saveFailure,
   savingCannotHelp, showToast, showUnsavedBanner, startProgress, unsavedState, watchUnsavedState, writeDocumentFile */

(function () {

// A save that is merely under way shows nothing for this long: most take a few milliseconds.
var SHOW_SAVING_AFTER_MS = 1000;

var savingTimer = null;
var savingLong = false;  // a save has been under way for SHOW_SAVING_AFTER_MS
var retrying = false;
var copying = false;

function host() {
  return typeof window.hostApi === 'object' && window.hostApi !== null ? window.hostApi : null;
}

// The moment of the first change not saved, as the user reads the time: "10:42".
function sinceText(state) {
  return state.since === null ? '' : formatClockTime(new Date(state.since), new Date());
}

function showState(state) {
  var saving = retrying || savingLong;
  if (state.since === null || (state.reason === null && !saving)) {
    showUnsavedBanner(null);
    return;
  }
  showUnsavedBanner({ saving: saving, reason: state.reason, copying: copying, saveCopy: saveUnsavedCopy,
    tryAgain: !saving && !savingCannotHelp(state.reason) ? tryAgain : null });
}

function onStateChange(state) {
  if (!state.saving) {
    clearTimeout(savingTimer);
    savingTimer = null;
    savingLong = false;
  } else if (savingTimer === null && !savingLong) {
    savingTimer = setTimeout(function () {
      savingTimer = null;
      savingLong = unsavedState().saving;
      showState(unsavedState());
    }, SHOW_SAVING_AFTER_MS);
  }
  showState(state);
  tellHost(state);
}

// The host asks before the window closes while a change is not on disk (see src/lib/close_guard.h).
function tellHost(state) {
  var api = host();
  if (!api || typeof api.tellUnsaved !== 'function') return;
  api.tellUnsaved({ since: sinceText(state), saving: state.saving, dialog: dialogTyped }).catch(function (error) {
    console.error('Telling the host of the unsaved state failed:', error);
  });
}

async function tryAgain() {
  if (retrying) return;
  retrying = true;
  showState(unsavedState());
  var failure;
  try {
    failure = await saveFailure();
  } finally {
    retrying = false;
    showState(unsavedState());
  }
  if (failure === null) showToast('Data saved');
  else showToast('Not saved: ' + failure, 'error');
}

// Writes the whole document as a backup file (Restore Backup reads it) where the user chooses.
// Resolves to whether it was written; a download in a browser counts as written.
async function saveUnsavedCopy() {
  if (copying) return false;
  var backup = buildBackup(appData, new Date());
  var filename = backupFileName(backup);
  var api = host();
  if (!api || typeof api.saveFileDialog !== 'function' || typeof api.writeTextFile !== 'function') {
    downloadBackupFallback(backup, filename);
    return true;
  }
  copying = true;
  showState(unsavedState());
  var progress = null;
  try {
    var path = await api.saveFileDialog({ defaultPath: filename, filters: [{ name: 'JSON', extensions: ['json'] }] });
    if (path === null || path === undefined) return false;
    progress = startProgress('Writing a copy…');
    var shown = await writeDocumentFile(path, function () { return backupText(backup); });
    showToast('Copy saved to: ' + (typeof shown === 'string' && shown ? shown : path));
    return true;
  } catch (error) {
    console.error('Saving a copy failed:', error);
    showToast('Copy not saved: ' + (typeof error === 'string' ? error : String(error && error.message || error)), 'error');
    return false;
  } finally {
    if (progress) progress.end();
    copying = false;
    showState(unsavedState());
  }
}

// The close question's "Save a Copy…": the host closes the window when this resolves to true.
function saveCopyBeforeClosing() {
  return saveUnsavedCopy();
}

watchUnsavedState(onStateChange);

// What is typed into an open record dialog is not in the document until the user saves it. The
// host hears of it as well, so that closing the window asks rather than dropping it.
var dialogTyped = false;
var dialogCheckQueued = false;

function openDialogHasChanges() {
  var open = document.querySelectorAll('.modal.active[data-ask-discard]');
  for (var i = 0; i < open.length; i++) if (dialogHasChanges(open[i])) return true;
  return false;
}

function checkDialogs() {
  dialogCheckQueued = false;
  var typed = openDialogHasChanges();
  if (typed === dialogTyped) return;
  dialogTyped = typed;
  tellHost(unsavedState());
}

// Typing, a photo added or taken out, a dialog opened or closed: checked once the event is over.
function queueDialogCheck() {
  if (dialogCheckQueued) return;
  dialogCheckQueued = true;
  setTimeout(checkDialogs, 0);
}

if (host()) {
  document.addEventListener('input', queueDialogCheck, true);
  document.addEventListener('change', queueDialogCheck, true);
  document.addEventListener('click', queueDialogCheck, true);
  document.addEventListener('DOMContentLoaded', function () {
    if (typeof MutationObserver !== 'function') return;
    new MutationObserver(queueDialogCheck).observe(document.body,
      { attributes: true, attributeFilter: ['class'], subtree: true });
  });
}

// In a browser, leaving or reloading the page asks while a change is not stored. (In the program
// the host asks when its window is closed.)
if (!host()) {
  window.addEventListener('beforeunload', function (event) {
    if (unsavedState().since === null) return;
    event.preventDefault();
    event.returnValue = '';
  });
}

// The bar at the top stays in view and grows with its banners: what the page scrolls to (a
// focused field, a link's target) stops below it.
function keepScrollClearOfBar() {
  var bar = document.querySelector('.app-bar');
  if (!bar || typeof ResizeObserver !== 'function') return;
  new ResizeObserver(function () {
    document.documentElement.style.scrollPaddingTop = bar.offsetHeight + 8 + 'px';
  }).observe(bar);
}

document.addEventListener('DOMContentLoaded', keepScrollClearOfBar);

Object.assign(globalThis, { saveUnsavedCopy, saveCopyBeforeClosing });
})();
