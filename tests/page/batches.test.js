// Batches of loaded rounds: the amounts taken from stock and given back, refusals that take
// nothing, the brass lots that new cases make and sessions fire, the rounds a batch has left, and
// the texts of a lot's life.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'records/captions.js', 'records/component-costs.js', 'records/brass-lots.js',
  'records/batches.js');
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
  return { id: 'B1', lotId: 'K1', date: '2024-06-01', count: 100, ...ctx.batchChoicesForLoad(load, doc), ...fields };
}

// A kept lot of `count` cases of the brass item c1.
function keptLot(id, fields = {}) {
  return { id, itemId: 'c1', name: 'Lapua', lotNumber: '', date: '2024-01-10', count: 100, timesFired: 2, trims: [], anneals: [],
    ...fields };
}

// The request's brass loaded on the kept lot `lotId`.
function onLot(doc, lotId) {
  const req = request(doc, {});
  req.items.brass = { lotId };
  return req;
}

function quantities(doc) {
  return ['powder', 'primers', 'bullets', 'brass'].map((c) => doc.inventory[c][0].quantity);
}

test('loading a batch takes powder in its unit, primers and bullets by count, new cases from stock, none from a lot', () => {
  const cases = [
    // [what, items, how the request is made, quantities after: powder, primers, bullets, brass]
    ['100 rounds on new cases', {}, (doc) => request(doc, {}), [8 - 4150 / 7000, '900', 150, 0]],
    ['100 rounds on a kept lot', {}, (doc) => onLot(doc, 'K0'), [8 - 4150 / 7000, '900', 150, 100]],
    ['powder kept in kilograms', { powder: { unit: 'kg', quantity: 1 } }, (doc) => request(doc, {}),
      [1 - 4150 / 15432.358352941431, '900', 150, 0]],
    ['powder kept in grains, as text', { powder: { unit: ' GR', quantity: '7000' } }, (doc) => request(doc, {}),
      ['2850', '900', 150, 0]],
    ['a component left out is not touched', {}, (doc) => request(doc, { items: { powder: { itemId: 'p1' }, primer: { itemId: '' } } }),
      [8 - 4150 / 7000, '1000', 250, 100]],
  ];
  for (const [what, items, made, after] of cases) {
    const doc = documentWith(items);
    doc.brassLots = [keptLot('K0')];
    const result = ctx.loadBatch(doc, load, made(doc));
    assert.equal(result.error, undefined, what);
    const [powder, ...pieces] = quantities(doc);
    if (typeof after[0] === 'number') assert.ok(Math.abs(powder - after[0]) < 1e-8, `${what}: powder ${powder}`);
    else assert.equal(powder, after[0], what);
    assert.deepEqual(pieces, after.slice(1), what);
    assert.equal(doc.batches.length, 1, what);
  }
});

