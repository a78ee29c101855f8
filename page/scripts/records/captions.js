// How records are named across the views, and finding records by id. Each naming form is
// written once here; a missing value shows as nothing, never as "undefined".
/* exported firearmMakeModel, firearmName, firearmSelectOptions, chargeText, loadCaption, testLoadCaption,
   chargeAndPowder, loadOptionText, ballisticsLoadLabel, trajectoryCompareLoadLabel, loadSummaryText,
   recipesByComponents, sameRecipeAtCharge, indexOfId, findRecordById, findFirearm, findLoad, findSession,
   recordsById */
/* global appData, recordOptions, recordText */

(function () {

// "make model": the firearm on cards and beside a load's name.
function firearmMakeModel(firearm) {
  return recordText(firearm.make) + ' ' + recordText(firearm.model);
}

// "make model (caliber)": the firearm's name in selectors.
function firearmName(firearm) {
  return firearmMakeModel(firearm) + ' (' + recordText(firearm.caliber) + ')';
}

// The firearm selector of the load and session dialogs: "Select firearm..." and each firearm.
function firearmSelectOptions() {
  return recordOptions('Select firearm...', appData.firearms, firearmName);
}

// A charge as recipes are told apart by: one decimal at least, whatever was typed ("44" and
// "44.0" are one charge and both read 44.0), further decimals when it has them (44.25); text
// that is no number shows as typed.
function chargeText(charge) {
  var text = recordText(charge).trim();
  var n = Number(text);
  if (text === '' || !isFinite(n)) return recordText(charge);
  return Number.isInteger(n) ? n.toFixed(1) : String(n);
}

// "308 Win - 175gr match hollow point": the caption that names a load in the analysis views.
function loadCaption(load) {
  return recordText(load.caliber) + ' - ' + recordText(load.bulletWeight) + 'gr ' + recordText(load.bullet);
}

// "308 Win - 175gr match hollow point - 44.0gr Varget": the load caption with its charge and
// powder, where tests name their load, so that recipes differing only in charge tell apart.
// Without charge and powder it is the load caption.
function testLoadCaption(load) {
  var tail = chargeAndPowder(load);
  return loadCaption(load) + (tail === '' ? '' : ' - ' + tail);
}

// "44.0gr Varget": a load's charge and powder, what tells apart recipes of one bullet; nothing
// when it has neither.
function chargeAndPowder(load) {
  var charge = chargeText(load.charge);
  return [charge === '' ? '' : charge + 'gr', recordText(load.powder)].filter(Boolean).join(' ');
}

// "44.0gr Varget • 308 Win - 175gr match hollow point": a load in a selector. Charge and powder
// come first, so that a selector narrower than the text (a comparison's, 240 px wide at 800 x
// 600) still shows them; what it cuts is the caliber and bullet, which its list shows whole.
function selectorCaption(load) {
  var lead = chargeAndPowder(load);
  return (lead === '' ? '' : lead + ' • ') + loadCaption(load);
}

// The selector caption, a space, and the firearm's "(make model)" when it still exists: the
// option text of the analysis and comparison load selectors.
function loadOptionText(load) {
  var firearm = findFirearm(load.firearmId);
  return selectorCaption(load) + ' ' + (firearm ? '(' + firearmMakeModel(firearm) + ')' : '');
}

// The selector caption and, when the firearm still exists, " (make model)": the option text of
// the ballistics calculator's load selector.
function ballisticsLoadLabel(load) {
  var firearm = findFirearm(load.firearmId);
  return selectorCaption(load) + (firearm ? ' (' + firearmMakeModel(firearm) + ')' : '');
}

// The selector caption, a space, and the firearm's "(make)" when it still exists: the option text
// of the trajectory comparison's load selectors.
function trajectoryCompareLoadLabel(load) {
  var firearm = findFirearm(load.firearmId);
  return selectorCaption(load) + ' ' + (firearm ? '(' + recordText(firearm.make) + ')' : '');
}

// "bullet weightgr / powder chargegr": the recipe in the session dialog and on session cards.
function loadSummaryText(load) {
  return recordText(load.bullet) + ' ' + recordText(load.bulletWeight) + 'gr / ' +
    recordText(load.powder) + ' ' + recordText(load.charge) + 'gr';
}

// Text as recipes compare it: trimmed, in any case ("Varget" and "varget " are one powder).
function comparedText(value) {
  return recordText(value).trim().toLowerCase();
}

// A number as recipes compare it ("44" and "44.0" are one charge); text that is no number as text.
function comparedNumber(value) {
  var text = comparedText(value);
  var n = Number(text);
  return text === '' || !isFinite(n) ? text : n;
}

// What a recipe is made of but its charge: firearm, bullet (name and weight) and powder.
function componentsKey(load) {
  return [recordText(load.firearmId), comparedText(load.bullet), String(comparedNumber(load.bulletWeight)),
    comparedText(load.powder)].join('\u0000');
}

// loads by what they are made of but their charge, for sameRecipeAtCharge when many are asked.
function recipesByComponents(loads) {
  var index = new Map();
  loads.forEach(function (other) {
    if (!other) return;
    var key = componentsKey(other);
    if (index.has(key)) index.get(key).push(other);
    else index.set(key, [other]);
  });
  return index;
}

// The first of `loads` that is `load` at `charge`: the same firearm, bullet (name and weight) and
// powder, and that charge, compared as a number; null when there is none. A recipe at that
// charge for another firearm is its own recipe (its own barrel and velocity), not this one.
// index: recipesByComponents(loads), when already made.
function sameRecipeAtCharge(loads, load, charge, index) {
  var candidates = (index || recipesByComponents(loads)).get(componentsKey(load)) || [];
  var wanted = comparedNumber(charge);
  for (var i = 0; i < candidates.length; i++) {
    var other = comparedNumber(candidates[i].charge);
    if (typeof other === 'number' && typeof wanted === 'number' ? Math.abs(other - wanted) < 1e-9 : other === wanted) return candidates[i];
  }
  return null;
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

Object.assign(globalThis, { firearmMakeModel, firearmName, firearmSelectOptions, chargeText, loadCaption,
  testLoadCaption, chargeAndPowder, loadOptionText, ballisticsLoadLabel, trajectoryCompareLoadLabel, loadSummaryText,
  recipesByComponents, sameRecipeAtCharge, indexOfId, findRecordById, findFirearm, findLoad, findSession,
  recordsById });
})();
