// The backup file, the restore acceptance check and question, the import merge, and shared recipes
// both ways.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'core/document-layout.js', 'core/document-shape.js', 'datamgmt/json-damage.js',
  'datamgmt/backup-file.js', 'datamgmt/import-merge.js');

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

// A value nesting `levels` deep: [] is 1, [[]] is 2.
function chain(levels) {
  let value = [];
  for (let i = 1; i < levels; i++) value = [value];
  return value;
}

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
    ['only keys this program does not know', { application: 'Brassnote', data: { guns: [{ make: 'A' }], loadz: [] } },
      'Invalid backup file format: its data holds none of firearms, loads, sessions, inventory or analysis'],
    ['settings alone', { application: 'Brassnote', data: { settings: {} } }, /none of firearms/],
    ['unknown keys beside a collection', { application: 'Brassnote', data: { inventory: {}, guns: [] } }, null],
    ['nested too deep', { application: 'Brassnote', data: { firearms: [], settings: chain(64) } },
      'Invalid backup file format: the data is nested deeper than 64 levels'],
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

const FIREARM = { id: '1', make: 'Acme', model: 'Long', caliber: '6.5 Creedmoor', notes: '' };
const LOAD = { id: '2', firearmId: '1', caliber: '6.5 Creedmoor', bullet: 'HPBT', bulletWeight: 140, bc: 0.6, bcType: 'G1',
  powder: 'H4350', charge: '41.5' };
const SESSION = { id: '3', date: '2025-05-01', firearmId: '1', loadId: '2', rounds: 20 };
const ITEM = { id: '4', name: 'H4350', quantity: 8 };
const SD_TEST = { id: '5', loadId: '2', date: '2025-05-01', velocities: [2700, 2710] };
const copy = (value) => JSON.parse(JSON.stringify(value));

function imported(doc, type, parsed) {
  const result = ctx.mergeImport(doc, type, copy(parsed), counter());
  return { added: result.added, skipped: result.skipped, result };
}

test('a firearm export imported back doubles the list with new ids and leaves the old records as they were', () => {
  const doc = emptyDocument();
  doc.firearms = [copy(FIREARM), { ...copy(FIREARM), id: '9', make: 'Bolt' }];
  const before = JSON.stringify(doc.firearms);
  const { added, skipped } = imported(doc, 'firearms', doc.firearms);
  assert.deepEqual([added, skipped], [2, 0]);
  assert.equal(JSON.stringify(doc.firearms.slice(0, 2)), before);
  assert.deepEqual(doc.firearms.slice(2).map((f) => [f.id, f.make]), [['new1', 'Acme'], ['new2', 'Bolt']]);
});

test('imported loads lose their firearm and inventory links; sessions keep their references, as text', () => {
  const doc = emptyDocument();
  const links = { powderItemId: '3', primerItemId: '4', bulletItemId: '', brassItemId: '6' };
  imported(doc, 'loads', [{ ...LOAD, firearmName: 'A B', ...links }]);
  assert.deepEqual(copy(doc.loads[0]), { ...LOAD, id: 'new1', firearmId: '', firearmName: 'A B' });
  imported(doc, 'sessions', [{ ...SESSION, firearmId: 9, loadId: '5', batchId: 12 }]);
  assert.deepEqual([doc.sessions[0].id, doc.sessions[0].firearmId, doc.sessions[0].loadId, doc.sessions[0].batchId],
    ['new1', '9', '5', '12']);
});