test('a batch keeps its items, lots, amounts and cost in a fixed shape; its new cases make a lot', () => {
  const doc = documentWith({ brass: { timesFired: 3 } });
  const req = request(doc, {});
  req.items.bullet.lotNumber = 'typed 9';
  req.items.brass.lotNumber = 'C7';
  ctx.loadBatch(doc, load, req);
  assert.equal(JSON.stringify(doc.batches[0]), JSON.stringify({
    id: 'B1', loadId: 'L1', date: '2024-06-01', count: 100,
    items: {
      powder: { itemId: 'p1', name: 'H4350', lotNumber: '2231', amount: 0.592857143, unit: 'lbs' },
      primer: { itemId: 'r1', name: 'CCI BR-2', lotNumber: 'A44', amount: 100, unit: 'pcs' },
      bullet: { itemId: 'b1', name: 'ELD-M 140', lotNumber: 'typed 9', amount: 100, unit: 'pcs' },
      brass: { itemId: 'c1', name: 'Lapua', lotNumber: 'C7', amount: 100, unit: 'pcs', lotId: 'K1' },
    },
    cost: 96.46,
  }));
  // Cases of an item from before lots start with the firings it recorded; the item keeps them.
  assert.equal(JSON.stringify(doc.brassLots), JSON.stringify([{ id: 'K1', itemId: 'c1', name: 'Lapua', lotNumber: 'C7',
    date: '2024-06-01', count: 100, timesFired: 3, trims: [], anneals: [] }]));
  assert.equal(doc.inventory.brass[0].timesFired, 3);
  assert.equal(ctx.batchLotsText(doc.batches[0]), 'Powder lot 2231, Primer lot A44, Bullet lot typed 9, Brass lot C7');
  assert.deepEqual(plain(ctx.batchesOfLoad(doc, 'L1')), plain(doc.batches));

  // While its cases are loaded the recipe's next batch starts on new ones; once they were shot,
  // on that lot. Loaded on it, it takes no cases and names the lot.
  assert.deepEqual(plain(request(doc, {}).items.brass), { itemId: 'c1', lotNumber: '' });
  assert.deepEqual(plain([...ctx.roundsLoadedOfLots(doc)]), [['K1', 100]]);
  doc.sessions.push({ id: 'S1', batchId: 'B1', rounds: 60 }, { id: 'S2', batchId: 'B1', rounds: 40 });
  assert.equal(ctx.roundsLoadedOfLots(doc).get('K1'), 0);
  const next = request(doc, { id: 'B2', count: 60 });
  assert.deepEqual(plain(next.items.brass), { lotId: 'K1', lotNumber: 'C7' });
  ctx.loadBatch(doc, load, next);
  assert.equal(JSON.stringify(doc.batches[1].items.brass),
    JSON.stringify({ itemId: 'c1', name: 'Lapua', lotNumber: 'C7', amount: 0, unit: 'pcs', lotId: 'K1' }));
  assert.deepEqual([doc.brassLots.length, doc.inventory.brass[0].quantity], [1, 0]);
  assert.deepEqual(plain(ctx.batchesOfLot(doc, 'K1')).map((b) => b.id), ['B1', 'B2']);
});

test('deleting a batch gives back exactly what it took, and the lot its new cases made', () => {
  const cases = [
    // [what, items, a change between loading and deleting]
    ['pounds, text and new cases', {}, () => {}],
    ['quantities that are no round figure', { powder: { quantity: 1.1, unit: 'kg' }, bullet: { quantity: 333.5 } }, () => {}],
    ['powder whose unit changed since', { powder: { quantity: 8 } }, (doc) => {
      const p = doc.inventory.powder[0];
      p.unit = 'gr';
      p.quantity = Number((p.quantity * 7000).toFixed(9));
    }],
  ];
  for (const [what, items, change] of cases) {
    const doc = documentWith(items);
    ctx.loadBatch(doc, load, request(doc, {}));
    change(doc);
    const untouched = documentWith(items);
    change(untouched);
    const { batch, notReturned } = ctx.removeBatch(doc, 'B1');
    assert.equal(batch.id, 'B1', what);
    assert.deepEqual(plain(notReturned), [], what);
    assert.deepEqual(plain(doc.inventory), untouched.inventory, what);
    assert.deepEqual([doc.batches.length, doc.brassLots.length], [0, 0], what);
  }
});

test('what cannot go back is named, and the batch is deleted all the same', () => {
  const doc = documentWith();
  doc.brassLots = [keptLot('K0')];
  ctx.loadBatch(doc, load, onLot(doc, 'K0'));
  doc.inventory.primers = [];
  doc.inventory.powder[0].unit = 'jug';
  const { notReturned } = ctx.removeBatch(doc, 'B1');
  assert.deepEqual(plain(notReturned), [
    '0.59 lbs of Powder "H4350": its unit is unknown',
    '100 pcs of Primer "CCI BR-2": the item is no longer in the inventory',
  ]);
  assert.equal(doc.inventory.bullets[0].quantity, 250);
  assert.equal(doc.batches.length, 0);
  assert.equal(ctx.removeBatch(doc, 'B1'), null);
});

