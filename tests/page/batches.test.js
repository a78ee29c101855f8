// Batches of loaded rounds: the amounts taken from stock and given back, refusals that take
// nothing, the brass firings that range sessions add and move, and the brass card's texts.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'records/captions.js', 'records/component-costs.js', 'records/batches.js');
const plain = (value) => JSON.parse(JSON.stringify(value));

const load = { id: 'L1', caliber: '6.5 Creedmoor', charge: '41.5', powderItemId: 'p1', primerItemId: 'r1', bulletItemId: 'b1', brassItemId: 'c1' };

function documentWith({ powder = {}, primer = {}, bullet = {}, brass = {} } = {}) {
  return {
    firearms: [],
    loads: [load],
    sessions: [],
    inventory: {
      powder: [{ id: 'p1', name: 'H4350', quantity: 8, unit: 'lbs', lotNumber: '2231', price: 330, priceQuantity: 8, ...powder }],
      primers: [{ id: 'r1', name: 'CCI BR-2', quantity: '1000', unit: 'pcs', lotNumber: 'A44', price: 90, priceQuantity: 1000, ...primer }],
      bullets: [{ id: 'b1', name: 'ELD-M 140', quantity: 250, unit: '', lotNumber: '', price: 45, priceQuantity: 100, ...bullet }],
      brass: [{ id: 'c1', name: 'Lapua', quantity: 100, unit: 'pcs', lotNumber: '', price: 90, priceQuantity: 100, ...brass }],
      shellholders: [], dies: [], misc: [],
    },
  };
}

function request(doc, fields) {
  return { id: 'B1', date: '2024-06-01', count: 100, ...ctx.batchChoicesForLoad(load, doc.inventory), ...fields };
}

function quantities(doc) {
  return ['powder', 'primers', 'bullets', 'brass'].map((c) => doc.inventory[c][0].quantity);
}

test('loading a batch takes powder in its unit, primers and bullets by count, brass only when new', () => {
  const cases = [
    // [what, items, request fields, quantities after: powder, primers, bullets, brass]
    ['100 rounds on fired brass', {}, {}, [8 - 4150 / 7000, '900', 150, 100]],
    ['100 rounds on new brass', {}, { newBrass: true }, [8 - 4150 / 7000, '900', 150, 0]],
    ['powder kept in kilograms', { powder: { unit: 'kg', quantity: 1 } }, {}, [1 - 4150 / 15432.358352941431, '900', 150, 100]],
    ['powder kept in grains, as text', { powder: { unit: ' GR', quantity: '7000' } }, {}, ['2850', '900', 150, 100]],
    ['a component left out is not touched', {}, { items: { powder: { itemId: 'p1' }, primer: { itemId: '' } } }, [8 - 4150 / 7000, '1000', 250, 100]],
  ];
  for (const [what, items, fields, after] of cases) {
    const doc = documentWith(items);
    const result = ctx.loadBatch(doc, load, request(doc, fields));
    assert.equal(result.error, undefined, what);
    const [powder, ...pieces] = quantities(doc);
    if (typeof after[0] === 'number') assert.ok(Math.abs(powder - after[0]) < 1e-8, `${what}: powder ${powder}`);
    else assert.equal(powder, after[0], what);
    assert.deepEqual(pieces, after.slice(1), what);
    assert.equal(doc.batches.length, 1, what);
  }
});

test('a batch keeps its items, lots, amounts and cost in a fixed shape', () => {
  const doc = documentWith();
  const req = request(doc, { newBrass: true });
  req.items.bullet.lotNumber = 'typed 9';
  ctx.loadBatch(doc, load, req);
  assert.equal(JSON.stringify(doc.batches[0]), JSON.stringify({
    id: 'B1', loadId: 'L1', date: '2024-06-01', count: 100,
    items: {
      powder: { itemId: 'p1', name: 'H4350', lotNumber: '2231', amount: 0.592857143, unit: 'lbs' },
      primer: { itemId: 'r1', name: 'CCI BR-2', lotNumber: 'A44', amount: 100, unit: 'pcs' },
      bullet: { itemId: 'b1', name: 'ELD-M 140', lotNumber: 'typed 9', amount: 100, unit: 'pcs' },
      brass: { itemId: 'c1', name: 'Lapua', lotNumber: '', amount: 100, unit: 'pcs' },
    },
    cost: 96.46,
  }));
  assert.equal(ctx.batchLotsText(doc.batches[0]), 'Powder lot 2231, Primer lot A44, Bullet lot typed 9');
  assert.deepEqual(plain(ctx.batchesOfLoad(doc, 'L1')), plain(doc.batches));
});

