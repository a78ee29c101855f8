// The loaded document's shape: parts of the wrong kind are refused by name, missing parts are
// completed, and every record ends up with an id that is text and unique within its list.
const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/document-layout.js', 'core/document-shape.js');

// Objects made inside the scripts' context compare unequal to ours by prototype; a JSON round
// trip brings them over.
const plain = (value) => JSON.parse(JSON.stringify(value));

test('a part of the wrong kind is refused, and the message names it', () => {
  const cases = [
    // [document, message]
    [[], 'the data is not a JSON object'],
    [null, 'the data is not a JSON object'],
    ['text', 'the data is not a JSON object'],
    [{ firearms: {} }, '"firearms" is not a list'],
    [{ loads: null }, '"loads" is not a list'],
    [{ sessions: 'x' }, '"sessions" is not a list'],
    [{ firearms: [{ id: '1' }, null] }, 'record 2 of "firearms" is not an object'],
    [{ loads: [[]] }, 'record 1 of "loads" is not an object'],
    [{ sessions: [{}, {}, 7] }, 'record 3 of "sessions" is not an object'],
    [{ inventory: [] }, '"inventory" is not an object'],
    [{ inventory: null }, '"inventory" is not an object'],
    [{ inventory: { powder: [], primers: {} } }, '"inventory.primers" is not a list'],
    [{ inventory: { misc: null } }, '"inventory.misc" is not a list'],
    [{ inventory: { dies: ['x'] } }, 'record 1 of "inventory.dies" is not an object'],
    [{ analysis: 'tests' }, '"analysis" is not an object'],
    [{ analysis: { sdTests: 3 } }, '"analysis.sdTests" is not a list'],
    [{ analysis: { tempTests: [{}, null] } }, 'record 2 of "analysis.tempTests" is not an object'],
    [{ batches: {} }, '"batches" is not a list'],
    [{ batches: [{ id: 'B1' }, 'B2'] }, 'record 2 of "batches" is not an object'],
    [{ brassLots: { K1: {} } }, '"brassLots" is not a list'],
    [{ brassLots: [null] }, 'record 1 of "brassLots" is not an object'],
  ];
  for (const [doc, message] of cases) assert.equal(ctx.documentProblem(doc), message, JSON.stringify(doc));
});

test('a document of the right kinds passes, with parts missing or unknown', () => {
  const fine = [
    {},
    { firearms: [], loads: [{ id: '1' }], settings: 'anything', custom: null },
    { inventory: {}, analysis: {} },
    { inventory: { powder: [{}], unknownCategory: 'kept' }, analysis: { groupTests: [], extra: 1 } },
  ];
  for (const doc of fine) assert.equal(ctx.documentProblem(doc), null, JSON.stringify(doc));
});

test('missing parts are completed in the usual key order; present parts and unknown keys stay', () => {
  const done = plain(ctx.completeDocument({ custom: 1, loads: [{ id: 'L' }], inventory: { bullets: [{ id: 'B' }] } }));
  assert.deepEqual(Object.keys(done), ['firearms', 'loads', 'sessions', 'inventory', 'analysis', 'batches', 'brassLots',
    'settings', 'custom']);
  assert.deepEqual(done.batches, []);
  assert.deepEqual(done.brassLots, []);
  assert.deepEqual(done.loads, [{ id: 'L' }]);
  assert.deepEqual(Object.keys(done.inventory), ['bullets', 'powder', 'primers', 'brass', 'shellholders', 'dies', 'misc']);
  assert.deepEqual(done.inventory.bullets, [{ id: 'B' }]);
  assert.deepEqual(done.analysis, { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] });
  assert.deepEqual(done.settings, {});
  assert.equal(done.custom, 1);

  const whole = JSON.parse('{"firearms":[],"loads":[],"sessions":[],"inventory":{"powder":[],"primers":[],' +
    '"bullets":[],"brass":[],"shellholders":[],"dies":[],"misc":[]},"analysis":{"ocwTests":[],"ladderTests":[],' +
    '"groupTests":[],"sdTests":[],"tempTests":[]},"batches":[],"brassLots":[],"settings":{"x":1}}');
  assert.equal(ctx.completeDocument(whole), whole, 'a whole document is used as it is');
});

