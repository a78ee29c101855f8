// How records are named across the views, and finding records by id. Each naming form is
// written once here; a missing value shows as nothing, never as "undefined".
/* exported firearmMakeModel, firearmName, loadCaption, loadOptionText, ballisticsLoadLabel,
   trajectoryCompareLoadLabel, loadSummaryText, indexOfId, findRecordById, findFirearm, findLoad,
   findSession, recordsById */
/* global appData, recordText */

(function () {

// "make model": the firearm on cards and beside a load's name.
function firearmMakeModel(firearm) {
  return recordText(firearm.make) + ' ' + recordText(firearm.model);
}

// "make model (caliber)": the firearm's name in selectors.
function firearmName(firearm) {
  return firearmMakeModel(firearm) + ' (' + recordText(firearm.caliber) + ')';
}

// "308 Win - 175gr match hollow point": the caption that names a load in the analysis views.
function loadCaption(load) {
  return recordText(load.caliber) + ' - ' + recordText(load.bulletWeight) + 'gr ' + recordText(load.bullet);
}

// The load caption, a space, and the firearm's "(make model)" when it still exists: the option
// text of the analysis, comparison and sharing load selectors.
function loadOptionText(load) {
  var firearm = findFirearm(load.firearmId);
  return loadCaption(load) + ' ' + (firearm ? '(' + firearmMakeModel(firearm) + ')' : '');
}

// The load caption and, when the firearm still exists, " (make model)": the option text of the
// ballistics calculator's load selector.
function ballisticsLoadLabel(load) {
  var firearm = findFirearm(load.firearmId);
  return loadCaption(load) + (firearm ? ' (' + firearmMakeModel(firearm) + ')' : '');
}

// The load caption, a space, and the firearm's "(make)" when it still exists: the option text of
// the trajectory comparison's load selectors.
function trajectoryCompareLoadLabel(load) {
  var firearm = findFirearm(load.firearmId);
  return loadCaption(load) + ' ' + (firearm ? '(' + recordText(firearm.make) + ')' : '');
}

// "bullet weightgr / powder chargegr": the recipe in the session dialog and on session cards.
function loadSummaryText(load) {
  return recordText(load.bullet) + ' ' + recordText(load.bulletWeight) + 'gr / ' +
    recordText(load.powder) + ' ' + recordText(load.charge) + 'gr';
}

// The position in `list` of the first record whose id is `id`, or -1.
function indexOfId(list, id) {
  for (var i = 0; i < list.length; i++) if (list[i].id === id) return i;
  return -1;
}

// The first record of `list` whose id is `id`, or null.
function findRecordById(list, id) {
  var index = indexOfId(list, id);
  return index < 0 ? null : list[index];
}

function findFirearm(id) {
  return findRecordById(appData.firearms, id);
}

function findLoad(id) {
  return findRecordById(appData.loads, id);
}

function findSession(id) {
  return findRecordById(appData.sessions, id);
}

// id -> record, built once per render so that each card looks its references up at once.
// The first record with an id wins, as in findRecordById.
function recordsById(list) {
  var map = new Map();
  for (var i = 0; i < list.length; i++) {
    var id = list[i].id;
    if (id != null && !map.has(id)) map.set(id, list[i]);
  }
  return map;
}

Object.assign(globalThis, { firearmMakeModel, firearmName, loadCaption, loadOptionText, ballisticsLoadLabel,
  trajectoryCompareLoadLabel, loadSummaryText, indexOfId, findRecordById, findFirearm, findLoad, findSession,
  recordsById });
})();
