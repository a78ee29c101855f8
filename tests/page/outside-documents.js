// Random app data documents and outside files for the property tests, with the damage that
// files from outside bring: parts of the wrong kind, missing and extra keys, "__proto__" and
// other names that objects already carry, nesting up to the limit and past it, huge strings,
// repeated and missing ids. Documents arrive as JSON text and are parsed by the page's scripts.
// Also what must hold of a document once it is taken in (assertTakenIn).
const assert = require('node:assert/strict');
const vm = require('node:vm');
const fc = require('fast-check');

// How many cases each property runs: a thousand or more in the normal test run,
// BRASSNOTE_PROPERTY_RUNS for long runs; BRASSNOTE_PROPERTY_SEED replays a failure's seed.
function propertyOptions(normalRuns) {
  const options = { numRuns: Number(process.env.BRASSNOTE_PROPERTY_RUNS) || normalRuns };
  if (process.env.BRASSNOTE_PROPERTY_SEED) options.seed = Number(process.env.BRASSNOTE_PROPERTY_SEED);
  return options;
}

// The moment ids are repaired at. Ids and references near it test that fresh ids skip them.
const NOW = 1700000000000;

const MAX_NESTING = 64;

const INVENTORY_CATEGORIES = ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc'];
const ANALYSIS_LISTS = ['ocwTests', 'ladderTests', 'groupTests', 'sdTests', 'tempTests'];
// The top-level record lists.
const RECORD_LISTS = ['firearms', 'loads', 'sessions', 'batches'];

// What makes a record of each kind: the fields its dialog requires.
const KIND_FIELDS = {
  firearms: ['make', 'model', 'caliber'],
  loads: ['caliber', 'bullet', 'bulletWeight', 'bc', 'bcType', 'powder', 'charge'],
  sessions: ['date', 'rounds'],
  batches: ['loadId', 'date'],
  inventory: ['name', 'quantity'],
  ocwTests: ['loadId', 'date', 'dataPoints'],
  ladderTests: ['loadId', 'date', 'distance', 'dataPoints'],
  groupTests: ['loadId', 'date', 'distance', 'shots', 'groupSize'],
  sdTests: ['loadId', 'date', 'velocities'],
  tempTests: ['loadId', 'date', 'temperature', 'velocity'],
};
const KINDS = Object.keys(KIND_FIELDS);

// Names that every object already answers to, and names that are no part of the document.
const TRAP_KEYS = ['__proto__', 'constructor', 'prototype', 'toString', 'valueOf', 'hasOwnProperty', 'length', ''];
const extraKey = fc.oneof(fc.constantFrom(...TRAP_KEYS), fc.string({ maxLength: 8 }).map((s) => 'custom' + s));

const text = fc.oneof(
  { weight: 6, arbitrary: fc.string({ maxLength: 12 }) },
  { weight: 2, arbitrary: fc.string({ unit: 'binary', maxLength: 12 }) },  // lone surrogates, controls
  { weight: 1, arbitrary: fc.constantFrom('\u2028', '"', '\\', '\u0000', '\uFEFF', '</script>') });
// A few strings far longer than any field: a photo's data address is of this size.
const hugeString = fc.constantFrom('x'.repeat(1200000), 'é'.repeat(400000), '😀'.repeat(250000), '\\"'.repeat(150000));
const number = fc.oneof(fc.integer(), fc.double({ noNaN: true, noDefaultInfinity: true }), fc.constantFrom(0, -0, 1e21));
const scalar = fc.oneof(text, number, fc.boolean(), fc.constant(null));

// Objects are made from entries, so that a "__proto__" entry becomes a key of its own, as
// JSON.parse makes it.
function objectOf(key, value, maxKeys) {
  return fc.array(fc.tuple(key, value), { maxLength: maxKeys }).map((entries) => Object.fromEntries(entries));
}

const { json: anyValue } = fc.letrec((tie) => ({
  json: fc.oneof({ depthSize: 'small', withCrossShrink: true }, scalar,
    fc.array(tie('json'), { maxLength: 3 }), objectOf(extraKey, tie('json'), 3)),
}));