test('deleting a batch gives back exactly what it took', () => {
  const cases = [
    // [what, items, a change between loading and deleting]
    ['pounds, text and new brass', {}, () => {}],
    ['quantities that are no round figure', { powder: { quantity: 1.1, unit: 'kg' }, bullet: { quantity: 333.5 } }, () => {}],
    ['powder whose unit changed since', { powder: { quantity: 8 } }, (doc) => {
      const p = doc.inventory.powder[0];
      p.unit = 'gr';
      p.quantity = Number((p.quantity * 7000).toFixed(9));
    }],
  ];
  for (const [what, items, change] of cases) {
    const doc = documentWith(items);
    ctx.loadBatch(doc, load, request(doc, { newBrass: true }));
    change(doc);
    const untouched = documentWith(items);
    change(untouched);
    const { batch, notReturned } = ctx.removeBatch(doc, 'B1');
    assert.equal(batch.id, 'B1', what);
    assert.deepEqual(plain(notReturned), [], what);
    assert.deepEqual(plain(doc.inventory), untouched.inventory, what);
    assert.equal(doc.batches.length, 0, what);
  }
});

test('what cannot go back is named, and the batch is deleted all the same', () => {
  const doc = documentWith();
  ctx.loadBatch(doc, load, request(doc, {}));
  doc.inventory.primers = [];
  doc.inventory.powder[0].unit = 'jug';
  const { notReturned } = ctx.removeBatch(doc, 'B1');
  assert.deepEqual(plain(notReturned), [
    '0.5929 lbs of Powder "H4350": its unit is unknown',
    '100 pcs of Primer "CCI BR-2": the item is no longer in the inventory',
  ]);
  assert.equal(doc.inventory.bullets[0].quantity, 250);
  assert.equal(doc.batches.length, 0);
  assert.equal(ctx.removeBatch(doc, 'B1'), null);
});

test('a batch that stock cannot cover is refused, naming the item, and nothing is taken', () => {
  const cases = [
    // [what, items, request fields, error]
    ['too few primers', { primer: { quantity: '99' } }, {},
      'Not enough Primer "CCI BR-2": 100 pcs needed, 99 pcs in stock'],
    ['too little powder', { powder: { quantity: 0.5 } }, {},
      'Not enough Powder "H4350": 0.5929 lbs needed, 0.5 lbs in stock'],
    ['too few new cases', { brass: { quantity: 50 } }, { newBrass: true },
      'Not enough Brass "Lapua": 100 pcs needed, 50 pcs in stock'],
    ['every shortage at once', { primer: { quantity: 10 }, bullet: { quantity: 0 } }, {},
      'Not enough Primer "CCI BR-2": 100 pcs needed, 10 pcs in stock\nNot enough Bullet "ELD-M 140": 100 pcs needed, 0 pcs in stock'],
    ['a quantity that is no number', { bullet: { quantity: 'lots' } }, {}, 'Bullet "ELD-M 140" has a quantity that is not a number'],
    ['an unknown powder unit', { powder: { unit: 'oz' } }, {}, 'Powder "H4350" has an unknown unit "oz"'],
    ['an item deleted meanwhile', {}, { items: { bullet: { itemId: 'gone' } } }, 'The chosen bullet is no longer in the inventory'],
    ['no rounds', {}, { count: 0 }, 'The number of rounds must be a whole number of at least 1'],
    ['part of a round', {}, { count: '2.5' }, 'The number of rounds must be a whole number of at least 1'],
  ];
  for (const [what, items, fields, error] of cases) {
    const doc = documentWith(items);
    const before = plain(doc);
    assert.deepEqual(plain(ctx.loadBatch(doc, load, request(doc, fields))), { error }, what);
    assert.deepEqual(plain(doc), before, what);
  }
  // Fired brass takes no cases, so an empty box of new brass does not stop it.
  const doc = documentWith({ brass: { quantity: 0 } });
  assert.ok(ctx.loadBatch(doc, load, request(doc, {})).batch);
});

