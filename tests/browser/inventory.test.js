// Component inventory: categories, cards, the shared dialog, save and delete.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const CATEGORIES = [
  // [key, tab label, name, icon, default unit, caliber field, lot field, add button]
  ['powder', 'Powder', 'Powder', '🧪', 'lbs', false, true, '+ Add Powder'],
  ['primers', 'Primers', 'Primers', '⚡', 'pcs', false, true, '+ Add Primers'],
  ['bullets', 'Bullets', 'Bullets', '🎯', 'pcs', true, true, '+ Add Bullets'],
  ['brass', 'Brass', 'Brass', '🥇', 'pcs', true, false, '+ Add Brass'],
  ['shellholders', 'Shell Holders', 'Shell Holder', '🔧', 'pcs', true, false, '+ Add Shell Holder'],
  ['dies', 'Dies', 'Dies', '⚙️', 'set', true, false, '+ Add Dies'],
  ['misc', 'Misc', 'Misc', '📦', 'pcs', false, false, '+ Add Item'],
];

function documentWith(inventory) {
  return {
    firearms: [], loads: [], sessions: [],
    inventory: { powder: [], primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [], ...inventory },
    analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] },
    settings: {},
  };
}

function item(id, fields = {}) {
  return { id, name: 'Item ' + id, brand: 'Brand', quantity: 1, unit: '', caliber: '', lotNumber: '', notes: 'secret note', ...fields };
}

async function openInventory(data, options = {}) {
  const app = await env.openApp({ data, ...options });
  await app.page.click('.nav-tab:has-text("Inventory")');
  return app;
}

