// A data file changed by another program (a sync tool, a second computer): the host never
// saves over it. The page hears of it when the host's file monitor notices the change, or when
// a save is refused, and shows a banner that lets the user choose: load the changed file (the
// document in memory is first kept as a backup copy) or keep the document in memory (the
// changed file is first kept as a backup copy). Until then nothing is saved; edits stay in
// memory.
/* exported OUTSIDE_CHANGE_TEXT, isOutsideChange, outsideChangePending, noticeOutsideChange,
   clearOutsideChange, loadOutsideVersion, keepMyVersion */
/* global appData, el, invoke, loadData, replaceContent, saveData, showToast */

(function () {

// The host's rejection of such a save, and the banner's text.
var OUTSIDE_CHANGE_TEXT = 'The data file was changed outside Brassnote.';

var pending = false;
var choosing = false;  // a choice is being carried out: its buttons wait for it

function errorText(error) {
  return typeof error === 'string' ? error : String(error && error.message || error);
}

function isOutsideChange(error) {
  return errorText(error) === OUTSIDE_CHANGE_TEXT;
}

function outsideChangePending() {
  return pending;
}

function noticeOutsideChange() {
  pending = true;
  showBanner();
}

function clearOutsideChange() {
  pending = false;
  showBanner();
}

function showBanner() {
  var banner = document.getElementById('outsideChangeBanner');
  if (!banner) return;
  if (!pending) {
    banner.hidden = true;
    banner.replaceChildren();
    return;
  }
  replaceContent(banner,
    el('span', { className: 'outside-change-text' },
      el('strong', { text: OUTSIDE_CHANGE_TEXT }),
      ' Nothing is saved until you choose.'),
    el('span', { className: 'outside-change-actions' },
      el('button', { type: 'button', className: 'btn btn-primary btn-sm', text: 'Load it', disabled: choosing,
        title: 'Open the changed file; your data in this window is kept as a backup copy first',
        onclick: loadOutsideVersion }),
      el('button', { type: 'button', className: 'btn btn-secondary btn-sm', text: 'Keep mine', disabled: choosing,
        title: 'Save your data in this window over it; the changed file is kept as a backup copy first',
        onclick: keepMyVersion })));
  banner.hidden = false;
}

async function choose(step) {
  if (choosing) return;
  choosing = true;
  showBanner();
  try {
    await step();
  } finally {
    choosing = false;
    showBanner();
  }
}

// "Load it": the document in memory goes to the backup folder, then the changed file is loaded
// (loadData clears the banner once it has it).
function loadOutsideVersion() {
  return choose(async function () {
    try {
      showToast(await invoke('keep_unsaved_copy', { data: JSON.stringify(appData) }));
    } catch (error) {
      console.error('Keeping your data failed:', error);
      showToast('Not loaded: your data could not be kept first: ' + errorText(error), 'error');
      return;
    }
    await loadData();
  });
}

// "Keep mine": the changed file goes to the backup folder, then the document in memory is saved.
function keepMyVersion() {
  return choose(async function () {
    try {
      showToast(await invoke('keep_outside_copy'));
    } catch (error) {
      console.error('Keeping the changed file failed:', error);
      showToast('Not saved: the changed file could not be kept first: ' + errorText(error), 'error');
      return;
    }
    pending = false;
    await saveData();
  });
}

// The host's file monitor noticed the change.
window.addEventListener('brassnote-data-file-changed', noticeOutsideChange);

Object.assign(globalThis, { OUTSIDE_CHANGE_TEXT, isOutsideChange, outsideChangePending, noticeOutsideChange,
  clearOutsideChange, loadOutsideVersion, keepMyVersion });
})();