test('cases that were fired, worked on or loaded again stay in their lot when the batch that took them is deleted', () => {
  const stays = '100 pcs of Brass "Lapua": the cases stay in brass lot "Lapua · 6/1/2024"';
  const cases = [
    // [what, a change after loading, the deletion's question, what did not go back]
    ['a session shot it', (doc) => { doc.sessions.push({ id: 'S1', batchId: 'B1', rounds: 20 }); },
      'Delete this batch? What it took goes back into stock, but its cases stay in brass lot "Lapua · 6/1/2024", ' +
      'which has been fired, loaded again or worked on since.', [stays]],
    ['trimmed', (doc) => { ctx.recordBrassTrim(doc.brassLots[0], '2024-06-02'); }, null, [stays]],
    ['loaded again by another batch', (doc) => { ctx.loadBatch(doc, load, { ...onLot(doc, 'K1'), id: 'B2', count: 10 }); }, null, [stays]],
    ['the lot deleted', (doc) => { ctx.removeBrassLot(doc, 'K1'); },
      'Delete this batch? What it took goes back into stock.', ['100 pcs of Brass "Lapua": their brass lot was deleted']],
    ['the item deleted', (doc) => { doc.inventory.brass = []; }, 'Delete this batch? What it took goes back into stock, its new cases too.',
      ['100 pcs of Brass "Lapua": the item is no longer in the inventory; the cases stay in brass lot "Lapua · 6/1/2024"']],
  ];
  for (const [what, change, question, notReturned] of cases) {
    const doc = documentWith();
    ctx.loadBatch(doc, load, request(doc, {}));
    change(doc);
    const lotsBefore = plain(doc.brassLots);
    if (question) assert.equal(ctx.batchDeletionQuestion(doc, doc.batches[0]), question, what);
    const removed = ctx.removeBatch(doc, 'B1');
    assert.deepEqual(plain(removed.notReturned), notReturned, what);
    assert.deepEqual(plain(doc.brassLots), lotsBefore, `${what}: the lot stays as it was`);
    assert.equal(doc.inventory.brass.length ? doc.inventory.brass[0].quantity : 0, 0, `${what}: no case went back`);
    const stillLoaded = doc.batches.reduce((sum, b) => sum + b.items.primer.amount, 0);
    assert.equal(doc.inventory.primers[0].quantity, String(1000 - stillLoaded), `${what}: the rest went back`);
  }
  const doc = documentWith();
  doc.brassLots = [keptLot('K0')];
  ctx.loadBatch(doc, load, onLot(doc, 'K0'));
  assert.equal(ctx.batchDeletionQuestion(doc, doc.batches[0]),
    'Delete this batch? What it took goes back into stock; brass lot "Lapua · 1/10/2024" keeps its cases and firings.');
});