async function waitForToast(page, text) {
  await page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

test('each category has its tab, empty state and dialog fields', async () => {
  const data = documentWith({});
  delete data.inventory.shellholders;
  const { page, context } = await openInventory(data);
  assert.deepEqual(await page.$$eval('.inv-tab', (t) => t.map((x) => x.textContent)), CATEGORIES.map((c) => c[1]));
  for (const [key, label, name, icon, unit, caliber, lot, add] of CATEGORIES) {
    await page.click(`.inv-tab:has-text("${label}")`);
    assert.equal(await page.locator('.inv-panel.active').getAttribute('id'), 'inv-' + key);
    assert.equal(await page.locator('.inv-tab.active').textContent(), label);
    const empty = await page.locator(`#${key}Grid .empty-state`).innerText();
    for (const part of [icon, `No ${name} Yet`, 'Add your first item to start tracking.']) assert.ok(empty.includes(part), `${key}: ${part}`);
    await page.click(`#inv-${key} button:has-text("${add}")`);
    assert.equal(await page.locator('#inventoryModalTitle').textContent(), 'Add ' + name);
    assert.equal(await page.inputValue('#inventoryType'), key);
    assert.equal(await page.getAttribute('#invUnit', 'placeholder'), unit);
    assert.equal(await page.locator('#invCaliber').isVisible(), caliber, key + ' caliber');
    assert.equal(await page.locator('#invLotNumber').isVisible(), lot, key + ' lot');
    await page.click('#addInventoryModal button:has-text("Cancel")');
  }
  // The missing category is completed in memory and written with the next save.
  await page.click('.inv-tab:has-text("Misc")');
  await page.click('#inv-misc button:has-text("+ Add Item")');
  await page.fill('#invName', 'Funnel');
  await page.fill('#invQuantity', '0');
  await page.click('#addInventoryForm button[type=submit]');
  await waitForToast(page, 'Item added');
  const stored = (await storedDocument(page)).inventory;
  assert.deepEqual(stored.shellholders, []);
  assert.equal(stored.misc[0].quantity, 0);
  await context.close();
});

test('cards show quantity with the unit or the category default, and caliber and lot only when set', async () => {
  const data = documentWith({
    powder: [item('1', { quantity: 8, brand: '' })],
    dies: [item('2', { quantity: 1, unit: 'sets', caliber: '.308' })],
    misc: [item('3', { quantity: 1.25, caliber: '6.5mm', lotNumber: 'L-77' })],
    bullets: [item('4', { quantity: 0 })],
  });
  const { page, context } = await openInventory(data);
  const card = (key) => page.$eval(`#${key}Grid .data-card`, (c) => ({
    title: c.querySelector('h3').textContent,
    subtitle: c.querySelector('.subtitle').textContent,
    details: Array.from(c.querySelectorAll('.data-card-details :is(.detail-label, .detail-value)'), (s) => s.textContent),
    buttons: Array.from(c.querySelectorAll('.data-card-actions button'), (b) => b.textContent),
    text: c.textContent,
  }));
  const cases = [
    ['powder', 'No brand', ['Quantity', '8 lbs']],
    ['dies', 'Brand', ['Quantity', '1 sets', 'Caliber', '.308']],
    ['misc', 'Brand', ['Quantity', '1.25 pcs', 'Caliber', '6.5mm', 'Lot #', 'L-77']],
    ['bullets', 'Brand', ['Quantity', '0 pcs']],
  ];
  for (const [key, subtitle, details] of cases) {
    const c = await card(key);
    assert.equal(c.subtitle, subtitle, key);
    assert.deepEqual(c.details, details, key);
    assert.deepEqual(c.buttons, ['Edit', 'Delete']);
    assert.doesNotMatch(c.text, /secret note/);
  }
  await context.close();
});

test('adding, editing and deleting an item', async () => {
  const data = documentWith({ brass: [item('1'), item('2', { unit: 'cases', extra: true }), item('3', { extra: 3 })] });
  const questions = [];
  const { page, context } = await openInventory(data, { onDialog: (d) => { questions.push(d.message()); return d.accept(); } });
  await page.click('.inv-tab:has-text("Brass")');
  await page.click('#inv-brass button:has-text("+ Add Brass")');
  await page.fill('#invName', 'Lapua .308 Palma');
  await page.fill('#invQuantity', '1.25');
  await page.fill('#invCaliber', '.308');
  await page.click('#addInventoryForm button[type=submit]');
  await waitForToast(page, 'Item added');
  let stored = (await storedDocument(page)).inventory.brass;
  assert.deepEqual(Object.keys(stored[3]), ['id', 'name', 'brand', 'quantity', 'unit', 'caliber', 'lotNumber', 'notes']);
  assert.deepEqual({ ...stored[3], id: 'x' },
    { id: 'x', name: 'Lapua .308 Palma', brand: '', quantity: 1.25, unit: '', caliber: '.308', lotNumber: '', notes: '' });

  // Editing a brass item after a powder dialog shows brass's own default unit and fields.
  await page.click('.inv-tab:has-text("Powder")');
  await page.click('#inv-powder button:has-text("+ Add Powder")');
  await page.click('#addInventoryModal button:has-text("Cancel")');
  await page.click('.inv-tab:has-text("Brass")');
  await page.locator('#brassGrid .data-card').nth(1).locator('button:has-text("Edit")').click();
  assert.equal(await page.locator('#inventoryModalTitle').textContent(), 'Edit Brass');
  assert.equal(await page.getAttribute('#invUnit', 'placeholder'), 'pcs');
  assert.equal(await page.inputValue('#invUnit'), 'cases');
  assert.equal(await page.inputValue('#invNotes'), 'secret note');
  assert.equal(await page.locator('#invLotNumber').isVisible(), false);
  await page.fill('#invQuantity', '500');
  await page.click('#addInventoryForm button[type=submit]');
  await waitForToast(page, 'Item updated');
  stored = (await storedDocument(page)).inventory.brass;
  assert.deepEqual(stored.map((i) => i.id).slice(0, 3), ['1', '2', '3']);
  assert.deepEqual(stored[1], item('2', { unit: 'cases', quantity: 500 }));
  assert.equal(stored[2].extra, 3);
  assert.equal(await page.locator('#statFirearms').textContent(), '0');

  await page.locator('#brassGrid .data-card').first().locator('button:has-text("Delete")').click();
  await waitForToast(page, 'Item deleted');
  assert.deepEqual(questions, ['Delete this item?']);
  assert.deepEqual((await storedDocument(page)).inventory.brass.map((i) => i.id).slice(0, 2), ['2', '3']);
  assert.equal(await page.locator('#brassGrid .data-card').count(), 3);
  await context.close();
});

test('the form refuses an empty name and an empty or negative quantity; no to delete changes nothing', async () => {
  const data = documentWith({ powder: [item('1')] });
  // Yes to dropping what was typed, no to the deletion.
  const { page, context } = await openInventory(data, {
    onDialog: (d) => (d.message() === 'Discard changes?' ? d.accept() : d.dismiss()),
  });
  for (const [name, quantity] of [['', '1'], ['Varget', ''], ['Varget', '-1']]) {
    await page.click('#inv-powder button:has-text("+ Add Powder")');
    await page.fill('#invName', name);
    await page.fill('#invQuantity', quantity);
    await page.click('#addInventoryForm button[type=submit]');
    assert.equal(await page.locator('#addInventoryModal.active').count(), 1, `${name} ${quantity}`);
    await page.click('#addInventoryModal button:has-text("Cancel")');
  }
  await page.click('#powderGrid button:has-text("Delete")');
  assert.deepEqual(await storedDocument(page), data);
  assert.equal(await page.locator('#powderGrid .data-card').count(), 1);
  await context.close();
});