// Ids and references: a small pool, so that ids repeat across records (a number and its text
// are one id), and the timestamps just before NOW, which fresh ids must pass over.
const idPool = ['1', '2', 'a', 1, 2, 2.5, String(NOW - 1), String(NOW - 2), NOW - 3];
const id = fc.oneof(
  { weight: 6, arbitrary: fc.constantFrom(...idPool) },
  { weight: 3, arbitrary: fc.string({ minLength: 1, maxLength: 6 }) },
  { weight: 2, arbitrary: fc.constantFrom('', null, true, {}, [], [1]) });
const reference = fc.oneof(fc.constantFrom(...idPool), fc.constant(''));

const MISSING = Symbol('missing');

// A record of `kind`: its required fields, maybe an id and references, maybe keys of others.
function record(kind) {
  const fields = {};
  for (const name of KIND_FIELDS[kind]) fields[name] = name.endsWith('Id') ? reference : fc.oneof(scalar, anyValue).filter((v) => v !== null);
  const links = kind === 'batches'
    ? { items: fc.oneof(objectOf(fc.constantFrom('powder', 'brass', '__proto__', 'x'), objectOf(fc.constantFrom('itemId', 'lotNumber'), reference, 2), 3), scalar) }
    : { firearmId: reference, loadId: reference, batchId: reference, powderItemId: reference };
  return fc.record({
    id: fc.oneof({ weight: 1, arbitrary: fc.constant(MISSING) }, { weight: 8, arbitrary: id }),
    fields: fc.record(fields),
    links: fc.record(links, { requiredKeys: [] }),
    extra: objectOf(extraKey, anyValue, 2),
  }).map(({ id: theId, fields: f, links: l, extra }) => {
    const entries = theId === MISSING ? [] : [['id', theId]];
    return Object.fromEntries(entries.concat(Object.entries(f), Object.entries(l), Object.entries(extra)));
  });
}

function recordList(kind) {
  return fc.array(record(kind), { maxLength: 4 });
}

// A document that the shape check accepts: each part there or missing, keys of other programs.
const goodDocument = fc.record({
  firearms: recordList('firearms'),
  loads: recordList('loads'),
  sessions: recordList('sessions'),
  inventory: fc.record(Object.fromEntries(INVENTORY_CATEGORIES.map((c) => [c, recordList('inventory')])), { requiredKeys: [] }),
  analysis: fc.record(Object.fromEntries(ANALYSIS_LISTS.map((l) => [l, recordList(l)])), { requiredKeys: [] }),
  batches: recordList('batches'),
  settings: anyValue,
}, { requiredKeys: [] }).chain((doc) => objectOf(extraKey, anyValue, 3).map((extra) =>
  // Unknown keys after the document's own: a "__proto__" entry goes in as a key of its own.
  Object.fromEntries(Object.entries(doc).concat(
    Object.entries(extra).filter(([k]) => !Object.prototype.hasOwnProperty.call(doc, k))))));

// A value nesting `levels` deep: [] is 1, [[]] is 2.
function chain(levels) {
  let value = [];
  for (let i = 1; i < levels; i++) value = [value];
  return value;
}

// How deeply a value nests its objects and lists (a scalar is 0, [] is 1). Walks with a list
// of its own, so any depth is measured.
function depthOf(value) {
  let deepest = 0;
  const pending = [[value, 1]];
  while (pending.length > 0) {
    const [node, level] = pending.pop();
    if (node === null || typeof node !== 'object') continue;
    deepest = Math.max(deepest, level);
    for (const key of Object.keys(node)) pending.push([node[key], level + 1]);
  }
  return deepest;
}

// Every record list of a document with where it is: [path, list].
function recordListsOf(doc) {
  const lists = [];
  if (doc === null || typeof doc !== 'object') return lists;
  for (const name of RECORD_LISTS) if (Array.isArray(own(doc, name))) lists.push([name, doc[name]]);
  for (const [group, names] of [['inventory', INVENTORY_CATEGORIES], ['analysis', ANALYSIS_LISTS]]) {
    const part = own(doc, group);
    if (isPlainObject(part)) for (const name of names) if (Array.isArray(own(part, name))) lists.push([group + '.' + name, part[name]]);
  }
  return lists;
}

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// A value's own member `key` ("__proto__" included), or undefined.
function own(value, key) {
  const found = Object.getOwnPropertyDescriptor(value, key);
  return found ? found.value : undefined;
}

