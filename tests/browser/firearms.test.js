// Firearms: list, dialog, save, delete.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, documentWith } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });


function firearm(id, fields = {}) {
  return {
    id, make: 'Make' + id, model: 'Model' + id, caliber: '.308 Winchester', barrelLength: '24"', twistRate: '1:10',
    serialNumber: 'SN-' + id, roundCount: 100, purchasePrice: '1299.99', images: [], notes: 'notes ' + id, ...fields,
  };
}

async function openFirearms(data, options = {}) {
  const app = await env.openApp({ data, ...options });
  await app.page.click('.nav-tab:has-text("Firearms")');
  return app;
}

async function waitForToast(page, text) {
  await page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

async function cardTexts(page) {
  return page.$$eval('#firearmsGrid .data-card', (cards) => cards.map((card) => ({
    title: card.querySelector('h3').textContent,
    subtitle: card.querySelector('.subtitle').textContent,
    details: Array.from(card.querySelectorAll('.data-card-details :is(.detail-label, .detail-value)'), (s) => s.textContent),
    buttons: Array.from(card.querySelectorAll('.data-card-actions button'), (b) => b.textContent),
    text: card.textContent,
  })));
}

test('an empty list shows the empty state', async () => {
  const { page, context } = await openFirearms(documentWith({}));
  const text = await page.locator('#firearmsGrid .empty-state').innerText();
  assert.match(text, /🎯/);
  assert.match(text, /No Firearms Yet/);
  assert.match(text, /Add your first firearm to get started\./);
  await context.close();
});

test('cards show details with their fallbacks, never the serial number or notes', async () => {
  const data = documentWith({
    firearms: [
      firearm('1'),
      firearm('2', { barrelLength: '', twistRate: '', purchasePrice: '' }),
      firearm('3', { purchasePrice: '0' }),
      firearm('4', { purchasePrice: '5' }),
      { id: '5', make: 'Old', model: 'Rifle', caliber: '30-06' },
    ],
  });
  const { page, context } = await openFirearms(data);
  const cards = await cardTexts(page);
  const expected = [
    ['Make1 Model1', '.308 Winchester', ['Barrel', '24"', 'Twist', '1:10', 'Rounds', '100', 'Price', '$1,299.99']],
    ['Make2 Model2', '.308 Winchester', ['Barrel', '-', 'Twist', '-', 'Rounds', '100', 'Price', '-']],
    ['Make3 Model3', '.308 Winchester', ['Barrel', '24"', 'Twist', '1:10', 'Rounds', '100', 'Price', '$0.00']],
    ['Make4 Model4', '.308 Winchester', ['Barrel', '24"', 'Twist', '1:10', 'Rounds', '100', 'Price', '$5.00']],
    ['Old Rifle', '30-06', ['Barrel', '-', 'Twist', '-', 'Rounds', '0', 'Price', '-']],
  ];
  assert.equal(cards.length, expected.length);
  expected.forEach(([title, subtitle, details], i) => {
    assert.equal(cards[i].title, title);
    assert.equal(cards[i].subtitle, subtitle);
    assert.deepEqual(cards[i].details, details);
    assert.deepEqual(cards[i].buttons, ['View Loads', 'Edit', 'Delete']);
    assert.doesNotMatch(cards[i].text, /SN-|notes/);
  });
  assert.equal(await page.locator('#firearmsGrid button:has-text("View Loads")').first().getAttribute('title'),
    'View load recipes for this firearm');
  await context.close();
});

test('adding a firearm stores its fields by kind and shows its card', async () => {
  const { page, context } = await openFirearms(documentWith({ firearms: [firearm('1')] }));
  await page.click('button:has-text("+ Add Firearm")');
  assert.equal(await page.locator('#firearmModalTitle').textContent(), 'Add Firearm');
  assert.equal(await page.inputValue('#firearmRounds'), '0');
  await page.fill('#firearmMake', 'Tikka ');
  await page.fill('#firearmModel', 'T3x');
  await page.fill('#firearmCaliber', '6.5 Creedmoor');
  await page.fill('#firearmRounds', '250');
  await page.fill('#firearmPrice', '899.50');
  await page.fill('#firearmNotes', 'bedded');
  assert.equal(await page.inputValue('#firearmTwistDirection'), 'right');
  await page.selectOption('#firearmTwistDirection', 'left');
  await page.click('#addFirearmForm button[type=submit]');
  await waitForToast(page, 'Firearm added');
  assert.equal(await page.locator('#addFirearmModal.active').count(), 0);
  const stored = (await storedDocument(page)).firearms;
  assert.equal(stored.length, 2);
  const added = stored[1];
  assert.match(added.id, /^\d{13,}$/);
  assert.deepEqual(Object.keys(added), ['id', 'make', 'model', 'caliber', 'barrelLength', 'twistRate', 'twistDirection',
    'serialNumber', 'roundCount', 'purchasePrice', 'images', 'notes']);
  assert.deepEqual({ ...added, id: 'x' }, {
    id: 'x', make: 'Tikka ', model: 'T3x', caliber: '6.5 Creedmoor', barrelLength: '', twistRate: '', twistDirection: 'left', serialNumber: '',
    roundCount: 250, purchasePrice: '899.50', images: [], notes: 'bedded',
  });
  const cards = await cardTexts(page);
  assert.equal(cards[1].title, 'Tikka  T3x');
  assert.equal(await page.locator('#statFirearms').textContent(), '2');
  await page.click('.nav-tab:has-text("Load Data")');
  assert.deepEqual(await page.$$eval('#loadFilterFirearm option', (o) => o.map((x) => x.textContent)),
    ['All Firearms', 'Make1 Model1 (.308 Winchester)', 'Tikka  T3x (6.5 Creedmoor)']);
  await context.close();
});

test('the form refuses what its built-in checks refuse', async () => {
  const { page, context } = await openFirearms(documentWith({}), { onDialog: (d) => d.accept() });
  const cases = [
    ['#firearmMake', ''],
    ['#firearmRounds', '-1'],
    ['#firearmRounds', '2.5'],
    ['#firearmPrice', '-3'],
    ['#firearmPrice', '10.005'],
  ];
  for (const [field, value] of cases) {
    await page.click('button:has-text("+ Add Firearm")');
    await page.fill('#firearmMake', 'A');
    await page.fill('#firearmModel', 'B');
    await page.fill('#firearmCaliber', 'C');
    await page.fill(field, value);
    await page.click('#addFirearmForm button[type=submit]');
    assert.equal(await page.locator('#addFirearmModal.active').count(), 1, `${field}=${value} is refused`);
    await page.click('#addFirearmModal button:has-text("Cancel")');
  }
  assert.equal(await page.evaluate(() => localStorage.getItem('brassnote_data')).then((t) => JSON.parse(t).firearms.length), 0);
  await context.close();
});

test('editing keeps id, position and untouched photos, and drops keys the dialog does not know', async () => {
  const photos = ['data:image/jpeg;base64,AAAA', 'data:image/jpeg;base64,BBBB'];
  const data = documentWith({
    firearms: [firearm('1', { extra: 1 }), firearm('2', { images: photos, extra: 'old' }), firearm('3', { extra: 3 })],
  });
  const { page, context } = await openFirearms(data);
  await page.locator('#firearmsGrid .data-card').nth(1).locator('button:has-text("Edit")').click();
  assert.equal(await page.locator('#firearmModalTitle').textContent(), 'Edit Firearm');
  const fields = await page.$$eval('#addFirearmForm input, #addFirearmForm textarea', (els) =>
    Object.fromEntries(els.filter((e) => e.type !== 'file').map((e) => [e.id, e.value])));
  assert.deepEqual(fields, {
    firearmId: '2', firearmMake: 'Make2', firearmModel: 'Model2', firearmCaliber: '.308 Winchester', firearmBarrel: '24"',
    firearmTwist: '1:10', firearmSerial: 'SN-2', firearmRounds: '100', firearmPrice: '1299.99', firearmNotes: 'notes 2',
  });
  await page.fill('#firearmModel', 'Renamed');
  await page.fill('#firearmPrice', '');
  await page.click('#addFirearmForm button[type=submit]');
  await waitForToast(page, 'Firearm updated');
  const stored = (await storedDocument(page)).firearms;
  assert.deepEqual(stored.map((f) => f.id), ['1', '2', '3']);
  assert.deepEqual(stored[1], { ...firearm('2', { images: photos, model: 'Renamed', purchasePrice: '' }), twistDirection: 'right' });
  assert.equal(stored[0].extra, 1);
  assert.equal(stored[2].extra, 3);
  assert.equal((await cardTexts(page))[1].title, 'Make2 Renamed');
  await context.close();
});

test('the dialog shows the stored twist direction, else a left hand named in the twist rate, else right', async () => {
  const cases = [
    // [stored fields, direction shown]
    [{ twistRate: '1:10', twistDirection: 'left' }, 'left'],
    [{ twistRate: '1:10 LH' }, 'left'],
    [{ twistRate: '1:10' }, 'right'],
    [{ twistRate: '1:8 LH', twistDirection: 'right' }, 'right'],
  ];
  const data = documentWith({ firearms: cases.map(([fields], i) => firearm(String(i + 1), fields)) });
  const { page, context } = await openFirearms(data);
  for (const [i, [fields, shown]] of cases.entries()) {
    await page.locator('#firearmsGrid .data-card').nth(i).locator('button:has-text("Edit")').click();
    assert.equal(await page.inputValue('#firearmTwistDirection'), shown, JSON.stringify(fields));
    await page.click('#addFirearmForm button[type=submit]');
    await waitForToast(page, 'Firearm updated');
  }
  assert.deepEqual((await storedDocument(page)).firearms.map((f) => f.twistDirection), cases.map(([, shown]) => shown));
  await context.close();
});

test('cancelling an edit asks before dropping the changes, and stores nothing', async () => {
  const data = documentWith({ firearms: [firearm('1', { images: ['data:image/jpeg;base64,AAAA'] })] });
  const questions = [];
  const { page, context } = await openFirearms(data, { onDialog: (d) => { questions.push(d.message()); return d.accept(); } });
  await page.click('#firearmsGrid button:has-text("Edit")');
  await page.fill('#firearmMake', 'Changed');
  await page.evaluate(() => { tempFirearmImages.length = 0; });
  await page.click('#addFirearmModal button:has-text("Cancel")');
  assert.deepEqual(questions, ['Discard changes?']);
  assert.deepEqual((await storedDocument(page)).firearms, data.firearms);
  await page.click('#firearmsGrid button:has-text("Edit")');
  assert.equal(await page.inputValue('#firearmMake'), 'Make1');
  assert.deepEqual(await page.evaluate(() => tempFirearmImages), ['data:image/jpeg;base64,AAAA']);
  await context.close();
});

test('deleting asks first and removes only after yes; loads keep their firearm reference', async () => {
  const load = { id: 'L', firearmId: '1', caliber: '.308', bullet: 'SMK', bulletWeight: 175, bc: 0.5, bcType: 'G1', powder: 'Varget', charge: '44' };
  const data = documentWith({ firearms: [firearm('1'), firearm('2')], loads: [load] });
  for (const [answer, remaining] of [[false, ['1', '2']], [true, ['2']]]) {
    const questions = [];
    const { page, context } = await openFirearms(data, {
      onDialog: (d) => { questions.push(d.message()); return answer ? d.accept() : d.dismiss(); },
    });
    await page.locator('#firearmsGrid .data-card').first().locator('button:has-text("Delete")').click();
    if (answer) await waitForToast(page, 'Firearm deleted');
    assert.deepEqual(questions, ['Delete this firearm?']);
    assert.deepEqual((await storedDocument(page)).firearms.map((f) => f.id), remaining);
    assert.equal(await page.locator('#firearmsGrid .data-card').count(), remaining.length);
    assert.deepEqual((await storedDocument(page)).loads, [load]);
    if (answer) {
      assert.equal(await page.locator('#statFirearms').textContent(), '1');
      await page.click('.nav-tab:has-text("Load Data")');
      assert.match(await page.locator('#loadsGrid .subtitle').textContent(), /^No firearm • /);
    }
    await context.close();
  }
});

test('View Loads opens the load list filtered to that firearm', async () => {
  const { page, context } = await openFirearms(documentWith({ firearms: [firearm('1'), firearm('2')] }));
  await page.locator('#firearmsGrid .data-card').nth(1).locator('button:has-text("View Loads")').click();
  assert.equal(await page.locator('section.content-panel.active').getAttribute('id'), 'loads');
  assert.equal(await page.locator('.nav-tab.active').textContent(), 'Load Data');
  assert.equal(await page.inputValue('#loadFilterFirearm'), '2');
  assert.match(await page.locator('#loadsGrid .empty-state').innerText(), /No load recipes for this firearm\./);
  await context.close();
});
