// The loading bench ledger: prices and the cost of a round, batches taking components from stock
// and putting them back, brass lots made of new cases and fired by the sessions that shoot a
// batch, the rounds a batch has left, lots on the box labels, and documents from before batches.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, documentWith } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

function item(id, fields = {}) {
  return { id, name: 'Item ' + id, brand: '', quantity: 100, unit: '', caliber: '', lotNumber: '', notes: '', ...fields };
}

const FIREARM = { id: 'F1', make: 'Tikka', model: 'T3x', caliber: '.308 Win', roundCount: 0, images: [] };

// $330 for 8 lbs of powder, $90 per 1000 primers, $45 per 100 bullets, $100 per 100 cases
// fired 5 times: 42 gr costs $0.2475, and a round $0.2475 + $0.09 + $0.45 + $0.20 = $0.9875.
const INVENTORY = {
  powder: [item('P1', { name: 'H4350', quantity: 8, unit: 'lbs', lotNumber: '2231', price: 330, priceQuantity: 8 }),
    item('P2', { name: 'Varget', quantity: 1, unit: 'lbs' })],
  primers: [item('R1', { name: 'CCI BR-2', quantity: 1000, lotNumber: 'A44', price: 90, priceQuantity: 1000 })],
  bullets: [item('B1', { name: 'SMK 175', quantity: 500, price: 45, priceQuantity: 100 })],
  brass: [item('C1', { name: 'Lapua .308', quantity: 100, price: 100, priceQuantity: 100, firings: 5, timesFired: 3 })],
  shellholders: [], dies: [], misc: [],
};

function linkedLoad(id, fields = {}) {
  return { id, firearmId: 'F1', caliber: '.308 Win', bullet: 'SMK', bulletWeight: 175, bc: 0.5, bcType: 'G1',
    powder: 'H4350', charge: '42', velocity: '', oal: '2.800', cbto: '', primer: 'CCI BR-2', brass: 'Lapua', trimLength: '',
    shoulderBump: '', neckTension: '', images: [], notes: '',
    powderItemId: 'P1', primerItemId: 'R1', bulletItemId: 'B1', brassItemId: 'C1', ...fields };
}

function ledgerDocument(parts = {}) {
  return documentWith({ firearms: [FIREARM], loads: [linkedLoad('L1')], inventory: structuredClone(INVENTORY), batches: [],
    ...parts });
}

