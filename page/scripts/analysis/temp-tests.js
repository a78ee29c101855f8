// Temperature sensitivity: the dialog, and one card per load with a chart, a table and tiles in
// temperature order.
/* exported showAddTempTestModal, saveTempTest, renderTempTests, editTempTest, deleteTempTest */
/* global blankWhenZero, testKind, showRecordDialog, editRecord, saveRecord, deleteRecord, renderRecords,
   testsByLoad, loadTitle, testCard, barChart, dataTable, statTiles, tempTestRecord, tempCardFigures */

(function () {

var TEMP_TEST_KIND = testKind({
  list: 'tempTests',
  modal: 'addTempTestModal',
  form: 'addTempTestForm',
  titleId: 'tempModalTitle',
  idField: 'tempTestId',
  loadField: 'tempLoad',
  dateField: 'tempDate',
  titles: ['Add Temperature Data', 'Edit Temperature Data'],
  texts: { saved: 'Temperature data saved', question: 'Delete this temperature data?', deleted: 'Temperature data deleted' },
  fields: [
    { key: 'temperature', field: 'tempTemperature' },
    { key: 'velocity', field: 'tempAvgVelocity' },
    { key: 'sd', field: 'tempSD', show: blankWhenZero },
    { key: 'es', field: 'tempES', show: blankWhenZero },
    { key: 'notes', field: 'tempNotes' },
  ],
  record: tempTestRecord,
  grid: 'tempTestList',
  empty: ['🌡️', 'No Temperature Data', 'Track velocity changes across temperatures to measure powder sensitivity.'],
  cards: function (tests, context) {
    var cards = [];
    testsByLoad(tests).forEach(function (points) { cards.push(tempLoadCard(points, context)); });
    return cards;
  },
});

function showAddTempTestModal() { showRecordDialog(TEMP_TEST_KIND, null); }
function editTempTest(id) { editRecord(TEMP_TEST_KIND, id); }
function saveTempTest(event) { return saveRecord(TEMP_TEST_KIND, event); }
function deleteTempTest(id) { return deleteRecord(TEMP_TEST_KIND, id); }
function renderTempTests() { renderRecords(TEMP_TEST_KIND); }

function tempLoadCard(points, context) {
  var figures = tempCardFigures(points);
  var rows = figures.sorted.map(function (point, i) {
    var r = figures.rows[i];
    var id = point.id;
    return {
      id: id,
      cells: [context.formatDay(point.date), r.temperature, r.velocity, r.sd, r.es],
      edit: function () { editTempTest(id); },
      remove: function () { deleteTempTest(id); },
    };
  });
  return testCard(loadTitle(context.loadsById, points[0].loadId), figures.subtitle, null, [
    barChart(figures.bars, null),
    dataTable(['Date', 'Temp', 'Velocity', 'SD', 'ES'], rows),
    statTiles(figures.tiles),
  ]);
}

Object.assign(globalThis, { showAddTempTestModal, saveTempTest, renderTempTests, editTempTest, deleteTempTest });
})();
