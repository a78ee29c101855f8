// The merge of two computers' documents against the version both had, rule by rule.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/document-layout.js', 'sync/three-way-merge.js');
const plain = (value) => JSON.parse(JSON.stringify(value));

function doc(parts) {
  return Object.assign(JSON.parse(ctx.EMPTY_DOCUMENT_TEXT), plain(parts));
}

const rifle = { id: 'f1', make: 'Tikka', model: 'T3x', caliber: '6.5 Creedmoor', roundCount: 100 };
const load = { id: 'l1', caliber: '6.5 Creedmoor', bullet: 'ELD-M', bulletWeight: 140, charge: '41.5', powder: 'H4350' };

test('records merge by the rules of one side, both sides and neither', async (t) => {
  const cases = [
    ['changed on one side takes that side',
      { firearms: [rifle] }, { firearms: [rifle] }, { firearms: [{ ...rifle, model: 'T3x CTR' }] },
      { firearms: [{ ...rifle, model: 'T3x CTR' }] }],
    ['added on both sides is added, by id, whichever side added it',
      {}, { loads: [{ ...load, id: 'l2' }] }, { loads: [load] },
      { loads: [load, { ...load, id: 'l2' }] }],
    ['deleted there and unchanged here is deleted',
      { loads: [load] }, { loads: [load] }, { loads: [] }, { loads: [] }],
    ['deleted here and unchanged there is deleted',
      { loads: [load] }, { loads: [] }, { loads: [load] }, { loads: [] }],
    ['fields changed on different sides both arrive',
      { loads: [load] }, { loads: [{ ...load, charge: '42.0' }] }, { loads: [{ ...load, powder: 'Varget' }] },
      { loads: [{ ...load, charge: '42.0', powder: 'Varget' }] }],
    ['a field removed on one side is removed',
      { loads: [{ ...load, notes: 'x' }] }, { loads: [{ ...load, notes: 'x' }] }, { loads: [load] },
      { loads: [load] }],
    ['a round count is the base plus both sides\' rounds',
      { firearms: [rifle] }, { firearms: [{ ...rifle, roundCount: 120 }] }, { firearms: [{ ...rifle, roundCount: 150 }] },
      { firearms: [{ ...rifle, roundCount: 170 }] }],
    ['a stock is the base plus both sides\' changes',
      { inventory: { powder: [{ id: 'p', name: 'H4350', quantity: 8 }] } },
      { inventory: { powder: [{ id: 'p', name: 'H4350', quantity: 7 }] } },
      { inventory: { powder: [{ id: 'p', name: 'H4350', quantity: 6.5 }] } },
      { inventory: { powder: [{ id: 'p', name: 'H4350', quantity: 5.5 }] } }],
    ['a brass lot\'s firings add up',
      { brassLots: [{ id: 'b', timesFired: 2 }] }, { brassLots: [{ id: 'b', timesFired: 3 }] },
      { brassLots: [{ id: 'b', timesFired: 3 }] }, { brassLots: [{ id: 'b', timesFired: 4 }] }],
    ['settings and unknown keys merge by key',
      { settings: { a: 1, b: 1 }, extra: 1 }, { settings: { a: 2, b: 1 }, extra: 1 },
      { settings: { a: 1, b: 2, c: 3 }, extra: 2 },
      { settings: { a: 2, b: 2, c: 3 }, extra: 2 }],
  ];
  for (const [name, base, mine, theirs, expected] of cases) {
    await t.test(name, () => {
      const result = ctx.mergeDocuments(doc(base), doc(mine), doc(theirs));
      assert.deepEqual(plain(result.document), doc(expected));
      assert.deepEqual(plain(result.conflicts), []);
    });
  }
});

test('a round count changed to the same value on both sides still adds both changes', () => {
  // Both computers logged a 20-round session: 140 rounds were fired, not 120.
  const result = ctx.mergeDocuments(doc({ firearms: [rifle] }), doc({ firearms: [{ ...rifle, roundCount: 120 }] }),
    doc({ firearms: [{ ...rifle, roundCount: 120 }] }));
  assert.equal(result.document.firearms[0].roundCount, 140);
});

test('a record deleted on one side and changed on the other is kept as changed and named', () => {
  for (const [mine, theirs, deletedBy] of [[[{ ...load, charge: '43' }], [], 'theirs'], [[], [{ ...load, charge: '43' }], 'mine']]) {
    const result = ctx.mergeDocuments(doc({ loads: [load] }), doc({ loads: mine }), doc({ loads: theirs }));
    assert.deepEqual(plain(result.document.loads), [{ ...load, charge: '43' }]);
    assert.equal(result.kept.length, 1);
    assert.equal(result.kept[0].id, 'l1');
    assert.equal(result.kept[0].deletedBy, deletedBy);
  }
});

test('a field changed differently on both sides keeps mine and lists theirs', () => {
  const result = ctx.mergeDocuments(doc({ loads: [load], settings: { units: 'in' } }),
    doc({ loads: [{ ...load, charge: '42.0' }], settings: { units: 'moa' } }),
    doc({ loads: [{ ...load, charge: '42.3' }], settings: { units: 'mil' } }));
  assert.equal(result.document.loads[0].charge, '42.0');
  assert.equal(result.document.settings.units, 'moa');
  assert.deepEqual(plain(result.conflicts), [
    { list: 'loads', path: ['loads'], id: 'l1', field: 'charge', mine: '42.0', theirs: '42.3' },
    { list: null, path: ['settings'], id: null, field: 'units', mine: 'moa', theirs: 'mil' },
  ]);
});

test('records without ids merge as one list', () => {
  const result = ctx.mergeDocuments(doc({ loads: [{ a: 1 }] }), doc({ loads: [{ a: 2 }] }), doc({ loads: [{ a: 1 }] }));
  assert.deepEqual(plain(result.document.loads), [{ a: 2 }]);
});

test('the summary names what the other computer brought, by kind', () => {
  const base = doc({ loads: [load, { ...load, id: 'l3' }] });
  const theirs = doc({ loads: [{ ...load, charge: '40' }], sessions: [{ id: 's1' }, { id: 's2' }] });
  const result = ctx.mergeDocuments(base, base, theirs);
  assert.equal(ctx.mergeSummaryText(result.counts), '2 sessions added, 1 load changed, 1 load deleted');
  assert.equal(ctx.mergeSummaryText({}), '');
});

test('the base is the version received when the other computer did not have this one\'s saves', () => {
  const received = doc({ sessions: [{ id: 's0' }] });
  const saved = doc({ sessions: [{ id: 's0' }, { id: 's1' }] });                 // saved here since
  const afterOurs = doc({ sessions: [{ id: 's0' }, { id: 's1' }, { id: 's2' }] });  // theirs on ours
  const atOnce = doc({ sessions: [{ id: 's0' }, { id: 's3' }] });               // theirs at once
  assert.equal(ctx.chooseMergeBase(saved, received, afterOurs), saved);
  assert.equal(ctx.chooseMergeBase(saved, received, atOnce), received);
  assert.equal(ctx.chooseMergeBase(received, received, atOnce), received, 'nothing saved since');
  assert.equal(ctx.chooseMergeBase(saved, null, atOnce), saved);
  assert.equal(ctx.chooseMergeBase(null, received, atOnce), received);
  // Merged against the version received, the sessions of both arrive.
  const merged = ctx.mergeDocuments(received, saved, atOnce).document;
  assert.deepEqual(plain(merged.sessions.map((s) => s.id)), ['s0', 's1', 's3']);
});
