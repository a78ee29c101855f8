// What a round costs: powder priced per grain through its unit, primers, bullets and brass per
// piece, brass spread over its firings, and "-" with the reason when a figure cannot be had.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'records/captions.js', 'records/component-costs.js');
const plain = (value) => JSON.parse(JSON.stringify(value));

const GRAINS_PER_KG = 15432.358352941431;

function inventory(powder, more = {}) {
  return {
    powder: [{ id: 'p1', name: 'H4350', quantity: 8, unit: 'lbs', price: 330, priceQuantity: 8, ...powder }],
    primers: [{ id: 'r1', name: 'CCI BR-2', quantity: 1000, unit: 'pcs', price: 90, priceQuantity: 1000, ...more.primer }],
    bullets: [{ id: 'b1', name: 'ELD-M 140', quantity: 100, unit: '', price: 45, priceQuantity: 100, ...more.bullet }],
    brass: [{ id: 'c1', name: 'Lapua', quantity: 100, unit: 'pcs', price: 90, priceQuantity: 100, ...more.brass }],
  };
}

const linked = { caliber: '6.5 Creedmoor', charge: '41.5', powderItemId: 'p1', primerItemId: 'r1', bulletItemId: 'b1', brassItemId: 'c1' };
// Primer 0.09 + bullet 0.45 + brass 0.90 / 5 firings.
const PIECES = 0.09 + 0.45 + 0.18;

test('powder is priced per grain in any unit we know; the other parts per piece', () => {
  const cases = [
    // [what, powder item fields, other items, expected cost per round]
    ['$330 for 8 lbs', {}, {}, 41.5 * 330 / 56000 + PIECES],
    ['"lb" is a pound too', { unit: 'lb' }, {}, 41.5 * 330 / 56000 + PIECES],
    ['case and spaces do not matter', { unit: ' LBS ' }, {}, 41.5 * 330 / 56000 + PIECES],
    ['an empty unit is pounds', { unit: '' }, {}, 41.5 * 330 / 56000 + PIECES],
    ['kilograms', { unit: 'kg', price: 100, priceQuantity: 1 }, {}, 41.5 * 100 / GRAINS_PER_KG + PIECES],
    ['grams', { unit: 'G', price: 50, priceQuantity: 500 }, {}, 41.5 * 50 / (GRAINS_PER_KG / 2) + PIECES],
    ['grains', { unit: 'gr', price: 35, priceQuantity: 7000 }, {}, 41.5 * 35 / 7000 + PIECES],
    ['prices kept as text', { price: '330', priceQuantity: ' 8 ' }, {}, 41.5 * 330 / 56000 + PIECES],
    ['pieces whatever their unit says', {}, { primer: { unit: 'primers' } }, 41.5 * 330 / 56000 + PIECES],
    ['brass over its own firings', {}, { brass: { firings: 3 } }, 41.5 * 330 / 56000 + 0.09 + 0.45 + 0.3],
    ['no sensible firings means 5', {}, { brass: { firings: 0 } }, 41.5 * 330 / 56000 + PIECES],
    ['free range brass', {}, { brass: { price: 0 } }, 41.5 * 330 / 56000 + 0.09 + 0.45],
  ];
  for (const [what, powder, more, expected] of cases) {
    const result = ctx.loadRoundCost(linked, inventory(powder, more));
    assert.ok(Math.abs(result.cost - expected) < 1e-12, `${what}: ${result.cost} is not ${expected}`);
    assert.equal(result.text, ctx.formatMoney(expected) + ' / round', what);
    assert.equal(result.reason, null, what);
  }
});

test('the breakdown shows each part, and a component not linked is left out and named', () => {
  assert.deepEqual(plain(ctx.loadRoundCost(linked, inventory({})).breakdown.split('\n')), [
    'Powder "H4350": 41.5 gr at $330.00 per 8 lbs = $0.245',
    'Primer "CCI BR-2": $90.00 per 1000 pcs = $0.090',
    'Bullet "ELD-M 140": $45.00 per 100 pcs = $0.450',
    'Brass "Lapua": $90.00 per 100 pcs ÷ 5 firings = $0.180',
  ]);
  const partly = ctx.loadRoundCost({ ...linked, primerItemId: '', brassItemId: undefined }, inventory({}));
  assert.equal(partly.text, '$0.69 / round');
  assert.deepEqual(plain(partly.unlinked), ['primer', 'brass']);
  assert.equal(partly.breakdown.split('\n').pop(), 'Not linked: primer, brass');
});

test('without a price, with an unknown unit or a dangling link the cost is "-" with the reason', () => {
  const cases = [
    // [what, load, powder fields, other items, reason]
    ['no price', linked, { price: undefined }, {}, 'Powder "H4350" has no price'],
    ['an empty price', linked, { price: '' }, {}, 'Powder "H4350" has no price'],
    ['no quantity for the price', linked, {}, { bullet: { priceQuantity: 0 } }, 'Bullet "ELD-M 140" has no quantity for its price'],
    ['a powder unit we do not know', linked, { unit: 'oz' }, {}, 'Powder "H4350" has an unknown unit "oz"'],
    ['a charge that is no number', { ...linked, charge: '' }, {}, {}, 'The charge is not a number'],
    ['an item no longer in stock', { ...linked, brassItemId: 'gone' }, {}, {}, 'The linked brass is no longer in the inventory'],
    ['nothing linked', { caliber: '6.5 Creedmoor', charge: '41.5' }, {}, {}, 'No components are linked to inventory items'],
    ['every reason at once', linked, { unit: 'cans' }, { primer: { price: null } },
      'Powder "H4350" has an unknown unit "cans"\nPrimer "CCI BR-2" has no price'],
  ];
  for (const [what, load, powder, more, reason] of cases) {
    const result = plain(ctx.loadRoundCost(load, inventory(powder, more)));
    assert.deepEqual([result.cost, result.text, result.reason, result.breakdown], [null, '-', reason, reason], what);
  }
});

test('stock is shown to a useful precision: powder by its unit, pieces whole, the rest as stored', () => {
  const cases = [
    // [category, stored quantity, unit, shown]
    ['powder', 7.685714286, 'lbs', '7.69'],
    ['powder', 8, '', '8'],
    ['powder', 1.25, 'lb', '1.25'],
    ['powder', 0.4449999, 'kg', '0.44'],
    ['powder', 6999.96, 'gr', '7000'],
    ['powder', 453.5924, ' G ', '453.6'],
    ['powder', 2.3456, 'oz', '2.35'],
    ['powder', '7.685714286', 'lbs', '7.69'],
    ['primers', 899.9999999, 'pcs', '900'],
    ['bullets', 0, '', '0'],
    ['brass', 49.5, 'cases', '50'],
    ['misc', 1.25, 'pcs', '1.25'],
    ['dies', 1, 'sets', '1'],
    ['powder', 'half a jug', 'lbs', 'half a jug'],
    ['primers', '', 'pcs', ''],
  ];
  for (const [category, quantity, unit, shown] of cases) {
    assert.equal(ctx.formatAmount(category, quantity, unit), shown, `${category} ${quantity} ${unit}`);
  }
});
