// Group tests: the dialog with its live MOA field, and one card per load with a table and tiles.
/* exported showAddGroupTestModal, saveGroupTest, renderGroupTests, editGroupTest, deleteGroupTest, updateGroupMOA */
/* global fieldValue, setFieldValue, testKind, showRecordDialog, editRecord, saveRecord, deleteRecord, renderRecords,
   testsByLoad, loadTitle, testCard, dataTable, statTiles, groupLiveMoa, groupTestRecord, groupCardFigures, formatFixed */

(function () {

var GROUP_TEST_KIND = testKind({
  list: 'groupTests',
  modal: 'addGroupTestModal',
  form: 'addGroupTestForm',
  titleId: 'groupModalTitle',
  idField: 'groupTestId',
  loadField: 'groupLoad',
  dateField: 'groupDate',
  titles: ['Add Group Data', 'Edit Group Data'],
  texts: { saved: 'Group data saved', question: 'Delete this group data?', deleted: 'Group data deleted' },
  fields: [
    { key: 'distance', field: 'groupDistance' },
    { key: 'shots', field: 'groupShots' },
    { key: 'groupSize', field: 'groupSize' },
    { key: 'moa', field: 'groupMOA', kind: 'shown', show: function (moa) { return moa == null ? '' : formatFixed(moa, 2); } },
    { key: 'conditions', field: 'groupConditions' },
    { key: 'notes', field: 'groupNotes' },
  ],
  record: groupTestRecord,
  grid: 'groupTestList',
  empty: ['🎯', 'No Group Data', 'Track your group sizes across loads and conditions.'],
  cards: function (tests, context) {
    var cards = [];
    testsByLoad(tests).forEach(function (loadTests) { cards.push(groupLoadCard(loadTests, context)); });
    return cards;
  },
});

function showAddGroupTestModal() { showRecordDialog(GROUP_TEST_KIND, null); }
function editGroupTest(id) { editRecord(GROUP_TEST_KIND, id); }
function saveGroupTest(event) { return saveRecord(GROUP_TEST_KIND, event); }
function deleteGroupTest(id) { return deleteRecord(GROUP_TEST_KIND, id); }
function renderGroupTests() { renderRecords(GROUP_TEST_KIND); }

// Typing a size or a distance keeps the read-only MOA current while both are numbers.
function updateGroupMOA() {
  var moa = groupLiveMoa(fieldValue('groupSize'), fieldValue('groupDistance'));
  if (moa !== null) setFieldValue('groupMOA', moa);
}

function groupLoadCard(tests, context) {
  var figures = groupCardFigures(tests);
  var rows = tests.map(function (test, i) {
    var r = figures.rows[i];
    var id = test.id;
    return {
      id: id,
      cells: [context.formatDay(test.date), r.distance, r.shots, r.size, { text: r.moa, best: r.best }],
      edit: function () { editGroupTest(id); },
      remove: function () { deleteGroupTest(id); },
    };
  });
  return testCard(loadTitle(context.loadsById, tests[0].loadId), figures.subtitle, null, [
    dataTable(['Date', 'Distance', 'Shots', 'Size', 'MOA'], rows),
    statTiles([{ label: 'Avg MOA', value: figures.avgMoa }, { label: 'Best MOA', value: figures.bestMoa }]),
  ]);
}

Object.assign(globalThis, { showAddGroupTestModal, saveGroupTest, renderGroupTests, editGroupTest, deleteGroupTest, updateGroupMOA });
})();
