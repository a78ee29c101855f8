// Three-way merge of two versions of the document that went apart from one version both had
// (the base): this computer's document ("mine") and another computer's ("theirs"), as a
// folder-sync tool brings it. Record by record, matched by id, in every collection of the
// document's layout; settings and keys the page does not know, key by key. No DOM: Node tests
// load it.
//
//   a record changed on one side only       takes that side
//   added on either side                    is added (after the records both had, by id)
//   deleted on one side, unchanged on other is deleted
//   deleted on one side, changed on other   is kept as changed, and named in `kept`
//   changed on both sides                   merges field by field; a field changed differently
//                                           on both is a conflict: mine stays, theirs is listed
//   a counter (COUNTER_FIELDS)              base + both sides' changes
/* exported mergeDocuments, chooseMergeBase, COUNTER_FIELDS, mergeSummaryText, sameValue */
/* global DOCUMENT_LAYOUT */

(function () {

// The fields that count things both computers may have added to or taken from: rounds fired
// through a firearm, an inventory item's stock, a brass lot's firings.
var COUNTER_FIELDS = {
  firearms: ['roundCount'],
  'inventory.*': ['quantity'],
  brassLots: ['timesFired'],
};

function isCounter(listName, field) {
  var group = listName.indexOf('.') > 0 ? listName.slice(0, listName.indexOf('.')) + '.*' : listName;
  var fields = COUNTER_FIELDS[listName] || COUNTER_FIELDS[group] || [];
  return fields.indexOf(field) >= 0;
}

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// Values as JSON tells them apart (key order counts: the document keeps its keys in order).
function sameValue(a, b) {
  if (a === b) return true;
  if (a === undefined || b === undefined) return false;
  return JSON.stringify(a) === JSON.stringify(b);
}

function isCountable(value) {
  return typeof value === 'number' && isFinite(value);
}

// One value of three: `key` names it in a conflict. Returns { value, conflict }, value
// undefined meaning "absent".
function mergeValue(base, mine, theirs, counter) {
  // Both computers may have made the same change to a counter (a 20-round session each):
  // both count.
  if (counter && isCountable(base) && isCountable(mine) && isCountable(theirs)) {
    return { value: mine + (theirs - base) };
  }
  if (sameValue(mine, theirs)) return { value: mine };
  if (sameValue(mine, base)) return { value: theirs };
  if (sameValue(theirs, base)) return { value: mine };
  return { value: mine, conflict: true };
}

// Keys of mine in their order, then those only theirs has.
function keysOf(mine, theirs, base) {
  var keys = Object.keys(mine);
  Object.keys(theirs).concat(Object.keys(base)).forEach(function (key) {
    if (keys.indexOf(key) < 0) keys.push(key);
  });
  return keys;
}

// Merges objects key by key into a new object; `onConflict(key, mine, theirs)` hears of each
// conflict, `counter(key)` says which keys count.
function mergeKeys(base, mine, theirs, counter, onConflict) {
  var out = {};
  keysOf(mine, theirs, base).forEach(function (key) {
    var merged = mergeValue(own(base, key), own(mine, key), own(theirs, key), counter(key));
    if (merged.conflict) onConflict(key, own(mine, key), own(theirs, key));
    if (merged.value !== undefined) out[key] = merged.value;
  });
  return out;
}

function own(object, key) {
  return Object.prototype.hasOwnProperty.call(object, key) ? object[key] : undefined;
}

function idOf(record) {
  return isPlainObject(record) && (typeof record.id === 'string' || typeof record.id === 'number')
    ? String(record.id) : null;
}

// Whether every element of each list is a record with an id of its own in that list.
function byId(list) {
  var map = new Map();
  for (var i = 0; i < list.length; i++) {
    var id = idOf(list[i]);
    if (id === null || map.has(id)) return null;
    map.set(id, list[i]);
  }
  return map;
}

function tally(result, listName, what) {
  var key = listName + ':' + what;
  result.counts[key] = (result.counts[key] || 0) + 1;
}

// Merges one list of records (`listName` as changes are announced: "loads", "inventory.powder").
function mergeRecords(base, mine, theirs, listName, path, result) {
  var b = byId(base);
  var m = byId(mine);
  var t = byId(theirs);
  if (!b || !m || !t) return mergeWhole(base, mine, theirs, path, null, result);
  // Records both had first, in the order of mine (the page keeps a list's order and appends);
  // then those new on either side, by id (a new record's id is its time), so that both
  // computers merging each other's version write the same document.
  var out = [];
  var fresh = [];
  function conflictOf(id) {
    return function (field, mineValue, theirsValue) {
      result.conflicts.push({ list: listName, path: path, id: id, field: field, mine: mineValue, theirs: theirsValue });
    };
  }
  function counter(field) { return isCounter(listName, field); }
  mine.forEach(function (record) {
    var id = idOf(record);
    var inBase = b.get(id);
    var inTheirs = t.get(id);
    var into = inBase === undefined ? fresh : out;
    if (inTheirs === undefined) {
      if (inBase === undefined) { fresh.push(record); return; }   // added here
      if (sameValue(record, inBase)) { tally(result, listName, 'deleted'); return; }  // deleted there
      result.kept.push({ list: listName, path: path, id: id, record: record, deletedBy: 'theirs' });
      out.push(record);
      return;
    }
    if (sameValue(record, inTheirs) && (inBase === undefined || sameValue(record, inBase))) {
      into.push(record);
      return;
    }
    var merged = mergeKeys(isPlainObject(inBase) ? inBase : {}, record, inTheirs, counter, conflictOf(id));
    if (!sameValue(merged, record)) tally(result, listName, 'changed');
    into.push(merged);
  });
  theirs.forEach(function (record) {
    var id = idOf(record);
    if (m.has(id)) return;
    var inBase = b.get(id);
    if (inBase === undefined) { fresh.push(record); tally(result, listName, 'added'); return; }
    if (sameValue(record, inBase)) return;  // deleted here, unchanged there
    result.kept.push({ list: listName, path: path, id: id, record: record, deletedBy: 'mine' });
    out.push(record);
    tally(result, listName, 'added');
  });
  fresh.sort(function (x, y) {
    var a = idOf(x);
    var c = idOf(y);
    return a < c ? -1 : a > c ? 1 : 0;
  });
  return out.concat(fresh);
}

// Which version to merge against: `base`, the version this computer last read or wrote, when
// the other version holds a change this computer saved since it last received one (`received`):
// the other computer had this computer's saves. Else both changed at once from the version
// received, which is then what both had. Either may be null; the result too, when both are.
function chooseMergeBase(base, received, theirs) {
  if (!received) return base;
  if (!base) return received;
  var ours = changedRecords(received, base);
  if (ours.length === 0) return base;
  var theirsRecords = recordsById(theirs);
  var holds = ours.some(function (entry) {
    var there = theirsRecords.get(entry.key);
    return there !== undefined && (entry.record === undefined ? false : sameValue(there, entry.record));
  });
  var removedHeld = ours.some(function (entry) {
    return entry.record === undefined && !theirsRecords.has(entry.key);
  });
  return holds || removedHeld ? base : received;
}

// Every record of every list of `doc`, by list and id.
function recordsById(doc) {
  var all = new Map();
  eachList(doc, function (listName, list) {
    list.forEach(function (record) {
      var id = idOf(record);
      if (id !== null) all.set(listName + ' ' + id, record);
    });
  });
  return all;
}

function eachList(doc, visit) {
  DOCUMENT_LAYOUT.forEach(function (collection) {
    var value = doc && doc[collection.name];
    if (collection.shape === 'list' && Array.isArray(value)) visit(collection.name, value);
    if (collection.shape === 'group' && isPlainObject(value)) {
      Object.keys(value).forEach(function (name) {
        if (Array.isArray(value[name])) visit(collection.name + '.' + name, value[name]);
      });
    }
  });
}

// The records that differ from `before` to `after`: { key, record (undefined: removed) }.
function changedRecords(before, after) {
  var old = recordsById(before);
  var now = recordsById(after);
  var changed = [];
  now.forEach(function (record, key) {
    if (!old.has(key) || !sameValue(old.get(key), record)) changed.push({ key: key, record: record });
  });
  old.forEach(function (record, key) {
    if (!now.has(key)) changed.push({ key: key, record: undefined });
  });
  return changed;
}

// A value merged as one (a list whose records lack ids, a key of settings): `listName` null
// outside the record lists.
function mergeWhole(base, mine, theirs, path, key, result) {
  var merged = mergeValue(base, mine, theirs, false);
  if (merged.conflict) {
    result.conflicts.push({ list: null, path: path, id: null, field: key, mine: mine, theirs: theirs });
  }
  return merged.value;
}

function listOr(value) {
  return Array.isArray(value) ? value : null;
}

// Merges a collection or key of the top level (`path`: the keys from the top to it).
function mergeEntry(base, mine, theirs, path, listName, result) {
  var lists = [listOr(base) || [], listOr(mine), listOr(theirs)];
  if (listName && lists[1] && lists[2]) return mergeRecords(lists[0], lists[1], lists[2], listName, path, result);
  return mergeWhole(base, mine, theirs, path.slice(0, -1), path[path.length - 1], result);
}

// mergeDocuments(base, mine, theirs): all three parsed documents (objects; a missing base is
// the caller's to refuse). Returns { document, conflicts, kept, counts }:
//   conflicts: [{ list ("loads", "inventory.powder", null for settings and other keys), path
//     (keys from the top to the list or object), id (null outside lists), field, mine, theirs }]
//   kept: [{ list, path, id, record, deletedBy: 'mine' | 'theirs' }], records deleted on one
//     side and changed on the other
//   counts: { "sessions:added": 2, "loads:changed": 1, ... }, what theirs brought in
function mergeDocuments(base, mine, theirs) {
  var result = { document: null, conflicts: [], kept: [], counts: {} };
  var layout = new Map(DOCUMENT_LAYOUT.map(function (collection) { return [collection.name, collection]; }));
  var doc = {};
  keysOf(mine, theirs, base).forEach(function (key) {
    var b = own(base, key);
    var m = own(mine, key);
    var t = own(theirs, key);
    var collection = layout.get(key);
    var value;
    if (collection && collection.shape === 'list') {
      value = mergeEntry(b, m, t, [key], key, result);
    } else if (collection && isPlainObject(m) && isPlainObject(t)) {
      // A group (inventory, analysis) list by list; settings key by key.
      var group = {};
      var bObject = isPlainObject(b) ? b : {};
      keysOf(m, t, bObject).forEach(function (name) {
        var listName = collection.shape === 'group' ? key + '.' + name : null;
        var merged = mergeEntry(own(bObject, name), own(m, name), own(t, name), [key, name], listName, result);
        if (merged !== undefined) group[name] = merged;
      });
      value = group;
    } else {
      value = mergeWhole(b, m, t, [], key, result);
    }
    if (value !== undefined) doc[key] = value;
  });
  // Holding what theirs holds, in another order, the merge takes theirs' order: the sync tool
  // then finds both computers' files equal, instead of carrying each one's order to the other
  // for ever.
  result.document = sameValue(inIdOrder(doc), inIdOrder(theirs)) ? theirs : doc;
  return result;
}

// A copy of `doc` with every record list in id order, for comparing contents only.
function inIdOrder(doc) {
  var copy = JSON.parse(JSON.stringify(doc));
  eachList(copy, function (listName, list) {
    if (!byId(list)) return;
    list.sort(function (x, y) {
      var a = idOf(x);
      var c = idOf(y);
      return a < c ? -1 : a > c ? 1 : 0;
    });
  });
  return copy;
}

// "2 sessions added, 1 load changed": what the other computer brought in, by the layout's
// captions, in the layout's order; the empty text when nothing.
function mergeSummaryText(counts) {
  var parts = [];
  ['added', 'changed', 'deleted'].forEach(function (what) {
    DOCUMENT_LAYOUT.forEach(function (collection) {
      var names = collection.shape === 'group'
        ? collection.lists.map(function (list) { return collection.name + '.' + list.name; })
        : [collection.name];
      var count = names.reduce(function (sum, name) { return sum + (counts[name + ':' + what] || 0); }, 0);
      if (count > 0 && collection.caption) {
        parts.push(count + ' ' + collection.caption[count === 1 ? 0 : 1] + ' ' + what);
      }
    });
  });
  return parts.join(', ');
}

Object.assign(globalThis, { mergeDocuments, chooseMergeBase, COUNTER_FIELDS, mergeSummaryText, sameValue });
})();
