// Record values that look like markup are shown as text everywhere and never run.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const TAG = '<img src=x onerror=alert(1)>';
const BREAK = '"><script>window.__xss=1</script>';
const BOTH = TAG + BREAK;
const JPEG = 'data:image/jpeg;base64,/9j/AA==';
const FIREARM_ID = '"><img src=x onerror=alert(2)>';
const LOAD_ID = "');alert(3);//";

function payloadDocument() {
  const firearm = {
    id: FIREARM_ID, make: TAG, model: BREAK, caliber: BOTH, barrelLength: BOTH, twistRate: BOTH, serialNumber: BOTH,
    roundCount: BOTH, purchasePrice: BOTH, images: [JPEG], notes: BOTH,
  };
  const load = {
    id: LOAD_ID, firearmId: FIREARM_ID, caliber: BOTH, bullet: BOTH, bulletWeight: BOTH, bc: BOTH, bcType: BOTH, powder: BOTH,
    charge: BOTH, velocity: BOTH, oal: BOTH, cbto: BOTH, primer: BOTH, brass: BOTH, trimLength: BOTH, shoulderBump: BOTH,
    neckTension: BOTH, images: [JPEG], notes: BOTH, powderItemId: BOTH + 'powder',
  };
  const batch = { id: BOTH, loadId: LOAD_ID, date: BOTH, count: BOTH, cost: BOTH,
    items: { powder: { itemId: BOTH + 'powder', name: BOTH, lotNumber: BOTH, amount: BOTH, unit: BOTH },
      brass: { itemId: BOTH + 'brass', name: BOTH, lotNumber: BOTH, amount: BOTH, unit: BOTH, lotId: BOTH } } };
  const lot = { id: BOTH, itemId: BOTH + 'brass', name: BOTH, lotNumber: BOTH, date: BOTH, count: BOTH, timesFired: BOTH,
    trims: [BOTH], anneals: BOTH };
  const session = {
    id: BOTH, date: BOTH, location: BOTH, firearmId: FIREARM_ID, loadId: LOAD_ID, batchId: BOTH, rounds: BOTH, distance: BOTH,
    groupSize: BOTH, conditions: BOTH, notes: BOTH,
    targetImages: [{ image: JPEG, analysis: { extremeSpread: BOTH } }, JPEG],
  };
  const item = (id) => ({ id, name: BOTH, brand: BOTH, quantity: BOTH, unit: BOTH, caliber: BOTH, lotNumber: BOTH, notes: BOTH });
  const inventory = {};
  for (const key of ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc']) inventory[key] = [item(BOTH + key)];
  return {
    firearms: [firearm], loads: [load], sessions: [session], inventory, batches: [batch], brassLots: [lot],
    analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] }, settings: {},
  };
}

async function assertNothingRan(page, dialogs, where) {
  const state = await page.evaluate(() => ({
    injected: document.querySelectorAll('img[src="x"]').length,
    xss: typeof window.__xss,
    scripts: Array.from(document.scripts).filter((s) => s.textContent.includes('__xss')).length,
  }));
  assert.deepEqual(state, { injected: 0, xss: 'undefined', scripts: 0 }, where);
  assert.deepEqual(dialogs, [], where);
}

async function visibleText(page, selector) {
  return page.locator(selector).innerText();
}

