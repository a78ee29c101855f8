// Velocity statistics (SD/ES) tests: the dialog with its live statistics, and one card per load
// with a table and tiles.
/* exported showAddSDTestModal, saveSDTest, renderSDTests, editSDTest, deleteSDTest, calculateSDES */
/* global fieldValue, setFieldValue, analysisTests, showAddTestModal, editTest, saveTest, deleteTest,
   renderTestList, testsByLoad, loadTitle, testCard, dataTable, statTiles, sdLiveFields, sdTestRecord,
   sdCardFigures, recordText */

(function () {

var SD_TEST_KIND = {
  list: 'sdTests',
  modal: 'addSDTestModal',
  form: 'addSDTestForm',
  titleId: 'sdModalTitle',
  idField: 'sdTestId',
  loadField: 'sdLoad',
  dateField: 'sdDate',
  titles: ['Add SD/ES Data', 'Edit SD/ES Data'],
  texts: { saved: 'SD/ES data saved', question: 'Delete this SD/ES data?', deleted: 'SD/ES data deleted' },
  fields: [
    { key: 'velocities', field: 'sdVelocities',
      show: function (readings) { return Array.isArray(readings) ? readings.map(recordText).join(', ') : ''; } },
    { key: 'avg', field: 'sdAvg', kind: 'shown' },
    { key: 'sd', field: 'sdSD', kind: 'shown' },
    { key: 'es', field: 'sdES', kind: 'shown' },
    { key: 'temperature', field: 'sdTemp', show: function (t) { return t == null || Number(t) === 0 ? '' : t; } },
    { key: 'notes', field: 'sdNotes' },
  ],
  prepare: function () { showReadingsHint(); },
  record: sdTestRecord,
};

function showAddSDTestModal() { showAddTestModal(SD_TEST_KIND); }
function editSDTest(id) { editTest(SD_TEST_KIND, id); }
function saveSDTest(event) { return saveTest(SD_TEST_KIND, event); }
function deleteSDTest(id) { return deleteTest(SD_TEST_KIND, id); }

// Readings typed one per line are read as one reading; a hint under the field says how they
// are separated.
function showReadingsHint() {
  var hint = document.getElementById('sdReadingsHint');
  if (hint) hint.hidden = !/\d[ \t]*\r?\n\s*[-+.\d]/.test(fieldValue('sdVelocities'));
}

// The three read-only fields follow the readings while at least two numbers are typed.
function calculateSDES() {
  showReadingsHint();
  var fields = sdLiveFields(fieldValue('sdVelocities'));
  if (fields === null) return;
  setFieldValue('sdAvg', fields.avg);
  setFieldValue('sdSD', fields.sd);
  setFieldValue('sdES', fields.es);
}

function sdLoadCard(tests, context) {
  var figures = sdCardFigures(tests);
  var rows = tests.map(function (test, i) {
    var r = figures.rows[i];
    var id = test.id;
    return {
      cells: [context.formatDay(test.date), r.shots, r.avg, { text: r.sd, best: r.best }, r.es, r.temperature],
      edit: function () { editSDTest(id); },
      remove: function () { deleteSDTest(id); },
    };
  });
  return testCard(loadTitle(context.loadsById, tests[0].loadId), figures.subtitle, null, [
    dataTable(['Date', 'Shots', 'Avg Vel', 'SD', 'ES', 'Temp'], rows),
    statTiles([{ label: 'Avg SD', value: figures.avgSd }, { label: 'Avg ES', value: figures.avgEs }]),
  ]);
}

function renderSDTests() {
  renderTestList('sdTestList', analysisTests('sdTests'),
    ['📉', 'No SD/ES Data', 'Track velocity consistency to evaluate load quality.'],
    function (tests, context) {
      var cards = [];
      testsByLoad(tests).forEach(function (loadTests) { cards.push(sdLoadCard(loadTests, context)); });
      return cards;
    });
}

Object.assign(globalThis, { showAddSDTestModal, saveSDTest, renderSDTests, editSDTest, deleteSDTest, calculateSDES });
})();
