// The app data document, its path to the host, loading and saving.

var EMPTY_DOCUMENT_TEXT = '{"firearms":[],"loads":[],"sessions":[],"inventory":{"powder":[],"primers":[],' +
  '"bullets":[],"brass":[],"shellholders":[],"dies":[],"misc":[]},"analysis":{"ocwTests":[],"ladderTests":[],' +
  '"groupTests":[],"sdTests":[],"tempTests":[]},"settings":{}}';

var LOCAL_STORAGE_KEY = 'brassnote_data';

var appData = JSON.parse(EMPTY_DOCUMENT_TEXT);

// Why the data file could not be used, or null. While set, nothing is saved: a save would
// replace the user's unreadable file by a nearly empty document. Restoring a backup or
// deleting all data on purpose clears it (resumeSaving).
var loadFailure = null;

function errorText(error) {
  if (typeof error === 'string') return error;
  if (error && typeof error.message === 'string') return error.message;
  return String(error);
}

var invoke = (function chooseInvoke() {
  if (typeof window !== 'undefined' && window.hostApi && typeof window.hostApi.invoke === 'function') {
    return function hostInvoke(command, args) {
      return window.hostApi.invoke(command, args || {});
    };
  }
  console.warn('hostApi not available - running in browser mode (data kept in LocalStorage)');
  return function mockInvoke(command, args) {
    console.log('Mock invoke:', command, args);
    return new Promise(function (resolve) {
      if (command === 'load_app_data') {
        resolve(localStorage.getItem(LOCAL_STORAGE_KEY) || EMPTY_DOCUMENT_TEXT);
      } else if (command === 'save_app_data') {
        localStorage.setItem(LOCAL_STORAGE_KEY, args.data);
        resolve('OK');
      } else if (command === 'get_data_location') {
        resolve('Browser LocalStorage');
      } else {
        resolve(null);
      }
    });
  };
})();

// A new record id: whole milliseconds since the epoch, as decimal digits.
function newId() {
  return String(Date.now());
}

async function loadData() {
  var freshIds = 0;
  try {
    var text = await invoke('load_app_data');
    var doc = JSON.parse(text);
    var problem = documentProblem(doc);
    if (problem) throw new Error(problem);
    appData = completeDocument(doc);
    freshIds = repairRecordIds(appData, Date.now());
    loadFailure = null;
  } catch (error) {
    console.error('Failed to load data:', error);
    loadFailure = errorText(error);
    showLoadFailure();
    showToast('Failed to load data: ' + loadFailure, 'error');
    return;
  }
  renderAll();
  showToast('Data loaded');
  if (freshIds > 0) showToast(freshIdsMessage(freshIds), 'info');
}

function freshIdsMessage(count) {
  return count === 1
    ? '1 record had a missing or repeated id and got a new one; the next save stores it'
    : count + ' records had a missing or repeated id and got new ones; the next save stores them';
}

function resumeSaving() {
  loadFailure = null;
  showLoadFailure();
}

// Sends the whole document to the host. Never fails towards its caller: a failure is shown
// here and the change stays in memory until the next successful save.
async function saveData() {
  if (loadFailure !== null) {
    console.error('Failed to save data: saving is paused because the data file could not be loaded');
    showToast('Not saved: the data file could not be loaded. Restore a backup or delete all data to save again.', 'error');
    return;
  }
  try {
    await invoke('save_app_data', { data: JSON.stringify(appData) });
    console.log('Data saved');
  } catch (error) {
    console.error('Failed to save data:', error);
    showToast('Failed to save data: ' + errorText(error), 'error');
  }
}

var dataLocation = '-';

async function requestDataLocation() {
  try {
    var location = await invoke('get_data_location');
    if (typeof location === 'string') dataLocation = location;
  } catch (error) {
    // The location stays "-".
  }
  var field = document.getElementById('dataLocation');
  if (field) field.value = dataLocation;
  if (loadFailure !== null) showLoadFailure();
}

// The banner that stays while saving is paused after a failed load: why, what to do, and
// where the data file is.
function showLoadFailure() {
  var banner = document.getElementById('loadFailureBanner');
  if (!banner) return;
  if (loadFailure === null) {
    banner.hidden = true;
    banner.replaceChildren();
    return;
  }
  replaceContent(banner,
    el('strong', { text: 'Your data file could not be loaded: ' }), loadFailure,
    el('br'),
    'Nothing is saved until you restore a backup or delete all data in 📁 Data. Data Location: ',
    el('code', { text: dataLocation }));
  banner.hidden = false;
}
