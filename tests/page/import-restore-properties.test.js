// Random import and backup files, most of them damaged, against a random document as loaded:
// a refused file changes nothing and says why; an accepted import appends just the file's
// records of the kind chosen, and taking it back leaves the document as it was; an accepted
// backup is taken in whole; ids stay unique.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');
const D = require('./outside-documents');

const { fc, own, isPlainObject } = D;
const ctx = loadScripts('core/format.js', 'core/document-layout.js', 'core/document-shape.js', 'datamgmt/json-damage.js', 'datamgmt/backup-file.js',
  'datamgmt/import-merge.js');

const IMPORT_TYPES = ['firearms', 'loads', 'sessions', 'inventory', 'analysis'];
// The links a load holds to its firearm and inventory items, which an imported load loses.
const LOAD_LINKS = ['firearmId', 'powderItemId', 'primerItemId', 'bulletItemId', 'brassItemId'];

// The program's document after loading the text.
function loaded(text) {
  const doc = ctx.completeDocument(ctx.parseJSONText(text));
  ctx.repairRecordIds(doc, D.NOW);
  return doc;
}

function isRecordOf(kind, element) {
  return isPlainObject(element) && D.KIND_FIELDS[kind].every((name) => own(element, name) !== undefined && own(element, name) !== null);
}

// A refusal says why in words: never an error of the program's own.
function assertRefusal(error) {
  assert.ok(error !== null && typeof error === 'object', 'an error object');
  assert.ok(error.name === 'Error' || error.name === 'SyntaxError', 'a refusal, not ' + error.name + ': ' + error.message);
  assert.ok(typeof error.message === 'string' && error.message !== '');
}

// What importing the file as `type` must do: null when it is refused, else the file's records
// that each list of the document gets ("inventory.powder": [...]), or { recipe } for a shared
// load recipe.
function expectedImport(type, text) {
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (parsed !== null && typeof parsed === 'object' && D.depthOf(parsed) + 1 > D.MAX_NESTING) return null;
  if (isPlainObject(parsed) && own(parsed, 'type') === 'load_recipe') {
    return type === 'loads' ? { recipe: parsed } : null;
  }
  if (['firearms', 'loads', 'sessions'].includes(type)) {
    return Array.isArray(parsed) ? { [type]: parsed.filter((e) => isRecordOf(type, e)) } : null;
  }
  if (parsed === null || typeof parsed !== 'object') return null;
  const names = type === 'inventory' ? D.INVENTORY_CATEGORIES : D.ANALYSIS_LISTS;
  const lists = {};
  for (const name of Object.keys(parsed)) {
    if (!names.includes(name) || !Array.isArray(parsed[name])) continue;
    lists[type + '.' + name] = parsed[name].filter((e) => isRecordOf(type === 'inventory' ? 'inventory' : name, e));
  }
  return lists;
}

function listAt(doc, where) {
  const [first, second] = where.split('.');
  return second ? doc[first][second] : doc[first];
}

const LIST_PATHS = D.RECORD_LISTS.concat(D.INVENTORY_CATEGORIES.map((c) => 'inventory.' + c),
  D.ANALYSIS_LISTS.map((l) => 'analysis.' + l));

function without(record, keys) {
  return Object.fromEntries(Object.entries(record).filter(([key]) => !keys.includes(key)));
}