test('a batch that stock or its lot cannot cover is refused, naming the item, and nothing is taken', () => {
  const cases = [
    // [what, items, request fields, error]
    ['too few primers', { primer: { quantity: '99' } }, {},
      'Not enough Primer "CCI BR-2": 100 pcs needed, 99 pcs in stock'],
    ['too little powder', { powder: { quantity: 0.5 } }, {},
      'Not enough Powder "H4350": 0.59 lbs needed, 0.5 lbs in stock'],
    ['a shortage that rounds away shows more decimals', { powder: { quantity: 0.59 } }, {},
      'Not enough Powder "H4350": 0.5929 lbs needed, 0.59 lbs in stock'],
    ['too few new cases', { brass: { quantity: 50 } }, {},
      'Not enough Brass "Lapua": 100 pcs needed, 50 pcs in stock'],
    ['every shortage at once', { primer: { quantity: 10 }, bullet: { quantity: 0 } }, {},
      'Not enough Primer "CCI BR-2": 100 pcs needed, 10 pcs in stock\nNot enough Bullet "ELD-M 140": 100 pcs needed, 0 pcs in stock'],
    ['a quantity that is no number', { bullet: { quantity: 'lots' } }, {}, 'Bullet "ELD-M 140" has a quantity that is not a number'],
    ['an unknown powder unit', { powder: { unit: 'oz' } }, {}, 'Powder "H4350" has an unknown unit "oz"'],
    ['an item deleted meanwhile', {}, { items: { bullet: { itemId: 'gone' } } }, 'The chosen bullet is no longer in the inventory'],
    ['a lot with fewer cases', {}, { items: { brass: { lotId: 'K0' } }, count: 101 },
      'Not enough cases in brass lot "Lapua · 1/10/2024": 101 needed, 100 in the lot'],
    ['a lot deleted meanwhile', {}, { items: { brass: { lotId: 'K9' } } }, 'The chosen brass lot is no longer kept'],
    ['no rounds', {}, { count: 0 }, 'The number of rounds must be a whole number of at least 1'],
    ['part of a round', {}, { count: '2.5' }, 'The number of rounds must be a whole number of at least 1'],
  ];
  for (const [what, items, fields, error] of cases) {
    const doc = documentWith(items);
    doc.brassLots = [keptLot('K0')];
    const before = plain(doc);
    assert.deepEqual(plain(ctx.loadBatch(doc, load, request(doc, fields))), { error }, what);
    assert.deepEqual(plain(doc), before, what);
  }
  // A kept lot takes no cases, so an empty box of new cases does not stop it.
  const doc = documentWith({ brass: { quantity: 0 } });
  doc.brassLots = [keptLot('K0')];
  assert.ok(ctx.loadBatch(doc, load, onLot(doc, 'K0')).batch);
});

test('a batch counts as one firing of its lot, however many sessions shoot it; older batches fire their item', () => {
  const doc = documentWith({ brass: { timesFired: 2 } });
  doc.brassLots = [keptLot('K1', { timesFired: 0 }), keptLot('K2', { timesFired: '3' })];
  doc.batches = [
    { id: 'B1', loadId: 'L1', items: { brass: { itemId: 'c1', lotId: 'K1' } } },
    { id: 'B2', loadId: 'L1', items: { brass: { itemId: 'c1', lotId: 'K2' } } },
    { id: 'B3', loadId: 'L1', items: { powder: { itemId: 'p1' } } },
    { id: 'B4', loadId: 'L1', items: { brass: { itemId: 'c1', lotId: 'gone' } } },
    { id: 'B5', loadId: 'L1', items: { brass: { itemId: 'c1', amount: 0 } } },  // loaded before lots
    { id: 'B6', loadId: 'L1', items: { brass: { itemId: 'c1', lotId: 'K1' } } },  // K1 loaded again
  ];
  const fired = () => [...doc.brassLots.map((l) => l.timesFired), doc.inventory.brass[0].timesFired];
  const session = (id, batchId, rounds) => ({ id, batchId, rounds });
  // Sessions change the list the way the session views do: the list first, then the firings.
  const add = (s) => { doc.sessions.push(s); ctx.addSessionFirings(doc, s); };
  const remove = (s) => { doc.sessions = doc.sessions.filter((x) => x.id !== s.id); ctx.removeSessionFirings(doc, s); };
  const edit = (old, s) => { ctx.moveSessionFirings(doc, old, s); doc.sessions = doc.sessions.map((x) => (x.id === s.id ? s : x)); };
  const steps = [
    // [what, step, times fired of K1, K2, the item c1 after it]
    ['first session from B1', () => add(session('S1', 'B1', 40)), [1, '3', 2]],
    ['second session from B1 fires the same cases', () => add(session('S2', 'B1', 60)), [1, '3', 2]],
    ['its rounds edited', () => edit(session('S2', 'B1', 60), session('S2', 'B1', 20)), [1, '3', 2]],
    ['one of the two deleted', () => remove(session('S1', 'B1', 40)), [1, '3', 2]],
    ['the last one moved to B2', () => edit(session('S2', 'B1', 20), session('S2', 'B2', 20)), [0, 4, 2]],
    ['a session without a batch', () => add(session('S3', '', 10)), [0, 4, 2]],
    ['a batch without brass, and one whose lot is gone', () => { add(session('S4', 'B3', 5)); add(session('S5', 'B4', 5)); }, [0, 4, 2]],
    ['a batch deleted since', () => add(session('S6', 'B9', 5)), [0, 4, 2]],
    ['a batch from before lots fires its item, as then', () => add(session('S7', 'B5', 5)), [0, 4, 3]],
    ['moved back to B1', () => edit(session('S2', 'B2', 20), session('S2', 'B1', 20)), [1, 3, 3]],
    ['the lot loaded again and shot again', () => add(session('S8', 'B6', 20)), [2, 3, 3]],
    ['deleted', () => remove(session('S2', 'B1', 20)), [1, 3, 3]],
    ['the older session deleted', () => remove(session('S7', 'B5', 5)), [1, 3, 2]],
  ];
  for (const [what, step, after] of steps) {
    step();
    assert.deepEqual(fired(), after, what);
  }
  // A count lowered by hand below the batch's firing stops at 0.
  doc.brassLots[0].timesFired = 0;
  remove(session('S8', 'B6', 20));
  assert.equal(doc.brassLots[0].timesFired, 0);
});