// Damage to a document, chosen by position numbers so that it shrinks: [kind, which, what].
const WRONG_VALUES = [null, 0, 7, '', 'x', true, false, {}, [], [1], { powder: [] }];
const NON_RECORDS = [null, 1, 'x', true, [], [{}]];
const PARTS = RECORD_LISTS.concat(['inventory', 'analysis'], INVENTORY_CATEGORIES.map((c) => 'inventory.' + c),
  ANALYSIS_LISTS.map((l) => 'analysis.' + l));
// [kind, how often, which (a position), what (a value or its position)]
const DAMAGE = [
  ['part of a wrong kind', 3, fc.nat(PARTS.length - 1), fc.nat(WRONG_VALUES.length - 1)],
  ['a record that is not an object', 3, fc.nat(), fc.nat(NON_RECORDS.length - 1)],
  ['part missing', 3, fc.nat(PARTS.length - 1), fc.constant(0)],
  ['nesting near the limit', 3, fc.nat(), fc.integer({ min: MAX_NESTING - 8, max: MAX_NESTING + 1 })],
  ['nesting far past the limit', 1, fc.nat(), fc.integer({ min: 100, max: 1000 })],
  ['a huge string', 1, fc.nat(), hugeString],
  ['not an object at all', 1, fc.constant(0), fc.nat(WRONG_VALUES.length - 1)],
];
const damage = fc.oneof(...DAMAGE.map(([kind, weight, which, what]) =>
  ({ weight, arbitrary: fc.tuple(fc.constant(kind), which, what) })));

const copyOf = (value) => JSON.parse(JSON.stringify(value));

// Applies the damage to `doc` (changed in place; the result is returned, as "not an object at
// all" replaces it).
function damaged(doc, damages) {
  for (const [kind, which, what] of damages) {
    if (!isPlainObject(doc)) break;
    const lists = recordListsOf(doc);
    const records = lists.flatMap(([, list]) => list.filter(isPlainObject));
    if (kind === 'part of a wrong kind' || kind === 'part missing') {
      const [first, second] = PARTS[which].split('.');
      if (second === undefined) {
        if (kind === 'part missing') delete doc[first];
        else doc[first] = copyOf(WRONG_VALUES[what]);
      } else {
        if (!isPlainObject(own(doc, first))) doc[first] = {};
        if (kind === 'part missing') delete doc[first][second];
        else doc[first][second] = copyOf(WRONG_VALUES[what]);
      }
    } else if (kind === 'a record that is not an object') {
      const nonEmpty = lists.filter(([, list]) => list.length > 0);
      if (nonEmpty.length === 0) continue;
      const [, list] = nonEmpty[which % nonEmpty.length];
      list[Math.floor(which / nonEmpty.length) % list.length] = copyOf(NON_RECORDS[what]);
    } else if (kind === 'nesting near the limit' || kind === 'nesting far past the limit') {
      // Inside a record where there is one, else under a key of the document's own.
      const holder = records.length > 0 ? records[which % records.length] : doc;
      holder.deep = chain(what);
    } else if (kind === 'a huge string') {
      const holder = records.length > 0 ? records[which % records.length] : doc;
      holder.notes = what;
    } else if (kind === 'not an object at all') {
      doc = copyOf(WRONG_VALUES[what]);
    }
  }
  return doc;
}