test('a document from before brass lots keeps its brass items\' firings, trims and anneals and its batches as they were', () => {
  const old = {
    firearms: [], loads: [], sessions: [{ id: 'S1', batchId: 'B1', rounds: 20 }],
    inventory: { brass: [{ id: 'C1', name: 'Lapua', quantity: 50, timesFired: 3, trims: ['2023-02-01'], anneals: '2023-03-01' }] },
    analysis: {},
    batches: [{ id: 'B1', items: { brass: { itemId: 'C1', amount: 0 } } }],
  };
  const kept = plain(old);
  const done = ctx.completeDocument(old);
  assert.equal(ctx.repairRecordIds(done, 1700000000000), 0);
  const after = plain(done);
  assert.deepEqual(after.brassLots, []);
  assert.deepEqual([after.inventory.brass, after.batches, after.sessions], [kept.inventory.brass, kept.batches, kept.sessions]);
});

const NOW = 1700000000000;

function repaired(doc) {
  const full = ctx.completeDocument(doc);
  const count = ctx.repairRecordIds(full, NOW);
  return { doc: plain(full), count };
}

test('records without a usable id get a fresh one; repeated ids keep the first record', () => {
  const { doc, count } = repaired({
    firearms: [{ make: 'no id' }, { id: null, make: 'null' }, { id: '', make: 'empty' }, { id: true, make: 'odd' }],
    loads: [{ id: 'A', n: 1 }, { id: 'A', n: 2 }, { id: 'B' }, { id: 'A', n: 3 }],
    sessions: [{ id: 'A' }],  // the same id in another list is no repeat
  });
  assert.equal(count, 6);
  const ids = doc.firearms.map((f) => f.id).concat(doc.loads.map((l) => l.id));
  assert.equal(new Set(ids).size, ids.length, 'all ids differ');
  for (const id of ids) assert.equal(typeof id, 'string');
  assert.deepEqual(doc.loads.slice(0, 3).map((l) => l.id), ['A', doc.loads[1].id, 'B']);
  assert.equal(doc.loads[0].n, 1, 'the first record keeps the repeated id');
  assert.equal(doc.sessions[0].id, 'A');
  assert.deepEqual(doc.firearms.map((f) => f.make), ['no id', 'null', 'empty', 'odd'], 'order and fields stay');
});

test('numeric ids and references become their text on both sides, and links hold', () => {
  const { doc, count } = repaired({
    firearms: [{ id: 17 }, { id: '18' }],
    loads: [{ id: 5, firearmId: 17 }, { id: '6', firearmId: '18' }, { id: 7.5, firearmId: '' }],
    sessions: [{ id: 1, firearmId: 17, loadId: 5 }, { id: 2, firearmId: 18, loadId: 7.5 }],
    analysis: { groupTests: [{ id: 3, loadId: 5 }] },
  });
  assert.equal(count, 0, 'a number is read, not replaced');
  assert.deepEqual(doc.firearms.map((f) => f.id), ['17', '18']);
  assert.deepEqual(doc.loads.map((l) => [l.id, l.firearmId]), [['5', '17'], ['6', '18'], ['7.5', '']]);
  assert.deepEqual(doc.sessions.map((s) => [s.id, s.firearmId, s.loadId]), [['1', '17', '5'], ['2', '18', '7.5']]);
  assert.deepEqual(doc.analysis.groupTests[0], { id: '3', loadId: '5' });
});

