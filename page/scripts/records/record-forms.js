// The record kinds' one life cycle (show, edit, save, delete, render), read from each kind's
// description, and what it builds on: dialog fields and their tables, selectors, photo buffers.
/* exported fieldValue, setFieldValue, fillDialogFields, readDialogFields,
   firearmSelectOptions, recordOptions, memoized, photoList, targetPhotoEntry, targetPhotoList, recordList,
   showRecordDialog, editRecord, saveRecord, deleteRecord, renderRecords, kindName */
/* global appData, closeModal, emptyState, firearmName, indexOfId, newId, openModal, parseDecimalField,
   parseIntegerField, recordText, replaceCards, replaceContent, saveChange, showChangeToast */

(function () {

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
//   'shown'    a figure the dialog works out from other fields: filled, never read back.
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
    if (row.kind === 'shown') return;
    record[row.key] = row.read ? row.read() : readers[row.kind || 'text'](fieldValue(row.field));
  });
  return record;
}

// A selector's options for records: `first` (value '') and one option per record, its text
// given by `label`.
function recordOptions(first, records, label) {
  return [[first, '']].concat(records.map(function (record) { return [label(record), recordText(record.id)]; }));
}

function firearmSelectOptions() {
  return recordOptions('Select firearm...', appData.firearms, firearmName);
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

// A record kind is one description; the kind's file adds its field table and its card:
//   { collection: 'firearms',            the announced change, and appData's list of that name
//     list()                             (optional) its records, when not appData[collection]
//     fields: FIREARM_FIELDS,            the dialog's field table (see above)
//     modal, form, titleId, idField,     the dialog's elements
//     titles: [add, edit], texts: { added, updated, question, deleted }, each toast
//                                        "<Kind> added/updated/deleted",
//     prepare(record)                    (optional) what the dialog fills itself (selectors,
//                                        photos, defaults); record is null for a new one
//     store(list, record, index)         (optional) keeps other records in step before the record
//                                        is stored at index (-1: added); remove(record) likewise
//     grid, empty: [icon, heading, sentence] (or emptyText() giving them),
//     shown()                            (optional) the records the list shows, when not all
//     cards() -> card(record)            the card maker for one render (lookups made once) }
// Each kind's named functions (showAddFirearmModal, saveFirearm, renderFirearms, ...) are one-line
// calls of these.

function recordList(kind) {
  return kind.list ? kind.list() : appData[kind.collection];
}

// Opens the kind's dialog for a new record (null) or filled with a stored one.
function showRecordDialog(kind, record) {
  document.getElementById(kind.titleId).textContent = kind.titles[record ? 1 : 0];
  document.getElementById(kind.form).reset();
  if (record) fillDialogFields(kind.fields, record);
  else setFieldValue(kind.idField, '');
  if (kind.prepare) kind.prepare(record);
  openModal(kind.modal);
}

function editRecord(kind, id) {
  var index = indexOfId(recordList(kind), id);
  if (index >= 0) showRecordDialog(kind, recordList(kind)[index]);
}

// Stores the record the dialog holds in place of the one it edits; a record that vanished while
// its dialog was open is stored again rather than lost.
async function saveRecord(kind, event) {
  if (event) event.preventDefault();
  var editing = fieldValue(kind.idField) !== '';
  var record = readDialogFields(kind.fields);
  var list = recordList(kind);
  var index = editing ? indexOfId(list, record.id) : -1;
  if (kind.store) kind.store(list, record, index);
  if (index >= 0) list[index] = record;
  else list.push(record);
  var failure = await saveChange([kind.collection]);
  closeModal(kind.modal);
  showChangeToast(failure, index >= 0 ? kind.texts.updated : kind.texts.added, kindName(kind.texts));
}

async function deleteRecord(kind, id) {
  if (!confirm(kind.texts.question)) return;
  var list = recordList(kind);
  var index = indexOfId(list, id);
  if (index < 0) return;
  if (kind.remove) kind.remove(list[index]);
  list.splice(index, 1);
  var failure = await saveChange([kind.collection]);
  showChangeToast(failure, kind.texts.deleted, kindName(kind.texts));
}

// "Firearm", from the kind's toast "Firearm deleted": what a toast names when the change could
// not be saved.
function kindName(texts) {
  return texts.deleted.replace(/ deleted$/, '');
}

function renderRecords(kind) {
  var grid = document.getElementById(kind.grid);
  if (!grid) return;
  var records = kind.shown ? kind.shown() : recordList(kind);
  if (records.length === 0) {
    var empty = kind.empty || kind.emptyText();
    replaceContent(grid, emptyState(empty[0], empty[1], empty[2]));
    return;
  }
  replaceCards(grid, records.map(kind.cards()));
}

Object.assign(globalThis, { fieldValue, setFieldValue, fillDialogFields, readDialogFields,
  firearmSelectOptions, recordOptions, memoized, photoList, targetPhotoEntry, targetPhotoList, recordList, showRecordDialog,
  editRecord, saveRecord, deleteRecord, renderRecords, kindName });
})();
