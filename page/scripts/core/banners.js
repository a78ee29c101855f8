// The bars at the top of the window that stay while the data file needs the user: saving paused
// after a failed load, the data file changed outside, a change not on disk. One fill-and-show
// for the three, and what each says; when each is shown, and what its buttons do, is decided by
// its own concept (core/saving.js and core/loading.js, core/outside-change.js,
// core/unsaved-state.js), which passes its state and its actions here.
/* exported showLoadFailureBanner, showOutsideChangeBanner, showUnsavedBanner */
/* global el, OUTSIDE_CHANGE_TEXT, replaceContent */

(function () {

// Shows the banner `id` with `content` (a list of nodes and texts), or hides and empties it
// when `content` is null.
function fillBanner(id, content) {
  var banner = document.getElementById(id);
  if (!banner) return;
  if (content === null) {
    banner.hidden = true;
    banner.replaceChildren();
    return;
  }
  replaceContent(banner, content);
  banner.hidden = false;
}

function button(primary, text, title, onclick, disabled) {
  return el('button', { type: 'button', className: 'btn ' + (primary ? 'btn-primary' : 'btn-secondary') + ' btn-sm',
    text: text, title: title, disabled: disabled, onclick: onclick });
}

// While saving is paused after a failed load: why (`reason`; null hides the banner), what to do,
// and where the data file is.
function showLoadFailureBanner(reason, location) {
  fillBanner('loadFailureBanner', reason === null ? null : [
    el('strong', { text: 'Your data file could not be loaded: ' }), reason,
    el('br'),
    'Nothing is saved until you restore a backup or delete all data in 📁 Data. Data Location: ',
    el('code', { text: location })]);
}

// While a change outside waits for the user's choice (`choice` null hides the banner):
// { choosing: a choice is being carried out, its buttons wait; loadIt(), keepMine() }.
function showOutsideChangeBanner(choice) {
  fillBanner('outsideChangeBanner', choice === null ? null : [
    el('span', { className: 'outside-change-text' },
      el('strong', { text: OUTSIDE_CHANGE_TEXT }),
      ' Nothing is saved until you choose.'),
    el('span', { className: 'outside-change-actions' },
      button(true, 'Load it', 'Open the changed file; your data in this window is kept as a backup copy first',
        choice.loadIt, choice.choosing),
      button(false, 'Keep mine', 'Save your data in this window over it; the changed file is kept as a backup copy first',
        choice.keepMine, choice.choosing))]);
}

// While a change is not on disk (`shown` null hides the banner): { saving: a save is under way
// (shown instead of the reason), reason: why the last save failed, tryAgain(): offered when it
// can help, copying: a copy is being written, saveCopy() }.
function showUnsavedBanner(shown) {
  if (shown === null) {
    fillBanner('unsavedBanner', null);
    return;
  }
  var actions = [];
  if (shown.tryAgain) {
    actions.push(button(true, 'Try again', 'Save your data to the data file again', shown.tryAgain));
  }
  actions.push(button(false, 'Save a copy…', 'Write all your data, photos included, to a file of your choice',
    shown.saveCopy, shown.copying));
  fillBanner('unsavedBanner', [
    el('span', { className: 'unsaved-text' },
      shown.saving ? el('strong', { text: 'Saving…' }) : [el('strong', { text: 'Not saved: ' }), shown.reason]),
    el('span', { className: 'unsaved-actions' }, actions)]);
}

Object.assign(globalThis, { showLoadFailureBanner, showOutsideChangeBanner, showUnsavedBanner });
})();
