// The life cycle that the five kinds of test share (add, edit, save, delete), their load
// selector and the sub-tabs. Each kind is one description:
//   { list: 'sdTests',                      its list in appData.analysis; the announced change
//     modal, form, titleId, idField, loadField, dateField,   the dialog's elements
//     titles: [add, edit], texts: { saved, question, deleted },
//     fields: [...]                          its own fields, a field table as the record dialogs
//                                            have (records/record-forms.js); 'shown' rows are
//                                            figures the dialog works out, filled but not read
//     prepare(test)                          (optional) more to fill; test is null for a new one
//     record(typed) -> { record } | { error } the record from the typed texts (with id, loadId
//                                            and date), or why the figures cannot use them }
/* exported analysisTests, switchAnalysisTab, showAddTestModal, editTest, saveTest, deleteTest */
/* global recordOptions, appData, showTabPanel, closeModal, fillDialogFields, indexOfId, loadOptionText, newId, openModal, readDialogFields,
   recordText, saveChange, showChangeToast, kindName, setFieldValue, setSelectOptions, showToast, todayISO, fieldValue */

(function () {

// A kind's stored list; a document without it reads as empty (the first save creates it).
function analysisTests(listName) {
  var list = appData.analysis && appData.analysis[listName];
  return Array.isArray(list) ? list : [];
}

function switchAnalysisTab(type, clickedTab) {
  showTabPanel('.analysis-tab', '.analysis-panel', 'analysis-' + type, clickedTab);
}

// "Select load..." and one option per load; the chosen load is selected when it still exists.
function testLoadOptions() {
  return recordOptions('Select load...', appData.loads, loadOptionText);
}

function openTestDialog(kind, test) {
  document.getElementById(kind.titleId).textContent = kind.titles[test ? 1 : 0];
  document.getElementById(kind.form).reset();
  setFieldValue(kind.idField, test ? test.id : '');
  setFieldValue(kind.dateField, test ? test.date : todayISO());
  setSelectOptions(document.getElementById(kind.loadField), testLoadOptions(), test ? recordText(test.loadId) : '');
  // A series offered from a file chosen before belongs to that visit.
  document.getElementById(kind.modal).querySelectorAll('.chronograph-series').forEach(function (panel) {
    panel.hidden = true;
    panel.replaceChildren();
  });
  if (test) fillDialogFields(kind.fields, test);
  if (kind.prepare) kind.prepare(test);
  openModal(kind.modal);
}

function showAddTestModal(kind) {
  openTestDialog(kind, null);
}

function editTest(kind, id) {
  var list = analysisTests(kind.list);
  var index = indexOfId(list, id);
  if (index >= 0) openTestDialog(kind, list[index]);
}

// The form's own checks have passed; the kind may still refuse what its figures cannot use,
// with a message naming the field or line, and then nothing is stored.
async function saveTest(kind, event) {
  if (event) event.preventDefault();
  var hiddenId = fieldValue(kind.idField);
  var base = { id: hiddenId || newId(), loadId: fieldValue(kind.loadField), date: fieldValue(kind.dateField) };
  var result = kind.record(Object.assign(base, readDialogFields(kind.fields)));
  if (result.error) {
    showToast(result.error, 'error');
    return;
  }
  if (!Array.isArray(appData.analysis[kind.list])) appData.analysis[kind.list] = [];
  var list = appData.analysis[kind.list];
  // An edited test deleted meanwhile is added back rather than losing what was typed.
  var index = hiddenId ? indexOfId(list, hiddenId) : -1;
  if (index >= 0) list[index] = result.record;
  else list.push(result.record);
  var failure = await saveChange([kind.list]);
  closeModal(kind.modal);
  showChangeToast(failure, kind.texts.saved, kindName(kind.texts));
}

async function deleteTest(kind, id) {
  if (!confirm(kind.texts.question)) return;
  var list = analysisTests(kind.list);
  var index = indexOfId(list, id);
  if (index >= 0) list.splice(index, 1);
  var failure = await saveChange([kind.list]);
  showChangeToast(failure, kind.texts.deleted, kindName(kind.texts));
}

Object.assign(globalThis, { analysisTests, switchAnalysisTab, showAddTestModal, editTest, saveTest, deleteTest });
})();
