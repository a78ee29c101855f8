// Loading: where the data file is, and the document it holds, checked, completed and shown by
// every view (renderAll). A document that cannot be used pauses saving (core/saving.js).
/* exported requestDataLocation, loadData */
// eslint-disable-next-line no-unused-vars -- appData: a load replaces the document, and reads nothing of it
/* global appData:writable, clearOutsideChange, clearUnsavedState, completeDocument, dataLocationText:writable,
   documentProblem, errorText, invoke, loadFailure, parseJSONText, pauseSaving, photoHandover, renderAll,
   repairRecordIds, resumeSaving, showLoadFailureBanner, showToast, startProgress, withoutPrefix */

(function () {

// Asks the host where the data file is, for "Data Location" and the bar of a failed load.
async function requestDataLocation() {
  try {
    var location = await invoke('get_data_location');
    if (typeof location === 'string') dataLocationText = location;
  } catch (error) {
    // The location stays "-".
  }
  var field = document.getElementById('dataLocation');
  if (field) {
    field.value = dataLocationText;
    // The field is too narrow for most paths: its tooltip gives the whole one.
    var box = field.closest('.data-location') || field;
    box.title = dataLocationText;
  }
  if (loadFailure !== null) showLoadFailureBanner(loadFailure, dataLocationText);
}

async function loadData() {
  var doc;
  var freshIds = 0;
  var progress = startProgress('Loading data…');
  try {
    var text = await invoke('load_app_data', photoHandover.loadArguments());
    clearOutsideChange();  // the host has read the file as it is now
    await progress.step('Checking…');
    doc = parseJSONText(text);
    var problem = documentProblem(doc);
    if (problem) throw new Error(problem);
    await photoHandover.takeBackPhotos(doc);
    doc = completeDocument(doc);
    freshIds = repairRecordIds(doc, Date.now());
    // No step of its own for showing the document: only the shown tab is drawn now (the others
    // when they are shown), and waiting for the step to be painted took longer than that.
  } catch (error) {
    progress.end();
    console.error('Failed to load data:', error);
    // The host's own message already begins with the words the toast puts first.
    pauseSaving(withoutPrefix(errorText(error), 'Failed to load data: '));
    showToast('Failed to load data: ' + loadFailure, 'error');
    return;
  }
  // The document and the views that show it change together, with nothing run in between.
  appData = doc;
  resumeSaving();
  // What is in memory now is what the file holds: no change of before is pending any more.
  clearUnsavedState();
  renderAll();
  progress.end();
  showToast('Data loaded');
  if (freshIds > 0) showToast(freshIdsMessage(freshIds), 'info');
}

function freshIdsMessage(count) {
  return count === 1
    ? '1 record had a missing or repeated id and got a new one; the next save stores it'
    : count + ' records had a missing or repeated id and got new ones; the next save stores them';
}

Object.assign(globalThis, { requestDataLocation, loadData });
})();