async function waitForToast(page, text) {
  await page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

async function openTab(data, tab, options = {}) {
  const app = await env.openApp({ data, onDialog: (d) => d.accept(), ...options });
  await app.page.click(`.nav-tab:has-text("${tab}")`);
  return app;
}

function loadCard(page, index = 0) {
  return page.locator('#loadsGrid .data-card').nth(index);
}

async function costOfCard(card) {
  const value = card.locator('.detail-label:text-is("Cost") + .detail-value');
  return { text: await value.textContent(), title: await value.getAttribute('title') };
}

test('the cost of a round is shown on the recipe card and in its dialog, or "-" with the reason', async () => {
  const data = ledgerDocument({ loads: [linkedLoad('L1'), linkedLoad('L2', { powderItemId: 'P2' }), linkedLoad('L3', {
    powderItemId: undefined, primerItemId: undefined, bulletItemId: undefined, brassItemId: undefined })] });
  const { page, context, errors } = await openTab(data, 'Load Data');
  const costs = [];
  for (let i = 0; i < 3; i++) costs.push(await costOfCard(loadCard(page, i)));
  assert.deepEqual(costs, [
    { text: '$0.99 / round', title: [
      'Powder "H4350": 42 gr at $330.00 per 8 lbs = $0.248',
      'Primer "CCI BR-2": $90.00 per 1000 pcs = $0.090',
      'Bullet "SMK 175": $45.00 per 100 pcs = $0.450',
      'Brass "Lapua .308": $100.00 per 100 pcs ÷ 5 firings = $0.200'].join('\n') },
    { text: '-', title: 'Powder "Varget" has no price' },
    { text: '-', title: 'No components are linked to inventory items' },
  ]);

  // The dialog shows the links and follows the charge and the chosen items; choosing an item
  // names it in the recipe's text.
  await loadCard(page, 0).locator('button:has-text("Edit")').click();
  assert.deepEqual(await Promise.all(['#loadPowderItem', '#loadPrimerItem', '#loadBulletItem', '#loadBrassItem']
    .map((s) => page.inputValue(s))), ['P1', 'R1', 'B1', 'C1']);
  assert.equal(await page.textContent('#loadCostPerRound'), '$0.99 / round');
  await page.fill('#loadCharge', '0');
  assert.equal(await page.textContent('#loadCostPerRound'), '$0.74 / round');
  await page.selectOption('#loadPowderItem', 'P2');
  assert.equal(await page.inputValue('#loadPowder'), 'Varget');
  assert.equal(await page.textContent('#loadCostPerRound'), '-');
  assert.equal(await page.textContent('#loadCostReason'), 'Powder "Varget" has no price');
  await page.selectOption('#loadBrassItem', '');
  await page.click('#addLoadForm button[type=submit]');
  await waitForToast(page, 'Load updated');
  const stored = (await storedDocument(page)).loads[0];
  assert.deepEqual([stored.powder, stored.charge, stored.powderItemId, 'brassItemId' in stored], ['Varget', '0', 'P2', false]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('prices are entered in the inventory dialog and shown on the card; an item without them stays as it was', async () => {
  const { page, context } = await openTab(ledgerDocument(), 'Inventory');
  await page.locator('#powderGrid .data-card').nth(1).locator('button:has-text("Edit")').click();
  assert.equal(await page.locator('#invFirings').isVisible(), false, 'only brass has expected firings');
  await page.fill('#invPrice', '52.5');
  await page.fill('#invPriceQuantity', '1');
  await page.click('#addInventoryForm button[type=submit]');
  await waitForToast(page, 'Item updated');
  let stored = (await storedDocument(page)).inventory;
  assert.deepEqual(stored.powder[1], { ...INVENTORY.powder[1], price: 52.5, priceQuantity: 1 });
  const priceOf = (grid, n) => page.locator(`#${grid} .data-card`).nth(n).locator('.detail-label:text-is("Price") + .detail-value');
  assert.equal(await priceOf('powderGrid', 1).textContent(), '$52.50 per 1 lbs');

  // Editing brass keeps its life, which no field shows; emptied prices are no keys.
  await page.click('.inv-tab:has-text("Brass")');
  await page.locator('#brassGrid .data-card').first().locator('button:has-text("Edit")').click();
  assert.equal(await page.inputValue('#invFirings'), '5');
  await page.fill('#invPrice', '');
  await page.fill('#invPriceQuantity', '');
  await page.fill('#invFirings', '8');
  await page.click('#addInventoryForm button[type=submit]');
  await waitForToast(page, 'Item updated');
  stored = (await storedDocument(page)).inventory;
  const { price, priceQuantity, ...rest } = INVENTORY.brass[0];
  assert.deepEqual(stored.brass[0], { ...rest, firings: 8 });
  assert.equal(await page.locator('#brassGrid .detail-label:text-is("Price")').count(), 0);
  await context.close();
});

async function loadRounds(page, count) {
  await loadCard(page).locator('button:has-text("Load rounds…")').click();
  await page.fill('#batchCount', String(count));
  await page.click('#batchForm button[type=submit]');
}

function detailOf(card, label) {
  return card.locator(`.detail-label:text-is("${label}") + .detail-value`);
}

test('a batch takes its components from stock, its new cases become a lot, and deleting it puts them back', async () => {
  const inventory = structuredClone(INVENTORY);
  inventory.powder[1].quantity = 7.685714286;
  const questions = [];
  const { page, context, errors } = await openTab(ledgerDocument({ inventory }), 'Load Data',
    { onDialog: (d) => { questions.push(d.message()); return d.accept(); } });
  await loadCard(page).locator('button:has-text("Load rounds…")').click();
  // The recipe's links and their lots are chosen; its brass as new cases, which start with the
  // firings the item recorded before lots.
  assert.deepEqual(await Promise.all(['#batchPowderItem', '#batchPowderLot', '#batchPrimerItem', '#batchPrimerLot',
    '#batchBulletItem', '#batchBrassItem'].map((s) => page.inputValue(s))), ['P1', '2231', 'R1', 'A44', 'B1', 'C1']);
  assert.deepEqual(await page.$$eval('#batchBrassItem option', (o) => o.map((x) => x.textContent)),
    ['Not used', 'New: Lapua .308, 100 pcs in stock']);
  assert.equal(await page.textContent('#batchBrassNote'), 'The cases leave stock and become a new brass lot, fired 3 times as the item recorded');
  await page.fill('#batchDate', '2024-06-01');
  await page.fill('#batchCount', '100');
  await page.fill('#batchPowderLot', '2231-B');
  await page.fill('#batchBrassLot', 'C-9');
  assert.equal(await page.textContent('#batchCost'), '$98.75 ($0.99 / round)');
  await page.click('#batchForm button[type=submit]');
  await waitForToast(page, 'Loaded 100 rounds');

  let stored = await storedDocument(page);
  const batch = stored.batches[0];
  const lotId = stored.brassLots[0].id;
  assert.deepEqual({ ...batch, id: 'x' }, { id: 'x', loadId: 'L1', date: '2024-06-01', count: 100, cost: 98.75, items: {
    powder: { itemId: 'P1', name: 'H4350', lotNumber: '2231-B', amount: 0.6, unit: 'lbs' },
    primer: { itemId: 'R1', name: 'CCI BR-2', lotNumber: 'A44', amount: 100, unit: 'pcs' },
    bullet: { itemId: 'B1', name: 'SMK 175', lotNumber: '', amount: 100, unit: 'pcs' },
    brass: { itemId: 'C1', name: 'Lapua .308', lotNumber: 'C-9', amount: 100, unit: 'pcs', lotId },
  } });
  assert.deepEqual(stored.brassLots, [{ id: lotId, itemId: 'C1', name: 'Lapua .308', lotNumber: 'C-9', date: '2024-06-01',
    count: 100, timesFired: 3, trims: [], anneals: [] }]);
  const quantities = (doc) => ['powder', 'primers', 'bullets', 'brass'].map((c) => doc.inventory[c][0].quantity);
  assert.deepEqual(quantities(stored), [7.4, 900, 400, 0]);
  assert.equal(await loadCard(page).locator('.load-batch').textContent(),
    '6/1/2024 · 100 of 100 left · Powder lot 2231-B, Primer lot A44, Brass lot C-9×');

  // Stock to a useful precision; the item counts new cases, the lot its firings.
  await page.click('.nav-tab:has-text("Inventory")');
  assert.deepEqual(await page.locator('#powderGrid .data-card .detail-label:text-is("Quantity") + .detail-value').allTextContents(),
    ['7.4 lbs', '7.69 lbs']);
  await page.click('.inv-tab:has-text("Brass")');
  const item = page.locator('#brassGrid .data-card').first();
  assert.equal(await detailOf(item, 'Quantity').textContent(), '0 pcs');
  assert.equal(await detailOf(item, 'Life').count(), 0, 'the item\'s older firings went with its cases into the lot');
  const lot = page.locator('#brassLotsGrid .data-card').first();
  assert.deepEqual([await lot.locator('h3').textContent(), await lot.locator('.subtitle').textContent(),
    await detailOf(lot, 'Cases').textContent(), await detailOf(lot, 'Life').textContent()],
  ['Lapua .308 · lot C-9', 'Taken from stock 6/1/2024', '100 cases', 'Fired 3 of 5']);

  await page.click('.nav-tab:has-text("Load Data")');
  await loadCard(page).locator('.load-batch-delete').click();
  await waitForToast(page, 'Batch deleted');
  assert.deepEqual(questions, ['Delete this batch? What it took goes back into stock, its new cases too.']);
  stored = await storedDocument(page);
  assert.deepEqual([stored.batches, stored.brassLots], [[], []]);
  assert.deepEqual(quantities(stored), [8, 1000, 500, 100]);
  assert.equal(await loadCard(page).locator('.load-batches').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a batch larger than the stock is refused, naming the item, and nothing is taken', async () => {
  const data = ledgerDocument();
  const { page, context } = await openTab(data, 'Load Data');
  await loadCard(page).locator('button:has-text("Load rounds…")').click();
  await page.fill('#batchCount', '600');
  await page.click('#batchForm button[type=submit]');
  const reasons = ['Not enough Bullet "SMK 175": 600 pcs needed, 500 pcs in stock',
    'Not enough Brass "Lapua .308": 600 pcs needed, 100 pcs in stock'];
  await waitForToast(page, 'Not loaded: ' + reasons.join('; '));
  assert.equal(await page.locator('#batchRefusal').innerText(), reasons.join('\n'));
  assert.equal(await page.locator('#batchModal').evaluate((m) => m.classList.contains('active')), true, 'the dialog stays open');
  assert.deepEqual(await page.evaluate(() => [appData.batches, appData.brassLots, appData.inventory]), [[], [], data.inventory]);
  await context.close();
});

function sessionOf(id, fields = {}) {
  return { id, date: '2024-06-15', location: '', firearmId: 'F1', loadId: 'L1', rounds: 20, distance: '', groupSize: '',
    conditions: '', notes: '', targetImages: [], ...fields };
}

const LOT = { id: 'K1', itemId: 'C1', name: 'Lapua .308', lotNumber: '', date: '2024-05-01', count: 50, timesFired: 1, trims: [],
  anneals: [] };

const BATCH = { id: 'B1', loadId: 'L1', date: '2024-06-01', count: 50, cost: 49.38, items: {
  powder: { itemId: 'P1', name: 'H4350', lotNumber: '2231', amount: 0.3, unit: 'lbs' },
  primer: { itemId: 'R1', name: 'CCI BR-2', lotNumber: 'A44', amount: 50, unit: 'pcs' },
  brass: { itemId: 'C1', name: 'Lapua .308', lotNumber: '', amount: 0, unit: 'pcs', lotId: 'K1' } } };

test('sessions shoot a batch\'s rounds, refused beyond what is left, and fire its lot once', async () => {
  const inventory = structuredClone(INVENTORY);
  inventory.brass[0].firings = 4;
  const data = ledgerDocument({ inventory, batches: [BATCH], brassLots: [LOT], sessions: [sessionOf('S1', { batchId: 'B1' })] });
  const { page, context, errors } = await openTab(data, 'Range Sessions');
  const stored = () => storedDocument(page);
  const lotLife = async () => {
    await page.click('.nav-tab:has-text("Inventory")');
    await page.click('.inv-tab:has-text("Brass")');
    const card = page.locator('#brassLotsGrid .data-card').first();
    const life = await detailOf(card, 'Life').textContent();
    const warning = await card.locator('.ledger-warning').count() ? await card.locator('.ledger-warning').textContent() : null;
    await page.click('.nav-tab:has-text("Range Sessions")');
    return [life, warning];
  };
  async function addSession(rounds) {
    await page.click('button:has-text("+ Add Session")');
    await page.selectOption('#sessionFirearm', 'F1');
    await page.selectOption('#sessionLoad', 'L1');
    await page.selectOption('#sessionBatch', 'B1');
    await page.fill('#sessionRounds', String(rounds));
    await page.click('#addSessionForm button[type=submit]');
  }

  // A second session of a batch already being shot fires no case again.
  await page.click('button:has-text("+ Add Session")');
  await page.selectOption('#sessionFirearm', 'F1');
  await page.selectOption('#sessionLoad', 'L1');
  assert.deepEqual(await page.$$eval('#sessionBatch option', (o) => o.map((x) => x.textContent)),
    ['No batch', '6/1/2024 · 30 of 50 left · Powder lot 2231, Primer lot A44']);
  await page.click('#addSessionModal button:has-text("Cancel")');
  await addSession(20);
  await waitForToast(page, 'Session added');
  assert.deepEqual([(await stored()).sessions[1].batchId, (await stored()).brassLots[0].timesFired], ['B1', 1]);

  // 10 rounds are left: 20 more are refused inside the dialog, and nothing changes.
  await addSession(20);
  const refusal = 'The batch loaded 6/1/2024 (Powder lot 2231, Primer lot A44) has 10 of its 50 rounds left; this session fires 20';
  await waitForToast(page, 'Not saved: ' + refusal);
  assert.equal(await page.locator('#sessionRefusal').innerText(), refusal);
  assert.equal(await page.locator('#addSessionModal').evaluate((m) => m.classList.contains('active')), true, 'the dialog stays open');
  assert.deepEqual([(await stored()).sessions.length, await page.evaluate(() => appData.firearms[0].roundCount)], [2, 20]);
  await page.fill('#sessionRounds', '10');
  assert.equal(await page.locator('#sessionRefusal').isVisible(), false, 'the refusal goes once the rounds change');
  await page.click('#addSessionForm button[type=submit]');
  await waitForToast(page, 'Session added');
  await page.click('.nav-tab:has-text("Load Data")');
  assert.equal(await loadCard(page).locator('.load-batch span').textContent(), '6/1/2024 · 0 of 50 left · Powder lot 2231, Primer lot A44');
  await page.click('.nav-tab:has-text("Range Sessions")');

  // An unchanged session saved again gives its rounds back first: accepted.
  await page.locator('#sessionsGrid .data-card').first().locator('button:has-text("Edit")').click();
  assert.equal(await page.locator('#sessionBatch option:checked').textContent(), '6/1/2024 · 20 of 50 left · Powder lot 2231, Primer lot A44');
  await page.click('#addSessionForm button[type=submit]');
  await waitForToast(page, 'Session updated');

  // No session names the batch any more: the firing moves back. Named again: it counts, once.
  for (const n of [2, 1]) {
    await page.locator('#sessionsGrid .data-card').nth(n).locator('button:has-text("Delete")').click();
    await waitForToast(page, 'Session deleted');
  }
  assert.equal((await stored()).brassLots[0].timesFired, 1);
  await page.locator('#sessionsGrid .data-card').first().locator('button:has-text("Edit")').click();
  await page.selectOption('#sessionBatch', '');
  await page.click('#addSessionForm button[type=submit]');
  await waitForToast(page, 'Session updated');
  assert.equal((await stored()).brassLots[0].timesFired, 0);
  assert.deepEqual(await lotLife(), ['Fired 0 of 4', null]);

  await page.locator('#sessionsGrid .data-card').first().locator('button:has-text("Edit")').click();
  await page.selectOption('#sessionBatch', 'B1');
  await page.click('#addSessionForm button[type=submit]');
  await waitForToast(page, 'Session updated');
  assert.equal((await stored()).brassLots[0].timesFired, 1);
  assert.equal((await stored()).inventory.brass[0].timesFired, 3, 'the item\'s older count stays as it was');
  await page.evaluate(() => { appData.brassLots[0].timesFired = 4; renderBrassLots(); });
  assert.deepEqual(await lotLife(), ['Fired 4 of 4', '⚠ Expected firings reached']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a kept lot is loaded again, records its trims and anneals with the day, and is deleted saying what names it', async () => {
  const questions = [];
  const { page, context } = await openTab(ledgerDocument({ brassLots: [LOT] }), 'Inventory',
    { clock: true, onDialog: (d) => { questions.push(d.message()); return d.accept(); } });
  await page.clock.setFixedTime(new Date('2024-07-04T12:00:00-06:00'));
  await page.click('.inv-tab:has-text("Brass")');
  assert.equal(await page.locator('#brassGrid button:has-text("Trimmed")').count(), 0, 'an item holds new cases only');
  const card = page.locator('#brassLotsGrid .data-card').first();
  await card.locator('button:has-text("Trimmed")').click();
  await waitForToast(page, 'Trim recorded for Lapua .308 (7/4/2024)');
  await card.locator('button:has-text("Trimmed")').click();
  await card.locator('button:has-text("Annealed")').click();
  await waitForToast(page, 'Anneal recorded');
  let stored = (await storedDocument(page)).brassLots[0];
  assert.deepEqual([stored.trims, stored.anneals], [['2024-07-04', '2024-07-04'], ['2024-07-04']]);
  assert.equal(await detailOf(card, 'Trimmed').textContent(), '7/4/2024 (2 times)');
  assert.equal(await detailOf(card, 'Annealed').textContent(), '7/4/2024 (1 time)');

  // Loading the recipe on the lot takes no cases from stock.
  await page.click('.nav-tab:has-text("Load Data")');
  await loadCard(page).locator('button:has-text("Load rounds…")').click();
  await page.selectOption('#batchBrassItem', 'lot:K1');
  assert.deepEqual([await page.inputValue('#batchBrassLot'), await page.locator('#batchBrassLot').evaluate((i) => i.readOnly),
    await page.locator('#batchBrassNote').isVisible()], ['', true, false]);
  await page.fill('#batchCount', '50');
  await page.click('#batchForm button[type=submit]');
  await waitForToast(page, 'Loaded 50 rounds');
  const doc = await storedDocument(page);
  assert.deepEqual([doc.batches[0].items.brass.lotId, doc.batches[0].items.brass.amount, doc.inventory.brass[0].quantity],
    ['K1', 0, 100]);

  await page.click('.nav-tab:has-text("Inventory")');
  await card.locator('button:has-text("Delete")').click();
  await waitForToast(page, 'Brass lot deleted');
  assert.deepEqual(questions, ['Delete brass lot "Lapua .308 · 5/1/2024" (50 cases, fired 1 time)? 1 batch still names it: ' +
    'sessions that shoot it will no longer count firings of these cases.']);
  stored = await storedDocument(page);
  assert.deepEqual([stored.brassLots, stored.batches.length, stored.inventory.brass[0].quantity], [[], 1, 100]);
  // With no lot made from it, the item shows the firings it recorded before lots again.
  assert.equal(await detailOf(page.locator('#brassGrid .data-card').first(), 'Life').textContent(), 'Fired 3 of 5');
  assert.equal(await page.locator('#brassLotsGrid .brass-lots-empty').count(), 1);
  await context.close();
});

test('the labels of a chosen batch carry its powder and primer lots and the day it was loaded', async () => {
  const { page, context } = await openTab(ledgerDocument({ batches: [BATCH] }), 'Load Data');
  await page.evaluate(() => {
    window.printed = [];
    window.print = () => { window.printed.push(document.getElementById('printArea').innerHTML); };
  });
  await loadCard(page).locator('button[title="Print Labels"]').click();
  const preview = () => page.$$eval('.label-preview-row', (rows) => rows.map((r) => r.textContent));
  assert.equal(await page.inputValue('#labelBatch'), '', 'no batch until one is chosen');
  assert.deepEqual((await preview()).slice(1, 3), ['Powder: H4350 42gr', 'Primer: CCI BR-2']);
  await page.selectOption('#labelBatch', 'B1');
  const withLots = ['Bullet: 175gr SMK', 'Powder: H4350 42gr (Lot 2231)', 'Primer: CCI BR-2 (Lot A44)', 'OAL: 2.800',
    'Loaded: 6/1/2024'];
  assert.deepEqual(await preview(), withLots);
  await page.fill('#labelQuantity', '2');
  await page.click('text=🖨️ Print Labels');
  const printed = await page.evaluate(() => Array.from(document.querySelectorAll('#printArea .print-label'), (label) =>
    Array.from(label.querySelectorAll('.print-label-row'), (r) => Array.from(r.children, (c) => c.textContent).join(' '))));
  assert.deepEqual(printed, [withLots, withLots]);
  await context.close();
});

test('a document from before batches and lots loads unchanged, and a restored backup without them too', async () => {
  const inventory = structuredClone(INVENTORY);
  inventory.brass[0].trims = ['2023-02-01'];
  const old = documentWith({ firearms: [FIREARM], loads: [linkedLoad('L1', { powderItemId: undefined, primerItemId: undefined,
    bulletItemId: undefined, brassItemId: undefined })], inventory: { ...inventory, powder: [item('P9')] } });
  delete old.batches;
  delete old.brassLots;
  const plain = JSON.parse(JSON.stringify(old));
  const { page, context, errors } = await openTab(plain, 'Load Data');
  assert.equal((await costOfCard(loadCard(page))).text, '-');
  // The brass item shows the life it recorded before lots, as it did.
  await page.click('.nav-tab:has-text("Inventory")');
  await page.click('.inv-tab:has-text("Brass")');
  const brass = page.locator('#brassGrid .data-card').first();
  assert.deepEqual([await detailOf(brass, 'Life').textContent(), await detailOf(brass, 'Trimmed').textContent()],
    ['Fired 3 of 5', '2/1/2023 (1 time)']);
  await page.evaluate(() => saveData());
  const saved = await storedDocument(page);
  assert.deepEqual(saved, { ...plain, batches: [], brassLots: [] });

  await page.click('button:has-text("📁 Data")');
  const backup = { version: '1.0', created: '2024-01-01T00:00:00.000Z', application: 'Brassnote', data: plain };
  await page.setInputFiles('#restoreFileInput', { name: 'old.json', mimeType: 'application/json',
    buffer: Buffer.from(JSON.stringify(backup)) });
  await waitForToast(page, 'Backup restored');
  assert.deepEqual(await storedDocument(page), { ...plain, batches: [], brassLots: [] });
  assert.deepEqual(errors, []);
  await context.close();
});
