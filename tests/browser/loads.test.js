// Load recipes: filtered list, dialog with caliber auto-fill, save, delete, selector refresh.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, documentWith } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });


const FIREARMS = [
  { id: 'F1', make: 'Tikka', model: 'T3x', caliber: '.308 Winchester', roundCount: 0, purchasePrice: '', images: [] },
  { id: 'F2', make: 'Ruger', model: 'American', caliber: '', roundCount: 0, purchasePrice: '', images: [] },
  { id: 'F3', make: 'Savage', model: '110', caliber: '6.5 Creedmoor', roundCount: 0, purchasePrice: '', images: [] },
];

function load(id, fields = {}) {
  return {
    id, firearmId: 'F1', caliber: '.308 Winchester', bullet: 'Sierra MatchKing', bulletWeight: 175, bc: 0.505, bcType: 'G7',
    powder: 'Varget', charge: '42.50', velocity: '2650', oal: '2.800"', cbto: '2.210', primer: 'Fed 210M', brass: 'Lapua',
    trimLength: '2.005', shoulderBump: '0.002', neckTension: '0.002', images: [], notes: 'n', ...fields,
  };
}

async function openLoads(data, options = {}) {
  const app = await env.openApp({ data, ...options });
  await app.page.click('.nav-tab:has-text("Load Data")');
  return app;
}

