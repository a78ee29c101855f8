// The change table: each view of the document, once, with the collections it shows. When a save,
// a load, a restore, an import or Delete All Data announces what changed (core/changes.js), the
// views of those collections refresh, in this order: the firearm filter before the load list,
// which reads it. WHOLE_DOCUMENT rows keep a result the user computed and check it only when the
// document changed as a whole. A view that stands in one tab's panel names that panel last: it is
// drawn when its tab is shown (the views of a panel catch up together, in this order). A new view
// adds its row here, after the views it reads.
/* global closeTargetAnalyzer, collectionsOf, renderBrassLots, renderInventory, refreshBallisticsViews, refreshComparisonChart,
   refreshShownComparison, renderChangedInventory, renderFirearms, renderGroupTests, renderLadderTests, renderLoads,
   renderOCWTests, renderSDTests, renderSessions, renderTempTests, showsChanges, updateBallisticsLoadDropdown,
   updateComparisonDropdowns, updateLoadFilterDropdown, updateStats, updateTrajectoryCompareDropdowns,
   WHOLE_DOCUMENT */

(function () {

// Each category of the inventory is a collection of its own ('inventory.powder', ...).
var INVENTORY_COLLECTIONS = collectionsOf('inventory');

// The target analyzer works on a photo of a session that may no longer exist.
function closeOpenTargetAnalyzer() {
  var analyzer = document.getElementById('targetAnalyzerModal');
  if (analyzer && analyzer.classList.contains('active')) closeTargetAnalyzer();
}

var VIEWS = [
  // The firearm cards show the round counts that sessions keep.
  [['firearms', 'sessions'], renderFirearms, 'firearms'],
  [['firearms'], updateLoadFilterDropdown, 'loads'],
  // The recipe cards show their batches with the rounds sessions left of them, and what a round
  // costs from the items' prices.
  [['firearms', 'loads', 'batches', 'sessions'].concat(INVENTORY_COLLECTIONS), renderLoads, 'loads'],
  [['firearms', 'loads', 'sessions'], renderSessions, 'sessions'],
  [INVENTORY_COLLECTIONS, renderChangedInventory, 'inventory'],
  // The brass cards show the firings that sessions kept on them before lots, until a lot is made.
  [['sessions', 'brassLots'], function () { renderInventory('brass'); }, 'inventory'],
  // The brass lots: their firings follow the sessions, their expected firings their items.
  [['brassLots', 'sessions', 'inventory.brass'], renderBrassLots, 'inventory'],
  // Test cards are titled by their load's caption (with its charge) and offer recipes made from
  // it; a ladder card also weighs its flattest run against the load's SD/ES tests.
  [['ocwTests', 'loads'], renderOCWTests, 'analysis'],
  [['ladderTests', 'loads', 'sdTests'], renderLadderTests, 'analysis'],
  [['groupTests', 'loads'], renderGroupTests, 'analysis'],
  [['sdTests', 'loads'], renderSDTests, 'analysis'],
  [['tempTests', 'loads'], renderTempTests, 'analysis'],
  [['firearms', 'loads'], updateComparisonDropdowns, 'analysis'],
  [[WHOLE_DOCUMENT], refreshShownComparison, 'analysis'],
  [['firearms', 'loads'], updateBallisticsLoadDropdown, 'ballistics'],
  [['firearms', 'loads'], updateTrajectoryCompareDropdowns, 'ballistics'],
  // The trajectory and the point-blank range follow the records they were computed from.
  [['firearms', 'loads', 'tempTests'], refreshBallisticsViews, 'ballistics'],
  [[WHOLE_DOCUMENT], refreshComparisonChart, 'ballistics'],
  [[WHOLE_DOCUMENT], closeOpenTargetAnalyzer],
  [['firearms', 'loads', 'sessions'], updateStats],
];

VIEWS.forEach(function (row) { showsChanges(row[0], row[1], row[2]); });
})();