test('only records of the kind chosen are imported; the others are skipped and counted', () => {
  const cases = [
    // [what, type, parsed, added, skipped, where the records land]
    ['firearms offered as loads', 'loads', [FIREARM], 0, 1, ['loads', 0]],
    ['loads offered as firearms', 'firearms', [LOAD, FIREARM], 1, 1, ['firearms', 1]],
    ['a test offered as a session', 'sessions', [SD_TEST, SESSION], 1, 1, ['sessions', 1]],
    ['entries that are not records', 'firearms', [FIREARM, 3, 'x', null, [1]], 1, 4, ['firearms', 1]],
    ['powder and an unknown tools', 'inventory', { powder: [ITEM, ITEM], tools: [ITEM] }, 2, 0, ['powder', 2]],
    ['a firearm offered as powder', 'inventory', { powder: [FIREARM, ITEM] }, 1, 1, ['powder', 1]],
    ['a list as inventory adds nothing', 'inventory', [ITEM], 0, 0, ['powder', 0]],
    ['a category that is not a list', 'inventory', { powder: ITEM }, 0, 0, ['powder', 0]],
    ['analysis by test kind', 'analysis', { sdTests: [SD_TEST], other: [SD_TEST] }, 1, 0, ['sdTests', 1]],
    ['an SD test offered as a group test', 'analysis', { groupTests: [SD_TEST] }, 0, 1, ['groupTests', 0]],
  ];
  for (const [what, type, parsed, added, skipped, [list, length]] of cases) {
    const doc = emptyDocument();
    const counts = imported(doc, type, parsed);
    assert.deepEqual([counts.added, counts.skipped], [added, skipped], what);
    const target = doc[list] || doc[type][list];
    assert.equal(target.length, length, what);
    assert.ok(target.every((r) => r.id.startsWith('new')), what);
  }
  const doc = emptyDocument();
  imported(doc, 'analysis', { sdTests: [{ ...SD_TEST, loadId: 7 }] });
  assert.equal(doc.analysis.sdTests[0].loadId, '7');
});

test('an import taken back leaves every list as it was', () => {
  const doc = emptyDocument();
  doc.inventory.powder.push(copy(ITEM));
  const before = JSON.stringify(doc);
  const { result } = imported(doc, 'inventory', { powder: [ITEM], primers: [ITEM, ITEM] });
  assert.equal(doc.inventory.primers.length, 2);
  result.undo();
  assert.equal(JSON.stringify(doc), before);
});

test('a shared recipe is received as a load, linked to the firearm of the same make, model and caliber', () => {
  const recipe = ctx.buildLoadRecipe({ ...LOAD, notes: 'n', trimLength: 1.9 }, FIREARM, new Date(0));
  const cases = [
    // [what, firearms of the receiver, the recipe's firearm, linked to]
    ['the same firearm, written otherwise', [{ ...FIREARM, id: 'f1', make: ' acme ', model: 'LONG' }], recipe.firearm, 'f1'],
    ['the first of two matches', [{ ...FIREARM, id: 'f1' }, { ...FIREARM, id: 'f2' }], recipe.firearm, 'f1'],
    ['another caliber', [{ ...FIREARM, id: 'f1', caliber: '.308 Winchester' }], recipe.firearm, ''],
    ['a recipe without firearm', [{ ...FIREARM, id: 'f1' }], null, ''],
  ];
  for (const [what, firearms, wanted, linked] of cases) {
    const doc = emptyDocument();
    doc.firearms = copy(firearms);
    const { added, result } = imported(doc, 'loads', { ...recipe, firearm: wanted });
    assert.equal(added, 1, what);
    assert.equal(doc.loads[0].firearmId, linked, what);
    assert.equal(result.recipe.firearm ? result.recipe.firearm.id : '', linked, what);
  }
  const doc = emptyDocument();
  imported(doc, 'loads', recipe);
  assert.equal(JSON.stringify(doc.loads[0]), JSON.stringify({
    id: 'new1', firearmId: '', caliber: '6.5 Creedmoor', bullet: 'HPBT', bulletWeight: 140, bc: 0.6, bcType: 'G1',
    powder: 'H4350', charge: '41.5', trimLength: '', shoulderBump: '', neckTension: '', images: [], notes: 'n',
  }), 'the load in the order a load keeps its fields; what a recipe does not share starts empty');
});

test('a recipe chosen for another kind says it imports as Loads; one without a load is skipped', () => {
  const recipe = ctx.buildLoadRecipe(LOAD, FIREARM, new Date(0));
  for (const type of ['firearms', 'sessions', 'inventory', 'analysis']) {
    const doc = emptyDocument();
    assert.throws(() => imported(doc, type, recipe), { message: 'This file is a load recipe: it imports as Loads' }, type);
    assert.equal(JSON.stringify(doc), JSON.stringify(emptyDocument()), type);
  }
  const { added, skipped } = imported(emptyDocument(), 'loads', { ...recipe, load: { caliber: 'x' } });
  assert.deepEqual([added, skipped], [0, 1]);
});

