// The page's door to the host: window.hostApi, injected by the host into the app's own page
// (top frame of the main view only) before the page's scripts run.
//
// Every call is one message {op, command, args}; every reply is {ok, value} or {ok, error},
// so that a rejection reaches the page as the plain text, never as an Error object.
//
// A long text argument goes ahead in parts, one message each, and the call then names it in
// `staged` ({argument: name}) instead of carrying it; a long answer likewise comes back as
// {ok, answer: name, parts: count} and the page takes its parts one message each. One
// message of 20 MB costs the engine several fresh copies of it on both sides; parts of
// about 1 MB, four in flight, reuse the same memory and take less than half the time. A
// part never splits a character (nor a surrogate pair), so that each converts on its own.
// Messages leave in the order of the calls.
//
// Every message carries the key of this run (KEY, filled in by the host), which only this
// script knows: the host answers nothing else, so a frame inside the page or a window it
// opens cannot use the message channel by itself. Arguments are copied before they leave:
// text is made well-formed (a lone surrogate would cut the text short on its way to UTF-8),
// a list or an object in place of a text crosses as an empty one (the host then refuses it),
// lists are measured before they are walked, and a value that cannot be sent at all (a
// function) fails the call at once.
//
// The host reads these messages in transport.cpp; bridge.cpp checks the key and holds the
// table of operations. keepTexts and keptTexts carry the photos that photoHandover
// (page/scripts/core/photo-handover.js) hands over and takes back; the host keeps them in kept_texts.
(function () {
  'use strict';
  // Only the main view: a window that the page opens (a print window) shares this script, and
  // gets the page's address once the page writes its document, but it has an opener.
  if (window.hostApi || window.top !== window || window.opener || location.protocol !== 'brassnote:') return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.brassnoteHost;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var KEY = '@KEY@';
  var PART = 1048576;
  var WINDOW = 4;
  var KEPT_BATCH = 16;
  var MAX_LIST = 100;
  var staged = 0;
  var busy = 0;
  var queue = Promise.resolve();
  function reason(e) { return typeof e === 'string' ? e : String(e && e.message || e); }
  // Each lone surrogate becomes U+FFFD, as TextEncoder would write it.
  function wellFormed(text) { return text.isWellFormed() ? text : text.toWellFormed(); }
  // A value as it crosses to the host: text, a number, true/false, null or undefined; an empty
  // stand-in for a list or an object.
  function plain(value, name) {
    var kind = typeof value;
    if (kind === 'string') return wellFormed(value);
    if (kind === 'function' || kind === 'symbol') throw name + ' cannot be sent to the host: it is a ' + kind;
    if (kind === 'bigint') return null;
    if (value !== null && kind === 'object') return Array.isArray(value) ? [] : {};
    return value;
  }
  function copyArgs(args) {
    if (args === null || typeof args !== 'object' || Array.isArray(args)) return plain(args, 'The arguments');
    var out = {};
    Object.keys(args).forEach(function (key) { out[key] = plain(args[key], 'Argument ' + key); });
    return out;
  }
  function list(value, name, each) {
    if (!Array.isArray(value)) return plain(value, name);
    if (value.length > MAX_LIST) throw 'saveFileDialog: ' + name + ' may hold at most ' + MAX_LIST + ' entries';
    return Array.from(value, each);
  }
  function dialogOptions(options) {
    if (options === null || typeof options !== 'object' || Array.isArray(options)) return plain(options, 'The options');
    var out = {};
    if (options.defaultPath !== undefined) out.defaultPath = plain(options.defaultPath, 'defaultPath');
    if (options.filters !== undefined) {
      out.filters = list(options.filters, 'filters', function (filter) {
        if (filter === null || typeof filter !== 'object' || Array.isArray(filter)) return plain(filter, 'A filter');
        return {
          name: plain(filter.name, "A filter's name"),
          extensions: list(filter.extensions, 'extensions', function (e) { return plain(e, 'An extension'); })
        };
      });
    }
    return out;
  }
  function ask(message) {
    var sent;
    try {
      sent = post(message);
    } catch (e) {
      return Promise.reject('Request could not be sent to the host: ' + reason(e));
    }
    return Promise.resolve(sent).then(function (reply) {
      if (reply && reply.ok === true && typeof reply.answer === 'string') return collect(reply.answer, reply.parts);
      if (reply && reply.ok === true) return reply.value === undefined ? null : reply.value;
      throw reply && typeof reply.error === 'string' ? reply.error : 'The host gave no answer';
    }, function (e) {
      throw reason(e);
    });
  }
  function each(count, step) {
    var results = new Array(count);
    return new Promise(function (resolve, reject) {
      var next = 0, flying = 0, failed = false;
      function start(index) {
        flying++;
        step(index).then(function (value) {
          results[index] = value;
          flying--;
          pump();
        }, function (e) {
          failed = true;
          reject(e);
        });
      }
      function pump() {
        if (failed) return;
        if (next === count && flying === 0) return resolve(results);
        while (flying < WINDOW && next < count) start(next++);
      }
      pump();
    });
  }
  function collect(name, count) {
    return each(count, function (index) {
      return ask({ op: 'take', key: KEY, answer: name, index: index });
    }).then(function (parts) { return parts.join(''); });
  }
  function stage(text) {
    var id = String(++staged);
    var parts = [];
    for (var at = 0; at < text.length;) {
      var end = Math.min(at + PART, text.length);
      var last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xD800 && last <= 0xDBFF) end--;
      parts.push({ op: 'part', key: KEY, id: id, first: at === 0, size: text.length, text: text.slice(at, end) });
      at = end;
    }
    return each(parts.length, function (index) { return ask(parts[index]); }).then(function () { return id; });
  }
  function send(op, command, args) {
    var names = [];
    if (args !== null && typeof args === 'object' && !Array.isArray(args)) {
      names = Object.keys(args).filter(function (key) {
        return typeof args[key] === 'string' && args[key].length > PART;
      });
    }
    if (!names.length && !busy) return ask({ op: op, key: KEY, command: command, args: args });
    var texts = names.map(function (key) { return args[key]; });
    var rest = args;
    if (names.length) {
      rest = {};
      Object.keys(args).forEach(function (key) { if (names.indexOf(key) < 0) rest[key] = args[key]; });
    }
    busy++;
    var turn = queue.then(function () {
      var ids = {};
      return names.reduce(function (done, key, i) {
        return done.then(function () { return stage(texts[i]).then(function (id) { ids[key] = id; }); });
      }, Promise.resolve()).then(function () {
        return { answer: ask({ op: op, key: KEY, command: command, args: rest, staged: ids }) };
      });
    });
    var done = function () { busy--; };
    queue = turn.then(done, done);
    return turn.then(function (t) { return t.answer; }, function (e) { throw reason(e); });
  }
  // Hands texts over for the host to keep under the names given (photos that later saves
  // name instead of carrying). Sent like the parts of a long text, a few in flight, and ahead
  // of every call made after this one.
  function keepTexts(names, texts) {
    busy++;
    var turn = queue.then(function () {
      return each(names.length, function (i) {
        if (texts[i].length <= PART) return ask({ op: 'keepText', key: KEY, args: { name: names[i], text: texts[i] } });
        return stage(texts[i]).then(function (id) {
          return ask({ op: 'keepText', key: KEY, args: { name: names[i] }, staged: { text: id } });
        });
      });
    });
    var done = function () { busy--; };
    queue = turn.then(done, done);
    return turn.then(function () { return null; }, function (e) { throw reason(e); });
  }
  // Takes back texts the host keeps, by their names (the photos of the loaded document): the
  // host answers as many of a batch of names as fit in about 1 MB, and is asked again for the
  // rest; a few batches in flight. Resolves to the texts in the order of the names.
  function keptBatch(names) {
    return ask({ op: 'keptTexts', key: KEY, args: { names: names } }).then(function (texts) {
      if (!Array.isArray(texts) || texts.length === 0) throw 'The host gave no answer';
      if (texts.length >= names.length) return texts;
      return keptBatch(names.slice(texts.length)).then(function (rest) { return texts.concat(rest); });
    });
  }
  function keptTexts(names) {
    var batches = [];
    try {
      if (!Array.isArray(names)) throw 'keptTexts: names must be a list';
      var copied = Array.from(names, function (name) { return plain(name, 'A name'); });
      for (var at = 0; at < copied.length; at += KEPT_BATCH) batches.push(copied.slice(at, at + KEPT_BATCH));
    } catch (e) {
      return Promise.reject(reason(e));
    }
    return each(batches.length, function (i) { return keptBatch(batches[i]); })
      .then(function (answers) { return [].concat.apply([], answers); });
  }
  // Copies the arguments, then sends; a call whose arguments cannot be sent fails at once.
  function call(op, command, copy) {
    var name, args;
    try {
      name = plain(command, 'The command name');
      args = copy();
    } catch (e) {
      return Promise.reject(reason(e));
    }
    return send(op, name, args);
  }
  var api = Object.freeze({
    invoke: function (command, args) { return call('invoke', command, function () { return copyArgs(args); }); },
    saveFileDialog: function (options) {
      return call('saveFileDialog', null, function () { return dialogOptions(options); });
    },
    // With `photoMark`, `text` names photos that the host holds, as a save names them.
    writeTextFile: function (path, text, photoMark) {
      return call('writeTextFile', null, function () {
        var args = { path: plain(path, 'path'), text: plain(text, 'text') };
        if (photoMark !== undefined) args.photoMark = plain(photoMark, 'photoMark');
        return args;
      });
    },
    openUrl: function (url) { return call('openUrl', null, function () { return { url: plain(url, 'url') }; }); },
    // The page's unsaved state, which the host asks about before its window closes: `since`, the
    // time of the first change not on disk ('' when all is), `saving`, a save under way, and
    // `dialog`, an open record dialog holding typed changes. It leaves at once, ahead of long
    // texts still waiting to go: a save it announces comes after it.
    tellUnsaved: function (state) {
      var args;
      try {
        var given = state !== null && typeof state === 'object' ? state : {};
        args = { since: plain(given.since, 'since'), saving: plain(given.saving, 'saving'),
          dialog: plain(given.dialog === true, 'dialog') };
      } catch (e) {
        return Promise.reject(reason(e));
      }
      return ask({ op: 'unsavedState', key: KEY, args: args });
    },
    // The name of what the page prints next, which the print dialog offers as the file's name.
    // Sent at once, ahead of any call still queued: the page calls window.print() right after,
    // and the engine tells the host of a new document title only once that has returned.
    printName: function (name) {
      try {
        return ask({ op: 'printName', key: KEY, args: { name: plain(name, 'name') } });
      } catch (e) {
        return Promise.reject(reason(e));
      }
    },
    keepTexts: keepTexts,
    keptTexts: keptTexts
  });
  Object.defineProperty(window, 'hostApi', { value: api, enumerable: true });
})();