test('a batch counts as one firing of its brass, however many sessions shoot it', () => {
  const doc = documentWith({ brass: { timesFired: 2 } });
  doc.inventory.brass.push({ id: 'c2', name: 'Peterson', quantity: 50, timesFired: '3' });
  doc.batches = [
    { id: 'B1', loadId: 'L1', items: { brass: { itemId: 'c1' } } },
    { id: 'B2', loadId: 'L1', items: { brass: { itemId: 'c2' } } },
    { id: 'B3', loadId: 'L1', items: { powder: { itemId: 'p1' } } },
    { id: 'B4', loadId: 'L1', items: { brass: { itemId: 'gone' } } },
  ];
  const fired = () => doc.inventory.brass.map((b) => b.timesFired);
  const session = (id, batchId, rounds) => ({ id, batchId, rounds });
  // Sessions change the list the way the session views do: the list first, then the firings.
  const add = (s) => { doc.sessions.push(s); ctx.addSessionFirings(doc, s); };
  const remove = (s) => { doc.sessions = doc.sessions.filter((x) => x.id !== s.id); ctx.removeSessionFirings(doc, s); };
  const edit = (old, s) => { ctx.moveSessionFirings(doc, old, s); doc.sessions = doc.sessions.map((x) => (x.id === s.id ? s : x)); };
  const steps = [
    // [what, step, times fired of c1, c2 after it]
    ['first session from B1', () => add(session('S1', 'B1', 40)), [3, '3']],
    ['second session from B1 fires the same cases', () => add(session('S2', 'B1', 60)), [3, '3']],
    ['its rounds edited', () => edit(session('S2', 'B1', 60), session('S2', 'B1', 20)), [3, '3']],
    ['one of the two deleted', () => remove(session('S1', 'B1', 40)), [3, '3']],
    ['the last one moved to B2', () => edit(session('S2', 'B1', 20), session('S2', 'B2', 20)), [2, 4]],
    ['a session without a batch', () => add(session('S3', '', 10)), [2, 4]],
    ['a batch without brass, and one whose brass is gone', () => { add(session('S4', 'B3', 5)); add(session('S5', 'B4', 5)); }, [2, 4]],
    ['a batch deleted since', () => add(session('S6', 'B9', 5)), [2, 4]],
    ['moved back to B1', () => edit(session('S2', 'B2', 20), session('S2', 'B1', 20)), [3, 3]],
    ['deleted', () => remove(session('S2', 'B1', 20)), [2, 3]],
  ];
  for (const [what, step, after] of steps) {
    step();
    assert.deepEqual(fired(), after, what);
  }
  // A count lowered by hand below the batch's firing stops at 0.
  doc.inventory.brass[0].timesFired = 0;
  add(session('S7', 'B1', 5));
  remove(session('S7', 'B1', 5));
  assert.equal(doc.inventory.brass[0].timesFired, 0);
});

test('the brass card: times fired of expected, the warning, trims and anneals', () => {
  const cases = [
    // [what, item, text, warning]
    ['new brass', {}, 'Fired 0 of 5', null],
    ['fired 4 of 5', { timesFired: 4 }, 'Fired 4 of 5', null],
    ['expected firings reached', { timesFired: 5 }, 'Fired 5 of 5', 'Expected firings reached'],
    ['beyond them', { timesFired: '7', firings: '6' }, 'Fired 7 of 6', 'Expected firings reached'],
    ['firings that are no number', { timesFired: 1, firings: 'many' }, 'Fired 1 of 5', null],
  ];
  for (const [what, item, text, warning] of cases) {
    const life = ctx.brassLife(item);
    assert.deepEqual([life.text, life.warning], [text, warning], what);
  }
  const item = { trims: '2023-01-05' };
  ctx.recordBrassTrim(item, '2024-05-01');
  ctx.recordBrassTrim(item, '2024-02-01');
  ctx.recordBrassAnneal(item, '2024-04-30');
  const life = ctx.brassLife(item);
  assert.deepEqual(plain(item.trims), ['2023-01-05', '2024-05-01', '2024-02-01']);
  assert.deepEqual([life.timesTrimmed, life.lastTrimmed, life.timesAnnealed, life.lastAnnealed], [3, '2024-05-01', 1, '2024-04-30']);
});
