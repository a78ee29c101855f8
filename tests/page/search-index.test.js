// Search: words in any order, case and accents ignored, dates as typed, lots through the items a
// recipe links and the batches that used them; the words found marked in the text shown.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'core/document-layout.js', 'records/captions.js', 'records/component-costs.js',
  'records/brass-lots.js', 'records/batches.js', 'search/search-index.js');

const doc = JSON.parse(ctx.EMPTY_DOCUMENT_TEXT);
Object.assign(doc, {
  firearms: [{ id: 'F1', make: 'Tikka', model: 'T3x', caliber: '.308 Win', serialNumber: 'TK-441', notes: 'Bought from Étienne' }],
  loads: [{ id: 'L1', firearmId: 'F1', caliber: '.308 Win', bullet: 'ELD-M', bulletWeight: 178, powder: 'Varget', charge: '42.5',
    powderItemId: 'P1', notes: 'Pressure signs above 43' }],
  sessions: [{ id: 'S1', date: '2026-03-14', location: 'Club range', firearmId: 'F1', loadId: 'L1', notes: 'calm' },
    { id: 'S2', date: '2026-04-02', location: 'Quarry', loadId: 'gone', notes: 'Wind from the north' }],
  batches: [{ id: 'B1', loadId: 'L1', date: '2026-02-27', count: 50,
    items: { primer: { itemId: 'R9', name: 'CCI BR-2', lotNumber: 'X77', amount: 50, unit: 'pcs' } } }],
});
doc.inventory.powder.push({ id: 'P1', name: 'Varget', brand: 'Hodgdon', lotNumber: '2291', notes: '' });
doc.analysis.sdTests.push({ id: 'T1', loadId: 'L1', date: '2026-03-14', notes: 'new chronograph' });
const index = ctx.buildSearchIndex(doc);

function found(query) {
  const result = ctx.findInIndex(index, query);
  return [...result.groups.map((group) => group.name + ':' + group.entries.map((e) => e.id).join(','))];
}

test('queries find the records holding every word, wherever they stand', () => {
  const cases = [
    ['signs pressure', ['loads:L1']],              // any order
    ['PRESSURE Signs', ['loads:L1']],              // any case
    ['etienne', ['firearms:F1']],                  // accents ignored, either way
    ['Étienne', ['firearms:F1']],
    ['tk-441', ['firearms:F1']],
    ['2291', ['loads:L1', 'inventory:P1']],        // a recipe by its linked item's lot
    ['x77', ['loads:L1', 'batches:B1']],           // and by the lots of its batches
    ['2026-03', ['sessions:S1', 'analysis:T1']],   // dates as typed
    ['Mar 2026', ['sessions:S1', 'analysis:T1']],
    ['march 14', ['sessions:S1', 'analysis:T1']],
    ['3/14/2026', ['sessions:S1', 'analysis:T1']],
    ['feb 2026', ['batches:B1']],
    ['club tikka', ['sessions:S1']],               // a session by its firearm's name
    ['chronograph eld-m', ['analysis:T1']],        // a test by its notes and its load's caption
    ['wind quarry', ['sessions:S2']],              // a session whose load is gone
    ['varget zebra', []],
    ['   ', []],
  ];
  for (const [query, expected] of cases) assert.deepEqual(found(query), expected, query);
});

test('groups count every result and show at most as many as asked', () => {
  const many = JSON.parse(ctx.EMPTY_DOCUMENT_TEXT);
  many.sessions = Array.from({ length: 30 }, (_, i) => ({ id: 'S' + i, date: '2026-01-01', notes: 'steel' }));
  const result = ctx.findInIndex(ctx.buildSearchIndex(many), 'steel', 5);
  assert.equal(result.total, 30);
  assert.equal(result.groups[0].count, 30);
  assert.equal(result.groups[0].entries.length, 5);
});

test('the words found are marked in the text as typed, accents and case kept', () => {
  const parts = (text, query) => ctx.markedParts(text, ctx.searchWords(query)).map((p) => (p.marked ? '[' + p.text + ']' : p.text)).join('');
  assert.equal(parts('Bought from Étienne', 'etienne from'), 'Bought [from] [Étienne]');
  assert.equal(parts('Pressure signs above 43', 'SIGN 4'), 'Pressure [sign]s above [4]3');
  assert.equal(parts('Cafe\u0301 au lait', 'cafe'), '[Cafe\u0301] au lait');
  assert.equal(parts('no match', 'zz'), 'no match');
  // The field that holds a word the caption lacks, around that word.
  const load = index.find((e) => e.id === 'L1');
  assert.deepEqual([...ctx.matchedField(load, ['pressure'])], ['Notes', 'Pressure signs above 43']);
  assert.equal(ctx.matchedField(load, ['eld-m']), null);
});
