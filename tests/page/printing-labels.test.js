// Load labels: what a label says, the dialog's counts, and which positions of which sheets
// carry labels.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'printing/label-sheet.js');
const plain = (value) => JSON.parse(JSON.stringify(value));

// The positions, numbered across sheets from 1, that carry a label, sheet by sheet.
function filledPositions(quantity, start) {
  return plain(ctx.layoutLabelSheets(quantity, start)).map((slots, sheet) => {
    assert.equal(slots.length, 30);
    return slots.flatMap((filled, i) => (filled ? [sheet * 30 + i + 1] : []));
  });
}

const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

test('labels go to the positions from the start on, sheet after sheet', () => {
  const cases = [
    // [quantity, start, filled positions per sheet]
    [30, 1, [range(1, 30)]],
    [5, 28, [[28, 29, 30], [31, 32]]],
    [31, 1, [range(1, 30), [31]]],
    [1, 30, [[30]]],
    [3, 30, [[30], [31, 32]]],
    [1, 1, [[1]]],
    [300, 30, [...range(0, 9).map((s) => range(Math.max(30, s * 30 + 1), s * 30 + 30)), range(301, 329)]],
  ];
  for (const [quantity, start, expected] of cases) {
    assert.deepEqual(filledPositions(quantity, start), expected, `${quantity} from ${start}`);
  }
});

test('the dialog counts: empty means 30 and 1, fractions are dropped, out of bounds is refused', () => {
  const quantityError = 'Number of labels must be between 1 and 300';
  const startError = 'Start position must be between 1 and 30';
  const cases = [
    // [quantity text, start text, result]
    ['', '', { quantity: 30, start: 1 }],
    ['  ', ' ', { quantity: 30, start: 1 }],
    ['5', '28', { quantity: 5, start: 28 }],
    ['300', '30', { quantity: 300, start: 30 }],
    ['2.9', '3.5', { quantity: 2, start: 3 }],
    ['0', '1', { error: quantityError }],
    ['-4', '1', { error: quantityError }],
    ['301', '1', { error: quantityError }],
    ['1e9', '1', { error: quantityError }],
    ['many', '1', { error: quantityError }],
    ['0.5', '1', { error: quantityError }],
    ['10', '0', { error: startError }],
    ['10', '31', { error: startError }],
    ['10', '-1', { error: startError }],
    ['0', '31', { error: quantityError }],
  ];
  for (const [quantity, start, expected] of cases) {
    assert.deepEqual(plain(ctx.readLabelRequest(quantity, start)), expected, `"${quantity}", "${start}"`);
  }
});

test('a label names the load and its firearm; missing parts print as "-" or are left out', () => {
  const load = {
    caliber: '6.5 Creedmoor', bullet: 'ELD-M', bulletWeight: 140, powder: 'H4350', charge: 41.5,
    primer: 'CCI BR-2', oal: '2.800', velocity: '2710', firearmId: 'f1',
  };
  const firearm = { id: 'f1', make: 'Tikka', model: 'T3x' };
  const cases = [
    ['a whole load', load, firearm, '6.5 Creedmoor - Tikka T3x', [
      ['Bullet:', '140gr ELD-M'], ['Powder:', 'H4350 41.5gr'], ['Primer:', 'CCI BR-2'], ['OAL:', '2.800'], ['Vel:', '2710 fps'],
    ]],
    ['no velocity: five lines', { ...load, velocity: '' }, firearm, '6.5 Creedmoor - Tikka T3x', [
      ['Bullet:', '140gr ELD-M'], ['Powder:', 'H4350 41.5gr'], ['Primer:', 'CCI BR-2'], ['OAL:', '2.800'],
    ]],
    ['no primer or OAL, firearm gone', { ...load, primer: '', oal: undefined, velocity: undefined }, null, '6.5 Creedmoor', [
      ['Bullet:', '140gr ELD-M'], ['Powder:', 'H4350 41.5gr'], ['Primer:', '-'], ['OAL:', '-'],
    ]],
  ];
  for (const [what, l, f, header, rows] of cases) {
    assert.deepEqual(plain(ctx.labelLines(l, f)), { header, rows }, what);
  }
});

test('the labels of a batch carry the powder and primer lots and the day the rounds were loaded', () => {
  const load = { caliber: '6.5 Creedmoor', bullet: 'ELD-M', bulletWeight: 140, powder: 'H4350', charge: '41.5', primer: '', oal: '2.800' };
  const batch = { date: '2024-06-01', items: { powder: { lotNumber: '2231' }, primer: { lotNumber: ' A44 ' }, bullet: { lotNumber: '9' } } };
  const loaded = new Date(2024, 5, 1).toLocaleDateString();
  assert.deepEqual(plain(ctx.labelLines(load, null, batch).rows), [
    ['Bullet:', '140gr ELD-M'], ['Powder:', 'H4350 41.5gr (Lot 2231)'], ['Primer:', '- (Lot A44)'], ['OAL:', '2.800'],
    ['Loaded:', loaded],
  ]);
  const noLots = { date: '2024-06-01', items: { powder: { lotNumber: '' } } };
  assert.deepEqual(plain(ctx.labelLines(load, null, noLots).rows).slice(1, 3), [['Powder:', 'H4350 41.5gr'], ['Primer:', '-']]);
});
