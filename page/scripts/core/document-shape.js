// The app data document's shape: the check that refuses a document whose parts the views could
// only show by emptying them, completing the parts a document lacks, and making record ids unique.
// No DOM: Node tests load it, and restoring a backup and importing use the same check.
/* exported INVENTORY_CATEGORIES, ANALYSIS_LISTS, isPlainObject, documentProblem, completeDocument, repairRecordIds,
   MAX_NESTING, NESTING_PROBLEM, nestingProblem, parseJSONText */

(function () {

var INVENTORY_CATEGORIES = ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc'];
var ANALYSIS_LISTS = ['ocwTests', 'ladderTests', 'groupTests', 'sdTests', 'tempTests'];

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
  function recordGroupProblem(group, name, listNames) {
    if (group === undefined) return null;
    if (!isPlainObject(group)) return '"' + name + '" is not an object';
    for (var i = 0; i < listNames.length; i++) {
      var problem = recordListProblem(group[listNames[i]], name + '.' + listNames[i]);
      if (problem) return problem;
    }
    return null;
  }

  if (!isPlainObject(doc)) return 'the data is not a JSON object';
  return recordListProblem(doc.firearms, 'firearms') ||
    recordListProblem(doc.loads, 'loads') ||
    recordListProblem(doc.sessions, 'sessions') ||
    recordListProblem(doc.batches, 'batches') ||
    recordListProblem(doc.brassLots, 'brassLots') ||
    recordGroupProblem(doc.inventory, 'inventory', INVENTORY_CATEGORIES) ||
    recordGroupProblem(doc.analysis, 'analysis', ANALYSIS_LISTS) ||
    nestingProblem(doc, 1);
}

// Fills in the parts a usable document lacks (see documentProblem), so every view can render;
// unknown keys stay as they are. Returns the same object, or a copy in the usual key order
// when a top-level part was missing.
function completeDocument(doc) {
  var ordered = ['firearms', 'loads', 'sessions', 'inventory', 'analysis', 'batches', 'brassLots', 'settings'];
  var missingTop = ordered.some(function (key) { return doc[key] === undefined; });
  if (!Array.isArray(doc.firearms)) doc.firearms = [];
  if (!Array.isArray(doc.loads)) doc.loads = [];
  if (!Array.isArray(doc.sessions)) doc.sessions = [];
  if (!isPlainObject(doc.inventory)) doc.inventory = {};
  INVENTORY_CATEGORIES.forEach(function (c) { if (!Array.isArray(doc.inventory[c])) doc.inventory[c] = []; });
  if (!isPlainObject(doc.analysis)) doc.analysis = {};
  ANALYSIS_LISTS.forEach(function (l) { if (!Array.isArray(doc.analysis[l])) doc.analysis[l] = []; });
  if (!Array.isArray(doc.batches)) doc.batches = [];
  if (!Array.isArray(doc.brassLots)) doc.brassLots = [];
  if (doc.settings === undefined) doc.settings = {};
  if (missingTop) {
    // Keep the document's keys in their usual order, unknown keys after them. Each is defined
    // as a key of the copy's own: assigning would take "__proto__" for the copy's prototype,
    // and "in" would pass over names every object has, such as "constructor".
    var copy = {};
    var put = function (key) {
      Object.defineProperty(copy, key, { value: doc[key], writable: true, enumerable: true, configurable: true });
    };
    ordered.forEach(put);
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
  var lists = [doc.firearms, doc.loads, doc.sessions, doc.batches, doc.brassLots];
  INVENTORY_CATEGORIES.forEach(function (c) { lists.push(doc.inventory[c]); });
  ANALYSIS_LISTS.forEach(function (l) { lists.push(doc.analysis[l]); });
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

Object.assign(globalThis, { INVENTORY_CATEGORIES, ANALYSIS_LISTS, isPlainObject, documentProblem,
  completeDocument, repairRecordIds, MAX_NESTING, NESTING_PROBLEM, nestingProblem, parseJSONText });
})();
