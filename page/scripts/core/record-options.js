// A selector's options for records: the firearm, load and inventory selectors of the dialogs,
// the filters and the comparisons. No DOM: the pairs go to setSelectOptions (core/dom.js).
/* exported recordOptions */
/* global recordText */

(function () {

// `first` (value '') and one [text, id] pair per record, its text given by `label`.
function recordOptions(first, records, label) {
  return [[first, '']].concat(records.map(function (record) { return [label(record), recordText(record.id)]; }));
}

Object.assign(globalThis, { recordOptions });
})();