test('the loading bench links become text too: batches, their items and lots, and the links to them', () => {
  const { doc, count } = repaired({
    loads: [{ id: 5, powderItemId: 30, primerItemId: '31', bulletItemId: '', brassItemId: 33 }],
    sessions: [{ id: 1, loadId: 5, batchId: 40 }],
    inventory: { powder: [{ id: 30 }], brass: [{ id: 33 }] },
    batches: [{ id: 40, loadId: 5, items: { powder: { itemId: 30, lotNumber: 7 }, brass: { itemId: 33, lotId: 50 } } }, {}],
    brassLots: [{ id: 50, itemId: 33, lotNumber: 8 }, { id: 50 }],
  });
  assert.equal(count, 2, 'only the batch without an id and the repeated lot get a fresh one');
  assert.deepEqual(doc.loads[0], { id: '5', powderItemId: '30', primerItemId: '31', bulletItemId: '', brassItemId: '33' });
  assert.equal(doc.sessions[0].batchId, '40');
  assert.deepEqual(doc.batches[0], { id: '40', loadId: '5',
    items: { powder: { itemId: '30', lotNumber: 7 }, brass: { itemId: '33', lotId: '50' } } });
  assert.equal(typeof doc.batches[1].id, 'string');
  assert.deepEqual(doc.brassLots[0], { id: '50', itemId: '33', lotNumber: 8 });
  assert.notEqual(doc.brassLots[1].id, '50');
});

test('a number and its text are one id: the later record is the repeat', () => {
  const { doc, count } = repaired({ firearms: [{ id: '17', n: 1 }, { id: 17, n: 2 }] });
  assert.equal(count, 1);
  assert.equal(doc.firearms[0].id, '17');
  assert.notEqual(doc.firearms[1].id, '17');
});

test('fresh ids are timestamps before the load that no record or reference uses, in every list', () => {
  const { doc, count } = repaired({
    firearms: [{ id: String(NOW - 1) }, {}],
    loads: [{ firearmId: String(NOW - 2) }],  // a dangling reference must not come to point at a new id
    inventory: { misc: [{}, {}] },
    analysis: { ladderTests: [{ id: null }] },
  });
  assert.equal(count, 5);
  const fresh = [doc.firearms[1].id, doc.loads[0].id, doc.inventory.misc[0].id, doc.inventory.misc[1].id,
    doc.analysis.ladderTests[0].id];
  assert.deepEqual(fresh, [NOW - 3, NOW - 4, NOW - 5, NOW - 6, NOW - 7].map(String));
});

// A value nesting `levels` deep: [] is 1, [[]] is 2. Built in a loop, as deep as asked.
function chain(levels) {
  let value = [];
  for (let i = 1; i < levels; i++) value = [value];
  return value;
}

test('a document nested deeper than 64 levels is refused, wherever the depth is', () => {
  const NESTED = 'the data is nested deeper than 64 levels';
  const cases = [
    // [what, document, problem]
    ['64 levels in all', { settings: chain(63) }, null],
    ['65 levels in settings', { settings: chain(64) }, NESTED],
    ['65 levels inside a record', { firearms: [{ images: chain(62) }] }, NESTED],
    ['65 levels under an unknown key', { loads: [], extra: { deeper: chain(63) } }, NESTED],
    ['100,000 levels', { sessions: [], settings: chain(100000) }, NESTED],
  ];
  for (const [what, doc, problem] of cases) assert.equal(ctx.documentProblem(doc), problem, what);
});

test('deeply nested text is refused as nested too deep, also where the engine runs out of stack parsing it', () => {
  const deep = '{"settings":' + '['.repeat(100000) + ']'.repeat(100000) + '}';
  // Parsed, then refused by the shape check...
  const refusal = (text) => {
    try {
      return ctx.documentProblem(ctx.parseJSONText(text));
    } catch (error) {
      return error.message;
    }
  };
  assert.equal(refusal(deep), 'the data is nested deeper than 64 levels');
  // ...or refused by the parse, where JSON.parse recurses and runs out of stack.
  const json = vm.runInContext('JSON', ctx);
  const parse = json.parse;
  json.parse = () => { throw new (vm.runInContext('RangeError', ctx))('Maximum call stack size exceeded'); };
  try {
    assert.throws(() => ctx.parseJSONText(deep), { message: 'the data is nested deeper than 64 levels' });
    assert.throws(() => ctx.parseJSONText('{"a": "[[[[' + '['.repeat(100) + '"}'), { name: 'RangeError' },
      'brackets inside a text do not count');
  } finally {
    json.parse = parse;
  }
});
