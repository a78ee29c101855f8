// The app data document, its path to the host, loading and saving.
/* exported appData, loadFailure, dataLocationText, EMPTY_DOCUMENT_TEXT, newId, loadData, saveData,
   resumeSaving, requestDataLocation */
/* global renderAll, showLoadFailure, showToast */

// The app data document in memory: the empty document from start-up until loadData replaces it.
var appData;

// Why the data file could not be used, or null. While set, nothing is saved: a save would
// replace the user's unreadable file by a nearly empty document. Restoring a backup or
// deleting all data on purpose clears it (resumeSaving).
var loadFailure = null;

// The folder of the data file as the host names it, shown under "Data Location" ("-" until known).
var dataLocationText = '-';

(function () {

var EMPTY_DOCUMENT_TEXT = '{"firearms":[],"loads":[],"sessions":[],"inventory":{"powder":[],"primers":[],' +
  '"bullets":[],"brass":[],"shellholders":[],"dies":[],"misc":[]},"analysis":{"ocwTests":[],"ladderTests":[],' +
  '"groupTests":[],"sdTests":[],"tempTests":[]},"settings":{}}';

var INVENTORY_CATEGORIES = ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc'];
var ANALYSIS_LISTS = ['ocwTests', 'ladderTests', 'groupTests', 'sdTests', 'tempTests'];
var LOCAL_STORAGE_KEY = 'brassnote_data';

appData = JSON.parse(EMPTY_DOCUMENT_TEXT);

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

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// Returns why a parsed document cannot be used by the views, or null when it can.
function documentProblem(doc) {
  if (!isPlainObject(doc)) return 'the data is not a JSON object';
  var lists = ['firearms', 'loads', 'sessions'];
  for (var i = 0; i < lists.length; i++) {
    if (doc[lists[i]] !== undefined && !Array.isArray(doc[lists[i]])) return '"' + lists[i] + '" is not a list';
  }
  return null;
}

// Fills in collections a document lacks, so every view can render; unknown keys stay as they
// are. Returns the same object.
function completeDocument(doc) {
  var ordered = ['firearms', 'loads', 'sessions', 'inventory', 'analysis', 'settings'];
  var missingTop = ordered.some(function (key) { return doc[key] === undefined; });
  if (!Array.isArray(doc.firearms)) doc.firearms = [];
  if (!Array.isArray(doc.loads)) doc.loads = [];
  if (!Array.isArray(doc.sessions)) doc.sessions = [];
  if (!isPlainObject(doc.inventory)) doc.inventory = {};
  INVENTORY_CATEGORIES.forEach(function (c) { if (!Array.isArray(doc.inventory[c])) doc.inventory[c] = []; });
  if (!isPlainObject(doc.analysis)) doc.analysis = {};
  ANALYSIS_LISTS.forEach(function (l) { if (!Array.isArray(doc.analysis[l])) doc.analysis[l] = []; });
  if (doc.settings === undefined) doc.settings = {};
  if (missingTop) {
    // Keep the document's keys in their usual order, unknown keys after them.
    var copy = {};
    ordered.forEach(function (key) { copy[key] = doc[key]; });
    Object.keys(doc).forEach(function (key) { if (!(key in copy)) copy[key] = doc[key]; });
    return copy;
  }
  return doc;
}

// A new record id: whole milliseconds since the epoch, as decimal digits.
function newId() {
  return String(Date.now());
}

async function loadData() {
  try {
    var text = await invoke('load_app_data');
    var doc = JSON.parse(text);
    var problem = documentProblem(doc);
    if (problem) throw new Error(problem);
    appData = completeDocument(doc);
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

async function requestDataLocation() {
  try {
    var location = await invoke('get_data_location');
    if (typeof location === 'string') dataLocationText = location;
  } catch (error) {
    // The location stays "-".
  }
  var field = document.getElementById('dataLocation');
  if (field) field.value = dataLocationText;
  if (loadFailure !== null) showLoadFailure();
}

Object.assign(globalThis, { EMPTY_DOCUMENT_TEXT, newId, loadData, saveData, resumeSaving,
  requestDataLocation });
})();
