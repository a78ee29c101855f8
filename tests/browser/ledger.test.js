// The loading bench ledger: prices and the cost of a round, batches taking components from stock
// and putting them back, brass fired by the sessions that shoot a batch, lots on the box labels,
// and documents from before batches.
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

test('a batch takes its components from stock, shows on the card, and deleting it puts them back', async () => {
  const { page, context, errors } = await openTab(ledgerDocument(), 'Load Data');
  await loadCard(page).locator('button:has-text("Load rounds…")').click();
  // The recipe's links and their lots are chosen; new brass is not.
  assert.deepEqual(await Promise.all(['#batchPowderItem', '#batchPowderLot', '#batchPrimerItem', '#batchPrimerLot',
    '#batchBulletItem', '#batchBrassItem'].map((s) => page.inputValue(s))), ['P1', '2231', 'R1', 'A44', 'B1', 'C1']);
  assert.equal(await page.isChecked('#batchNewBrass'), false);
  await page.fill('#batchDate', '2024-06-01');
  await page.fill('#batchCount', '100');
  await page.fill('#batchPowderLot', '2231-B');
  assert.equal(await page.textContent('#batchCost'), '$98.75 ($0.99 / round)');
  await page.click('#batchForm button[type=submit]');
  await waitForToast(page, 'Loaded 100 rounds');

  let stored = await storedDocument(page);
  const batch = stored.batches[0];
  assert.deepEqual({ ...batch, id: 'x' }, { id: 'x', loadId: 'L1', date: '2024-06-01', count: 100, cost: 98.75, items: {
    powder: { itemId: 'P1', name: 'H4350', lotNumber: '2231-B', amount: 0.6, unit: 'lbs' },
    primer: { itemId: 'R1', name: 'CCI BR-2', lotNumber: 'A44', amount: 100, unit: 'pcs' },
    bullet: { itemId: 'B1', name: 'SMK 175', lotNumber: '', amount: 100, unit: 'pcs' },
    brass: { itemId: 'C1', name: 'Lapua .308', lotNumber: '', amount: 0, unit: 'pcs' },
  } });
  const quantities = (doc) => ['powder', 'primers', 'bullets', 'brass'].map((c) => doc.inventory[c][0].quantity);
  assert.deepEqual(quantities(stored), [7.4, 900, 400, 100]);
  assert.equal(await loadCard(page).locator('.load-batch').textContent(), '6/1/2024 · 100 rounds · Powder lot 2231-B, Primer lot A44×');
  await page.click('.nav-tab:has-text("Inventory")');
  assert.equal(await page.locator('#powderGrid .data-card').first().locator('.detail-value').first().textContent(), '7.4 lbs');

  await page.click('.nav-tab:has-text("Load Data")');
  await loadCard(page).locator('.load-batch-delete').click();
  await waitForToast(page, 'Batch deleted');
  stored = await storedDocument(page);
  assert.deepEqual(stored.batches, []);
  assert.deepEqual(quantities(stored), [8, 1000, 500, 100]);
  assert.equal(await loadCard(page).locator('.load-batches').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a batch larger than the stock is refused, naming the item, and nothing is taken', async () => {
  const data = ledgerDocument();
  const { page, context } = await openTab(data, 'Load Data');
  await loadCard(page).locator('button:has-text("Load rounds…")').click();
  await page.check('#batchNewBrass');
  await page.fill('#batchCount', '600');
  await page.click('#batchForm button[type=submit]');
  const reasons = ['Not enough Bullet "SMK 175": 600 pcs needed, 500 pcs in stock',
    'Not enough Brass "Lapua .308": 600 pcs needed, 100 pcs in stock'];
  await waitForToast(page, 'Not loaded: ' + reasons.join('; '));
  assert.equal(await page.locator('#batchRefusal').innerText(), reasons.join('\n'));
  assert.equal(await page.locator('#batchModal').evaluate((m) => m.classList.contains('active')), true, 'the dialog stays open');
  assert.deepEqual(await page.evaluate(() => [appData.batches, appData.inventory]), [[], data.inventory]);
  await context.close();
});

function sessionOf(id, fields = {}) {
  return { id, date: '2024-06-15', location: '', firearmId: 'F1', loadId: 'L1', rounds: 20, distance: '', groupSize: '',
    conditions: '', notes: '', targetImages: [], ...fields };
}

const BATCH = { id: 'B1', loadId: 'L1', date: '2024-06-01', count: 100, cost: 98.75, items: {
  powder: { itemId: 'P1', name: 'H4350', lotNumber: '2231', amount: 0.6, unit: 'lbs' },
  primer: { itemId: 'R1', name: 'CCI BR-2', lotNumber: 'A44', amount: 100, unit: 'pcs' },
  brass: { itemId: 'C1', name: 'Lapua .308', lotNumber: '', amount: 0, unit: 'pcs' } } };

test('a session shooting a batch fires its brass once; the firing moves back when it stops naming it', async () => {
  const inventory = structuredClone(INVENTORY);
  inventory.brass[0].firings = 4;
  const data = ledgerDocument({ inventory, batches: [BATCH], sessions: [sessionOf('S1', { batchId: 'B1' })] });
  const { page, context, errors } = await openTab(data, 'Range Sessions');
  const timesFired = async () => (await storedDocument(page)).inventory.brass[0].timesFired;
  const brassLife = async () => {
    await page.click('.nav-tab:has-text("Inventory")');
    await page.click('.inv-tab:has-text("Brass")');
    const card = page.locator('#brassGrid .data-card').first();
    const life = await card.locator('.detail-label:text-is("Life") + .detail-value').textContent();
    const warning = await card.locator('.ledger-warning').count() ? await card.locator('.ledger-warning').textContent() : null;
    await page.click('.nav-tab:has-text("Range Sessions")');
    return [life, warning];
  };

  // A second session of a batch already being shot fires no case again.
  await page.click('button:has-text("+ Add Session")');
  await page.selectOption('#sessionFirearm', 'F1');
  await page.selectOption('#sessionLoad', 'L1');
  assert.deepEqual(await page.$$eval('#sessionBatch option', (o) => o.map((x) => x.textContent)),
    ['No batch', '6/1/2024 · 100 rounds · Powder lot 2231, Primer lot A44']);
  await page.selectOption('#sessionBatch', 'B1');
  await page.fill('#sessionRounds', '20');
  await page.click('#addSessionForm button[type=submit]');
  await waitForToast(page, 'Session added');
  assert.equal((await storedDocument(page)).sessions[1].batchId, 'B1');
  assert.equal(await timesFired(), 3, 'the stored count already holds the first session');

  // Both sessions gone: the batch no longer counts. Named again: it does, once.
  await page.locator('#sessionsGrid .data-card').nth(1).locator('button:has-text("Delete")').click();
  await waitForToast(page, 'Session deleted');
  assert.equal(await timesFired(), 3);
  await page.locator('#sessionsGrid .data-card').first().locator('button:has-text("Edit")').click();
  assert.equal(await page.inputValue('#sessionBatch'), 'B1');
  await page.selectOption('#sessionBatch', '');
  await page.click('#addSessionForm button[type=submit]');
  await waitForToast(page, 'Session updated');
  assert.equal(await timesFired(), 2);
  assert.deepEqual(await brassLife(), ['Fired 2 of 4', null]);

  await page.locator('#sessionsGrid .data-card').first().locator('button:has-text("Edit")').click();
  await page.selectOption('#sessionBatch', 'B1');
  await page.click('#addSessionForm button[type=submit]');
  await waitForToast(page, 'Session updated');
  assert.equal(await timesFired(), 3);
  await page.evaluate(() => { appData.inventory.brass[0].timesFired = 4; renderInventory('brass'); });
  assert.deepEqual(await brassLife(), ['Fired 4 of 4', '⚠ Expected firings reached']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('trims and anneals of a brass item are recorded with the day', async () => {
  const { page, context } = await openTab(ledgerDocument(), 'Inventory', { clock: true });
  await page.clock.setFixedTime(new Date('2024-07-04T12:00:00-06:00'));
  await page.click('.inv-tab:has-text("Brass")');
  const card = page.locator('#brassGrid .data-card').first();
  await card.locator('button:has-text("Trimmed")').click();
  await waitForToast(page, 'Trim recorded for Lapua .308 (7/4/2024)');
  await card.locator('button:has-text("Trimmed")').click();
  await card.locator('button:has-text("Annealed")').click();
  await waitForToast(page, 'Anneal recorded');
  const stored = (await storedDocument(page)).inventory.brass[0];
  assert.deepEqual([stored.trims, stored.anneals], [['2024-07-04', '2024-07-04'], ['2024-07-04']]);
  assert.equal(await card.locator('.detail-label:text-is("Trimmed") + .detail-value').textContent(), '7/4/2024 (2 times)');
  assert.equal(await card.locator('.detail-label:text-is("Annealed") + .detail-value').textContent(), '7/4/2024 (1 time)');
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

test('a document from before batches loads unchanged, and a restored backup without them too', async () => {
  const old = documentWith({ firearms: [FIREARM], loads: [linkedLoad('L1', { powderItemId: undefined, primerItemId: undefined,
    bulletItemId: undefined, brassItemId: undefined })], inventory: { ...INVENTORY, powder: [item('P9')] } });
  delete old.batches;
  const plain = JSON.parse(JSON.stringify(old));
  const { page, context, errors } = await openTab(plain, 'Load Data');
  assert.equal((await costOfCard(loadCard(page))).text, '-');
  await page.evaluate(() => saveData());
  const saved = await storedDocument(page);
  assert.deepEqual(saved, { ...plain, batches: [] });

  await page.click('button:has-text("📁 Data")');
  const backup = { version: '1.0', created: '2024-01-01T00:00:00.000Z', application: 'Brassnote', data: plain };
  await page.setInputFiles('#restoreFileInput', { name: 'old.json', mimeType: 'application/json',
    buffer: Buffer.from(JSON.stringify(backup)) });
  await waitForToast(page, 'Backup restored');
  assert.deepEqual(await storedDocument(page), { ...plain, batches: [] });
  assert.deepEqual(errors, []);
  await context.close();
});
