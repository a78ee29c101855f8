// Ladder tests: the dialog, and one card per test with a chart of velocities scaled between the
// slowest and the fastest charge, group lines and tiles.
/* exported showAddLadderTestModal, saveLadderTest, renderLadderTests, editLadderTest, deleteLadderTest */
/* global setFieldValue, analysisTests, showAddTestModal, editTest, saveTest, deleteTest, renderTestList,
   loadTitle, testCard, barChart, statTiles, ladderTestRecord, ladderPointsText, ladderCardFigures, ladderFlatSpotParts,
   newRecipePart */

(function () {

var LADDER_TEST_KIND = {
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
};

function showAddLadderTestModal() { showAddTestModal(LADDER_TEST_KIND); }
function editLadderTest(id) { editTest(LADDER_TEST_KIND, id); }
function saveLadderTest(event) { return saveTest(LADDER_TEST_KIND, event); }
function deleteLadderTest(id) { return deleteTest(LADDER_TEST_KIND, id); }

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

function renderLadderTests() {
  renderTestList('ladderTestList', analysisTests('ladderTests'),
    ['📈', 'No Ladder Tests', 'Add your first ladder test to identify velocity nodes.'],
    function (tests, context) { return tests.map(function (test) { return ladderCard(test, context); }); });
}

Object.assign(globalThis, { showAddLadderTestModal, saveLadderTest, renderLadderTests, editLadderTest, deleteLadderTest });
})();
