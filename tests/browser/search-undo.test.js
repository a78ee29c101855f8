// Search from the bar at the top, and undo of changes, in the page at 800 x 600.
const fs = require('node:fs');
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, documentWith, toastsShown } = require('./harness');

const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const SMALL = { width: 800, height: 600 };

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const DOC = documentWith({
  firearms: [{ id: 'F1', make: 'Tikka', model: 'T3x', caliber: '.308 Win', serialNumber: 'TK-441', roundCount: 20, images: [] }],
  loads: [{ id: 'L1', firearmId: 'F1', caliber: '.308 Win', bullet: 'ELD-M', bulletWeight: 178, powder: 'Varget', charge: '42.5',
    powderItemId: 'P1', images: [], notes: '' }],
  sessions: [
    { id: 'S1', date: '2026-03-14', location: 'Club range', firearmId: 'F1', loadId: 'L1', rounds: 20, batchId: 'B1',
      conditions: 'calm', notes: 'Flattened primers at the top charge', targetImages: [] },
    { id: 'S2', date: '2026-04-02', location: 'Quarry', firearmId: 'F1', loadId: 'L1', rounds: 10, conditions: '',
      notes: 'windy', targetImages: [] },
  ],
  inventory: { powder: [{ id: 'P1', name: 'Varget', brand: 'Hodgdon', quantity: 7.5, unit: 'lbs', lotNumber: '2291', notes: '' }],
    primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [] },
  batches: [{ id: 'B1', loadId: 'L1', date: '2026-03-10', count: 50,
    items: { powder: { itemId: 'P1', name: 'Varget', lotNumber: '2291', amount: 0.3, unit: 'lbs' } }, cost: null }],
});

async function violations(page) {
  await page.addScriptTag({ content: AXE_SOURCE });
  return page.evaluate(async () => {
    const result = await window.axe.run(document.querySelector('.app-bar'), { resultTypes: ['violations'] });
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => v.id);
  });
}

test('a session is found by a word of its notes, marked, and Enter opens its dialog', async () => {
  const { page, context } = await env.openApp({ data: DOC, viewport: SMALL });
  await page.keyboard.press('Control+f');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'searchField');
  await page.keyboard.type('PRIMÉRS flatt');
  const groups = await page.locator('.search-group-title').allTextContents();
  assert.deepEqual(groups, ['Range Sessions (1)']);
  assert.deepEqual(await page.locator('#searchResults mark').allTextContents(), ['Flatt', 'primers']);
  assert.equal(await page.getAttribute('#searchField', 'aria-expanded'), 'true');
  // The results fit the window.
  const box = await page.locator('#searchPopup').boundingBox();
  assert.ok(box.x >= 0 && box.x + box.width <= 800 && box.y + box.height <= 600, JSON.stringify(box));
  assert.deepEqual(await violations(page), []);
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.getAttribute('#searchField', 'aria-activedescendant'), 'searchOption0');
  await page.keyboard.press('Enter');
  await page.locator('#addSessionModal.active').waitFor();
  assert.equal(await page.inputValue('#sessionNotes'), 'Flattened primers at the top charge');
  await context.close();
});

test('dates match as typed, lots through their links, and a query that finds nothing says so', async () => {
  const { page, context } = await env.openApp({ data: DOC, viewport: SMALL });
  await page.click('#searchField');
  const titles = async (query) => {
    await page.fill('#searchField', query);
    return page.locator('.search-group-title').allTextContents();
  };
  assert.deepEqual(await titles('Mar 2026'), ['Range Sessions (1)', 'Loaded Batches (1)']);
  assert.deepEqual(await titles('2026-04'), ['Range Sessions (1)']);
  assert.deepEqual(await titles('2291'), ['Loads (1)', 'Inventory (1)', 'Loaded Batches (1)']);
  assert.deepEqual(await titles('zebra'), []);
  assert.equal(await page.textContent('#searchNothing'), 'Nothing found for “zebra”');
  // Escape clears the field and leaves it.
  await page.keyboard.press('Escape');
  assert.equal(await page.inputValue('#searchField'), '');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'searchField');
  assert.equal(await page.isHidden('#searchPopup'), true);
  // A batch opens its recipe's card, outlined.
  await page.keyboard.press('/');
  await page.keyboard.type('batch 2291');
  await page.keyboard.press('Enter');
  await page.locator('#loadsGrid .data-card.search-found').waitFor();
  await context.close();
});

test('a load deleted is put back whole by the Undo of its toast, and redone by Ctrl+Shift+Z', async () => {
  const { page, context } = await env.openApp({ data: DOC, viewport: SMALL, onDialog: (d) => d.accept() });
  await page.evaluate(() => saveData());
  const original = await storedDocument(page);
  await page.click('#loadsTab');
  await page.click('#loadsGrid .data-card-actions button[aria-label^="Delete"]');
  await page.locator('.toast', { hasText: 'Load deleted' }).waitFor();
  const deleted = await storedDocument(page);
  assert.equal(deleted.loads.length, 0);
  await page.click('.toast button.toast-action');
  await page.waitForFunction(() => window.toastsShown.some((t) => t.text === '✓Undid: Load deleted'));
  const undone = await storedDocument(page);
  assert.deepEqual(undone, original);
  assert.equal(await page.locator('#loadsGrid .data-card').count(), 1);
  await page.locator('body').click({ position: { x: 5, y: 300 } });
  await page.keyboard.press('Control+Shift+Z');
  await page.waitForFunction(() => window.toastsShown.some((t) => t.text === '✓Redid: Load deleted'));
  assert.deepEqual(await storedDocument(page), deleted);
  await context.close();
});

test('Ctrl+Z after Delete All Data puts every record back', async () => {
  const { page, context } = await env.openApp({
    data: DOC, viewport: SMALL,
    onDialog: (d) => (d.type() === 'prompt' ? d.accept('DELETE') : d.accept()),
  });
  // A change first, so that the document saved is the page's own.
  await page.evaluate(async () => { appData.firearms[0].notes = 'kept'; await saveChange(['firearms']); });
  const before = await storedDocument(page);
  await page.evaluate(() => showDataManagementModal());
  await page.click('#dataManagementModal button:has-text("Delete All Data")');
  await page.locator('.toast', { hasText: 'All data has been deleted' }).waitFor();
  assert.equal((await storedDocument(page)).sessions.length, 0);
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => window.toastsShown.some((t) => t.text === '✓Undid: All data deleted'));
  assert.deepEqual(await storedDocument(page), before);
  assert.equal(await page.textContent('#statSessions'), '2');
  // Once more undoes the change before it; in a text field Ctrl+Z is the field's own.
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => window.toastsShown.some((t) => t.text === '✓Undid: last change'));
  await page.click('#searchField');
  const count = (await toastsShown(page)).length;
  await page.keyboard.press('Control+z');
  await page.waitForTimeout(200);
  assert.equal((await toastsShown(page)).length, count);
  await context.close();
});
