// The app data document's shape: the check that refuses a document whose parts the views could
// only show by emptying them, completing the parts a document lacks, and making record ids unique,
// each for every collection of the layout (core/document-layout.js).
// No DOM: Node tests load it, and restoring a backup and importing use the same check.
/* exported isPlainObject, documentProblem, completeDocument, repairRecordIds, MAX_NESTING, NESTING_PROBLEM,
   nestingProblem, parseJSONText */
/* global DOCUMENT_LAYOUT */

(function () {

function isOfShape(shape) {
  return function (collection) { return collection.shape === shape; };
}

// The top-level lists come before the groups wherever the collections are walked: in the shape
// check (which names the first part at fault) and in the id repair (which hands out fresh ids
// in this order).
var TOP_LISTS = DOCUMENT_LAYOUT.filter(isOfShape('list'));
var GROUPS = DOCUMENT_LAYOUT.filter(isOfShape('group'));

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// No real document nests anywhere near this deep (a shot of a photo's analysis of a session
// sits at level 8). A document far deeper can be parsed but not saved: the engine's
// JSON.stringify runs out of stack, and every later save would fail with it.
var MAX_NESTING = 64;
var NESTING_PROBLEM = 'the data is nested deeper than ' + MAX_NESTING + ' levels';

// NESTING_PROBLEM when `value`, placed at `level` (the document itself is level 1; a list of
// records sits at level 2), would reach deeper than MAX_NESTING levels; else null. Walks with a
// list of its own rather than by recursion, so a document 100,000 levels deep is measured too.
function nestingProblem(value, level) {
  var pending = [value];
  var levels = [level || 1];
  while (pending.length > 0) {
    var node = pending.pop();
    var depth = levels.pop();
    if (depth > MAX_NESTING) return NESTING_PROBLEM;
    var child;
    if (Array.isArray(node)) {
      for (var i = 0; i < node.length; i++) {
        child = node[i];
        if (child !== null && typeof child === 'object') {
          pending.push(child);
          levels.push(depth + 1);
        }
      }
    } else {
      // for-in, not Object.keys: no list of names is made for each of a big document's objects.
      for (var key in node) {
        child = node[key];
        if (child !== null && typeof child === 'object') {
          pending.push(child);
          levels.push(depth + 1);
        }
      }
    }
  }
  return null;
}

// JSON.parse, where running out of stack on deeply nested text (some engines parse by
// recursion) is refused as NESTING_PROBLEM, like a deep document that parsed.
function parseJSONText(text) {
  // How deeply the JSON text nests its objects and lists, read without parsing it.
  function textNesting() {
    var depth = 0, deepest = 0, inString = false;
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      if (inString) {
        if (c === 92) i++;  // a backslash: the next character is escaped
        else if (c === 34) inString = false;
      } else if (c === 34) {
        inString = true;
      } else if (c === 123 || c === 91) {
        depth++;
        if (depth > deepest) deepest = depth;
      } else if (c === 125 || c === 93) {
        depth--;
      }
    }
    return deepest;
  }

  try {
    return JSON.parse(text);
  } catch (error) {
    if (error && error.name === 'RangeError' && textNesting() > MAX_NESTING) throw new Error(NESTING_PROBLEM);
    throw error;
  }
}

// Returns why a parsed document cannot be used, naming the part, or null when it can. A part of
// the wrong kind is refused rather than replaced by an empty one, which the next save would write
// over the user's records.
function documentProblem(doc) {
  // Why a record list cannot be used, or null. A missing list is no fault: it is completed.
  function recordListProblem(list, name) {
    if (list === undefined) return null;
    if (!Array.isArray(list)) return '"' + name + '" is not a list';
    for (var i = 0; i < list.length; i++) {
      if (!isPlainObject(list[i])) return 'record ' + (i + 1) + ' of "' + name + '" is not an object';
    }
    return null;
  }

  // Why an object of record lists (inventory, analysis) cannot be used, or null.
  function recordGroupProblem(group, name, lists) {
    if (group === undefined) return null;
    if (!isPlainObject(group)) return '"' + name + '" is not an object';
    for (var i = 0; i < lists.length; i++) {
      var problem = recordListProblem(group[lists[i].name], name + '.' + lists[i].name);
      if (problem) return problem;
    }
    return null;
  }

  if (!isPlainObject(doc)) return 'the data is not a JSON object';
  var problem = null;
  TOP_LISTS.forEach(function (list) { problem = problem || recordListProblem(doc[list.name], list.name); });
  GROUPS.forEach(function (group) { problem = problem || recordGroupProblem(doc[group.name], group.name, group.lists); });
  return problem || nestingProblem(doc, 1);
}

// Fills in the parts a usable document lacks (see documentProblem), so every view can render;
// unknown keys stay as they are. Returns the same object, or a copy in the usual key order
// when a top-level part was missing.
function completeDocument(doc) {
  var missingTop = DOCUMENT_LAYOUT.some(function (collection) { return doc[collection.name] === undefined; });
  DOCUMENT_LAYOUT.forEach(function (collection) {
    var name = collection.name;
    if (collection.shape === 'list') {
      if (!Array.isArray(doc[name])) doc[name] = [];
    } else if (collection.shape === 'group') {
      if (!isPlainObject(doc[name])) doc[name] = {};
      collection.lists.forEach(function (list) { if (!Array.isArray(doc[name][list.name])) doc[name][list.name] = []; });
    } else if (doc[name] === undefined) {
      doc[name] = {};
    }
  });
  if (missingTop) {
    // Keep the document's keys in their usual order, unknown keys after them. Each is defined
    // as a key of the copy's own: assigning would take "__proto__" for the copy's prototype,
    // and "in" would pass over names every object has, such as "constructor".
    var copy = {};
    var put = function (key) {
      Object.defineProperty(copy, key, { value: doc[key], writable: true, enumerable: true, configurable: true });
    };
    DOCUMENT_LAYOUT.forEach(function (collection) { put(collection.name); });
    Object.keys(doc).forEach(function (key) { if (!Object.prototype.hasOwnProperty.call(copy, key)) put(key); });
    return copy;
  }
  return doc;
}

// The keys by which a record names another: its firearm, recipe, batch, the inventory items a
// recipe is loaded from, and the brass item a lot's cases came from.
var REFERENCE_KEYS = ['firearmId', 'loadId', 'batchId', 'powderItemId', 'primerItemId', 'bulletItemId', 'brassItemId',
  'itemId'];

// Gives every record of a complete document an id that is text and unique within its list, so
// that an edit or a deletion reaches the record it was asked for. Numeric ids and references
// become their text alike, so links between records hold. A record whose id is missing, empty,
// neither text nor a number, or already taken by an earlier record of its list gets a fresh id;
// a reference to a repeated id therefore keeps pointing at the first record that has it. Fresh
// ids are timestamp ids counted down from `now`, skipping every id and reference the document
// holds: an id the page makes later (the time then) cannot equal one, and no dangling reference
// comes to point at a repaired record. Returns how many records got a fresh id.
function repairRecordIds(doc, now) {
  var lists = TOP_LISTS.map(function (collection) { return doc[collection.name]; });
  GROUPS.forEach(function (group) {
    group.lists.forEach(function (list) { lists.push(doc[group.name][list.name]); });
  });
  var taken = new Set();
  function referenceAsText(record, key) {
    if (typeof record[key] === 'number') record[key] = String(record[key]);
    taken.add(record[key]);
  }
  lists.forEach(function (list) {
    list.forEach(function (record) {
      if (typeof record.id === 'number') record.id = String(record.id);
      taken.add(record.id);
      REFERENCE_KEYS.forEach(function (key) { referenceAsText(record, key); });
      // A batch names the inventory items it took from, and its brass lot, inside its items.
      if (list === doc.batches && isPlainObject(record.items)) {
        Object.keys(record.items).forEach(function (role) {
          if (!isPlainObject(record.items[role])) return;
          referenceAsText(record.items[role], 'itemId');
          if (role === 'brass') referenceAsText(record.items[role], 'lotId');
        });
      }
    });
  });

  var next = now;
  function freshId() {
    do next -= 1; while (taken.has(String(next)));
    taken.add(String(next));
    return String(next);
  }

  var repaired = 0;
  lists.forEach(function (list) {
    var seen = new Set();
    list.forEach(function (record) {
      if (typeof record.id !== 'string' || record.id === '' || seen.has(record.id)) {
        record.id = freshId();
        repaired += 1;
      }
      seen.add(record.id);
    });
  });
  return repaired;
}

Object.assign(globalThis, { isPlainObject, documentProblem, completeDocument, repairRecordIds, MAX_NESTING, NESTING_PROBLEM, nestingProblem, parseJSONText });
})();