test('an import is refused with nothing changed, or appends just the records of the kind chosen, with unique ids', () => {
  fc.assert(fc.property(D.loadedDocumentText, fc.constantFrom(...IMPORT_TYPES), D.importText, (docText, type, text) => {
    const doc = loaded(docText);
    const before = JSON.stringify(doc);
    const lengths = Object.fromEntries(LIST_PATHS.map((where) => [where, listAt(doc, where).length]));
    const expected = expectedImport(type, text);
    let result;
    try {
      result = ctx.mergeImport(doc, type, ctx.readImportText(text), () => ctx.importId(D.NOW));
    } catch (error) {
      assertRefusal(error);
      assert.equal(expected, null, 'refused: ' + error.message);
      assert.equal(JSON.stringify(doc), before, 'a refused file changes nothing');
      return;
    }
    assert.notEqual(expected, null, 'accepted');
    assert.equal(typeof ctx.importedMessage(type, result), 'string');

    let added = 0;
    for (const where of LIST_PATHS) {
      const list = listAt(doc, where);
      const appended = list.slice(lengths[where]);
      const oldIds = new Set(list.slice(0, lengths[where]).map((r) => r.id));
      appended.forEach((r) => {
        assert.equal(typeof r.id, 'string');
        assert.ok(!oldIds.has(r.id), 'an imported record gets an id of its own');
      });
      added += appended.length;
      if (expected.recipe) {
        if (where !== 'loads') assert.equal(appended.length, 0, where + ' gets nothing from a recipe');
        continue;
      }
      const records = expected[where] || [];
      assert.equal(appended.length, records.length, where + ' gets the records of the kind chosen, and nothing else');
      appended.forEach((r, i) => {
        if (where === 'loads') {
          assert.equal(r.firearmId, '', "an imported load names no firearm of this installation's");
          D.assertSameBut(without(r, LOAD_LINKS), without(records[i], LOAD_LINKS), where + '+' + i, true);
        } else {
          D.assertSameBut(r, records[i], where + '+' + i, true);
        }
      });
    }
    if (expected.recipe) {
      const load = own(expected.recipe, 'load');
      assert.equal(added, isRecordOf('loads', load) ? 1 : 0, 'a recipe adds its load, if it holds one');
      if (added === 1) {
        const received = doc.loads[doc.loads.length - 1];
        for (const name of D.KIND_FIELDS.loads) D.assertSameBut(received[name], own(load, name), 'recipe ' + name, false);
        assert.ok(received.firearmId === '' || doc.firearms.some((f) => f.id === received.firearmId), 'linked to a firearm here, or none');
      }
    }
    assert.equal(result.added, added);

    // Saved and loaded again, the document passes the shape check and no id needs repair.
    const again = ctx.parseJSONText(JSON.stringify(doc));
    assert.equal(ctx.documentProblem(again), null);
    assert.equal(ctx.repairRecordIds(ctx.completeDocument(again), D.NOW + 1000), 0, 'ids stay unique');

    // Taken back (the save failed), the document is as it was.
    result.undo();
    assert.equal(JSON.stringify(doc), before, 'an import taken back leaves the document as it was');
  }), D.propertyOptions(1500));
});

// Whether a restore must refuse the parsed backup file, or may do either (undefined): a file
// whose document holds no collection of the five but loaded batches.
function backupMustRefuse(parsed) {
  if (!isPlainObject(parsed)) return true;
  const data = own(parsed, 'data');
  const application = own(parsed, 'application');
  if (!data || !application || application !== 'Brassnote' || D.mustRefuse(data)) return true;
  if (['firearms', 'loads', 'sessions', 'inventory', 'analysis'].some((name) => own(data, name) !== undefined)) return false;
  return own(data, 'batches') === undefined ? true : undefined;
}

test('a backup is refused with a reason, or restored whole with unique ids', () => {
  fc.assert(fc.property(D.backupValue, (value) => {
    const text = JSON.stringify(value);
    const expected = backupMustRefuse(JSON.parse(text));
    let parsed;
    try {
      parsed = ctx.readBackupText(text);
    } catch (error) {
      assertRefusal(error);
      assert.notEqual(expected, false, 'refused: ' + error.message);
      return;
    }
    assert.notEqual(expected, true, 'accepted');
    assert.equal(typeof ctx.restoreQuestion(parsed), 'string');
    assert.equal(typeof ctx.restoredDateText(parsed.created), 'string');
    const { doc, freshIds } = ctx.restoredDocument(parsed, D.NOW);
    D.assertTakenIn(ctx, own(JSON.parse(text), 'data'), doc, freshIds);
  }), D.propertyOptions(1000));
});
