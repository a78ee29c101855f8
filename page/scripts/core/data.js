// The app data document, its path to the host, loading and saving, and a data file changed
// outside. Loading tells every view (renderAll); a save tells the views of the collections its
// caller names (see core/changes.js).
/* exported appData, loadFailure, dataLocationText, EMPTY_DOCUMENT_TEXT, newId, loadData, saveData, saveFailure,
   saveChange, showChangeToast, unsavedState, watchUnsavedState, keepUnsavedState, putBackUnsavedState,
   savingCannotHelp, resumeSaving, pauseSaving, requestDataLocation, invoke, writeDocumentFile, OUTSIDE_CHANGE_TEXT,
   isOutsideChange, outsideChangePending, noticeOutsideChange, clearOutsideChange, loadOutsideVersion, keepMyVersion */
/* global announceChange, completeDocument, documentProblem, el, parseJSONText, renderAll, repairRecordIds,
   replaceContent, showToast, startProgress */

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

var EMPTY_DOCUMENT_TEXT = '{"firearms":[],"loads":[],"sessions":[],"inventory":{"powder":[],"primers":[],' +
  '"bullets":[],"brass":[],"shellholders":[],"dies":[],"misc":[]},"analysis":{"ocwTests":[],"ladderTests":[],' +
  '"groupTests":[],"sdTests":[],"tempTests":[]},"batches":[],"brassLots":[],"settings":{}}';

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
    loadFailure = withoutPrefix(errorText(error), 'Failed to load data: ');
    showLoadFailure();
    showToast('Failed to load data: ' + loadFailure, 'error');
    return;
  }
  // The document and the views that show it change together, with nothing run in between.
  appData = doc;
  loadFailure = null;
  // What is in memory now is what the file holds: no change of before is pending any more.
  unsavedTrack.loaded();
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

function resumeSaving() {
  loadFailure = null;
  showLoadFailure();
}

// Pauses saving again with the reason it had (a restore or a deletion that could not be saved
// puts back the state from before it).
function pauseSaving(reason) {
  loadFailure = reason;
  showLoadFailure();
}