test('a batch knows its rounds left, and a session that would shoot more is refused', () => {
  const doc = documentWith();
  ctx.loadBatch(doc, load, request(doc, { count: 50 }));
  const batch = doc.batches[0];
  const shoot = (id, rounds) => doc.sessions.push({ id, batchId: 'B1', rounds });
  shoot('S1', 20);
  shoot('S2', '0');
  doc.sessions.push({ id: 'S9', batchId: 'B7', rounds: 5 }, { id: 'S8', rounds: 5 });
  const left = (except) => plain(ctx.roundsLeftOfBatches(doc, [batch], except).get('B1'));
  assert.deepEqual(left(), { count: 50, left: 30 });
  assert.deepEqual(left('S1'), { count: 50, left: 50 }, 'a session being edited gives its rounds back');
  assert.equal(ctx.batchCaption(batch, left()), '6/1/2024 · 30 of 50 left · Powder lot 2231, Primer lot A44');

  const refusal = (rounds) => 'The batch loaded 6/1/2024 (Powder lot 2231, Primer lot A44) has 30 of its 50 rounds left; ' +
    'this session fires ' + rounds;
  const cases = [
    // [what, the stored session it replaces, the session, why it is refused or null]
    ['a new session within what is left', null, { id: '', batchId: 'B1', rounds: 30 }, null],
    ['a new session beyond it', null, { id: '', batchId: 'B1', rounds: 31 }, refusal(31)],
    ['an unchanged session saved again', doc.sessions[0], { id: 'S1', batchId: 'B1', rounds: 20 }, null],
    ['an edit within its own rounds and what is left', doc.sessions[0], { id: 'S1', batchId: 'B1', rounds: 50 }, null],
    ['an edit beyond them', doc.sessions[0], { id: 'S1', batchId: 'B1', rounds: 51 },
      refusal(51).replace('30 of', '50 of')],
    ['a session moved onto the batch', doc.sessions[2], { id: 'S9', batchId: 'B1', rounds: 40 }, refusal(40)],
    ['a session without a batch', null, { id: '', batchId: '', rounds: 500 }, null],
    ['a batch deleted since', null, { id: '', batchId: 'B7', rounds: 500 }, null],
  ];
  for (const [what, old, session, problem] of cases) assert.equal(ctx.sessionBatchProblem(doc, old, session), problem, what);

  // Shot beyond its count before the check: none left, and an edit that takes no more is saved.
  shoot('S3', 40);
  assert.deepEqual(left(), { count: 50, left: 0 });
  assert.equal(ctx.sessionBatchProblem(doc, doc.sessions[4], { id: 'S3', batchId: 'B1', rounds: 40 }), null);
  assert.match(ctx.sessionBatchProblem(doc, doc.sessions[4], { id: 'S3', batchId: 'B1', rounds: 41 }), /has 30 of its 50 rounds left/);
});