// Whether the shape check must refuse `doc`: not an object, a record list that is not a list
// of objects, an inventory or analysis that is not an object of such lists, or nesting deeper
// than the limit. Missing parts and unknown keys are no fault.
function mustRefuse(doc) {
  if (!isPlainObject(doc)) return true;
  const listBad = (list) => list !== undefined && (!Array.isArray(list) || !list.every(isPlainObject));
  if (RECORD_LISTS.some((name) => listBad(own(doc, name)))) return true;
  for (const [group, names] of [['inventory', INVENTORY_CATEGORIES], ['analysis', ANALYSIS_LISTS]]) {
    const part = own(doc, group);
    if (part === undefined) continue;
    if (!isPlainObject(part) || names.some((name) => listBad(own(part, name)))) return true;
  }
  return depthOf(doc) > MAX_NESTING;
}

// A document, most often with some damage, and its JSON text.
const documentValue = fc.tuple(goodDocument, fc.oneof(
  { weight: 2, arbitrary: fc.constant([]) },
  { weight: 3, arbitrary: fc.array(damage, { minLength: 1, maxLength: 3 }) }))
  .map(([doc, damages]) => damaged(JSON.parse(JSON.stringify(doc)), damages));
const documentText = documentValue.map((value) => JSON.stringify(value));

// A good document as the program holds it after loading: the text of one the shape check accepts.
const loadedDocumentText = goodDocument.map((doc) => JSON.stringify(doc));

// The plain objects inside a value, the value first, breadth first: where damage can go.
function objectsIn(value) {
  const found = [];
  const pending = [value];
  while (pending.length > 0 && found.length < 50) {
    const node = pending.shift();
    if (node === null || typeof node !== 'object') continue;
    if (!Array.isArray(node)) found.push(node);
    for (const key of Object.keys(node)) pending.push(node[key]);
  }
  return found;
}

// Damage inside an outside file's value: nesting near the limit, or a huge string, in one of its objects.
const fileDamage = fc.oneof(
  { weight: 3, arbitrary: fc.tuple(fc.constant('deep'), fc.nat(), fc.integer({ min: MAX_NESTING - 8, max: MAX_NESTING + 1 })) },
  { weight: 1, arbitrary: fc.tuple(fc.constant('huge'), fc.nat(), hugeString) });

function fileDamaged(value, damages) {
  for (const [kind, which, what] of damages) {
    const objects = objectsIn(value);
    if (objects.length === 0) break;
    const holder = objects[which % objects.length];
    if (kind === 'deep') holder.deep = chain(what);
    else holder.notes = what;
  }
  return value;
}

// An element of an import file: a record of some kind, one lacking a field its kind requires
// (or holding null there), or no record at all.
const importElement = fc.oneof(
  { weight: 4, arbitrary: fc.constantFrom(...KINDS).chain(record) },
  { weight: 2, arbitrary: fc.tuple(fc.constantFrom(...KINDS), fc.nat(), fc.boolean()).chain(([kind, which, asNull]) =>
    record(kind).map((r) => {
      const copy = Object.fromEntries(Object.entries(r));
      const name = KIND_FIELDS[kind][which % KIND_FIELDS[kind].length];
      if (asNull) copy[name] = null;
      else delete copy[name];
      return copy;
    })) },
  { weight: 1, arbitrary: fc.oneof(scalar, fc.array(anyValue, { maxLength: 2 })) });

// A shared load recipe file, whole or not.
const recipeFile = fc.record({
  version: fc.constant('1.0'),
  type: fc.constant('load_recipe'),
  created: fc.oneof(fc.constant('2025-03-14T07:15:02.123Z'), scalar),
  application: fc.constant('Brassnote'),
  firearm: fc.oneof(fc.constant(null), record('firearms'), scalar),
  load: fc.oneof({ weight: 3, arbitrary: record('loads') }, { weight: 1, arbitrary: importElement }),
}, { requiredKeys: ['type'] });

