// Velocity statistics (SD/ES) tests: the dialog with its live statistics, and one card per load
// with a table and tiles.
/* exported showAddSDTestModal, saveSDTest, renderSDTests, editSDTest, deleteSDTest, calculateSDES */
/* global testField, setTestField, analysisTests, showAddTestModal, editTest, saveTest, deleteTest, renderTestList,
   testsByLoad, loadTitle, testCard, dataTable, statTiles, sdLiveFields, sdTestRecord, sdCardFigures, analysisText */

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
  saved: 'SD/ES data saved',
  question: 'Delete this SD/ES data?',
  deleted: 'SD/ES data deleted',
  fill: function (test) {
    setTestField('sdVelocities', Array.isArray(test.velocities) ? test.velocities.map(analysisText).join(', ') : '');
    setTestField('sdAvg', test.avg);
    setTestField('sdSD', test.sd);
    setTestField('sdES', test.es);
    setTestField('sdTemp', test.temperature == null || Number(test.temperature) === 0 ? '' : test.temperature);
    setTestField('sdNotes', test.notes);
    showReadingsHint();
  },
  prepareNew: function () { showReadingsHint(); },
  record: function (base) {
    return sdTestRecord(Object.assign(base, {
      velocities: testField('sdVelocities'),
      temperature: testField('sdTemp'),
      notes: testField('sdNotes'),
    }));
  },
};

function showAddSDTestModal() { showAddTestModal(SD_TEST_KIND); }
function editSDTest(id) { editTest(SD_TEST_KIND, id); }
function saveSDTest(event) { return saveTest(SD_TEST_KIND, event); }
function deleteSDTest(id) { return deleteTest(SD_TEST_KIND, id); }

// Readings typed one per line are read as one reading; a hint under the field says how they
// are separated.
function showReadingsHint() {
  var hint = document.getElementById('sdReadingsHint');
  if (hint) hint.hidden = !/\d[ \t]*\r?\n\s*[-+.\d]/.test(testField('sdVelocities'));
}

// The three read-only fields follow the readings while at least two numbers are typed.
function calculateSDES() {
  showReadingsHint();
  var fields = sdLiveFields(testField('sdVelocities'));
  if (fields === null) return;
  setTestField('sdAvg', fields.avg);
  setTestField('sdSD', fields.sd);
  setTestField('sdES', fields.es);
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
