// Merging the records of an import file into the document, receiving a shared load recipe, and
// the file of one shared load recipe. No DOM: Node tests load it.
/* exported importId, IMPORT_NEEDS_JSON, readImportText, mergeImport, importedMessage, buildLoadRecipe, recipeFileName */
/* global recordText, documentCollection, parseFileText, nestingProblem, countOf */

(function () {

// An imported record's id: the time in milliseconds, then up to nine random base-36 digits, so
// that the records of one import differ.
function importId(now) {
  return String(now) + Math.random().toString(36).slice(2, 11);
}

function isRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

var IMPORT_NEEDS_JSON = 'Import reads JSON files exported by Brassnote';

// The parsed import file. A text that is not JSON and does not even begin like it (a CSV
// export, a spreadsheet) is refused as such; a JSON file cut short or damaged, by what is wrong
// with it. Its records must fit the document's nesting limit where they land (a list of records
// is level 2 of the document).
function readImportText(text) {
  var parsed = parseFileText(text, IMPORT_NEEDS_JSON);
  if (parsed !== null && typeof parsed === 'object') {
    var problem = nestingProblem(parsed, 2);
    if (problem) throw new Error(problem);
  }
  return parsed;
}

// An element without the fields that make a record of its kind (the collection's `fields` in
// core/document-layout.js: those its dialog requires) is some other kind of record (a firearm
// offered as a load) and is skipped.
function hasFields(element, names) {
  return isRecord(element) && names.every(function (name) {
    return element[name] !== undefined && element[name] !== null;
  });
}

// The collection a file of `type` is imported into, or null: a list whose layout names the
// fields that make its records, or a group (whose lists name theirs). Batches and brass lots
// are made on the loading bench only.
function importedCollection(type) {
  var collection = documentCollection(type);
  return collection && (collection.fields || collection.shape === 'group') ? collection : null;
}

function isLoadRecipe(parsed) {
  return isRecord(parsed) && parsed.type === 'load_recipe';
}

var RECIPE_IMPORTS_AS_LOADS = 'This file is a load recipe: it imports as Loads';

// The load dialog's keys in the order a load stores them. A recipe leaves out the ones that
// depend on the sender's own brass and dies; they start empty, as in a new load.
var LOAD_KEYS = ['caliber', 'bullet', 'bulletWeight', 'bc', 'bcType', 'powder', 'charge', 'velocity', 'oal', 'cbto',
  'primer', 'brass', 'trimLength', 'shoulderBump', 'neckTension', 'images', 'notes'];
var UNSHARED_LOAD_FIELDS = { trimLength: '', shoulderBump: '', neckTension: '' };

function sameText(a, b) {
  return recordText(a).trim().toLowerCase() === recordText(b).trim().toLowerCase();
}

// The user's firearm that the recipe was worked up in: same make, model and caliber, told
// apart without regard to case or spaces around. The first one when several match.
function matchingFirearm(firearms, wanted) {
  if (!isRecord(wanted)) return null;
  for (var i = 0; i < firearms.length; i++) {
    var f = firearms[i];
    if (sameText(f.make, wanted.make) && sameText(f.model, wanted.model) && sameText(f.caliber, wanted.caliber)) return f;
  }
  return null;
}

// The recipe's load as a load record of this installation (its id is given when appended).
function loadFromRecipe(recipe, firearm) {
  var load = { id: '', firearmId: firearm ? firearm.id : '' };
  LOAD_KEYS.forEach(function (key) {
    if (recipe.load[key] !== undefined) load[key] = recipe.load[key];
    else if (key === 'images') load.images = [];
    else if (key in UNSHARED_LOAD_FIELDS) load[key] = UNSHARED_LOAD_FIELDS[key];
  });
  return load;
}

// Appends the parsed file's records of one kind to the document: only elements that are
// records of that kind (the rest are skipped and counted). A shared load recipe imported as
// loads adds its load, linked to the user's matching firearm if there is one. Throws with the
// reason, before changing anything, when the file does not hold that kind of data. makeId
// gives each appended record its new id. Returns { added, skipped, recipe, undo }: recipe,
// for a received recipe, is { wanted: the recipe's firearm or null, firearm: the one linked
// or null }; undo() takes the appended records out again.
function mergeImport(doc, type, parsed, makeId) {
  var result = { added: 0, skipped: 0, recipe: null };
  var appended = [];  // [list, its length before]

  function append(list, element, required, prepare) {
    if (!hasFields(element, required)) { result.skipped += 1; return; }
    if (appended.every(function (entry) { return entry[0] !== list; })) appended.push([list, list.length]);
    element.id = makeId();
    if (prepare) prepare(element);
    list.push(element);
    result.added += 1;
  }
  // References read as text, the way the document holds them after loading.
  function referencesAsText(record) {
    ['firearmId', 'loadId', 'batchId'].forEach(function (key) {
      if (typeof record[key] === 'number') record[key] = String(record[key]);
    });
  }
  result.undo = function () {
    appended.forEach(function (entry) { entry[0].length = entry[1]; });
    result.added = 0;
  };

  if (isLoadRecipe(parsed)) {
    if (type !== 'loads') throw new Error(RECIPE_IMPORTS_AS_LOADS);
    var wanted = isRecord(parsed.firearm) ? parsed.firearm : null;
    var firearm = matchingFirearm(doc.firearms, wanted);
    var loadFields = documentCollection('loads').fields;
    if (hasFields(parsed.load, loadFields)) {
      append(doc.loads, loadFromRecipe(parsed, firearm), loadFields);
      result.recipe = { wanted: wanted, firearm: firearm };
    } else {
      result.skipped += 1;
    }
    return result;
  }

  var collection = importedCollection(type);
  if (!collection) throw new Error('Unknown data type');
  if (collection.shape === 'list') {
    if (!Array.isArray(parsed)) throw new Error('Expected array of ' + type);
    var prepare = type === 'loads'
      // A firearm id and the inventory items a load is linked to are those of the
      // installation the load came from.
      ? function (load) {
        load.firearmId = '';
        ['powderItemId', 'primerItemId', 'bulletItemId', 'brassItemId'].forEach(function (key) { delete load[key]; });
      }
      : type === 'sessions' ? referencesAsText : null;
    parsed.forEach(function (element) { append(doc[type], element, collection.fields, prepare); });
    return result;
  }

  if (parsed === null || typeof parsed !== 'object') throw new Error('Expected ' + type + ' object');
  if (!isRecord(doc[type])) doc[type] = {};
  collection.lists.forEach(function (list) { if (!Array.isArray(doc[type][list.name])) doc[type][list.name] = []; });
  // Member names that are not lists of the group, and members that are not lists, are passed
  // over: the file may come from a program that keeps more.
  Object.keys(parsed).forEach(function (name) {
    var list = collection.lists.find(function (known) { return known.name === name; });
    if (!list || !Array.isArray(parsed[name])) return;
    parsed[name].forEach(function (element) {
      append(doc[type][name], element, list.fields, type === 'analysis' ? referencesAsText : null);
    });
  });
  return result;
}

function firearmText(firearm) {
  return recordText(firearm.make) + ' ' + recordText(firearm.model);
}

// The toast after an import that was saved.
function importedMessage(type, result) {
  if (result.recipe) {
    var recipe = result.recipe;
    if (recipe.firearm) return 'Load recipe imported, linked to ' + firearmText(recipe.firearm);
    if (recipe.wanted) {
      return 'Load recipe imported with no firearm: none matches ' + firearmText(recipe.wanted) +
        ' (' + recordText(recipe.wanted.caliber) + ')';
    }
    return 'Load recipe imported with no firearm';
  }
  if (result.skipped === 0) return 'Imported ' + result.added + ' items successfully';
  var names = documentCollection(type).caption;
  return 'Imported ' + countOf(result.added, names[0], names[1]) + ' (' + result.skipped + ' skipped: not ' +
    (result.skipped === 1 ? names[2] : names[1]) + ')';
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

// Caliber, bullet weight and bullet, each character other than an ASCII letter or digit made
// "-", in lower case. A name never begins with "-", which tools read as an option: ".308 Win"
// gives "308-win-...".
function recipeFileName(load) {
  var name = recordText(load.caliber) + '-' + recordText(load.bulletWeight) + 'gr-' + recordText(load.bullet);
  return name.replace(/[^A-Za-z0-9]/g, '-').replace(/^-+/, '').toLowerCase() + '.json';
}

Object.assign(globalThis, { importId, IMPORT_NEEDS_JSON, readImportText, mergeImport, importedMessage, buildLoadRecipe, recipeFileName });
})();