// The parsed value of an import file: a list of records, an object of record lists (inventory
// and analysis files; names of both, and others), a shared recipe, or a single value.
const importValue = fc.tuple(fc.oneof(
  { weight: 4, arbitrary: fc.array(importElement, { maxLength: 6 }) },
  { weight: 4, arbitrary: objectOf(fc.oneof(fc.constantFrom(...INVENTORY_CATEGORIES, ...ANALYSIS_LISTS), extraKey),
    fc.oneof({ weight: 4, arbitrary: fc.array(importElement, { maxLength: 4 }) }, { weight: 1, arbitrary: importElement }), 4) },
  { weight: 1, arbitrary: recipeFile },
  { weight: 1, arbitrary: scalar }), fc.oneof(
  { weight: 3, arbitrary: fc.constant([]) },
  { weight: 1, arbitrary: fc.array(fileDamage, { minLength: 1, maxLength: 2 }) }))
  .map(([value, damages]) => fileDamaged(JSON.parse(JSON.stringify(value)), damages));

// An import file's text: mostly JSON; else a file that is no JSON (a CSV export, a text cut short).
const importText = fc.oneof(
  { weight: 8, arbitrary: importValue.map((value) => JSON.stringify(value)) },
  { weight: 1, arbitrary: fc.constantFrom('make,model\nA,B', '', 'not json', '\uFEFF[]', '[{"make": "A"', '{"powder": [') },
  { weight: 1, arbitrary: importValue.chain((value) => {
    const whole = JSON.stringify(value);
    return fc.nat(whole.length).map((length) => whole.slice(0, length));
  }) });

// A backup file's parsed value: the wrapper with its members right or wrong or missing, around a
// document with or without damage, or around no document.
const backupValue = fc.tuple(fc.record({
  version: fc.oneof(fc.constant('1.0'), scalar),
  created: fc.oneof({ weight: 3, arbitrary: fc.constant('2025-03-14T07:15:02.123Z') }, { weight: 1, arbitrary: anyValue }),
  application: fc.oneof({ weight: 6, arbitrary: fc.constant('Brassnote') },
    { weight: 1, arbitrary: fc.constantFrom('brassnote', 'Brassnote ', '', null, 0, false, ['Brassnote'], {}) }),
  data: fc.oneof({ weight: 6, arbitrary: documentValue },
    { weight: 1, arbitrary: fc.constantFrom(null, 0, false, '', [], 'x', {}, { settings: {} }, { customKey: [] }) }),
}, { requiredKeys: [] }), objectOf(extraKey, anyValue, 2), fc.constantFrom(0, 1, 2))
  .map(([members, extra, form]) => {
    const wrapper = Object.fromEntries(Object.entries(members).concat(
      Object.entries(extra).filter(([k]) => !Object.prototype.hasOwnProperty.call(members, k))));
    // Mostly an object; now and then the same members in a list, or the document without its wrapper.
    if (form === 1 && members.data !== undefined) return [members.data];
    if (form === 2 && members.data !== undefined) return members.data;
    return wrapper;
  });

// The text of an id or a reference, as the document holds it after loading.
function idText(value) {
  return typeof value === 'number' ? String(value) : value;
}

// `after` is `before` but for numbers that became their text (ids and references do). At the
// top of a record, "id" is left out: checked on its own.
function assertSameBut(after, before, where, isRecord) {
  if (typeof before === 'number' && after === String(before)) return;
  if (before === null || typeof before !== 'object') {
    assert.equal(after, before, where);
    return;
  }
  assert.ok(after !== null && typeof after === 'object' && Array.isArray(after) === Array.isArray(before), where);
  const keys = (value) => Object.keys(value).filter((k) => !(isRecord && k === 'id'));
  assert.deepEqual(keys(after), keys(before), where);
  for (const key of keys(before)) assertSameBut(own(after, key), own(before, key), where + '.' + key, false);
}

// The keys by which records name others in the documents made here.
const LINK_KEYS = ['firearmId', 'loadId', 'batchId', 'powderItemId'];

// Every id and reference of a document, as text.
function idsAndReferences(doc) {
  const found = new Set();
  const add = (value) => { if (typeof value === 'string' || typeof value === 'number') found.add(String(value)); };
  for (const [, list] of recordListsOf(doc)) {
    for (const r of list) {
      add(own(r, 'id'));
      LINK_KEYS.forEach((key) => add(own(r, key)));
      const items = own(r, 'items');
      if (isPlainObject(items)) Object.keys(items).forEach((role) => { if (isPlainObject(items[role])) add(own(items[role], 'itemId')); });
    }
  }
  return found;
}

