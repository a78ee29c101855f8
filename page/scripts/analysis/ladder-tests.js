// Ladder tests: the dialog, and one card per test with a chart of velocities scaled between the
// slowest and the fastest charge, group lines and tiles.
/* exported showAddLadderTestModal, saveLadderTest, renderLadderTests, editLadderTest, deleteLadderTest */
/* global testField, setTestField, analysisTests, showAddTestModal, editTest, saveTest, deleteTest, renderTestList,
   loadTitle, testCard, barChart, statTiles, ladderTestRecord, ladderPointsText, ladderCardFigures */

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
  saved: 'Ladder test saved',
  question: 'Delete this ladder test?',
  deleted: 'Ladder test deleted',
  prepareNew: function () { setTestField('ladderDistance', 300); },
  fill: function (test) {
    setTestField('ladderDistance', test.distance);
    setTestField('ladderTarget', test.targetType);
    setTestField('ladderDataPoints', ladderPointsText(Array.isArray(test.dataPoints) ? test.dataPoints : []));
    setTestField('ladderNotes', test.notes);
  },
  record: function (base) {
    return ladderTestRecord(Object.assign(base, {
      distance: testField('ladderDistance'),
      targetType: testField('ladderTarget'),
      dataPoints: testField('ladderDataPoints'),
      notes: testField('ladderNotes'),
    }));
  },
};

function showAddLadderTestModal() { showAddTestModal(LADDER_TEST_KIND); }
function editLadderTest(id) { editTest(LADDER_TEST_KIND, id); }
function saveLadderTest(event) { return saveTest(LADDER_TEST_KIND, event); }
function deleteLadderTest(id) { return deleteTest(LADDER_TEST_KIND, id); }

function ladderCard(test, context) {
  var id = test.id;
  var figures = ladderCardFigures(test);
  return testCard(loadTitle(context.loadsById, test.loadId), context.formatDay(test.date) + figures.subtitleTail,
    { edit: function () { editLadderTest(id); }, remove: function () { deleteLadderTest(id); } },
    [barChart(figures.bars, 'highlight-best'), statTiles(figures.tiles)]);
}

function renderLadderTests() {
  renderTestList('ladderTestList', analysisTests('ladderTests'),
    ['📈', 'No Ladder Tests', 'Add your first ladder test to identify velocity nodes.'],
    function (tests, context) { return tests.map(function (test) { return ladderCard(test, context); }); });
}

Object.assign(globalThis, { showAddLadderTestModal, saveLadderTest, renderLadderTests, editLadderTest, deleteLadderTest });
})();
