// Helpers shared by the record views and dialogs: dialog fields, selectors, lookups and photo
// buffers.
/* exported textOrDash, fieldValue, setFieldValue, setSelectOptions, firearmSelectOptions, loadSummaryText,
   recordsById, memoized, indexOfId, storeRecord, photoList, targetPhotoEntry, targetPhotoList, cardGallery */
/* global appData, buildImageGallery, firearmName, recordText */

function textOrDash(value) {
  var text = recordText(value);
  return text === '' ? '-' : text;
}

function fieldValue(id) {
  return document.getElementById(id).value;
}

function setFieldValue(id, value) {
  document.getElementById(id).value = recordText(value);
}

// Replaces a selector's options ([text, value] pairs) and selects `selected` when offered,
// otherwise the first option.
function setSelectOptions(select, options, selected) {
  var fragment = document.createDocumentFragment();
  var index = 0;
  for (var i = 0; i < options.length; i++) {
    fragment.appendChild(new Option(options[i][0], options[i][1]));
    if (selected && options[i][1] === selected && index === 0) index = i;
  }
  select.replaceChildren(fragment);
  select.selectedIndex = options.length ? index : -1;
}

function firearmSelectOptions() {
  var options = [['Select firearm...', '']];
  appData.firearms.forEach(function (f) { options.push([firearmName(f), recordText(f.id)]); });
  return options;
}

// "bullet weightgr / powder chargegr", the recipe's name in the session dialog and cards.
function loadSummaryText(load) {
  return recordText(load.bullet) + ' ' + recordText(load.bulletWeight) + 'gr / ' +
    recordText(load.powder) + ' ' + recordText(load.charge) + 'gr';
}

// id -> record, built once per render so that each card looks its references up at once.
// The first record with an id wins, as in a search from the front.
function recordsById(list) {
  var map = new Map();
  for (var i = 0; i < list.length; i++) {
    var id = list[i] && list[i].id;
    if (id != null && !map.has(id)) map.set(id, list[i]);
  }
  return map;
}

// One render formats many sessions of the same day: each distinct text is formatted once.
function memoized(format) {
  var cache = new Map();
  return function (value) {
    var key = recordText(value);
    var text = cache.get(key);
    if (text === undefined) {
      text = format(value);
      cache.set(key, text);
    }
    return text;
  };
}

function indexOfId(list, id) {
  for (var i = 0; i < list.length; i++) if (list[i] && list[i].id === id) return i;
  return -1;
}

// Puts a rebuilt record in place of the stored one with its id, or appends it.
function storeRecord(list, record, editing) {
  var index = editing ? indexOfId(list, record.id) : -1;
  if (index >= 0) list[index] = record;
  else list.push(record);
}

function photoList(images) {
  return Array.isArray(images) ? images.slice() : [];
}

// A target photo entry as an object of its own; an older bare photo becomes an entry without
// analysis.
function targetPhotoEntry(entry) {
  if (typeof entry === 'string') return { image: entry, analysis: null };
  return { image: entry && entry.image, analysis: entry && entry.analysis != null ? entry.analysis : null };
}

function targetPhotoList(entries) {
  return Array.isArray(entries) ? entries.map(targetPhotoEntry) : [];
}

// The photo strip of a firearm or load card, built by the photo feature when it is present.
function cardGallery(type, record) {
  return typeof buildImageGallery === 'function' ? buildImageGallery(type, record) : null;
}
