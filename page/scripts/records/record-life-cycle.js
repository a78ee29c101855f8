// The one life cycle of records and tests (show, edit, save, delete, render), read from each
// kind's description. Firearms, loads, sessions, each inventory category and each kind of test
// are kinds:
//   { collection: 'firearms',            the announced change, and appData's list of that name
//     list(create)                       (optional) its records, when not appData[collection];
//                                        with create, a missing list is made first
//     fields: FIREARM_FIELDS,            the dialog's field table (core/dialog-fields.js)
//     modal, form, titleId, idField,     the dialog's elements
//     titles: [add, edit], texts: { added, updated, question, deleted }, each toast
//                                        "<Kind> added/updated/deleted",
//     prepare(record)                    (optional) what the dialog fills itself (selectors,
//                                        photos, defaults); record is null for a new one
//     build(typed)                       (optional) { record } from the record read from the
//                                        dialog, or { error } saying what its figures cannot use,
//                                        and then nothing is stored
//     store(list, record, index)         (optional) keeps other records in step before the record
//                                        is stored at index (-1: added); remove(record) likewise
//     grid, empty: [icon, heading, sentence] (or emptyText() giving them),
//     shown()                            (optional) the records the list shows, when not all
//     cards(records) -> [card]           the list's cards, made in one go (lookups made once) }
// A kind of test is described through testKind (analysis/test-kinds.js), which adds its list in
// appData.analysis, its load selector and date, and its cards' lookups. Each kind's named
// functions (showAddFirearmModal, saveFirearm, renderFirearms, saveSDTest, ...) are one-line
// calls of these.
/* exported showRecordDialog, editRecord, saveRecord, deleteRecord, renderRecords */
/* global appData, closeModal, emptyState, fieldValue, fillDialogFields, indexOfId, openModal, readDialogFields,
   replaceCards, saveChange, setFieldValue, showChangeToast, showToast */

(function () {

function recordList(kind, create) {
  return kind.list ? kind.list(create) : appData[kind.collection];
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
  var list = recordList(kind);
  var index = indexOfId(list, id);
  if (index >= 0) showRecordDialog(kind, list[index]);
}

// Stores the record the dialog holds in place of the one it edits; a record that vanished while
// its dialog was open is stored again rather than lost. The form's own checks have passed; a
// kind may still refuse what its figures cannot use, with a message naming the field or line.
async function saveRecord(kind, event) {
  if (event) event.preventDefault();
  var editing = fieldValue(kind.idField) !== '';
  var typed = readDialogFields(kind.fields);
  var record = typed;
  if (kind.build) {
    var built = kind.build(typed);
    if (built.error) {
      showToast(built.error, 'error');
      return;
    }
    record = built.record;
  }
  var list = recordList(kind, true);
  var index = editing ? indexOfId(list, typed.id) : -1;
  if (kind.store) kind.store(list, record, index);
  if (index >= 0) list[index] = record;
  else list.push(record);
  var failure = await saveChange([kind.collection]);
  closeModal(kind.modal);
  showChangeToast(failure, index >= 0 ? kind.texts.updated : kind.texts.added, kindName(kind.texts));
}

// A record already gone (deleted meanwhile) leaves the document as it is: nothing is saved.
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

// The kind's list, built off-document and swapped in once.
function renderRecords(kind) {
  var grid = document.getElementById(kind.grid);
  if (!grid) return;
  var records = kind.shown ? kind.shown() : recordList(kind);
  if (records.length === 0) {
    var empty = kind.empty || kind.emptyText();
    replaceCards(grid, [emptyState(empty[0], empty[1], empty[2])]);
    return;
  }
  replaceCards(grid, kind.cards(records));
}

Object.assign(globalThis, { showRecordDialog, editRecord, saveRecord, deleteRecord, renderRecords });
})();
