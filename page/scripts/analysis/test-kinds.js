// A kind of test is a record kind (records/record-life-cycle.js) whose list is in appData.analysis,
// whose dialog has a load selector and a date, and whose cards look the loads up once per render.
// testKind turns a test kind's description into that record kind:
//   { list: 'sdTests',                      its list in appData.analysis; the announced change
//     modal, form, titleId, idField, loadField, dateField,   the dialog's elements
//     titles: [add, edit], texts: { saved, question, deleted },
//     fields: [...]                          its own fields, a field table as the record dialogs
//                                            have (core/dialog-fields.js); 'shown' rows are
//                                            figures the dialog works out, filled but not read
//     prepare(test)                          (optional) more to fill; test is null for a new one
//     record(typed) -> { record } | { error } the record from the typed texts (with id, loadId
//                                            and date), or why the figures cannot use them
//     grid, empty: [icon, heading, sentence] its list's container and empty state
//     cards(tests, context) -> [card]        one per test or one per load; context gives
//                                            loadsById and formatDay, made once per render }
/* exported analysisTests, testKind */
/* global appData, formatCalendarDate, loadOptionText, memoized, recordOptions, recordText, setFieldValue,
   setSelectOptions, todayISO */

(function () {

// A kind's stored list; a document without it reads as empty (the first save creates it).
function analysisTests(listName) {
  var list = appData.analysis && appData.analysis[listName];
  return Array.isArray(list) ? list : [];
}

// "Select load..." and one option per load; the chosen load is selected when it still exists.
function testLoadOptions() {
  return recordOptions('Select load...', appData.loads, loadOptionText);
}

// Loads by id as text, the first of an id winning, for the cards' titles.
function loadsByIdText() {
  var loadsById = new Map();
  appData.loads.forEach(function (load) {
    var key = recordText(load && load.id);
    if (load && !loadsById.has(key)) loadsById.set(key, load);
  });
  return loadsById;
}

function testKind(test) {
  return {
    collection: test.list,
    list: function (create) {
      if (create && !Array.isArray(appData.analysis[test.list])) appData.analysis[test.list] = [];
      return analysisTests(test.list);
    },
    fields: [
      { key: 'id', field: test.idField, kind: 'id' },
      { key: 'loadId', field: test.loadField, kind: 'choice' },
      { key: 'date', field: test.dateField },
    ].concat(test.fields),
    modal: test.modal,
    form: test.form,
    titleId: test.titleId,
    idField: test.idField,
    titles: test.titles,
    // A test added or changed is "saved" alike.
    texts: { added: test.texts.saved, updated: test.texts.saved, question: test.texts.question, deleted: test.texts.deleted },
    prepare: function (record) {
      if (!record) setFieldValue(test.dateField, todayISO());
      setSelectOptions(document.getElementById(test.loadField), testLoadOptions(), record ? recordText(record.loadId) : '');
      // A series offered from a file chosen before belongs to that visit.
      document.getElementById(test.modal).querySelectorAll('.chronograph-series').forEach(function (panel) {
        panel.hidden = true;
        panel.replaceChildren();
      });
      if (test.prepare) test.prepare(record);
    },
    build: test.record,
    grid: test.grid,
    empty: test.empty,
    cards: function (tests) {
      return test.cards(tests, { loadsById: loadsByIdText(), formatDay: memoized(formatCalendarDate) });
    },
  };
}

Object.assign(globalThis, { analysisTests, testKind });
})();