test('the toast after an import names what was imported and what was skipped', () => {
  const recipeResult = (firearm, wanted) => ({ added: 1, skipped: 0, recipe: { firearm, wanted } });
  const cases = [
    ['firearms', { added: 2, skipped: 0 }, 'Imported 2 items successfully'],
    ['loads', { added: 0, skipped: 0 }, 'Imported 0 items successfully'],
    ['loads', { added: 0, skipped: 1 }, 'Imported 0 loads (1 skipped: not a load)'],
    ['firearms', { added: 1, skipped: 2 }, 'Imported 1 firearm (2 skipped: not firearms)'],
    ['inventory', { added: 3, skipped: 1 }, 'Imported 3 inventory items (1 skipped: not an inventory item)'],
    ['analysis', { added: 1, skipped: 1 }, 'Imported 1 test (1 skipped: not a test)'],
    ['loads', recipeResult(FIREARM, FIREARM), 'Load recipe imported, linked to Acme Long'],
    ['loads', recipeResult(null, FIREARM), 'Load recipe imported with no firearm: none matches Acme Long (6.5 Creedmoor)'],
    ['loads', recipeResult(null, null), 'Load recipe imported with no firearm'],
  ];
  for (const [type, result, text] of cases) assert.equal(ctx.importedMessage(type, { recipe: null, ...result }), text);
});

test('an import file must be JSON, and its records no deeper than the document allows', () => {
  const cases = [
    // [file text, the refusal, or null when it is read]
    ['id,make,model\n1,Acme,Long', 'Import reads JSON files exported by Brassnote'],
    ['No data', 'Import reads JSON files exported by Brassnote'],
    ['\uFEFF  [{"make": "A"}', 'The file is incomplete or damaged: it ends before the document does'],
    ['[{"make": "A"}}', 'The file is damaged: it is not valid JSON at line 1, column 15'],
    ['[' + JSON.stringify(chain(62)) + ']', null],
    ['[' + JSON.stringify(chain(63)) + ']', 'the data is nested deeper than 64 levels'],
    ['null', null],
  ];
  for (const [text, refusal] of cases) {
    let message = null;
    try { ctx.readImportText(text); } catch (error) { message = error.message; }
    assert.equal(message, refusal, text.slice(0, 20));
  }
});

// A small backup as the program writes it, pretty-printed over several lines.
const BACKUP_TEXT = JSON.stringify({
  version: '1.0', created: '2026-12-18T10:00:00.000Z', application: 'Brassnote',
  data: { firearms: [{ id: '1', make: 'Acme "Long"', caliber: '6.5 Creedmoor', twist: 8, barrel: -24.5e0, ok: true,
    photo: null, notes: 'tab\there, \u00e9 and \\' }], loads: [], sessions: [], settings: {} },
}, null, 2);

test('a file that does not parse is named incomplete, damaged at a line and column, or not JSON', () => {
  const incomplete = 'The file is incomplete or damaged: it ends before the document does';
  const cases = [
    // [file text, what the restore says]
    ['', incomplete],
    [' \n\t', incomplete],
    ['{"application": "Brassnote", "data": ', incomplete],
    ['{"notes": "cut inside a text', incomplete],
    ['{"notes": "cut after \\', incomplete],
    ['{"notes": "\\u00', incomplete],
    ['[1, -2.', incomplete],
    ['[1e', incomplete],
    ['[tr', incomplete],
    ['{"a": 1,', incomplete],
    ['{"a"', incomplete],
    ['{"a": 1,}', 'The file is damaged: it is not valid JSON at line 1, column 9'],
    ['[1 2]', 'The file is damaged: it is not valid JSON at line 1, column 4'],
    ['[01]', 'The file is damaged: it is not valid JSON at line 1, column 3'],
    ['{"a": tru}', 'The file is damaged: it is not valid JSON at line 1, column 10'],
    ['{"a": NaN}', 'The file is damaged: it is not valid JSON at line 1, column 7'],
    ['{"a": "\\x"}', 'The file is damaged: it is not valid JSON at line 1, column 9'],
    ['{"a": "raw\ttab"}', 'The file is damaged: it is not valid JSON at line 1, column 11'],
    ['{\n  "a": 1\n  "b": 2\n}', 'The file is damaged: it is not valid JSON at line 3, column 3'],
    ['{"a": 1} and more', 'The file is damaged: it is not valid JSON at line 1, column 10'],
    ['version,created\n1.0,today', 'The file is not a Brassnote backup (not JSON)'],
    ['Brassnote backup', 'The file is not a Brassnote backup (not JSON)'],
  ];
  for (const [text, refusal] of cases) {
    assert.throws(() => ctx.parseBackupText(text), (error) => error.message === refusal, JSON.stringify(text));
  }
  assert.equal(JSON.stringify(ctx.parseBackupText(BACKUP_TEXT)), JSON.stringify(JSON.parse(BACKUP_TEXT)));
});

