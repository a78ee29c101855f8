// The history of changes for undo and redo: the document as it stood before and after each of
// the last changes of this run, kept as snapshots that share whatever did not change. A snapshot
// holds its own objects and arrays but the document's very texts (a photo is never copied), and
// the records two snapshots have in common are one object; so the history costs one copy of the
// document's structure plus the records each change touched. Not stored: it ends with the run.
// No DOM here: Node tests load this file as it is.
/* exported createUndoHistory, snapshotOf, documentFromSnapshot, changedCollectionsBetween, changeHistory */
/* global DOCUMENT_LAYOUT, WHOLE_DOCUMENT */

(function () {

var HISTORY_LIMIT = 20;

function isObject(value) {
  return value !== null && typeof value === 'object';
}

function idOf(value) {
  return isObject(value) && !Array.isArray(value) && (typeof value.id === 'string' || typeof value.id === 'number')
    ? String(value.id) : null;
}

// The snapshot of `live` that shares all it can with `previous`, an earlier snapshot: `previous`
// itself when `live` is equal to it, else a new object or array whose unchanged members are
// those of `previous`. Records are matched by position, else by id (after a deletion, those that
// follow it have moved).
function snapshotOf(live, previous) {
  if (!isObject(live)) return live;
  if (Array.isArray(live)) return arraySnapshot(live, Array.isArray(previous) ? previous : null);
  return objectSnapshot(live, isObject(previous) && !Array.isArray(previous) ? previous : null);
}

function arraySnapshot(live, previous) {
  var same = previous !== null && previous.length === live.length;
  var out = new Array(live.length);
  var byId = null;
  for (var i = 0; i < live.length; i++) {
    var candidate = previous !== null && i < previous.length ? previous[i] : undefined;
    var id = idOf(live[i]);
    if (id !== null && previous !== null && idOf(candidate) !== id) {
      if (byId === null) {
        byId = new Map();
        previous.forEach(function (member) {
          var key = idOf(member);
          if (key !== null && !byId.has(key)) byId.set(key, member);
        });
      }
      if (byId.has(id)) candidate = byId.get(id);
    }
    out[i] = snapshotOf(live[i], candidate);
    if (same && out[i] !== previous[i]) same = false;
  }
  return same ? previous : out;
}

function objectSnapshot(live, previous) {
  var keys = Object.keys(live);
  var previousKeys = previous !== null ? Object.keys(previous) : null;
  var same = previousKeys !== null && previousKeys.length === keys.length;
  var out = {};
  for (var i = 0; i < keys.length; i++) {
    var key = keys[i];
    var before = previous !== null && Object.prototype.hasOwnProperty.call(previous, key) ? previous[key] : undefined;
    out[key] = snapshotOf(live[key], before);
    // Keys in another order write another file: that is a change too.
    if (!same || previousKeys[i] !== key || out[key] !== before) same = false;
  }
  return same ? previous : out;
}

// A live copy of `snapshot` for the document, reusing the objects of `live` (the document as it
// is, equal to `current`, its snapshot) wherever the snapshot has not changed: the records a
// change did not touch stay the very objects the views and dialogs hold.
function documentFromSnapshot(snapshot, current, live) {
  if (snapshot === current) return live;
  if (!isObject(snapshot)) return snapshot;
  if (Array.isArray(snapshot)) {
    var reuse = new Map();
    if (Array.isArray(current) && Array.isArray(live)) {
      current.forEach(function (member, i) {
        if (isObject(member) && !reuse.has(member)) reuse.set(member, live[i]);
      });
    }
    return snapshot.map(function (member) {
      return reuse.has(member) ? reuse.get(member) : documentFromSnapshot(member, undefined, undefined);
    });
  }
  var out = {};
  var sameKind = isObject(current) && !Array.isArray(current) && isObject(live);
  Object.keys(snapshot).forEach(function (key) {
    out[key] = sameKind ? documentFromSnapshot(snapshot[key], current[key], live[key])
      : documentFromSnapshot(snapshot[key], undefined, undefined);
  });
  return out;
}

// The collections (as saves announce them) that differ between two snapshots of the document;
// WHOLE_DOCUMENT when more than the record lists differ (a restore, settings, keys of its own).
function changedCollectionsBetween(a, b) {
  if (a === b) return [];
  if (!isObject(a) || !isObject(b)) return [WHOLE_DOCUMENT];
  var changed = [];
  var known = new Set();
  DOCUMENT_LAYOUT.forEach(function (collection) {
    known.add(collection.name);
    var x = a[collection.name];
    var y = b[collection.name];
    if (x === y) return;
    if (collection.shape === 'list') {
      changed.push(collection.name);
    } else if (collection.shape === 'group' && isObject(x) && isObject(y) &&
        Object.keys(x).length === Object.keys(y).length) {
      collection.lists.forEach(function (list) {
        if (x[list.name] !== y[list.name]) changed.push(list.collection);
      });
      // A part of a group that is none of its lists.
      Object.keys(y).forEach(function (key) {
        if (x[key] !== y[key] && !collection.lists.some(function (list) { return list.name === key; })) {
          changed.push(WHOLE_DOCUMENT);
        }
      });
    } else {
      changed.push(WHOLE_DOCUMENT);
    }
  });
  var keysA = Object.keys(a);
  var keysB = Object.keys(b);
  if (keysA.length !== keysB.length || keysA.some(function (key, i) { return keysB[i] !== key; }) ||
      keysB.some(function (key) { return !known.has(key) && a[key] !== b[key]; })) {
    changed.push(WHOLE_DOCUMENT);
  }
  if (changed.indexOf(WHOLE_DOCUMENT) >= 0) return [WHOLE_DOCUMENT];
  return changed;
}

// A history of up to `limit` changes. `reset(doc)` starts it over from a document just read;
// `record(doc)` notes that the document has become `doc` (nothing when it is unchanged; before
// any document was read, for one that could not be, it only starts the history: what was in
// memory then is no document to go back to); `name(text)` names the last change; `undo(doc)` and `redo(doc)` return
// { doc, name, changed } (the document to put in place of `doc`, the change's name, and the
// collections it touches), or null when there is nothing to undo or redo.
function createUndoHistory(limit) {
  var most = limit || HISTORY_LIMIT;
  var current = null;   // the snapshot of the document as it stands
  var done = [];        // { before, after, name }, oldest first
  var undone = [];      // likewise, the last one undone last

  function reset(doc) {
    current = doc ? snapshotOf(doc, undefined) : null;
    done = [];
    undone = [];
  }

  function record(doc) {
    if (current === null) {
      current = snapshotOf(doc, undefined);
      return null;
    }
    var next = snapshotOf(doc, current);
    if (next === current) return null;
    var change = { before: current, after: next, name: null };
    current = next;
    done.push(change);
    if (done.length > most) done.shift();
    undone = [];
    return change;
  }

  // Names the last change, when it has no name yet (it was just recorded): returns it, or null
  // when there is no such change.
  function name(text) {
    var named = last();
    if (named === null || named.name !== null) return null;
    named.name = text;
    return named;
  }

  function last() {
    return done.length ? done[done.length - 1] : null;
  }

  function move(doc, from, to, target) {
    if (current === null || from.length === 0) return null;
    var change = from.pop();
    var snapshot = change[target];
    var result = { doc: documentFromSnapshot(snapshot, current, doc), name: change.name || 'last change',
      changed: changedCollectionsBetween(current, snapshot) };
    current = snapshot;
    to.push(change);
    return result;
  }

  // The last change was taken back by its own action (its save failed and the document was put
  // back as it was): it is no change to undo.
  function takeBack(doc) {
    var change = last();
    if (change === null || current === null) return;
    if (snapshotOf(doc, change.before) === change.before) {
      done.pop();
      current = change.before;
    }
  }

  return {
    reset: reset, record: record, name: name, last: last, takeBack: takeBack,
    undo: function (doc) { return move(doc, done, undone, 'before'); },
    redo: function (doc) { return move(doc, undone, done, 'after'); },
    canUndo: function () { return current !== null && done.length > 0; },
    canRedo: function () { return current !== null && undone.length > 0; },
    // What the snapshots hold (for a measure of their size): the current one and each change's.
    snapshots: function () {
      return [current].concat(done.map(function (c) { return c.before; }), undone.map(function (c) { return c.after; }));
    },
  };
}

// The page's one history. How an offered undo runs (core/undo.js) is set once the page has it.
var changeHistory = createUndoHistory(HISTORY_LIMIT);
changeHistory.runUndo = null;

Object.assign(globalThis, { createUndoHistory, snapshotOf, documentFromSnapshot, changedCollectionsBetween,
  changeHistory });
})();
