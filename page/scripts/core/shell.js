// The page frame: tabs, dialogs, toasts, the dashboard, the shared selectors, the keyboard.
/* exported showToast, openModal, closeModal, switchTab, updateStats, updateLoadFilterDropdown,
   updateBallisticsLoadDropdown, callIfPresent, renderAll, startWithFirearm */
/* global appData, ballisticsLoadLabel, dismissModal, el, fillSelect, firearmName, formatCount, navigateImage,
   rememberDialogState, renderAllInventory, renderFirearms, renderLoads, renderSessions, topmostDialog,
   updateTrajectoryCompareDropdowns */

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

function switchTab(tabName, clickedTab) {
  document.querySelectorAll('.nav-tab:not(.nav-tab-external)').forEach(function (tab) {
    tab.classList.remove('active');
  });
  document.querySelectorAll('.content-panel').forEach(function (panel) {
    panel.classList.remove('active');
  });
  if (clickedTab) clickedTab.classList.add('active');
  var panel = document.getElementById(tabName);
  if (panel) panel.classList.add('active');
}

function totalRoundsLogged() {
  var total = 0;
  appData.sessions.forEach(function (session) {
    var n = parseInt(session.rounds, 10);
    if (!isNaN(n)) total += n;
  });
  return total;
}

function updateStats() {
  document.getElementById('statFirearms').textContent = String(appData.firearms.length);
  document.getElementById('statLoads').textContent = String(appData.loads.length);
  document.getElementById('statSessions').textContent = String(appData.sessions.length);
  document.getElementById('statRounds').textContent = formatCount(totalRoundsLogged());
  var start = document.getElementById('dashboardStart');
  if (start) start.hidden = appData.firearms.length + appData.loads.length + appData.sessions.length > 0;
}

// The dashboard's first step for an empty document: the Firearms tab with its add dialog open,
// so that the new firearm is seen in its list and the focus comes back to that tab's add button.
function startWithFirearm() {
  var tab = Array.prototype.find.call(document.querySelectorAll('.nav-tab'), function (button) {
    return button.textContent === 'Firearms';
  });
  switchTab('firearms', tab);
  var add = document.getElementById('addFirearmButton');
  if (add) add.focus();
  callIfPresent('showAddFirearmModal');
}

function updateLoadFilterDropdown() {
  var select = document.getElementById('loadFilterFirearm');
  if (!select) return;
  var options = [['All Firearms', '']];
  appData.firearms.forEach(function (f) { options.push([firearmName(f), f.id]); });
  fillSelect(select, options);
}

function updateBallisticsLoadDropdown() {
  var select = document.getElementById('ballisticsLoad');
  if (!select) return;
  var options = [['-- Select a load --', '']];
  appData.loads.forEach(function (load) { options.push([ballisticsLoadLabel(load), load.id]); });
  fillSelect(select, options);
}

// Calls a global function of a feature that may not be in the page; further arguments are passed on.
function callIfPresent(name) {
  var fn = window[name];
  if (typeof fn === 'function') return fn.apply(null, Array.prototype.slice.call(arguments, 1));
  return undefined;
}

// Brings every view up to date with appData, after it was loaded, restored, imported into or
// deleted: lists, selectors, and the views that hold a chosen load or a result, which forget
// what no longer exists. The firearm filter is rebuilt before the load list because the load
// list reads it.
function renderAll() {
  renderFirearms();
  updateLoadFilterDropdown();
  renderLoads();
  renderSessions();
  renderAllInventory();
  callIfPresent('renderAllAnalysis');
  updateBallisticsLoadDropdown();
  updateTrajectoryCompareDropdowns();
  callIfPresent('refreshBallisticsViews');
  callIfPresent('refreshComparisonChart');
  var analyzer = document.getElementById('targetAnalyzerModal');
  if (analyzer && analyzer.classList.contains('active')) callIfPresent('closeTargetAnalyzer');
  updateStats();
}

function handleKeydown(event) {
  var viewer = document.getElementById('imageViewerModal');
  if (viewer && viewer.classList.contains('active')) {
    if (event.key === 'Escape') { callIfPresent('closeImageViewer'); event.preventDefault(); return; }
    if (event.key === 'ArrowLeft') { if (typeof navigateImage === 'function') navigateImage(-1); event.preventDefault(); return; }
    if (event.key === 'ArrowRight') { if (typeof navigateImage === 'function') navigateImage(1); event.preventDefault(); return; }
  }
  // Escape closes the top-most dialog only: one opened over another (the analyzer over its
  // session) gives the keyboard back to the one below.
  if (event.key === 'Escape') {
    var top = topmostDialog();
    if (top && top.classList.contains('modal')) {
      event.preventDefault();
      closeDialog(top);
    }
  }
}

document.addEventListener('keydown', handleKeydown);

Object.assign(globalThis, { showToast, openModal, closeModal, switchTab, updateStats,
  updateLoadFilterDropdown, updateBallisticsLoadDropdown, callIfPresent, renderAll, startWithFirearm });
})();