// What holds of a document the shape check accepted, once completed and its ids repaired
// (`done`, in the scripts' context `ctx`; `freshIds` as repairRecordIds answered), against the
// document as it came (`original`, parsed here from the same text): every part there, every
// record and every other key kept as it was, ids unique text with the first of a repeated id
// keeping it, fresh ids taken by nobody; and it can be saved and loaded again unchanged.
function assertTakenIn(ctx, original, done, freshIds) {
  assert.equal(Object.getPrototypeOf(done), vm.runInContext('Object.prototype', ctx), 'the document is a plain object');
  assert.equal(ctx.documentProblem(done), null);
  const groups = { inventory: INVENTORY_CATEGORIES, analysis: ANALYSIS_LISTS };
  // Every key that is no part the program knows is kept as it was ("__proto__" too).
  for (const key of Object.keys(original)) {
    if (RECORD_LISTS.includes(key) || key === 'inventory' || key === 'analysis') continue;
    assert.ok(Object.prototype.hasOwnProperty.call(done, key), 'key kept: ' + key);
    assert.equal(JSON.stringify(own(done, key)), JSON.stringify(own(original, key)), 'value kept: ' + key);
  }
  for (const [group, names] of Object.entries(groups)) {
    const before = own(original, group) || {};
    for (const key of Object.keys(before)) {
      if (!names.includes(key)) assert.equal(JSON.stringify(own(done[group], key)), JSON.stringify(own(before, key)), group + '.' + key);
    }
  }

  const taken = idsAndReferences(original);
  let fresh = 0;
  const paths = RECORD_LISTS.concat(INVENTORY_CATEGORIES.map((c) => 'inventory.' + c), ANALYSIS_LISTS.map((l) => 'analysis.' + l));
  for (const where of paths) {
    const [first, second] = where.split('.');
    const list = second ? done[first][second] : done[first];
    const beforePart = second ? own(own(original, first) || {}, second) : own(original, first);
    const before = beforePart === undefined ? [] : beforePart;
    assert.ok(Array.isArray(list), where + ' is a list');
    assert.equal(list.length, before.length, where + ': every record kept');
    const seen = new Set();
    list.forEach((r, i) => {
      assert.ok(isPlainObject(r), where + ' holds records');
      assertSameBut(r, before[i], where + '[' + i + ']', true);
      const oldId = idText(own(before[i], 'id'));
      const keeps = typeof oldId === 'string' && oldId !== '' && !seen.has(oldId);
      assert.equal(typeof r.id, 'string', where + '[' + i + '].id is text');
      if (keeps) {
        assert.equal(r.id, oldId, where + '[' + i + '] keeps its id');
      } else {
        fresh += 1;
        assert.match(r.id, /^[0-9]+$/, 'a fresh id is a timestamp id');
        assert.ok(Number(r.id) < NOW, 'a fresh id is before the load');
        assert.ok(!taken.has(r.id), 'a fresh id is no id or reference of the document: ' + r.id);
      }
      assert.ok(!seen.has(r.id), where + ': ids are unique');
      seen.add(r.id);
    });
  }
  assert.equal(freshIds, fresh, 'every record that got a fresh id is counted');

  // Saved and loaded again, it is the same, and no id needs repair.
  const saved = vm.runInContext('JSON', ctx).stringify(done);
  const again = ctx.parseJSONText(saved);
  assert.equal(ctx.documentProblem(again), null);
  const completed = ctx.completeDocument(again);
  assert.equal(ctx.repairRecordIds(completed, NOW + 1000), 0, 'ids stay unique');
  assert.equal(JSON.stringify(completed), saved, 'a saved document loads as it was');
}

module.exports = {
  fc, propertyOptions, NOW, MAX_NESTING, INVENTORY_CATEGORIES, ANALYSIS_LISTS, RECORD_LISTS, KIND_FIELDS,
  documentText, loadedDocumentText, importText, backupValue, mustRefuse, depthOf, isPlainObject, own,
  assertTakenIn, assertSameBut,
};
