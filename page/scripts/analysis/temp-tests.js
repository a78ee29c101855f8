// Temperature sensitivity: the dialog, and one card per load with a chart, a table and tiles in
// temperature order.
/* exported showAddTempTestModal, saveTempTest, renderTempTests, editTempTest, deleteTempTest */
/* global analysisTests, showAddTestModal, editTest, saveTest, deleteTest, renderTestList,
   testsByLoad, loadTitle, testCard, barChart, dataTable, statTiles, tempTestRecord, tempCardFigures */

(function () {

function emptyWhenZero(value) {
  return value == null || Number(value) === 0 ? '' : value;
}

var TEMP_TEST_KIND = {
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
    { key: 'sd', field: 'tempSD', show: emptyWhenZero },
    { key: 'es', field: 'tempES', show: emptyWhenZero },
    { key: 'notes', field: 'tempNotes' },
  ],
  record: tempTestRecord,
};

function showAddTempTestModal() { showAddTestModal(TEMP_TEST_KIND); }
function editTempTest(id) { editTest(TEMP_TEST_KIND, id); }
function saveTempTest(event) { return saveTest(TEMP_TEST_KIND, event); }
function deleteTempTest(id) { return deleteTest(TEMP_TEST_KIND, id); }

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

function renderTempTests() {
  renderTestList('tempTestList', analysisTests('tempTests'),
    ['🌡️', 'No Temperature Data', 'Track velocity changes across temperatures to measure powder sensitivity.'],
    function (tests, context) {
      var cards = [];
      testsByLoad(tests).forEach(function (points) { cards.push(tempLoadCard(points, context)); });
      return cards;
    });
}

Object.assign(globalThis, { showAddTempTestModal, saveTempTest, renderTempTests, editTempTest, deleteTempTest });
})();
