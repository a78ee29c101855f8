// The photo hand-over: the photos of the document cross to the host once, and saves, loads and
// backup files name them instead of carrying them again.
/* exported photoHandover, writeDocumentFile */
/* global appData, invoke */

(function () {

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

Object.assign(globalThis, { photoHandover, writeDocumentFile });
})();