test('a lot\'s life: times fired of the firings its item expects, the warning, trims and anneals', () => {
  const cases = [
    // [what, record, the item it came from (undefined: the record is an item), text, warning]
    ['new brass', {}, undefined, 'Fired 0 of 5', null],
    ['fired 4 of 5', { timesFired: 4 }, undefined, 'Fired 4 of 5', null],
    ['expected firings reached', { timesFired: 5 }, undefined, 'Fired 5 of 5', 'Expected firings reached'],
    ['beyond them', { timesFired: '7', firings: '6' }, undefined, 'Fired 7 of 6', 'Expected firings reached'],
    ['firings that are no number', { timesFired: 1, firings: 'many' }, undefined, 'Fired 1 of 5', null],
    ['a lot, by its item', { timesFired: 3 }, { firings: 4 }, 'Fired 3 of 4', null],
    ['a lot whose item is gone', { timesFired: 3 }, null, 'Fired 3 of 5', null],
  ];
  for (const [what, record, source, text, warning] of cases) {
    const life = ctx.brassLife(record, source);
    assert.deepEqual([life.text, life.warning], [text, warning], what);
  }
  const item = { trims: '2023-01-05' };
  ctx.recordBrassTrim(item, '2024-05-01');
  ctx.recordBrassTrim(item, '2024-02-01');
  ctx.recordBrassAnneal(item, '2024-04-30');
  const life = ctx.brassLife(item);
  assert.deepEqual(plain(item.trims), ['2023-01-05', '2024-05-01', '2024-02-01']);
  assert.deepEqual([life.timesTrimmed, life.lastTrimmed, life.timesAnnealed, life.lastAnnealed], [3, '2024-05-01', 1, '2024-04-30']);
  assert.deepEqual(['timesFired', 'trims', 'anneals', 'firings'].map((key) => ctx.olderBrassLife({ [key]: key === 'trims' ? [] : 0 })),
    [true, false, true, false], 'an item from before lots: a stored count, even 0, or a trim or anneal');
});

test('deleting a lot says what is forgotten and which batches still name it', () => {
  const doc = documentWith();
  doc.brassLots = [keptLot('K0', { timesFired: 1, lotNumber: 'C7' }), keptLot('K1', { count: 1 })];
  ctx.loadBatch(doc, load, onLot(doc, 'K0'));
  ctx.loadBatch(doc, load, { ...onLot(doc, 'K0'), id: 'B2', count: 50 });
  assert.equal(ctx.brassLotDeletionQuestion(doc, doc.brassLots[0]), 'Delete brass lot "Lapua · lot C7 · 1/10/2024" ' +
    '(100 cases, fired 1 time)? 2 batches still name it: sessions that shoot them will no longer count firings of these cases.');
  assert.equal(ctx.brassLotDeletionQuestion(doc, doc.brassLots[1]), 'Delete brass lot "Lapua · 1/10/2024" (1 case, fired 2 times)?');
  assert.equal(ctx.removeBrassLot(doc, 'K0').id, 'K0');
  assert.deepEqual(doc.brassLots.map((l) => l.id), ['K1']);
  assert.equal(ctx.removeBrassLot(doc, 'K0'), null);
  assert.equal(doc.inventory.brass[0].quantity, 100, 'its cases do not go back into stock');
});
