// The life cycle that the five kinds of test share (add, edit, save, delete), their load
// selector and the sub-tabs. Each kind describes itself:
//   { list, modal, form, titleId, idField, loadField, dateField, titles: [add, edit],
//     saved, question, deleted,              toast and confirmation texts
//     prepareNew(), fill(test),              its own fields, for a new test and for an edit
//     record(base) -> { record } | { error }, the record from its fields (base: id, loadId, date) }
// Saving and deleting announce the kind's list (`list`, e.g. 'sdTests') as the changed collection.
/* exported testField, setTestField, analysisTests, switchAnalysisTab, showAddTestModal, editTest, saveTest,
   deleteTest */
/* global appData, saveData, openModal, closeModal, showToast, newId, todayISO, analysisText, loadOptionText */

(function () {

function testField(id) {
  return document.getElementById(id).value;
}

function setTestField(id, value) {
  document.getElementById(id).value = analysisText(value);
}

// A kind's stored list; a document without it reads as empty (the first save creates it).
function analysisTests(listName) {
  var list = appData.analysis && appData.analysis[listName];
  return Array.isArray(list) ? list : [];
}

function switchAnalysisTab(type, clickedTab) {
  document.querySelectorAll('.analysis-tab').forEach(function (tab) { tab.classList.remove('active'); });
  document.querySelectorAll('.analysis-panel').forEach(function (panel) { panel.classList.remove('active'); });
  if (clickedTab) clickedTab.classList.add('active');
  var panel = document.getElementById('analysis-' + type);
  if (panel) panel.classList.add('active');
}

// "Select load..." and one option per load; the chosen load is selected when it still exists.
function fillTestLoadSelector(select, chosenId) {
  var fragment = document.createDocumentFragment();
  fragment.appendChild(new Option('Select load...', ''));
  var chosen = analysisText(chosenId);
  var found = false;
  appData.loads.forEach(function (load) {
    var id = analysisText(load.id);
    fragment.appendChild(new Option(loadOptionText(load), id));
    if (chosen !== '' && id === chosen) found = true;
  });
  select.replaceChildren(fragment);
  select.value = found ? chosen : '';
}

function openTestDialog(kind, test) {
  document.getElementById(kind.titleId).textContent = kind.titles[test ? 1 : 0];
  document.getElementById(kind.form).reset();
  setTestField(kind.idField, test ? test.id : '');
  setTestField(kind.dateField, test ? test.date : todayISO());
  fillTestLoadSelector(document.getElementById(kind.loadField), test ? test.loadId : '');
  if (test) kind.fill(test);
  else if (kind.prepareNew) kind.prepareNew();
  openModal(kind.modal);
}

function showAddTestModal(kind) {
  openTestDialog(kind, null);
}

function indexOfTest(list, id) {
  for (var i = 0; i < list.length; i++) if (list[i] && analysisText(list[i].id) === analysisText(id)) return i;
  return -1;
}

function editTest(kind, id) {
  var list = analysisTests(kind.list);
  var index = indexOfTest(list, id);
  if (index >= 0) openTestDialog(kind, list[index]);
}

// The form's own checks have passed; the kind may still refuse what its figures cannot use,
// with a message naming the field or line, and then nothing is stored.
async function saveTest(kind, event) {
  if (event) event.preventDefault();
  var hiddenId = testField(kind.idField);
  var result = kind.record({ id: hiddenId || newId(), loadId: testField(kind.loadField), date: testField(kind.dateField) });
  if (result.error) {
    showToast(result.error, 'error');
    return;
  }
  if (!Array.isArray(appData.analysis[kind.list])) appData.analysis[kind.list] = [];
  var list = appData.analysis[kind.list];
  // An edited test deleted meanwhile is added back rather than losing what was typed.
  var index = hiddenId ? indexOfTest(list, hiddenId) : -1;
  if (index >= 0) list[index] = result.record;
  else list.push(result.record);
  await saveData([kind.list]);
  closeModal(kind.modal);
  showToast(kind.saved);
}

async function deleteTest(kind, id) {
  if (!confirm(kind.question)) return;
  var list = analysisTests(kind.list);
  for (var i = list.length - 1; i >= 0; i--) {
    if (list[i] && analysisText(list[i].id) === analysisText(id)) list.splice(i, 1);
  }
  await saveData([kind.list]);
  showToast(kind.deleted);
}

Object.assign(globalThis, { testField, setTestField, analysisTests, switchAnalysisTab, showAddTestModal, editTest, saveTest, deleteTest });
})();