test('markup in every record field shows as text in cards, selectors, subtitles and dialogs', async () => {
  const dialogs = [];
  const { page, context, errors } = await env.openApp({ data: payloadDocument(), onDialog: (d) => { dialogs.push(d.message()); return d.dismiss(); } });
  await assertNothingRan(page, dialogs, 'start');

  const tabs = [
    ['Firearms', '#firearmsGrid', [`${TAG} ${BREAK}`, BOTH]],
    ['Load Data', '#loadsGrid', [BOTH, `${TAG} ${BREAK} • ${BOTH}gr ${BOTH}`, `${BOTH} ${BOTH}gr`, `${BOTH} fps`,
      `${BOTH} · 0 of 0 left · Powder lot ${BOTH}`]],
    ['Range Sessions', '#sessionsGrid', [BOTH, `🔫 ${TAG} ${BREAK}`, `💊 ${BOTH} ${BOTH}gr / ${BOTH} ${BOTH}gr`]],
    ['Inventory', '#powderGrid', [BOTH, `${BOTH} ${BOTH}`]],
  ];
  for (const [tab, grid, texts] of tabs) {
    await page.click(`.nav-tab:has-text("${tab}")`);
    const shown = await visibleText(page, grid);
    for (const text of texts) assert.ok(shown.includes(text), `${tab} shows ${text}`);
    await assertNothingRan(page, dialogs, tab);
  }
  assert.deepEqual(await page.$$eval('#loadFilterFirearm option', (o) => o.map((x) => [x.textContent, x.value])),
    [['All Firearms', ''], [`${TAG} ${BREAK} (${BOTH})`, FIREARM_ID]]);
  await page.click('.nav-tab:has-text("Load Data")');
  await page.selectOption('#loadFilterFirearm', FIREARM_ID);
  assert.equal(await page.locator('#loadsGrid .data-card').count(), 1);

  // Every edit dialog, filled from the record.
  await page.click('.nav-tab:has-text("Firearms")');
  await page.click('#firearmsGrid button:has-text("Edit")');
  assert.equal(await page.inputValue('#firearmMake'), TAG);
  assert.equal(await page.inputValue('#firearmNotes'), BOTH);
  await page.click('#addFirearmModal button:has-text("Cancel")');

  await page.click('.nav-tab:has-text("Load Data")');
  await page.click('#loadsGrid button:has-text("Edit")');
  assert.equal(await page.inputValue('#loadFirearm'), FIREARM_ID);
  assert.equal(await page.inputValue('#loadBullet'), BOTH);
  assert.equal(await page.locator('#loadFirearm option:checked').textContent(), `${TAG} ${BREAK} (${BOTH})`);
  await page.click('#addLoadModal button:has-text("Cancel")');
  await page.click('#loadsGrid button:has-text("Load rounds…")');
  assert.deepEqual((await page.$$eval('#batchBrassItem option', (o) => o.map((x) => x.textContent))).slice(2),
    [`Reload: ${BOTH} · lot ${BOTH} · ${BOTH} (0 cases, fired 0 times)`]);
  await page.click('#batchModal button:has-text("Cancel")');

  await page.click('.nav-tab:has-text("Range Sessions")');
  await page.click('#sessionsGrid .data-card-actions button:has-text("Edit")');
  assert.equal(await page.inputValue('#sessionLocation'), BOTH);
  assert.equal(await page.inputValue('#sessionLoad'), LOAD_ID);
  assert.equal(await page.locator('#sessionLoad option:checked').textContent(), `${BOTH} ${BOTH}gr / ${BOTH} ${BOTH}gr`);
  assert.equal(await page.locator('#sessionBatch option:checked').textContent(),
    `${BOTH} · 0 of 0 left · Powder lot ${BOTH}, Brass lot ${BOTH}`);
  await page.selectOption('#sessionFirearm', '');
  await page.selectOption('#sessionFirearm', FIREARM_ID);
  // The load chosen again leaves the dialog as it opened, so Cancel has nothing to ask.
  await page.selectOption('#sessionLoad', LOAD_ID);
  await page.selectOption('#sessionBatch', BOTH);
  await page.click('#addSessionModal button:has-text("Cancel")');
  await assertNothingRan(page, dialogs, 'firearm, load and session dialogs');

  await page.click('.nav-tab:has-text("Inventory")');
  for (const label of ['Powder', 'Primers', 'Bullets', 'Brass', 'Shell Holders', 'Dies', 'Misc']) {
    await page.click(`.inv-tab:has-text("${label}")`);
    const panel = page.locator('.inv-panel.active');
    assert.ok((await panel.innerText()).includes(BOTH), label);
    if (label === 'Brass') assert.ok((await visibleText(page, '#brassLotsGrid')).includes(`${BOTH} · lot ${BOTH}`));
    await panel.locator('button:has-text("Edit")').click();
    assert.equal(await page.inputValue('#invName'), BOTH);
    assert.equal(await page.inputValue('#invUnit'), BOTH);
    await page.click('#addInventoryModal button:has-text("Cancel")');
  }
  await assertNothingRan(page, dialogs, 'inventory dialogs');

  for (const tab of await page.$$('.nav-tab:not(.nav-tab-external)')) await tab.click();
  await assertNothingRan(page, dialogs, 'every tab');

  // Rebuilding every view once more, as after a restore or import, stays as safe.
  await page.evaluate(() => renderAll());
  await assertNothingRan(page, dialogs, 'renderAll');
  assert.deepEqual(errors, []);
  await context.close();
});
