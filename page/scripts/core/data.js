// The app data document in memory and the page's one way to the host, with what the host tells
// of the data file: where it is, why it could not be used, and whether another program changed
// it. Loading is in core/loading.js, saving in core/saving.js, the photos' way to the host in
// core/photo-handover.js, the bars that show the data file's state in core/banners.js.
/* exported appData, loadFailure, dataLocationText, invoke, newId, errorText, withoutPrefix, OUTSIDE_CHANGE_TEXT,
   isOutsideChange, outsideChangePending, noticeOutsideChange, clearOutsideChange, watchOutsideChange */
/* global EMPTY_DOCUMENT_TEXT */

// The app data document in memory: the empty document from start-up until loadData replaces it.
var appData;

// Why the data file could not be used, or null. While set, nothing is saved: a save would
// replace the user's unreadable file by a nearly empty document. Restoring a backup or
// deleting all data on purpose clears it (resumeSaving).
var loadFailure = null;

// The folder of the data file as the host names it, shown under "Data Location" ("-" until known).
var dataLocationText = '-';

// The page's one path to the host: hostApi.invoke in the program, local storage in a browser.
var invoke;

(function () {

var LOCAL_STORAGE_KEY = 'brassnote_data';

appData = JSON.parse(EMPTY_DOCUMENT_TEXT);

function errorText(error) {
  if (typeof error === 'string') return error;
  if (error && typeof error.message === 'string') return error.message;
  return String(error);
}

// A host's failure text without the words the page is about to put before it, so that a toast
// reads "Failed to save data: No space left on device" and not the prefix twice.
function withoutPrefix(text, prefix) {
  var rest = String(text);
  while (rest.indexOf(prefix) === 0) rest = rest.slice(prefix.length);
  return rest;
}

invoke = (function chooseInvoke() {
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

// A data file changed by another program (a sync tool, a second computer): the host never
// saves over it. The page hears of it when the host's file monitor notices the change, or when
// a save is refused; until the user chooses in the bar of core/outside-change.js, nothing is
// saved and edits stay in memory.
// The host's rejection of such a save, and the bar's text.
var OUTSIDE_CHANGE_TEXT = 'The data file was changed outside Brassnote.';

var outsideChange = false;
var outsideChangeWatchers = [];

function isOutsideChange(error) {
  return errorText(error) === OUTSIDE_CHANGE_TEXT;
}

function outsideChangePending() {
  return outsideChange;
}

function tellOutsideChange(pending) {
  outsideChange = pending;
  outsideChangeWatchers.forEach(function (watcher) { watcher(pending); });
}

function noticeOutsideChange() {
  tellOutsideChange(true);
}

function clearOutsideChange() {
  tellOutsideChange(false);
}

// `watcher(pending)` hears of each notice and each clearing of a change outside.
function watchOutsideChange(watcher) {
  outsideChangeWatchers.push(watcher);
}

Object.assign(globalThis, { newId, errorText, withoutPrefix, OUTSIDE_CHANGE_TEXT, isOutsideChange,
  outsideChangePending, noticeOutsideChange, clearOutsideChange, watchOutsideChange });
})();
