// Optimal charge weight tests: the dialog, and one card per test with a chart (tighter groups
// stand taller) and tiles.
/* exported showAddOCWTestModal, saveOCWTest, renderOCWTests, editOCWTest, deleteOCWTest */
/* global testKind, showRecordDialog, editRecord, saveRecord, deleteRecord, renderRecords,
   loadTitle, testCard, barChart, statTiles, ocwTestRecord, ocwPointsText, ocwCardFigures, newRecipePart */

(function () {

var OCW_TEST_KIND = testKind({
  list: 'ocwTests',
  modal: 'addOCWTestModal',
  form: 'addOCWTestForm',
  titleId: 'ocwModalTitle',
  idField: 'ocwTestId',
  loadField: 'ocwLoad',
  dateField: 'ocwDate',
  titles: ['Add OCW Test', 'Edit OCW Test'],
  texts: { saved: 'OCW test saved', question: 'Delete this OCW test?', deleted: 'OCW test deleted' },
  fields: [
    { key: 'dataPoints', field: 'ocwDataPoints', show: function (points) { return ocwPointsText(Array.isArray(points) ? points : []); } },
    { key: 'notes', field: 'ocwNotes' },
  ],
  record: ocwTestRecord,
  grid: 'ocwTestList',
  empty: ['📊', 'No OCW Tests', 'Add your first OCW test to analyze charge weight performance.'],
  cards: function (tests, context) { return tests.map(function (test) { return ocwCard(test, context); }); },
});

function showAddOCWTestModal() { showRecordDialog(OCW_TEST_KIND, null); }
function editOCWTest(id) { editRecord(OCW_TEST_KIND, id); }
function saveOCWTest(event) { return saveRecord(OCW_TEST_KIND, event); }
function deleteOCWTest(id) { return deleteRecord(OCW_TEST_KIND, id); }
function renderOCWTests() { renderRecords(OCW_TEST_KIND); }

function ocwCard(test, context) {
  var id = test.id;
  var figures = ocwCardFigures(test);
  var recipe = newRecipePart(context.loadsById, test, figures.bestCharge, 'OCW test');
  return testCard(loadTitle(context.loadsById, test.loadId), context.formatDay(test.date),
    { id: id, edit: function () { editOCWTest(id); }, remove: function () { deleteOCWTest(id); } },
    [barChart(figures.bars, 'bar-best-plain'), statTiles(figures.tiles)].concat(recipe ? [recipe] : []));
}

Object.assign(globalThis, { showAddOCWTestModal, saveOCWTest, renderOCWTests, editOCWTest, deleteOCWTest });
})();
