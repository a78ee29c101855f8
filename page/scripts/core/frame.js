// The page frame: tabs, dialogs, toasts and the keyboard.
/* exported showToast, openModal, closeModal, showTabPanel, switchTab, handleKeysFirst */
/* global dismissModal, el, rememberDialogState, refreshShownPanel, topmostDialog */

(function () {

var TOAST_LIFETIME_MS = 3000;

function showToast(message, type) {
  var kind = type || 'success';
  var toast = el('div', { className: 'toast ' + kind, attrs: { role: 'status' } },
    el('span', { className: 'toast-icon', text: kind === 'success' ? '✓' : '⚠' }),
    el('span', { className: 'toast-message', text: message }));
  var container = document.getElementById('toastContainer');
  placeToasts(container);
  container.appendChild(toast);
  setTimeout(function () { toast.remove(); }, TOAST_LIFETIME_MS);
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
// the `tabs` as the active tab: the main tabs, and the sub-tabs of the inventory and analysis.
function showTabPanel(tabs, panels, panelId, clickedTab) {
  document.querySelectorAll(tabs).forEach(function (tab) { tab.classList.remove('active'); });
  document.querySelectorAll(panels).forEach(function (panel) { panel.classList.remove('active'); });
  if (clickedTab) clickedTab.classList.add('active');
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

function handleKeydown(event) {
  for (var i = 0; i < firstKeyHandlers.length; i++) {
    if (firstKeyHandlers[i](event)) return;
  }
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

Object.assign(globalThis, { showToast, openModal, closeModal, showTabPanel, switchTab, handleKeysFirst });
})();