// Photos go to the host once. Each long text of the document (a photo, in practice) is
// handed over under a name kept here; a save then sends the document with every such text
// replaced by the text "<mark><name>", and the host puts the texts back before it checks and
// writes the whole, so the file is JSON.stringify(appData) byte for byte and a save costs
// what is not photos. Whenever that fails, the whole document is sent. Loading goes the same
// way round: the host keeps the photos of the file it read and answers the document naming
// them, and the page takes each photo back on its own (no long text to join and parse), so
// the first save after the start hands nothing over. The host's side: src/lib/kept_texts.h
// (keeping and putting back), src/lib/transport.cpp (its messages), src/lib/host_api.js.
var photoHandover = (function () {
  var LONG_TEXT = 4096;
  var handedOver = new Map();  // text -> name: what the host holds, as of the last save sent
  var handOverCount = 0;

  function randomToken() {
    var bytes = new Uint8Array(8);
    if (typeof crypto !== 'undefined' && crypto.getRandomValues) crypto.getRandomValues(bytes);
    else bytes = bytes.map(function () { return Math.floor(Math.random() * 256); });
    return Array.from(bytes, function (b) { return (b + 256).toString(16).slice(1); }).join('');
  }

  // Names differ from those of an earlier page in the same program (after a reload).
  var handOverPrefix = randomToken();
  var photoMark = 'bnphoto:' + randomToken() + ':';

  function canHandOver() {
    return typeof window !== 'undefined' && !!window.hostApi && typeof window.hostApi.keepTexts === 'function' &&
      typeof window.hostApi.keptTexts === 'function' && typeof String.prototype.isWellFormed === 'function';
  }

  function occurrences(text, part) {
    var count = 0;
    for (var at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.length)) count++;
    return count;
  }

  // Every place of the document holding a text for which `wanted` holds, as {holder, key, text}:
  // the values that JSON.stringify writes, the document being plain data.
  function textPlaces(value, wanted, found) {
    var keys = Array.isArray(value) ? null : Object.keys(value);
    var count = keys ? keys.length : value.length;
    for (var i = 0; i < count; i++) {
      var key = keys ? keys[i] : i;
      var item = value[key];
      if (typeof item === 'string') {
        if (wanted(item)) found.push({ holder: value, key: key, text: item });
      } else if (item !== null && typeof item === 'object') {
        textPlaces(item, wanted, found);
      }
    }
    return found;
  }

  // A text with a lone surrogate, which JSON.stringify writes escaped, stays in the document.
  function isLongText(text) {
    return text.length >= LONG_TEXT && text.isWellFormed();
  }

  // Hands over the photos the host does not hold yet, then sends serialise()'s text (which
  // holds appData) naming them through send(text, mark); both leave now, in this order. With
  // `forgetsOthers` the host forgets the photos the text does not name (a save). Null when a
  // text of the document holds the mark itself (it could be taken for a photo's name): that
  // text then goes whole.
  function sendNamingPhotos(serialise, send, forgetsOthers) {
    var found = textPlaces(appData, isLongText, []);
    var names = new Map();
    var fresh = { names: [], texts: [] };
    found.forEach(function (place) {
      var name = names.get(place.text) || handedOver.get(place.text);
      if (name === undefined) {
        name = handOverPrefix + '-' + (++handOverCount);
        fresh.names.push(name);
        fresh.texts.push(place.text);
      }
      names.set(place.text, name);
      place.name = name;
    });
    // Each long text gives way to its name while the rest is serialised (no one can see the
    // document in between: this runs to its end at once).
    var skeleton;
    try {
      found.forEach(function (place) { place.holder[place.key] = photoMark + place.name; });
      skeleton = serialise();
    } finally {
      found.forEach(function (place) { place.holder[place.key] = place.text; });
    }
    if (occurrences(skeleton, photoMark) !== found.length) {
      photoMark = 'bnphoto:' + randomToken() + ':';
      return null;
    }
    var sent = [];
    if (fresh.names.length) sent.push(window.hostApi.keepTexts(fresh.names, fresh.texts));
    if (forgetsOthers) handedOver = names;
    else names.forEach(function (name, text) { handedOver.set(text, name); });
    sent.push(send(skeleton, photoMark));
    var sending = Promise.all(sent);
    // When it fails, the host may not have kept the fresh texts: none of them is taken as held,
    // so that the next save hands them over again instead of naming what the host lacks.
    sending.catch(function () {
      fresh.texts.forEach(function (text, i) {
        if (handedOver.get(text) === fresh.names[i]) handedOver.delete(text);
      });
    });
    return sending;
  }

  // Awaits a send naming photos (see sendNamingPhotos): { answer: the host's answer to the
  // send }, or null when there was none or it failed, and the text is to go whole.
  async function wentNamingPhotos(naming, what) {
    if (!naming) return null;
    try {
      var answers = await naming;
      return { answer: answers[answers.length - 1] };
    } catch (error) {
      console.warn(what + ' with named photos failed; sending it whole:', error);
      return null;
    }
  }

  async function sendDocument() {
    if (canHandOver()) {
      var naming = sendNamingPhotos(function () { return JSON.stringify(appData); }, function (skeleton, mark) {
        return invoke('save_app_data', { data: skeleton, photoMark: mark });
      }, true);
      if (await wentNamingPhotos(naming, 'Saving the document')) return;
      handedOver = new Map();  // a whole document makes the host forget every photo it holds
    }
    await invoke('save_app_data', { data: JSON.stringify(appData) });
  }

  // Writes serialise()'s text (which holds appData) to `path`, a path the save dialog returned,
  // with the photos the host holds named; whole when that fails. Resolves to the host's answer.
  async function writeFile(path, serialise) {
    if (canHandOver()) {
      var naming = sendNamingPhotos(serialise, function (skeleton, mark) {
        return window.hostApi.writeTextFile(path, skeleton, mark);
      }, false);
      var went = await wentNamingPhotos(naming, 'Writing the file');
      if (went) return went.answer;
    }
    return window.hostApi.writeTextFile(path, serialise());
  }

  // The arguments of load_app_data: the host is to hold the photos back.
  function loadArguments() {
    return canHandOver() ? { photoMark: photoMark } : {};
  }

  // Takes back the photos the host held back from the loaded document `doc` and puts them in
  // their places; from now on the host holds them as handed over.
  async function takeBackPhotos(doc) {
    var places = textPlaces(doc, function (text) { return text.startsWith(photoMark); }, []);
    if (!places.length) return;
    var names = Array.from(new Set(places.map(function (place) { return place.text.slice(photoMark.length); })));
    var texts = await window.hostApi.keptTexts(names);
    var byName = new Map(names.map(function (name, i) { return [name, texts[i]]; }));
    places.forEach(function (place) { place.holder[place.key] = byName.get(place.text.slice(photoMark.length)); });
    handedOver = new Map(names.map(function (name, i) { return [texts[i], name]; }));
  }

  return { sendDocument: sendDocument, writeFile: writeFile, loadArguments: loadArguments,
    takeBackPhotos: takeBackPhotos };
})();

