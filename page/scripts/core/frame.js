// The page frame: tabs, dialogs, toasts, what screen readers are told, and the keyboard.
/* exported showToast, announce, openModal, closeModal, dismissModal, showTabPanel, switchTab, handleKeysFirst */
/* global dialogHasChanges, el, rememberDialogState, refreshShownPanel, topmostDialog */

(function () {

var TOAST_LIFETIME_MS = 3000;

// A toast is seen in the corner and heard through the live regions (its words are hidden from
// screen readers, so that nothing is read twice). Errors interrupt; the rest waits. An `action`
// ({ label, run }: "Undo") is a button on the toast, reached by the keyboard like any other;
// the toast stays while the button has the focus or the pointer, and goes once it is used.
function showToast(message, type, action) {
  var kind = type || 'success';
  var toast = el('div', { className: 'toast ' + kind },
    el('span', { className: 'toast-icon', text: kind === 'success' ? '✓' : '⚠', attrs: { 'aria-hidden': 'true' } }),
    el('span', { className: 'toast-message', text: message, attrs: { 'aria-hidden': 'true' } }));
  if (action) toast.appendChild(toastButton(toast, action, message));
  var container = document.getElementById('toastContainer');
  placeToasts(container);
  container.appendChild(toast);
  announce(message, kind === 'error' ? 'assertive' : 'polite');
  setTimeout(function () { removeToastWhenLeft(toast); }, TOAST_LIFETIME_MS);
}

function toastButton(toast, action, message) {
  var cameFrom = null;
  var button = el('button', { type: 'button', className: 'btn btn-secondary btn-sm toast-action', text: action.label,
    attrs: { 'aria-label': action.label + ': ' + message } });
  button.addEventListener('focus', function (event) {
    if (event.relatedTarget instanceof Element && !toast.contains(event.relatedTarget)) cameFrom = event.relatedTarget;
  });
  button.addEventListener('click', function () {
    toast.remove();
    // The keyboard goes back where it came from rather than to the top of the page.
    if (cameFrom && cameFrom.isConnected && !cameFrom.closest('[inert]')) cameFrom.focus({ preventScroll: true });
    action.run();
  });
  return button;
}

// Removes a toast whose time is up, or, while it holds the focus or the pointer, once it no longer does.
function removeToastWhenLeft(toast) {
  if (!toast.isConnected) return;
  if (!toast.contains(document.activeElement) && !toast.matches(':hover')) {
    toast.remove();
    return;
  }
  var later = function () {
    setTimeout(function () {
      if (toast.isConnected && !toast.contains(document.activeElement) && !toast.matches(':hover')) toast.remove();
    }, 1000);
  };
  toast.addEventListener('focusout', later);
  toast.addEventListener('mouseleave', later);
}

// Tells screen readers `text` once: 'assertive' for errors and what must be acted on, else
// polite. The two live regions stand in the page from the start, laid out as plain blocks (this
// engine leaves the text of flex or grid children out of the accessibility tree); each message
// is a block added to one of them, and goes again after a toast's lifetime, without a word.
function announce(text, politeness) {
  var message = String(text == null ? '' : text).trim();
  var region = document.getElementById(politeness === 'assertive' ? 'liveAssertive' : 'livePolite');
  if (!region || message === '') return;
  var line = el('div', { text: message });
  region.appendChild(line);
  setTimeout(function () { line.remove(); }, TOAST_LIFETIME_MS);
}

// Toasts stand at the bottom of the window; while a dialog is open, just above its buttons, so
// that they never hide them.
function placeToasts(container) {
  var dialog = topmostDialog();
  var footer = dialog && dialog.querySelector('.modal-footer');
  var rect = footer ? footer.getBoundingClientRect() : null;
  container.style.bottom = rect && rect.height > 0 ? Math.max(0, window.innerHeight - rect.top) + 8 + 'px' : '';
}

// Shows a dialog its caller has filled; what it holds now is what closing it compares with.
function openModal(modalId) {
  var modal = document.getElementById(modalId);
  if (!modal) return;
  modal.classList.add('active');
  rememberDialogState(modal);
}

function closeModal(modalId) {
  var modal = document.getElementById(modalId);
  if (modal) modal.classList.remove('active');
}

// Closes a dialog the way the user asked to (×, Cancel, Escape); one with changes closes only
// when the user agrees to drop them. Returns whether it closed.
function dismissModal(modalId) {
  var dialog = document.getElementById(modalId);
  if (!dialog) return true;
  if (dialog.classList.contains('active') && dialogHasChanges(dialog) && !confirm('Discard changes?')) return false;
  dialog.classList.remove('active');
  return true;
}

// Closes one open dialog the way its own close button does: a dialog built when it was opened
// (data-built) is removed; one that names its own close function (data-close) gets it called;
// one holding a record being edited asks before dropping its changes.
function closeDialog(modal) {
  if (modal.hasAttribute('data-ask-discard')) {
    dismissModal(modal.id);
    return;
  }
  if (modal.hasAttribute('data-built')) {
    modal.remove();
    return;
  }
  var closer = modal.getAttribute('data-close');
  if (closer && typeof window[closer] === 'function') window[closer]();
  else modal.classList.remove('active');
}

// Shows the panel with id `panelId` among those `panels` selects, and marks the clicked one of
// the `tabs` (else the one that controls the panel) as the active tab: the main tabs, and the
// sub-tabs of the inventory and analysis. The selected tab is its row's one Tab stop.
function showTabPanel(tabs, panels, panelId, clickedTab) {
  var chosen = clickedTab || document.querySelector('[role="tab"][aria-controls="' + CSS.escape(panelId) + '"]');
  document.querySelectorAll(tabs).forEach(function (tab) {
    var selected = tab === chosen;
    tab.classList.toggle('active', selected);
    if (tab.getAttribute('role') !== 'tab') return;
    tab.setAttribute('aria-selected', selected ? 'true' : 'false');
    tab.tabIndex = selected ? 0 : -1;
  });
  document.querySelectorAll(panels).forEach(function (panel) { panel.classList.remove('active'); });
  var panel = document.getElementById(panelId);
  if (panel) panel.classList.add('active');
}

// Returns whether any view of the tab caught up with changes it missed while hidden.
function switchTab(tabName, clickedTab) {
  showTabPanel('.nav-tab:not(.nav-tab-external)', '.content-panel', tabName, clickedTab);
  return refreshShownPanel(tabName);
}

// Handlers of keys that a view takes before the frame (the photo viewer's arrows and Escape):
// each returns whether it handled the key.
var firstKeyHandlers = [];

function handleKeysFirst(handler) {
  firstKeyHandlers.push(handler);
}

// In a row of tabs Left and Right go to the previous and next tab (round at the ends), Home and
// End to the first and last, and show it at once: showing a tab costs little, and a view that
// missed changes while hidden catches up as it is shown.
var TAB_MOVES = {
  ArrowLeft: function (at, count) { return (at - 1 + count) % count; },
  ArrowRight: function (at) { return at + 1; },
  Home: function () { return 0; },
  End: function (at, count) { return count - 1; },
};

function moveAlongTabs(event) {
  var tab = event.target;
  var move = TAB_MOVES[event.key];
  if (!move || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return false;
  if (!(tab instanceof Element) || tab.getAttribute('role') !== 'tab') return false;
  var list = tab.closest('[role="tablist"]');
  if (!list) return false;
  var tabs = Array.prototype.filter.call(list.querySelectorAll('[role="tab"]'), function (node) {
    return !node.disabled && node.getClientRects().length > 0;
  });
  var at = tabs.indexOf(tab);
  if (at < 0) return false;
  event.preventDefault();
  var next = tabs[move(at, tabs.length) % tabs.length];
  next.focus();
  // A row that scrolls sideways (a short, zoomed window) shows the whole tab reached.
  next.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  if (next.getAttribute('aria-selected') !== 'true') next.click();
  return true;
}

function handleKeydown(event) {
  for (var i = 0; i < firstKeyHandlers.length; i++) {
    if (firstKeyHandlers[i](event)) return;
  }
  if (moveAlongTabs(event)) return;
  // Escape closes every open dialog, the top-most first, each the way its own close button
  // does. A dialog whose changes the user chose to keep stays open, and so do those below it.
  if (event.key === 'Escape') {
    for (var top = topmostDialog(); top && top.classList.contains('modal'); top = topmostDialog()) {
      event.preventDefault();
      closeDialog(top);
      if (top.isConnected && top.classList.contains('active')) break;
    }
  }
}

document.addEventListener('keydown', handleKeydown);

// The bar at the top (banners and tabs) grows when the tabs wrap onto more rows (a zoomed page,
// large text) or a banner shows; what the page scrolls to (a focused control, a result) stops
// below it, however high it is.
function followTopBarHeight() {
  var bar = document.querySelector('.app-bar') || document.querySelector('.nav-tabs');
  if (!bar || typeof ResizeObserver !== 'function') return;
  new ResizeObserver(function () {
    document.documentElement.style.setProperty('--top-bar-height', bar.offsetHeight + 'px');
  }).observe(bar);
}

// The banners of the bar at the top (a load that failed, a data file changed outside, a change
// not on disk) are spoken assertively when they appear and whenever their message changes, once
// each time: their message, without the names of their buttons (this engine tells a screen
// reader of a shown alert's buttons, not of its text).
function speakBanners() {
  var bar = document.querySelector('.app-bar');
  if (!bar || typeof MutationObserver !== 'function') return;
  var spoken = new WeakMap();
  var check = function () {
    bar.querySelectorAll('[role="alert"]').forEach(function (banner) {
      var text = '';
      if (!banner.hidden) {
        var copy = banner.cloneNode(true);
        copy.querySelectorAll('button').forEach(function (button) { button.remove(); });
        text = copy.textContent.replace(/\s+/g, ' ').trim();
      }
      if (text === (spoken.get(banner) || '')) return;
      spoken.set(banner, text);
      announce(text, 'assertive');
    });
  };
  new MutationObserver(check).observe(bar,
    { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['hidden'] });
  check();
}

function watchTopBar() {
  followTopBarHeight();
  speakBanners();
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watchTopBar);
else watchTopBar();

Object.assign(globalThis, { showToast, announce, openModal, closeModal, dismissModal, showTabPanel, switchTab, handleKeysFirst });
})();
