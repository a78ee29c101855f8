// Ladder tests: the dialog, and one card per test with a chart of velocities scaled between the
// slowest and the fastest charge, group lines and tiles.
/* exported showAddLadderTestModal, saveLadderTest, renderLadderTests, editLadderTest, deleteLadderTest */
/* global setFieldValue, testKind, showRecordDialog, editRecord, saveRecord, deleteRecord, renderRecords,
   loadTitle, testCard, barChart, statTiles, ladderTestRecord, ladderPointsText, ladderCardFigures, ladderFlatSpotParts,
   newRecipePart */

(function () {

var LADDER_TEST_KIND = testKind({
  list: 'ladderTests',
  modal: 'addLadderTestModal',
  form: 'addLadderTestForm',
  titleId: 'ladderModalTitle',
  idField: 'ladderTestId',
  loadField: 'ladderLoad',
  dateField: 'ladderDate',
  titles: ['Add Ladder Test', 'Edit Ladder Test'],
  texts: { saved: 'Ladder test saved', question: 'Delete this ladder test?', deleted: 'Ladder test deleted' },
  fields: [
    { key: 'distance', field: 'ladderDistance' },
    { key: 'targetType', field: 'ladderTarget' },
    { key: 'dataPoints', field: 'ladderDataPoints',
      show: function (points) { return ladderPointsText(Array.isArray(points) ? points : []); } },
    { key: 'notes', field: 'ladderNotes' },
  ],
  prepare: function (test) { if (!test) setFieldValue('ladderDistance', 300); },
  record: ladderTestRecord,
  grid: 'ladderTestList',
  empty: ['📈', 'No Ladder Tests', 'Add your first ladder test to identify velocity nodes.'],
  cards: function (tests, context) { return tests.map(function (test) { return ladderCard(test, context); }); },
});

function showAddLadderTestModal() { showRecordDialog(LADDER_TEST_KIND, null); }
function editLadderTest(id) { editRecord(LADDER_TEST_KIND, id); }
function saveLadderTest(event) { return saveRecord(LADDER_TEST_KIND, event); }
function deleteLadderTest(id) { return deleteRecord(LADDER_TEST_KIND, id); }
function renderLadderTests() { renderRecords(LADDER_TEST_KIND); }

function ladderCard(test, context) {
  var id = test.id;
  var figures = ladderCardFigures(test);
  var chart = barChart(figures.bars, 'highlight-best');
  var flat = ladderFlatSpotParts(test, chart);
  var recipe = newRecipePart(context.loadsById, test, flat.charge, 'ladder test');
  return testCard(loadTitle(context.loadsById, test.loadId), context.formatDay(test.date) + figures.subtitleTail,
    { id: id, edit: function () { editLadderTest(id); }, remove: function () { deleteLadderTest(id); } },
    [chart].concat(flat.parts, [statTiles(figures.tiles)], recipe ? [recipe] : []));
}

Object.assign(globalThis, { showAddLadderTestModal, saveLadderTest, renderLadderTests, editLadderTest, deleteLadderTest });
})();
