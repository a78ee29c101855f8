// The change table: views are told which parts of the document changed, and refresh themselves.
// Saving and loading announce the collections they changed ('firearms', 'loads', 'sessions',
// 'inventory.powder', 'sdTests', ...: each record kind's `collection`); each view registers once,
// in the table of core/views.js, for the collections it shows, and is refreshed at most once per
// announcement, in the table's order. A view that keeps a result the user computed (a trajectory,
// a chart, a comparison) registers for WHOLE_DOCUMENT instead: it checks that result only when
// the document changed as a whole (loaded, restored, imported into or deleted), so that editing a
// record elsewhere leaves it as the user made it.
// A view that stands in one tab's panel (a list of cards, a selector, a computed result) names
// that panel: while another tab is shown it only notes what it missed, and catches up when its
// tab is shown (refreshShownPanel). Building thousands of cards nobody sees would hold up the
// start, a restore or an import by a good part of a second.
/* exported WHOLE_DOCUMENT, showsChanges, announceChange, renderAll, refreshShownPanel */

var WHOLE_DOCUMENT = 'document';

(function () {

var views = [];  // [{ shows: [collection], refresh(changed), panel, missed: [collection] or null }], in order

// Registers `refresh` for the collections it shows; refresh gets the announcement's list.
// `panel`, the id of the tab panel that holds the view, is left out for views seen anywhere.
function showsChanges(shows, refresh, panel) {
  views.push({ shows: shows, refresh: refresh, panel: panel || null, missed: null });
}

function panelShown(panel) {
  if (panel === null || typeof document === 'undefined') return true;
  var node = document.getElementById(panel);
  return !node || node.classList.contains('active');
}

// Refreshes every view that shows one of the collections in `changed`, once each; a view in a
// panel not shown notes the change for later.
function announceChange(changed) {
  views.forEach(function (view) {
    var shown = changed.indexOf(WHOLE_DOCUMENT) >= 0 ||
      view.shows.some(function (collection) { return changed.indexOf(collection) >= 0; });
    if (!shown) return;
    if (panelShown(view.panel)) {
      view.refresh(changed);
      return;
    }
    view.missed = view.missed || [];
    changed.forEach(function (collection) {
      if (view.missed.indexOf(collection) < 0) view.missed.push(collection);
    });
  });
}

// The tab panel `panel` has just been shown: its views catch up with what they missed.
// Returns whether any of them did.
function refreshShownPanel(panel) {
  var caughtUp = false;
  views.forEach(function (view) {
    if (view.panel !== panel || view.missed === null) return;
    var missed = view.missed;
    view.missed = null;
    view.refresh(missed);
    caughtUp = true;
  });
  return caughtUp;
}

// Brings every view up to date with the document after it was loaded, restored, imported into or
// deleted: lists, selectors, and the views that hold a chosen load or a result, which forget what
// no longer exists.
function renderAll() {
  announceChange([WHOLE_DOCUMENT]);
}

Object.assign(globalThis, { showsChanges, announceChange, renderAll, refreshShownPanel });
})();