async function waitForToast(page, text) {
  await page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

function cards(page) {
  return page.$$eval('#loadsGrid .data-card', (list) => list.map((card) => ({
    title: card.querySelector('h3').textContent,
    subtitle: card.querySelector('.subtitle').textContent,
    details: Array.from(card.querySelectorAll('.data-card-details :is(.detail-label, .detail-value)'), (s) => s.textContent),
    buttons: Array.from(card.querySelectorAll('.data-card-actions button'), (b) => [b.textContent, b.title]),
  })));
}

async function fillRequired(page, fields = {}) {
  const values = { '#loadBullet': 'Berger Hybrid', '#loadBulletWeight': '175.0', '#loadBC': '0.5',
    '#loadPowder': 'H4350', '#loadCharge': '42.50', ...fields };
  for (const [selector, value] of Object.entries(values)) await page.fill(selector, value);
}

test('cards show the recipe with its fallbacks', async () => {
  const data = documentWith({
    firearms: FIREARMS,
    loads: [
      load('1'),
      load('2', { firearmId: 'gone', velocity: '', oal: '', bcType: undefined }),
      load('3', { firearmId: 'F2', bc: 0, bulletWeight: 0 }),
    ],
  });
  const { page, context } = await openLoads(data);
  assert.deepEqual(await cards(page), [
    { title: '.308 Winchester', subtitle: 'Tikka T3x • 175gr Sierra MatchKing',
      details: ['Powder', 'Varget 42.50gr', 'Velocity', '2650 fps', 'BC', '0.505 G7', 'OAL', '2.800"', 'Cost', '-'],
      buttons: [['Edit', ''], ['Load rounds…', ''], ['🏷️', 'Print Labels'], ['Delete', '']] },
    { title: '.308 Winchester', subtitle: 'No firearm • 175gr Sierra MatchKing',
      details: ['Powder', 'Varget 42.50gr', 'Velocity', '- fps', 'BC', '0.505 G1', 'OAL', '-', 'Cost', '-'],
      buttons: [['Edit', ''], ['Load rounds…', ''], ['🏷️', 'Print Labels'], ['Delete', '']] },
    { title: '.308 Winchester', subtitle: 'Ruger American • gr Sierra MatchKing',
      details: ['Powder', 'Varget 42.50gr', 'Velocity', '2650 fps', 'BC', '-', 'OAL', '2.800"', 'Cost', '-'],
      buttons: [['Edit', ''], ['Load rounds…', ''], ['🏷️', 'Print Labels'], ['Delete', '']] },
  ]);
  await context.close();
});

test('the firearm filter narrows the list and names its empty state', async () => {
  const cases = [
    // [loads, filter, card ids or empty-state text]
    [[load('1'), load('2', { firearmId: 'F3' }), load('3')], '', ['Tikka T3x', 'Savage 110', 'Tikka T3x']],
    [[load('1'), load('2', { firearmId: 'F3' }), load('3')], 'F1', ['Tikka T3x', 'Tikka T3x']],
    [[load('1')], 'F2', 'No load recipes for this firearm.'],
    [[], '', 'Add your first load recipe to start tracking.'],
  ];
  const { page, context } = await openLoads(documentWith({ firearms: FIREARMS }));
  for (const [loads, filter, expected] of cases) {
    await page.evaluate(([l, f]) => {
      appData.loads = l;
      renderAll();
      document.getElementById('loadFilterFirearm').value = f;
      document.getElementById('loadFilterFirearm').dispatchEvent(new Event('change'));
    }, [loads, filter]);
    if (typeof expected === 'string') {
      const text = await page.locator('#loadsGrid .empty-state').innerText();
      assert.match(text, /📊/);
      assert.match(text, /No Load Recipes/);
      assert.ok(text.includes(expected), `${filter}: ${text}`);
    } else {
      const owners = await page.$$eval('#loadsGrid .subtitle', (s) => s.map((x) => x.textContent.split(' • ')[0]));
      assert.deepEqual(owners, expected);
    }
  }
  await context.close();
});

test('choosing a firearm fills in its caliber, unless it has none', async () => {
  const { page, context } = await openLoads(documentWith({ firearms: FIREARMS }));
  await page.click('button:has-text("+ Add Load")');
  assert.deepEqual(await page.$$eval('#loadFirearm option', (o) => o.map((x) => [x.textContent, x.value])), [
    ['Select firearm...', ''], ['Tikka T3x (.308 Winchester)', 'F1'], ['Ruger American ()', 'F2'],
    ['Savage 110 (6.5 Creedmoor)', 'F3'],
  ]);
  const cases = [
    // [typed caliber, chosen firearm, caliber afterwards]
    ['.223 Remington', 'F1', '.308 Winchester'],
    ['.223 Remington', 'F2', '.223 Remington'],
    ['.223 Remington', '', '.223 Remington'],
    ['', 'F3', '6.5 Creedmoor'],
  ];
  for (const [typed, chosen, after] of cases) {
    await page.selectOption('#loadFirearm', '');
    await page.fill('#loadCaliber', typed);
    await page.selectOption('#loadFirearm', chosen);
    assert.equal(await page.inputValue('#loadCaliber'), after, `${typed} then ${chosen}`);
  }
  await context.close();
});

test('adding a recipe stores decimals as numbers and numeric text as typed', async () => {
  const { page, context } = await openLoads(documentWith({ firearms: FIREARMS }));
  await page.click('button:has-text("+ Add Load")');
  assert.equal(await page.locator('#loadModalTitle').textContent(), 'Add Load Recipe');
  assert.equal(await page.inputValue('#loadBCType'), 'G1');
  await page.selectOption('#loadFirearm', 'F3');
  await fillRequired(page);
  await page.fill('#loadBulletLength', '1.240');
  await page.fill('#loadBulletDiameter', '0.264');
  await page.click('#addLoadForm button[type=submit]');
  await waitForToast(page, 'Load added');
  const [added] = (await storedDocument(page)).loads;
  assert.deepEqual(Object.keys(added), ['id', 'firearmId', 'caliber', 'bullet', 'bulletWeight', 'bulletLength', 'bulletDiameter',
    'bc', 'bcType', 'powder', 'charge', 'velocity', 'oal', 'cbto', 'primer', 'brass', 'trimLength', 'shoulderBump', 'neckTension',
    'images', 'notes']);
  assert.deepEqual({ ...added, id: 'x' }, {
    id: 'x', firearmId: 'F3', caliber: '6.5 Creedmoor', bullet: 'Berger Hybrid', bulletWeight: 175, bulletLength: 1.24,
    bulletDiameter: 0.264, bc: 0.5, bcType: 'G1',
    powder: 'H4350', charge: '42.50', velocity: '', oal: '', cbto: '', primer: '', brass: '', trimLength: '',
    shoulderBump: '', neckTension: '', images: [], notes: '',
  });
  assert.equal((await cards(page))[0].details[1], 'H4350 42.50gr');
  assert.equal(await page.locator('#statLoads').textContent(), '1');
  await context.close();
});

test('the form refuses what its built-in checks refuse, naming the step a number takes', async () => {
  const { page, context } = await openLoads(documentWith({ firearms: FIREARMS }), { onDialog: (d) => d.accept() });
  const cases = [
    [{}, { firearm: '' }],
    [{ '#loadBulletWeight': '175.05' }, { message: 'Bullet Weight takes at most one decimal, e.g. 175.0' }],
    [{ '#loadCharge': '42.55' }, { message: 'Charge takes at most one decimal, e.g. 42.5' }],
    [{ '#loadBC': '0.5055' }, { message: 'Ballistic Coefficient takes at most three decimals, e.g. 0.505' }],
    [{ '#loadVelocity': '2650.5' }, { message: 'Velocity takes whole numbers, e.g. 2650' }],
    [{ '#loadPowder': '' }, {}],
  ];
  for (const [fields, { firearm = 'F1', message }] of cases) {
    await page.click('button:has-text("+ Add Load")');
    if (firearm) await page.selectOption('#loadFirearm', firearm);
    await fillRequired(page, fields);
    await page.click('#addLoadForm button[type=submit]');
    assert.equal(await page.locator('#addLoadModal.active').count(), 1, JSON.stringify(fields));
    if (message) assert.equal(await page.$eval(Object.keys(fields)[0], (field) => field.validationMessage), message);
    await page.click('#addLoadModal button:has-text("Cancel")');
  }
  assert.equal((await storedDocument(page)).loads.length, 0);
  await context.close();
});

test('editing keeps id, position, photos and what the dialog does not show; a deleted firearm must be chosen again', async () => {
  const photos = ['data:image/jpeg;base64,AAAA'];
  const trued = { velocity: 2610.5, date: '2024-05-01', distance: 800, drop: 24.5, dropUnit: 'moa', conditions: { zeroRange: 100 } };
  const data = documentWith({
    firearms: FIREARMS,
    loads: [load('1'), load('2', { firearmId: 'gone', images: photos, bc: 0, bulletLength: 1.24, truedVelocity: trued, extra: true }),
      load('3', { extra: 3 })],
  });
  const { page, context } = await openLoads(data);
  await page.locator('#loadsGrid .data-card').nth(1).locator('button:has-text("Edit")').click();
  assert.equal(await page.locator('#loadModalTitle').textContent(), 'Edit Load Recipe');
  assert.equal(await page.inputValue('#loadFirearm'), '');
  assert.equal(await page.inputValue('#loadBC'), '');
  assert.equal(await page.inputValue('#loadCaliber'), '.308 Winchester');
  assert.equal(await page.inputValue('#loadCharge'), '42.50');
  assert.equal(await page.inputValue('#loadBCType'), 'G7');
  assert.deepEqual([await page.inputValue('#loadBulletLength'), await page.inputValue('#loadBulletDiameter')], ['1.24', '']);
  await page.click('#addLoadForm button[type=submit]');
  assert.equal(await page.locator('#addLoadModal.active').count(), 1);
  await page.selectOption('#loadFirearm', 'F3');
  assert.equal(await page.inputValue('#loadCaliber'), '6.5 Creedmoor');
  await page.fill('#loadBC', '0.25');
  await page.click('#addLoadForm button[type=submit]');
  await waitForToast(page, 'Load updated');
  const stored = (await storedDocument(page)).loads;
  assert.deepEqual(stored.map((l) => l.id), ['1', '2', '3']);
  assert.deepEqual(stored[1], load('2', { firearmId: 'F3', caliber: '6.5 Creedmoor', bc: 0.25, images: photos, bulletLength: 1.24,
    bulletDiameter: 0, truedVelocity: trued, extra: true }));
  assert.equal(stored[2].extra, 3);
  await context.close();
});

test('saving and deleting refresh every load selector', async () => {
  const data = documentWith({ firearms: FIREARMS, loads: [load('1')] });
  const questions = [];
  const { page, context } = await openLoads(data, { onDialog: (d) => { questions.push(d.message()); return d.accept(); } });
  // Each selector as the user sees it: on its own tab, which brings it up to date when shown.
  const optionsOn = async (tab, id) => {
    await page.click(`.nav-tab:has-text("${tab}")`);
    return page.$$eval(`#${id} option`, (o) => o.map((x) => x.textContent));
  };
  // The trajectory comparison's and the load comparison's selectors: their options' texts, and
  // the texts the stored loads give them.
  const comparisonSelectors = async () => [await optionsOn('Ballistics', 'trajCompare1'), await optionsOn('Analysis', 'compareLoad1')];
  const storedLoadTexts = () => page.evaluate(() => [
    ['-- Select --', ...appData.loads.map(trajectoryCompareLoadLabel)],
    ['-- Select Load --', ...appData.loads.map(loadOptionText)]]);
  await page.click('#loadsGrid button:has-text("Edit")');
  await page.fill('#loadBullet', 'ELD-M');
  await page.click('#addLoadForm button[type=submit]');
  await waitForToast(page, 'Load updated');
  assert.deepEqual(await optionsOn('Ballistics', 'ballisticsLoad'),
    ['-- Select a load --', '42.5gr Varget • .308 Winchester - 175gr ELD-M (Tikka T3x)']);
  assert.match((await storedLoadTexts())[1][1], /ELD-M/);
  assert.deepEqual(await comparisonSelectors(), await storedLoadTexts());
  await page.click('.nav-tab:has-text("Load Data")');
  await page.click('#loadsGrid button:has-text("Delete")');
  await waitForToast(page, 'Load deleted');
  assert.deepEqual(questions, ['Delete this load recipe?']);
  assert.deepEqual(await optionsOn('Ballistics', 'ballisticsLoad'), ['-- Select a load --']);
  assert.deepEqual(await comparisonSelectors(), [['-- Select --'], ['-- Select Load --']]);
  assert.deepEqual((await storedDocument(page)).loads, []);
  assert.equal(await page.locator('#statLoads').textContent(), '0');
  await context.close();
});

test('answering no to the delete question changes nothing', async () => {
  const data = documentWith({ firearms: FIREARMS, loads: [load('1')], sessions: [] });
  const { page, context } = await openLoads(data);
  await page.click('#loadsGrid button:has-text("Delete")');
  assert.equal(await page.locator('#loadsGrid .data-card').count(), 1);
  assert.deepEqual(await storedDocument(page), data);
  assert.equal(await page.locator('#toastContainer .toast', { hasText: 'Load deleted' }).count(), 0);
  await context.close();
});

test('"+ Add Load" after "View Loads" of a firearm starts the recipe for that firearm', async () => {
  const { page, context } = await openLoads(documentWith({ firearms: FIREARMS }));
  await page.click('.nav-tab:has-text("Firearms")');
  await page.locator('#firearmsGrid .data-card', { hasText: 'Savage' }).locator('button:has-text("View Loads")').click();
  await page.click('button:has-text("+ Add Load")');
  assert.deepEqual([await page.inputValue('#loadFirearm'), await page.inputValue('#loadCaliber')], ['F3', '6.5 Creedmoor']);
  await page.click('#addLoadModal button:has-text("Cancel")');
  // With every firearm shown, nothing is chosen.
  await page.selectOption('#loadFilterFirearm', '');
  await page.click('button:has-text("+ Add Load")');
  assert.deepEqual([await page.inputValue('#loadFirearm'), await page.inputValue('#loadCaliber')], ['', '']);
  await context.close();
});