// Writes a file the save dialog returned with `serialise()`'s text, which holds the document:
// the host puts in the photos it already holds, so that they do not cross again. Resolves to
// the path written as the user knows it (the home folder as "~").
function writeDocumentFile(path, serialise) {
  return photoHandover.writeFile(path, serialise);
}

var SAVING_PAUSED = 'saving is paused because the data file could not be loaded';
var WAITING_FOR_CHOICE = 'the data file was changed outside Brassnote; choose "Load it" or "Keep mine" above';

// Whether the document in memory holds a change that is not on disk: since when (the moment of
// the first change not saved), why the last save failed (null when none did), and whether a save
// is under way. Every save sends the whole document, so the latest one sent decides: once it is
// on disk, so is every change before it. Watchers (the header's unsaved state, the host's close
// question) hear of each change of this state.
var unsavedTrack = (function () {
  var since = null;
  var reason = null;
  var sent = 0;     // saves sent, numbered
  var settled = 0;  // the highest number whose outcome is known
  var watchers = [];

  function state() {
    return { since: since, reason: reason, saving: settled < sent };
  }

  function tell() {
    var now = state();
    watchers.forEach(function (watcher) { watcher(now); });
  }

  // A change is about to be saved: it is not on disk until that save or a later one is.
  function started() {
    if (since === null) since = Date.now();
    sent += 1;
    tell();
    return sent;
  }

  function finished(number, failure) {
    if (number <= settled) return;
    settled = number;
    if (number === sent) {
      reason = failure;
      if (failure === null) since = null;
    }
    tell();
  }

  // The document was read from the file: what was saved or not before no longer counts.
  function loaded() {
    since = null;
    reason = null;
    settled = sent;
    tell();
  }

  // What putBack needs: when the state was clean, a document put back after a failed save is
  // the one on disk.
  function keep() {
    return { since: since, clean: since === null && settled === sent };
  }

  // After a restore, an import or a deletion whose save failed and that put the document back.
  function putBack(kept) {
    if (kept.clean) {
      since = null;
      reason = null;
      settled = sent;
    } else {
      since = kept.since;
    }
    tell();
  }

  return { state: state, started: started, finished: finished, loaded: loaded, keep: keep, putBack: putBack,
    watch: function (watcher) { watchers.push(watcher); } };
})();

function unsavedState() {
  return unsavedTrack.state();
}

// `watcher(state)` hears of each change of unsavedState().
function watchUnsavedState(watcher) {
  unsavedTrack.watch(watcher);
}

function keepUnsavedState() {
  return unsavedTrack.keep();
}

function putBackUnsavedState(kept) {
  unsavedTrack.putBack(kept);
}

// Whether trying the save again cannot help until the user acts otherwise (restores a backup,
// or chooses between the versions of a file changed outside).
function savingCannotHelp(reason) {
  return reason === SAVING_PAUSED || reason === WAITING_FOR_CHOICE;
}

// Sends the document to the host. Resolves to null once it is saved, else to why it was not
// (the host's text, without the prefix that callers put before it); shows nothing but the
// banner of a data file found changed outside.
async function saveFailure() {
  var number = unsavedTrack.started();
  var failure = await sendOrWhyNot();
  // A refusal because of a change outside reads, from now on, as the wait for the user's choice.
  unsavedTrack.finished(number, failure === OUTSIDE_CHANGE_TEXT ? WAITING_FOR_CHOICE : failure);
  return failure;
}

async function sendOrWhyNot() {
  if (loadFailure !== null) {
    console.error('Failed to save data: ' + SAVING_PAUSED);
    return SAVING_PAUSED;
  }
  if (outsideChangePending()) {
    console.error('Failed to save data: the data file was changed outside Brassnote');
    return WAITING_FOR_CHOICE;
  }
  try {
    await photoHandover.sendDocument();
    console.log('Data saved');
    return null;
  } catch (error) {
    console.error('Failed to save data:', error);
    if (isOutsideChange(error)) {
      noticeOutsideChange();
      return OUTSIDE_CHANGE_TEXT;
    }
    return withoutPrefix(errorText(error), 'Failed to save data: ');
  }
}

// Sends the document to the host and resolves to whether it was saved. A failure is shown
// here (a change made outside by its banner); the change stays in memory until the next
// successful save. The views of the collections named in `changed` are told once the save is
// over, whatever its outcome: they show the document in memory.
async function saveData(changed) {
  var failure = await saveFailure();
  if (failure === SAVING_PAUSED) {
    showToast('Not saved: the data file could not be loaded. Restore a backup or delete all data to save again.', 'error');
  } else if (failure === WAITING_FOR_CHOICE) {
    showToast('Not saved: the data file was changed outside Brassnote. Choose "Load it" or "Keep mine" above.', 'error');
  } else if (failure !== null && failure !== OUTSIDE_CHANGE_TEXT) {
    showToast('Failed to save data: ' + failure, 'error');
  }
  if (changed) announceChange(changed);
  return failure === null;
}