test('the grammar agrees with the engine on every cut and every broken character of a backup', () => {
  const texts = [];
  for (let at = 0; at < BACKUP_TEXT.length; at++) {
    texts.push(BACKUP_TEXT.slice(0, at));
    texts.push(BACKUP_TEXT.slice(0, at) + BACKUP_TEXT.slice(at + 1));
    for (const extra of ['#', ',', '"', '}', ']', '0', ' ']) texts.push(BACKUP_TEXT.slice(0, at) + extra + BACKUP_TEXT.slice(at));
  }
  for (const text of texts) {
    let parses = true;
    try { JSON.parse(text); } catch { parses = false; }
    const damage = ctx.jsonDamage(text);
    assert.equal(damage === null, parses, JSON.stringify(text));
    if (BACKUP_TEXT.startsWith(text) && text.length < BACKUP_TEXT.length) assert.equal(damage, 'incomplete', JSON.stringify(text));
  }
});

test('the question before a restore names what the backup holds and when it was made', () => {
  const data = (parts) => ({ firearms: [], loads: [], sessions: [], ...parts });
  // The day named is the local day of the moment written in the file: noon, here, on that day.
  const noon = (year, month, day) => new Date(year, month - 1, day, 12).toISOString();
  const cases = [
    [{ created: noon(2026, 12, 15), data: data({ firearms: [1, 2, 3].map(() => FIREARM), loads: Array(12).fill(LOAD),
      sessions: Array(40).fill(SESSION), analysis: { sdTests: Array(4).fill(SD_TEST), groupTests: Array(5).fill({}) } }) },
    'Replace all your data with this backup from 15 Dec 2026 (3 firearms, 12 loads, 40 sessions, 9 tests)?'],
    [{ created: noon(2025, 1, 2), data: data({ firearms: [FIREARM], loads: [LOAD], sessions: [SESSION],
      inventory: { powder: [ITEM], tools: [ITEM, ITEM] }, analysis: { sdTests: [SD_TEST] } }) },
    'Replace all your data with this backup from 2 Jan 2025 (1 firearm, 1 load, 1 session, 1 inventory item, 1 test)?'],
    [{ data: { inventory: { powder: [ITEM, ITEM] } } },
      'Replace all your data with this backup of unknown date (0 firearms, 0 loads, 0 sessions, 2 inventory items, 0 tests)?'],
    [{ created: noon(2025, 1, 2), data: data({ batches: [{ id: 'B1' }, { id: 'B2' }] }) },
      'Replace all your data with this backup from 2 Jan 2025 (0 firearms, 0 loads, 0 sessions, 0 tests, 2 loaded batches)?'],
    [{ created: '2025-01-02T12:00:00.000Z', data: data({ batches: [{ id: 'B1' }], brassLots: [{ id: 'K1' }] }) },
      'Replace all your data with this backup from 2 Jan 2025 (0 firearms, 0 loads, 0 sessions, 0 tests, 1 loaded batch, 1 brass lot)?'],
    [{ created: 'last week', data: data({}) },
      'Replace all your data with this backup of unknown date (0 firearms, 0 loads, 0 sessions, 0 tests)?'],
  ];
  for (const [backup, question] of cases) {
    const parsed = { application: 'Brassnote', ...backup };
    assert.equal(ctx.backupProblem(parsed), null);
    assert.equal(ctx.restoreQuestion(parsed), question);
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

test('a recipe file name keeps letters and digits, made "-" otherwise, and never begins with "-"', () => {
  const cases = [
    [{ caliber: '6.5 Creedmoor', bulletWeight: 140, bullet: 'HPBT' }, '6-5-creedmoor-140gr-hpbt.json'],
    [{ caliber: '.308 Winchester', bulletWeight: 168, bullet: 'SMK' }, '308-winchester-168gr-smk.json'],
    [{ caliber: '  .223 Rem', bulletWeight: 77, bullet: 'TMK' }, '223-rem-77gr-tmk.json'],
    [{ bullet: 'X' }, 'gr-x.json'],
  ];
  for (const [load, name] of cases) assert.equal(ctx.recipeFileName(load), name);
});
