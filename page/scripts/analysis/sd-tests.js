// Velocity statistics (SD/ES) tests: the dialog with its live statistics, and one card per load
// with a table and tiles.
/* exported showAddSDTestModal, saveSDTest, renderSDTests, editSDTest, deleteSDTest, calculateSDES,
   separateReadingsWithCommas */
/* global fieldValue, setFieldValue, testKind, showRecordDialog, editRecord, saveRecord, deleteRecord, renderRecords,
   testsByLoad, loadTitle, testCard, dataTable, statTiles, sdLiveFields, sdTestRecord, sdCardFigures, recordText,
   readingsSeparatorHint, readVelocityReadings, sdText, formatAtMost, finiteNumbers, testSd, velocityStatistics,
   blankWhenZero */

(function () {

var SD_TEST_KIND = testKind({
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
    // The spread to 1 decimal at most, as the card shows it (stored as computed).
    { key: 'es', field: 'sdES', kind: 'shown',
      show: function (es) { var n = finiteNumbers([es]); return n.length ? formatAtMost(n[0], 1) : es; } },
    { key: 'temperature', field: 'sdTemp', show: blankWhenZero },
    { key: 'notes', field: 'sdNotes' },
  ],
  // A new test's fields follow the readings; an edit shows the stored figures until the readings
  // change, its SD with the interval worked out from its readings.
  prepare: function (test) {
    if (!test) {
      calculateSDES();
      return;
    }
    showReadingsHint();
    var found = testSd(test);
    showSdInterval(found && found.fromReadings ? found : null);
  },
  record: sdTestRecord,
  grid: 'sdTestList',
  empty: ['📉', 'No SD/ES Data', 'Track velocity consistency to evaluate load quality.'],
  cards: function (tests, context) {
    var cards = [];
    testsByLoad(tests).forEach(function (loadTests) { cards.push(sdLoadCard(loadTests, context)); });
    return cards;
  },
});

function showAddSDTestModal() { showRecordDialog(SD_TEST_KIND, null); }
function editSDTest(id) { editRecord(SD_TEST_KIND, id); }
function saveSDTest(event) { return saveRecord(SD_TEST_KIND, event); }
function deleteSDTest(id) { return deleteRecord(SD_TEST_KIND, id); }
function renderSDTests() { renderRecords(SD_TEST_KIND); }

// Only commas separate readings, so numbers typed or pasted one per line (a column copied from a
// spreadsheet), or with tabs or semicolons between them, count as one reading: a hint under the
// field says so and offers to separate them with commas.
function showReadingsHint() {
  var hint = document.getElementById('sdReadingsHint');
  if (!hint) return;
  var found = readingsSeparatorHint(fieldValue('sdVelocities'));
  hint.hidden = found === null;
  document.getElementById('sdReadingsHintText').textContent = found ? found.hint : '';
}

function separateReadingsWithCommas() {
  var found = readingsSeparatorHint(fieldValue('sdVelocities'));
  if (found) setFieldValue('sdVelocities', found.text);
  calculateSDES();
  document.getElementById('sdVelocities').focus();
}

// How far the SD shown can be trusted: its 90 % interval and the number of readings, worked out
// from the readings' unrounded SD. figure: { sd, count } or null (no line).
function showSdInterval(figure) {
  var line = document.getElementById('sdInterval');
  line.hidden = figure === null;
  line.textContent = figure === null ? '' : sdText(figure.sd, figure.count);
}

// What the read-only fields show while the readings cannot be read as two or more readings:
// no figures, rather than those of the readings typed before.
var NO_FIGURE = '—';

// The three read-only fields follow the readings while at least two numbers are typed.
function calculateSDES() {
  showReadingsHint();
  var text = fieldValue('sdVelocities');
  var fields = sdLiveFields(text);
  var readings = readVelocityReadings(text);
  showSdInterval(fields === null ? null : { sd: velocityStatistics(readings).sd, count: readings.length });
  setFieldValue('sdAvg', fields === null ? NO_FIGURE : fields.avg);
  setFieldValue('sdSD', fields === null ? NO_FIGURE : fields.sd);
  setFieldValue('sdES', fields === null ? NO_FIGURE : fields.es);
}

// A test's SD with its readings' count and 90 % interval, "SD 5.3 (3.9–8.7, n = 10)", worked out
// from the readings; a test without readings shows its stored SD as stored.
function sdWithReadings(row, shown) {
  var figure = row.sdFigure;
  return figure && figure.fromReadings ? sdText(figure.sd, figure.count) : shown;
}

function sdLoadCard(tests, context) {
  var figures = sdCardFigures(tests);
  var rows = tests.map(function (test, i) {
    var r = figures.rows[i];
    var id = test.id;
    return {
      id: id,
      cells: [context.formatDay(test.date), r.shots, r.avg, { text: sdWithReadings(r, r.sd), best: r.best }, r.es, r.temperature],
      edit: function () { editSDTest(id); },
      remove: function () { deleteSDTest(id); },
    };
  });
  return testCard(loadTitle(context.loadsById, tests[0].loadId), figures.subtitle, null, [
    dataTable(['Date', 'Shots', 'Avg Vel', 'SD', 'ES', 'Temp'], rows),
    statTiles([{ label: 'Avg SD', value: figures.avgSd }, { label: 'Avg ES', value: figures.avgEs }]),
  ]);
}

Object.assign(globalThis, { showAddSDTestModal, saveSDTest, renderSDTests, editSDTest, deleteSDTest, calculateSDES,
  separateReadingsWithCommas });
})();