// The save of an action that changed records: like saveData, but shows nothing, so that the
// action's own toast can say what is true (showChangeToast). Resolves to null once saved, else
// to why it was not.
async function saveChange(changed) {
  var failure = await saveFailure();
  if (changed) announceChange(changed);
  return failure;
}

// The toast of an action after its save: `doneText` ("Firearm updated") only when the change
// is on disk; otherwise "Firearm changed but not saved: " and why, `what` naming the kind.
function showChangeToast(failure, doneText, what) {
  if (failure === null) {
    showToast(doneText);
    return;
  }
  var why = failure === OUTSIDE_CHANGE_TEXT ? WAITING_FOR_CHOICE : failure;
  showToast(what + ' changed but not saved: ' + why, 'error');
}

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
    el('code', { text: dataLocationText }));
  banner.hidden = false;
}

// A data file changed by another program (a sync tool, a second computer): the host never
// saves over it. The page hears of it when the host's file monitor notices the change, or when
// a save is refused, and shows a banner that lets the user choose: load the changed file (the
// document in memory is first kept as a backup copy) or keep the document in memory (the
// changed file is first kept as a backup copy). Until then nothing is saved; edits stay in
// memory.
// The host's rejection of such a save, and the banner's text.
var OUTSIDE_CHANGE_TEXT = 'The data file was changed outside Brassnote.';

var pending = false;
var choosing = false;  // a choice is being carried out: its buttons wait for it

function isOutsideChange(error) {
  return errorText(error) === OUTSIDE_CHANGE_TEXT;
}

function outsideChangePending() {
  return pending;
}

function noticeOutsideChange() {
  pending = true;
  showBanner();
}

function clearOutsideChange() {
  pending = false;
  showBanner();
}

function showBanner() {
  var banner = document.getElementById('outsideChangeBanner');
  if (!banner) return;
  if (!pending) {
    banner.hidden = true;
    banner.replaceChildren();
    return;
  }
  replaceContent(banner,
    el('span', { className: 'outside-change-text' },
      el('strong', { text: OUTSIDE_CHANGE_TEXT }),
      ' Nothing is saved until you choose.'),
    el('span', { className: 'outside-change-actions' },
      el('button', { type: 'button', className: 'btn btn-primary btn-sm', text: 'Load it', disabled: choosing,
        title: 'Open the changed file; your data in this window is kept as a backup copy first',
        onclick: loadOutsideVersion }),
      el('button', { type: 'button', className: 'btn btn-secondary btn-sm', text: 'Keep mine', disabled: choosing,
        title: 'Save your data in this window over it; the changed file is kept as a backup copy first',
        onclick: keepMyVersion })));
  banner.hidden = false;
}

async function choose(step) {
  if (choosing) return;
  choosing = true;
  showBanner();
  try {
    await step();
  } finally {
    choosing = false;
    showBanner();
  }
}

// "Load it": the document in memory goes to the backup folder, then the changed file is loaded
// (loadData clears the banner once it has it).
function loadOutsideVersion() {
  return choose(async function () {
    try {
      showToast(await invoke('keep_unsaved_copy', { data: JSON.stringify(appData) }));
    } catch (error) {
      console.error('Keeping your data failed:', error);
      showToast('Not loaded: your data could not be kept first: ' + errorText(error), 'error');
      return;
    }
    await loadData();
  });
}

// "Keep mine": the changed file goes to the backup folder, then the document in memory is saved.
function keepMyVersion() {
  return choose(async function () {
    try {
      showToast(await invoke('keep_outside_copy'));
    } catch (error) {
      console.error('Keeping the changed file failed:', error);
      showToast('Not saved: the changed file could not be kept first: ' + errorText(error), 'error');
      return;
    }
    pending = false;
    await saveData();
  });
}

Object.assign(globalThis, { EMPTY_DOCUMENT_TEXT, newId, loadData, saveData, saveFailure, saveChange, showChangeToast,
  unsavedState, watchUnsavedState, keepUnsavedState, putBackUnsavedState, savingCannotHelp, resumeSaving, pauseSaving,
  requestDataLocation, writeDocumentFile, OUTSIDE_CHANGE_TEXT, isOutsideChange, outsideChangePending,
  noticeOutsideChange, clearOutsideChange, loadOutsideVersion, keepMyVersion });
})();
