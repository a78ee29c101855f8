// Helpers shared by the record views and dialogs: dialog fields and their tables, selectors,
// storing a rebuilt record, photo buffers.
/* exported textOrDash, fieldValue, setFieldValue, fillDialogFields, readDialogFields, setSelectOptions,
   firearmSelectOptions, memoized, storeRecord, photoList, targetPhotoEntry, targetPhotoList */
/* global appData, firearmName, indexOfId, newId, parseDecimalField, parseIntegerField,
   recordText */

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

// A record dialog is described by a field table: one row per record key, in the order the
// record stores its keys. A row names its dialog element (`field`) and how the element's text
// becomes the stored value (`kind`):
//   'id'       the hidden id field: kept when editing, a new timestamp id when adding;
//   'text'     stored as typed (the default);
//   'integer'  the leading whole number, 0 when there is none;
//   'decimal'  the leading decimal number, 0 when there is none;
//   'choice'   a selector whose options depend on other records: read as chosen, but filled by
//              the dialog itself, which builds its options.
// `show` turns a stored value into the field's text where that differs from the stored text.
// A row without a field (a photo buffer) gives its value through `read`.

// Puts a stored record's values into its dialog's fields.
function fillDialogFields(fields, record) {
  fields.forEach(function (row) {
    if (!row.field || row.kind === 'choice') return;
    var value = record[row.key];
    setFieldValue(row.field, row.show ? row.show(value) : value);
  });
}

// A record built afresh from its dialog, its keys in table order.
function readDialogFields(fields) {
  var readers = {
    id: function (text) { return text || newId(); },
    text: function (text) { return text; },
    integer: parseIntegerField,
    decimal: parseDecimalField,
    choice: function (text) { return text; },
  };
  var record = {};
  fields.forEach(function (row) {
    record[row.key] = row.read ? row.read() : readers[row.kind || 'text'](fieldValue(row.field));
  });
  return record;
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
