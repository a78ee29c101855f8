// The change table: views are told which parts of the document changed, and refresh themselves.
// Saving and loading announce the collections they changed ('firearms', 'loads', 'sessions',
// 'inventory.powder', 'sdTests', ...: each record kind's `collection`); each view registers once,
// in the table of core/views.js, for the collections it shows, and is refreshed at most once per
// announcement, in the table's order. A view that keeps a result the user computed (a trajectory,
// a chart, a comparison) registers for WHOLE_DOCUMENT instead: it checks that result only when
// the document changed as a whole (loaded, restored, imported into or deleted), so that editing a
// record elsewhere leaves it as the user made it.
/* exported WHOLE_DOCUMENT, showsChanges, announceChange, renderAll */

var WHOLE_DOCUMENT = 'document';

(function () {

var views = [];  // [{ shows: [collection], refresh(changed) }], in registration order

// Registers `refresh` for the collections it shows; refresh gets the announcement's list.
function showsChanges(shows, refresh) {
  views.push({ shows: shows, refresh: refresh });
}

// Refreshes every view that shows one of the collections in `changed`, once each.
function announceChange(changed) {
  views.forEach(function (view) {
    var shown = changed.indexOf(WHOLE_DOCUMENT) >= 0 ||
      view.shows.some(function (collection) { return changed.indexOf(collection) >= 0; });
    if (shown) view.refresh(changed);
  });
}

// Brings every view up to date with the document after it was loaded, restored, imported into or
// deleted: lists, selectors, and the views that hold a chosen load or a result, which forget what
// no longer exists.
function renderAll() {
  announceChange([WHOLE_DOCUMENT]);
}

Object.assign(globalThis, { showsChanges, announceChange, renderAll });
})();
