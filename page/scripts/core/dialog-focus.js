// Dialogs open ready to type and keep the keyboard: focus, scrolling and Tab for every dialog.
/* exported topmostDialog */

(function () {

// Every dialog (a .modal, and the photo viewer above them) is watched for becoming shown or
// hidden, however that happens: openModal, a close function of its own, a dialog built and
// inserted shown. A dialog that opens is scrolled to its top with the focus in its first field;
// everything but the top-most open dialog is inert, so that neither the keyboard, the pointer
// nor a screen reader reaches what lies behind it; Tab and Shift+Tab go round inside it; closing
// gives the focus back to what opened it.
var DIALOG_SELECTOR = '.modal, .image-viewer-modal';
var TABBABLE_SELECTOR = 'a[href], button, input, select, textarea, [tabindex], [contenteditable="true"]';
// Parts of the page that stay live above every dialog: the toasts and the live regions that
// speak them tell what a dialog's action did, the progress of long work stands above the dialog
// that started it, and the print area is never shown on screen.
var ALWAYS_LIVE = ['toastContainer', 'liveMessages', 'workProgress', 'printArea'];
// The room kept between a focused field and the edges of its dialog's scrolling body, in px.
var FOCUS_MARGIN = 16;
var openDialogs = new Set();
var dialogOpeners = new WeakMap();  // dialog -> { node, place, index }
var madeInert = new Set();          // the parts of the page this script made inert

function isDialog(node) {
  return node.nodeType === 1 && node.matches(DIALOG_SELECTOR);
}

function isShownDialog(node) {
  return node.isConnected && node.classList.contains('active');
}

// The dialog the keyboard belongs to: the photo viewer lies above every other dialog, and of
// the others the one that comes last in the page lies on top.
function topDialog() {
  var viewer = document.querySelector('.image-viewer-modal.active');
  if (viewer) return viewer;
  var shown = document.querySelectorAll('.modal.active');
  return shown.length ? shown[shown.length - 1] : null;
}

// Makes every child of the body inert but the top-most dialog and the parts that stay live;
// with no dialog open, gives back what it made inert.
function updateInert() {
  var top = topDialog();
  Array.prototype.forEach.call(document.body.children, function (node) {
    var live = !top || node === top || ALWAYS_LIVE.indexOf(node.id) >= 0 ||
      node.tagName === 'SCRIPT' || node.tagName === 'STYLE' || node.tagName === 'TEMPLATE';
    if (live && madeInert.has(node)) {
      node.inert = false;
      madeInert.delete(node);
    } else if (!live && !node.inert) {
      node.inert = true;
      madeInert.add(node);
    }
  });
  // A part removed while inert keeps nothing of ours.
  madeInert.forEach(function (node) {
    if (node.parentNode === document.body) return;
    node.inert = false;
    madeInert.delete(node);
  });
}

// Controls that Tab reaches, in page order: shown, enabled, not taken out of the order, and of
// a group of radio buttons only the checked one once there is one.
function tabbables(root) {
  return Array.prototype.filter.call(root.querySelectorAll(TABBABLE_SELECTOR), function (node) {
    if (node.disabled || node.tabIndex < 0 || node.type === 'hidden') return false;
    if (node.type === 'radio' && !node.checked && node.name && node.form &&
        node.form.querySelector('input[type="radio"][name="' + CSS.escape(node.name) + '"]:checked')) return false;
    return node.getClientRects().length > 0 && getComputedStyle(node).visibility !== 'hidden';
  });
}

// The first control of the dialog's body (in a record dialog its first field), else the first
// control at all (a close button).
function firstControl(dialog) {
  var body = dialog.querySelector('.modal-body');
  return (body && tabbables(body)[0]) || tabbables(dialog)[0] || null;
}

// Dialogs that name no role get one, named by their title, for screen readers.
function markAsDialog(dialog) {
  if (!dialog.hasAttribute('role')) {
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
  }
  if (dialog.hasAttribute('aria-label') || dialog.hasAttribute('aria-labelledby')) return;
  var title = dialog.querySelector('.modal-header h2, .modal-header h3');
  if (!title) return;
  if (!title.id) title.id = (dialog.id || 'dialog') + 'Title';
  dialog.setAttribute('aria-labelledby', title.id);
}

// What opened a dialog: the control itself, and where it stood (its position among the controls
// of the nearest container with an id), for when a list re-rendered by a save replaced it.
function rememberOpener(dialog) {
  var opener = document.activeElement;
  if (!opener || opener === document.body || dialog.contains(opener)) return;
  var place = opener.parentElement && opener.parentElement.closest('[id]');
  var index = place ? Array.prototype.indexOf.call(place.querySelectorAll(TABBABLE_SELECTOR), opener) : -1;
  dialogOpeners.set(dialog, { node: opener, place: place, index: index });
}

function openerNow(opener) {
  if (!opener) return null;
  if (opener.node.isConnected) return opener.node;
  if (!opener.place || !opener.place.isConnected || opener.index < 0) return null;
  return opener.place.querySelectorAll(TABBABLE_SELECTOR)[opener.index] || null;
}

function dialogOpened(dialog) {
  openDialogs.add(dialog);
  rememberOpener(dialog);
  markAsDialog(dialog);
  updateInert();
  // A body of text and pictures alone is still reached by Tab, so that the keys can scroll it.
  var body = dialog.querySelector('.modal-body');
  if (body && !body.hasAttribute('tabindex') && tabbables(body).length === 0) body.tabIndex = 0;
  // A dialog opens at its top, wherever it was left scrolled the last time.
  dialog.scrollTop = 0;
  dialog.querySelectorAll('.modal-content, .modal-body').forEach(function (part) {
    part.scrollTop = 0;
    part.scrollLeft = 0;
  });
  var first = firstControl(dialog);
  if (first) first.focus({ preventScroll: true });
}

function dialogClosed(dialog) {
  openDialogs.delete(dialog);
  var opener = openerNow(dialogOpeners.get(dialog));
  dialogOpeners.delete(dialog);
  updateInert();
  var focused = document.activeElement;
  // Only a focus that the closing left nowhere is given back: one that already moved on stays.
  if (focused && focused !== document.body && !dialog.contains(focused)) return;
  if (opener && opener.getClientRects().length > 0 && !opener.closest('[inert]')) {
    opener.focus({ preventScroll: true });
    return;
  }
  var below = topDialog();
  var first = below && firstControl(below);
  if (first) first.focus({ preventScroll: true });
}

function checkDialog(dialog) {
  var shown = isShownDialog(dialog);
  if (shown && !openDialogs.has(dialog)) dialogOpened(dialog);
  else if (!shown && openDialogs.has(dialog)) dialogClosed(dialog);
}

var dialogWatch = new MutationObserver(function (records) {
  var touched = new Set();
  records.forEach(function (record) {
    if (record.type === 'attributes') touched.add(record.target);
    record.addedNodes.forEach(function (node) {
      if (!isDialog(node)) return;
      watchDialog(node);
      touched.add(node);
    });
    record.removedNodes.forEach(function (node) { if (openDialogs.has(node)) touched.add(node); });
  });
  touched.forEach(checkDialog);
});

function watchDialog(dialog) {
  dialogWatch.observe(dialog, { attributes: true, attributeFilter: ['class'] });
}

// Dialogs are children of the body: those in the markup are watched from the start, those built
// later when they are inserted.
function watchDialogs() {
  dialogWatch.observe(document.body, { childList: true });
  Array.prototype.forEach.call(document.body.children, function (node) {
    if (!isDialog(node)) return;
    watchDialog(node);
    if (isShownDialog(node)) dialogOpened(node);
  });
}

// Tab from the last control goes round to the first, Shift+Tab from the first to the last; from
// anywhere outside the top-most dialog either goes into it.
function keepTabInDialog(event) {
  var dialog = topDialog();
  if (!dialog) return;
  var controls = tabbables(dialog);
  event.preventDefault();
  if (controls.length === 0) return;
  var at = controls.indexOf(document.activeElement);
  var outside = !dialog.contains(document.activeElement);
  var next;
  if (event.shiftKey) next = outside || at <= 0 ? controls[controls.length - 1] : controls[at - 1];
  else next = outside || at === controls.length - 1 ? controls[0] : controls[at + 1];
  next.focus();
}

// A focused field of a dialog stands clear of the title and the button bar, its label with it:
// the engine scrolls a field only until its edge meets the body's edge. What follows the last
// field (a computed cost, a note) comes into view with it, since no Tab reaches it.
function fieldBox(control, body) {
  var group = control.closest('.form-group');
  var box = (group && body.contains(group) ? group : control).getBoundingClientRect();
  var own = control.getBoundingClientRect();
  // A group higher than the body (a long photo list) is shown from the control itself.
  var room = body.clientHeight - 2 * FOCUS_MARGIN;
  return box.height > room ? own : box;
}

function keepFocusedFieldInSight(control) {
  var body = control.closest('.modal-body');
  if (!body || body.scrollHeight <= body.clientHeight) return;
  var controls = tabbables(body);
  if (controls.length > 1 && controls[controls.length - 1] === control) {
    body.scrollTop = body.scrollHeight;
    return;
  }
  var view = body.getBoundingClientRect();
  var box = fieldBox(control, body);
  var top = view.top + body.clientTop + FOCUS_MARGIN;
  var bottom = view.top + body.clientTop + body.clientHeight - FOCUS_MARGIN;
  if (box.top < top) body.scrollTop -= top - box.top;
  else if (box.bottom > bottom) body.scrollTop += Math.min(box.bottom - bottom, box.top - top);
}

// A press of the pointer focuses what it presses, which is in sight already; scrolling it away
// between the press and the release would lose the click.
var pointerPressed = false;
document.addEventListener('pointerdown', function () { pointerPressed = true; }, true);
document.addEventListener('pointerup', function () { pointerPressed = false; }, true);
document.addEventListener('pointercancel', function () { pointerPressed = false; }, true);

// After the engine's own scrolling for the new focus.
document.addEventListener('focusin', function (event) {
  var control = event.target;
  if (pointerPressed || !(control instanceof Element) || !control.closest('.modal-body')) return;
  requestAnimationFrame(function () {
    if (document.activeElement === control) keepFocusedFieldInSight(control);
  });
});

// Under X, WebKitGTK reports Shift+Tab (the key ISO_Left_Tab) with the key "Unidentified": the
// physical key tells Tab apart.
function isTab(event) {
  return event.key === 'Tab' || event.code === 'Tab';
}

document.addEventListener('keydown', function (event) {
  if (isTab(event) && !event.altKey && !event.ctrlKey && !event.metaKey) keepTabInDialog(event);
});
Object.assign(globalThis, { topmostDialog: topDialog });
if (document.body) watchDialogs();
else document.addEventListener('DOMContentLoaded', watchDialogs);
})();
