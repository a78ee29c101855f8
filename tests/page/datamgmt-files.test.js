// The backup file, the restore acceptance check, the import merge and the shared recipe.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/document-shape.js', 'core/data.js', 'datamgmt/backup-file.js', 'datamgmt/import-merge.js');

function emptyDocument() {
  return JSON.parse(ctx.EMPTY_DOCUMENT_TEXT);
}

test('a backup file holds the live document under its wrapper and is named by its UTC date', () => {
  const doc = emptyDocument();
  const backup = ctx.buildBackup(doc, new Date(Date.UTC(2025, 2, 13, 23, 30, 0, 5)));
  assert.deepEqual(Object.keys(backup), ['version', 'created', 'application', 'data']);
  assert.equal(backup.created, '2025-03-13T23:30:00.005Z');
  assert.equal(backup.data, doc);
  assert.equal(ctx.backupFileName(backup), 'brassnote-backup-2025-03-13.json');
  const text = ctx.backupText(backup);
  assert.match(text, /^\{\n {2}"version": "1.0",\n/);
  assert.ok(!text.endsWith('\n'));
});

test('which files a restore accepts', () => {
  const valid = { version: '1.0', application: 'Brassnote', data: emptyDocument() };
  const cases = [
    // [what, parsed file, problem or null]
    ['a valid backup', valid, null],
    ['a valid one lacking inventory and analysis', { application: 'Brassnote', data: { firearms: [], loads: [], sessions: [] } }, null],
    ['no version or created needed', { application: 'Brassnote', data: { firearms: [] } }, null],
    ['not an object', [1, 2], 'Invalid backup file format'],
    ['null', null, 'Invalid backup file format'],
    ['a number', 3, 'Invalid backup file format'],
    ['application in lower case', { application: 'brassnote', data: {} }, 'This backup is not from Brassnote'],
    ['another application', { application: 'Other', data: {} }, 'This backup is not from Brassnote'],
    ['application missing', { data: {} }, 'Invalid backup file format'],
    ['application empty', { application: '', data: {} }, 'Invalid backup file format'],
    ['data missing', { application: 'Brassnote' }, 'Invalid backup file format'],
    ['data null', { application: 'Brassnote', data: null }, 'Invalid backup file format'],
    ['data false', { application: 'Brassnote', data: false }, 'Invalid backup file format'],
    ['data 0', { application: 'Brassnote', data: 0 }, 'Invalid backup file format'],
    ['data empty text', { application: 'Brassnote', data: '' }, 'Invalid backup file format'],
    ['data a list', { application: 'Brassnote', data: [1] }, /^Invalid backup file format: /],
    ['data a text', { application: 'Brassnote', data: 'x' }, /^Invalid backup file format: /],
    ['firearms not a list', { application: 'Brassnote', data: { firearms: {} } }, /^Invalid backup file format: .*firearms/],
    ['sessions not a list', { application: 'Brassnote', data: { sessions: 5 } }, /^Invalid backup file format: .*sessions/],
  ];
  for (const [what, parsed, expected] of cases) {
    const problem = ctx.backupProblem(parsed);
    if (expected instanceof RegExp) assert.match(String(problem), expected, what);
    else assert.equal(problem, expected, what);
  }
});

test('the restore toast shows the creation date, or says it is unknown', () => {
  assert.equal(ctx.restoredDateText('2025-03-14T07:15:02.123Z'), new Date('2025-03-14T07:15:02.123Z').toLocaleDateString());
  for (const created of [undefined, 'yesterday', 42]) assert.equal(ctx.restoredDateText(created), 'unknown date');
});

function counter() {
  let n = 0;
  return () => 'new' + (++n);
}

test('a firearm export imported back doubles the list with new ids and leaves the old records as they were', () => {
  const doc = emptyDocument();
  doc.firearms = [{ id: '1', make: 'A' }, { id: '2', make: 'B', notes: 'x' }];
  const before = JSON.stringify(doc.firearms);
  const exported = JSON.parse(JSON.stringify(doc.firearms, null, 2));
  const result = ctx.mergeImport(doc, 'firearms', exported, counter());
  assert.deepEqual({ ...result }, { added: 2, skipped: 0 });
  assert.equal(JSON.stringify(doc.firearms.slice(0, 2)), before);
  assert.deepEqual(doc.firearms.slice(2).map((f) => [f.id, f.make]), [['new1', 'A'], ['new2', 'B']]);
});

test('imported loads lose their firearm; sessions keep their references, as text', () => {
  const doc = emptyDocument();
  ctx.mergeImport(doc, 'loads', [{ id: '5', firearmId: '9', firearmName: 'A B', caliber: '308' }], counter());
  assert.deepEqual({ ...doc.loads[0] }, { id: 'new1', firearmId: '', firearmName: 'A B', caliber: '308' });
  ctx.mergeImport(doc, 'sessions', [{ id: '6', firearmId: 9, loadId: '5' }], counter());
  assert.deepEqual({ ...doc.sessions[0] }, { id: 'new1', firearmId: '9', loadId: '5' });
});

test('inventory and analysis are merged by category; unknown categories and non-lists are passed over', () => {
  const cases = [
    // [what, type, parsed, added, skipped, where the records land]
    ['powder and an unknown tools', 'inventory', { powder: [{ name: 'P1' }, { name: 'P2' }], tools: [{ name: 'T' }] }, 2, 0, ['powder', 2]],
    ['a list as inventory adds nothing', 'inventory', [{ name: 'P1' }], 0, 0, ['powder', 0]],
    ['a category that is not a list', 'inventory', { powder: { name: 'P1' } }, 0, 0, ['powder', 0]],
    ['analysis by test kind', 'analysis', { sdTests: [{ loadId: 7 }], other: [{}] }, 1, 0, ['sdTests', 1]],
    ['entries that are not records are skipped and counted', 'firearms', [{ make: 'A' }, 3, 'x', null, [1]], 1, 4, ['firearms', 1]],
  ];
  for (const [what, type, parsed, added, skipped, [list, length]] of cases) {
    const doc = emptyDocument();
    const result = ctx.mergeImport(doc, type, parsed, counter());
    assert.deepEqual({ ...result }, { added, skipped }, what);
    const target = doc[list] || doc[type][list];
    assert.equal(target.length, length, what);
    assert.ok(target.every((r) => r.id.startsWith('new')), what);
  }
  const doc = emptyDocument();
  ctx.mergeImport(doc, 'analysis', { sdTests: [{ loadId: 7 }] }, counter());
  assert.equal(doc.analysis.sdTests[0].loadId, '7');
});

test('a file holding the wrong kind of data changes nothing and says why', () => {
  const cases = [
    ['firearms', { a: 1 }, 'Expected array of firearms'],
    ['loads', 'x', 'Expected array of loads'],
    ['sessions', null, 'Expected array of sessions'],
    ['inventory', 3, 'Expected inventory object'],
    ['inventory', null, 'Expected inventory object'],
    ['analysis', true, 'Expected analysis object'],
    ['analysis', null, 'Expected analysis object'],
  ];
  for (const [type, parsed, message] of cases) {
    const doc = emptyDocument();
    const before = JSON.stringify(doc);
    assert.throws(() => ctx.mergeImport(doc, type, parsed, counter()), { message }, type + ' ' + JSON.stringify(parsed));
    assert.equal(JSON.stringify(doc), before);
  }
});

test('import ids are the time followed by random base-36 digits', () => {
  const ids = new Set([1, 2, 3].map(() => ctx.importId(1700000000000)));
  for (const id of ids) assert.match(id, /^1700000000000[0-9a-z]{0,9}$/);
  assert.equal(ids.size, 3);
});

test('a shared recipe carries the load and its firearm, never ids or photos', () => {
  const load = { id: '1', firearmId: '2', caliber: '6.5 Creedmoor', bullet: 'HPBT', bulletWeight: 140, bc: 0.6,
    powder: 'H4350', charge: 41.5, notes: 'n', images: ['x'], trimLength: 1.9, neckTension: 2 };
  const firearm = { id: '2', make: 'M', model: 'X', caliber: '6.5 Creedmoor', barrelLength: 24, twistRate: '1:8' };
  const now = new Date(Date.UTC(2025, 0, 2, 3, 4, 5, 6));
  const recipe = ctx.buildLoadRecipe(load, firearm, now);
  assert.equal(JSON.stringify(recipe), JSON.stringify({
    version: '1.0', type: 'load_recipe', created: '2025-01-02T03:04:05.006Z', application: 'Brassnote',
    firearm: { make: 'M', model: 'X', caliber: '6.5 Creedmoor', barrelLength: 24, twist: '1:8' },
    load: { caliber: '6.5 Creedmoor', bullet: 'HPBT', bulletWeight: 140, bc: 0.6, powder: 'H4350', charge: 41.5, notes: 'n' },
  }));
  assert.equal(ctx.buildLoadRecipe(load, undefined, now).firearm, null);
  assert.equal(ctx.recipeFileName(load), '6-5-creedmoor-140gr-hpbt.json');
});
