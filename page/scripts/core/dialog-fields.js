// The fields of the record and test dialogs: reading and setting one, and a dialog described by
// a field table, filled from a stored record and read back into a new one.
/* exported fieldValue, setFieldValue, fillDialogFields, readDialogFields */
/* global newId, parseDecimalField, parseIntegerField, recordText */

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

Object.assign(globalThis, { fieldValue, setFieldValue, fillDialogFields, readDialogFields });
})();
