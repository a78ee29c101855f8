// How a load recipe is named across the views, and finding records by id.
/* exported loadCaption, loadOptionText, findRecordById */
/* global findFirearm, recordText */

// "308 Win - 175gr match hollow point": the caption that names a load in the analysis views.
function loadCaption(load) {
  return recordText(load.caliber) + ' - ' + recordText(load.bulletWeight) + 'gr ' + recordText(load.bullet);
}

// The load caption, a space, and the firearm's "(make model)" when it still exists: the option
// text of every load selector.
function loadOptionText(load) {
  var firearm = findFirearm(load.firearmId);
  return loadCaption(load) + ' ' +
    (firearm ? '(' + recordText(firearm.make) + ' ' + recordText(firearm.model) + ')' : '');
}

// The record of `list` whose id is `id`, or null.
function findRecordById(list, id) {
  for (var i = 0; i < list.length; i++) if (list[i].id === id) return list[i];
  return null;
}
