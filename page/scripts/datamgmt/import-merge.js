// Merging the records of an import file into the document, and the file of one shared load
// recipe. No DOM: Node tests load it.
/* exported importId, mergeImport, buildLoadRecipe, recipeFileName */
/* global INVENTORY_CATEGORIES, ANALYSIS_LISTS */

(function () {

// An imported record's id: the time in milliseconds, then up to nine random base-36 digits, so
// that the records of one import differ.
function importId(now) {
  return String(now) + Math.random().toString(36).slice(2, 11);
}

function isRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

var IMPORT_LISTS = {
  firearms: 'Expected array of firearms',
  loads: 'Expected array of loads',
  sessions: 'Expected array of sessions'
};

// Appends the parsed file's records of one kind to the document. Returns { added, skipped }:
// entries that are not records (numbers, texts, null, lists) are left out and counted, since
// the views cannot show them. Throws with the reason, before changing anything, when the file
// does not hold that kind of data. makeId gives each appended record its new id.
function mergeImport(doc, type, parsed, makeId) {
  var result = { added: 0, skipped: 0 };
  function append(list, element, prepare) {
    if (!isRecord(element)) { result.skipped += 1; return; }
    element.id = makeId();
    if (prepare) prepare(element);
    list.push(element);
    result.added += 1;
  }
  // References read as text, the way the document holds them after loading.
  function referencesAsText(record) {
    ['firearmId', 'loadId'].forEach(function (key) {
      if (typeof record[key] === 'number') record[key] = String(record[key]);
    });
  }

  if (IMPORT_LISTS[type]) {
    if (!Array.isArray(parsed)) throw new Error(IMPORT_LISTS[type]);
    var prepare = type === 'loads'
      // A firearm id names a firearm of the installation the load came from.
      ? function (load) { load.firearmId = ''; }
      : type === 'sessions' ? referencesAsText : null;
    parsed.forEach(function (element) { append(doc[type], element, prepare); });
    return result;
  }

  var names;
  if (type === 'inventory') names = INVENTORY_CATEGORIES;
  else if (type === 'analysis') names = ANALYSIS_LISTS;
  else throw new Error('Unknown data type');
  if (parsed === null || typeof parsed !== 'object') throw new Error('Expected ' + type + ' object');
  if (!isRecord(doc[type])) doc[type] = {};
  names.forEach(function (name) { if (!Array.isArray(doc[type][name])) doc[type][name] = []; });
  // Member names that are not categories of the document, and members that are not lists,
  // are passed over: the file may come from a program that keeps more.
  Object.keys(parsed).forEach(function (name) {
    if (names.indexOf(name) < 0 || !Array.isArray(parsed[name])) return;
    parsed[name].forEach(function (element) {
      append(doc[type][name], element, type === 'analysis' ? referencesAsText : null);
    });
  });
  return result;
}

var RECIPE_LOAD_FIELDS = ['caliber', 'bullet', 'bulletWeight', 'bc', 'bcType', 'powder', 'charge', 'primer',
  'brass', 'oal', 'cbto', 'velocity', 'notes'];

// The shared recipe: the load's own figures and its firearm's, never ids, photos or the
// fields that depend on one's own brass and dies.
function buildLoadRecipe(load, firearm, now) {
  var firearmPart = null;
  if (firearm) {
    firearmPart = {};
    [['make', 'make'], ['model', 'model'], ['caliber', 'caliber'], ['barrelLength', 'barrelLength'],
      ['twist', 'twistRate']].forEach(function (pair) {
      if (firearm[pair[1]] !== undefined) firearmPart[pair[0]] = firearm[pair[1]];
    });
  }
  var loadPart = {};
  RECIPE_LOAD_FIELDS.forEach(function (name) {
    if (load[name] !== undefined) loadPart[name] = load[name];
  });
  return {
    version: '1.0', type: 'load_recipe', created: now.toISOString(), application: 'Brassnote',
    firearm: firearmPart, load: loadPart
  };
}

function recipeFileName(load) {
  function text(value) { return value === undefined || value === null ? '' : String(value); }
  var name = text(load.caliber) + '-' + text(load.bulletWeight) + 'gr-' + text(load.bullet);
  return name.replace(/[^A-Za-z0-9]/g, '-').toLowerCase() + '.json';
}

Object.assign(globalThis, { importId, mergeImport, buildLoadRecipe, recipeFileName });
})();
