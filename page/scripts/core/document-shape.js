// The app data document's shape: the check that refuses a document whose parts the views could
// only show by emptying them, completing the parts a document lacks, and making record ids unique.
// No DOM: Node tests load it, and restoring a backup uses the same check.
/* exported INVENTORY_CATEGORIES, ANALYSIS_LISTS, isPlainObject, documentProblem, completeDocument, repairRecordIds */

var INVENTORY_CATEGORIES = ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc'];
var ANALYSIS_LISTS = ['ocwTests', 'ladderTests', 'groupTests', 'sdTests', 'tempTests'];

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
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
    recordGroupProblem(doc.inventory, 'inventory', INVENTORY_CATEGORIES) ||
    recordGroupProblem(doc.analysis, 'analysis', ANALYSIS_LISTS);
}

// Fills in the parts a usable document lacks (see documentProblem), so every view can render;
// unknown keys stay as they are. Returns the same object, or a copy in the usual key order
// when a top-level part was missing.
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

// Gives every record of a complete document an id that is text and unique within its list, so
// that an edit or a deletion reaches the record it was asked for. Numeric ids and references
// become their text alike, so links between records hold. A record whose id is missing, empty,
// neither text nor a number, or already taken by an earlier record of its list gets a fresh id;
// a reference to a repeated id therefore keeps pointing at the first record that has it. Fresh
// ids are timestamp ids counted down from `now`, skipping every id and reference the document
// holds: an id the page makes later (the time then) cannot equal one, and no dangling reference
// comes to point at a repaired record. Returns how many records got a fresh id.
function repairRecordIds(doc, now) {
  var lists = [doc.firearms, doc.loads, doc.sessions];
  INVENTORY_CATEGORIES.forEach(function (c) { lists.push(doc.inventory[c]); });
  ANALYSIS_LISTS.forEach(function (l) { lists.push(doc.analysis[l]); });
  var taken = new Set();
  lists.forEach(function (list) {
    list.forEach(function (record) {
      if (typeof record.id === 'number') record.id = String(record.id);
      taken.add(record.id);
      ['firearmId', 'loadId'].forEach(function (key) {
        if (typeof record[key] === 'number') record[key] = String(record[key]);
        taken.add(record[key]);
      });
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
