// Range sessions: cards with target thumbnails, the dependent load selector, save and delete with
// the firearms' round counts.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, documentWith } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });


function firearm(id, roundCount, fields = {}) {
  return { id, make: 'Make' + id, model: 'Model' + id, caliber: 'Cal' + id, roundCount, purchasePrice: '', images: [], ...fields };
}

function load(id, firearmId, fields = {}) {
  return { id, firearmId, caliber: 'c', bullet: 'Bullet' + id, bulletWeight: 140, bc: 0.3, bcType: 'G7', powder: 'H4350',
    charge: '41.50', ...fields };
}

function session(id, fields = {}) {
  return { id, date: '2024-06-15', location: 'Range ' + id, firearmId: '', loadId: '', rounds: 20, distance: '100 yds',
    groupSize: '0.5"', conditions: 'calm', notes: 'note ' + id, targetImages: [], ...fields };
}

const JPEG = 'data:image/jpeg;base64,/9j/AA==';

async function openSessions(data, options = {}) {
  const app = await env.openApp({ data, ...options });
  await app.page.click('.nav-tab:has-text("Range Sessions")');
  return app;
}

async function waitForToast(page, text) {
  await page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

async function submitSession(page, toast) {
  await page.click('#addSessionForm button[type=submit]');
  await waitForToast(page, toast);
}

function options(page, selector) {
  return page.$$eval(selector + ' option', (o) => o.map((x) => [x.textContent, x.value]));
}

test('cards show the day, references, details and target thumbnails', async () => {
  const data = documentWith({
    firearms: [firearm('F1', 0)],
    loads: [load('L1', 'F1')],
    sessions: [
      session('1', { firearmId: 'F1', loadId: 'L1',
        targetImages: [{ image: JPEG, analysis: { extremeSpread: 1.237 } }, { image: JPEG, analysis: null }, JPEG] }),
      session('2', { location: '', distance: '', groupSize: '', firearmId: 'gone', loadId: 'L1' }),
      session('3', { firearmId: 'F1', loadId: 'gone', targetImages: Array(8).fill({ image: JPEG, analysis: null }) }),
      session('4', { date: '2024-03-01' }),
    ],
  });
  const { page, context, errors } = await openSessions(data);
  const cards = await page.$$eval('#sessionsGrid .data-card', (list) => list.map((card) => ({
    title: card.querySelector('h3').textContent,
    subtitle: card.querySelector('.subtitle').textContent,
    refs: Array.from(card.querySelectorAll('.session-refs > div'), (d) => d.textContent),
    details: Array.from(card.querySelectorAll('.data-card-details :is(.detail-label, .detail-value)'), (s) => s.textContent),
    thumbs: Array.from(card.querySelectorAll('.session-target'), (t) => [t.querySelector('img').alt,
      t.querySelector('.session-target-badge') ? t.querySelector('.session-target-badge').textContent : null]),
    buttons: Array.from(card.querySelectorAll('.data-card-actions button'), (b) => b.textContent),
    text: card.textContent,
  })));
  assert.deepEqual(cards.map((c) => [c.title, c.subtitle, c.refs, c.details]), [
    ['6/15/2024', 'Range 1', ['🔫 MakeF1 ModelF1', '💊 BulletL1 140gr / H4350 41.50gr'], ['Rounds', '20', 'Distance', '100 yds', 'Group', '0.5"']],
    ['6/15/2024', 'No location', ['💊 BulletL1 140gr / H4350 41.50gr'], ['Rounds', '20', 'Distance', '-', 'Group', '-']],
    ['6/15/2024', 'Range 3', ['🔫 MakeF1 ModelF1'], ['Rounds', '20', 'Distance', '100 yds', 'Group', '0.5"']],
    ['3/1/2024', 'Range 4', [], ['Rounds', '20', 'Distance', '100 yds', 'Group', '0.5"']],
  ]);
  assert.deepEqual(cards[0].thumbs, [['Target 1', '1.24"'], ['Target 2', null], ['Target 3', null]]);
  assert.equal(cards[2].thumbs.length, 8);
  assert.equal(cards[3].thumbs.length, 0);
  assert.equal(await page.locator('#sessionsGrid .data-card').nth(3).locator('.session-refs').count(), 0);
  for (const card of cards) {
    assert.deepEqual(card.buttons, ['Edit', 'Delete']);
    assert.doesNotMatch(card.text, /note|calm/);
  }
  // A thumbnail opens the target photo view; Escape closes it.
  await page.locator('#sessionsGrid .session-target').first().click();
  assert.equal(await page.locator('#sessionTargetViewerModal').count(), 1);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#sessionTargetViewerModal').count(), 0);
  await page.evaluate(() => { window.viewed = []; window.viewSessionTarget = (id, i) => window.viewed.push([id, i]); });
  await page.locator('#sessionsGrid .session-target').nth(2).click();
  assert.deepEqual(await page.evaluate(() => window.viewed), [['1', 2]]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a session dated the first of a month shows that day in every time zone', async () => {
  const data = documentWith({ sessions: [session('1', { date: '2024-03-01' }), session('2', { date: '2025-01-01' })] });
  for (const timezoneId of ['Pacific/Honolulu', 'America/Denver', 'UTC', 'Asia/Tokyo', 'Pacific/Kiritimati']) {
    const { page, context } = await openSessions(data, { timezoneId });
    assert.deepEqual(await page.$$eval('#sessionsGrid h3', (h) => h.map((x) => x.textContent)), ['3/1/2024', '1/1/2025'], timezoneId);
    await context.close();
  }
});

test('an empty list shows the empty state; a new session starts today', async () => {
  const { page, context } = await openSessions(documentWith({}));
  const text = await page.locator('#sessionsGrid .empty-state').innerText();
  for (const part of ['📈', 'No Range Sessions Yet', 'Log your first range session.']) assert.ok(text.includes(part), part);
  await page.click('button:has-text("+ Add Session")');
  assert.equal(await page.locator('#sessionModalTitle').textContent(), 'Add Range Session');
  const today = await page.evaluate(() => { const d = new Date(); return [d.getFullYear(), d.getMonth() + 1, d.getDate()]; });
  assert.equal(await page.inputValue('#sessionDate'), `${today[0]}-${String(today[1]).padStart(2, '0')}-${String(today[2]).padStart(2, '0')}`);
  await context.close();
});

test('the load selector follows the chosen firearm', async () => {
  const data = documentWith({
    firearms: [firearm('F1', 0), firearm('F2', 0)],
    loads: [load('L1', 'F1'), load('L2', 'F2'), load('L3', 'F1', { bulletWeight: 147.5, charge: '40' })],
  });
  const { page, context } = await openSessions(data);
  await page.click('button:has-text("+ Add Session")');
  assert.deepEqual(await options(page, '#sessionFirearm'),
    [['Select firearm...', ''], ['MakeF1 ModelF1 (CalF1)', 'F1'], ['MakeF2 ModelF2 (CalF2)', 'F2']]);
  assert.deepEqual(await options(page, '#sessionLoad'), [['Select firearm first...', '']]);
  await page.evaluate(() => { appData.loads = appData.loads.filter((l) => l.firearmId !== 'F2'); });
  const cases = [
    ['F1', [['Select load...', ''], ['BulletL1 140gr / H4350 41.50gr', 'L1'], ['BulletL3 147.5gr / H4350 40gr', 'L3']]],
    ['F2', [['No loads for this firearm', '']]],
    ['', [['Select firearm first...', '']]],
  ];
  for (const [chosen, expected] of cases) {
    await page.selectOption('#sessionFirearm', chosen);
    assert.deepEqual(await options(page, '#sessionLoad'), expected, chosen);
    assert.equal(await page.inputValue('#sessionLoad'), '');
  }
  await context.close();
});

test('round counts follow sessions as they are added, edited and deleted', async () => {
  const data = documentWith({
    firearms: [firearm('A', 100), firearm('B', 50)],
    loads: [load('LA', 'A'), load('LB', 'B')],
  });
  const { page, context } = await openSessions(data, { onDialog: (d) => d.accept() });
  const counts = async () => (await storedDocument(page)).firearms.map((f) => f.roundCount);
  await page.click('button:has-text("+ Add Session")');
  await page.selectOption('#sessionFirearm', 'A');
  await page.selectOption('#sessionLoad', 'LA');
  await page.fill('#sessionRounds', '20');
  await submitSession(page, 'Session added');
  assert.deepEqual(await counts(), [120, 50]);
  assert.equal(await page.locator('#statRounds').textContent(), '20');
  await page.click('.nav-tab:has-text("Firearms")');
  assert.ok((await page.locator('#firearmsGrid .data-card').first().innerText()).includes('120'));

  const steps = [
    // [change in the dialog, counts afterwards]
    [async () => page.fill('#sessionRounds', '30'), [130, 50]],
    [async () => { await page.selectOption('#sessionFirearm', 'B'); await page.selectOption('#sessionLoad', 'LB'); }, [100, 80]],
    [async () => page.selectOption('#sessionFirearm', ''), [100, 50]],
    [async () => { await page.selectOption('#sessionFirearm', 'A'); await page.fill('#sessionRounds', '20'); }, [120, 50]],
  ];
  for (const [change, expected] of steps) {
    await page.click('.nav-tab:has-text("Range Sessions")');
    await page.click('#sessionsGrid button:has-text("Edit")');
    await change();
    await submitSession(page, 'Session updated');
    assert.deepEqual(await counts(), expected);
  }
  await page.click('#sessionsGrid button:has-text("Delete")');
  await waitForToast(page, 'Session deleted');
  assert.deepEqual(await counts(), [100, 50]);
  assert.equal(await page.locator('#statRounds').textContent(), '0');
  await context.close();
});

test('a count lowered by hand is floored at 0', async () => {
  const data = documentWith({ firearms: [firearm('A', 10)], sessions: [session('S', { firearmId: 'A', rounds: 20 })] });
  const cases = [
    ['delete', 0],
    ['edit', 20],
  ];
  for (const [action, expected] of cases) {
    const { page, context } = await openSessions(data, { onDialog: (d) => d.accept() });
    if (action === 'delete') {
      await page.click('#sessionsGrid button:has-text("Delete")');
      await waitForToast(page, 'Session deleted');
    } else {
      await page.click('#sessionsGrid button:has-text("Edit")');
      await submitSession(page, 'Session updated');
    }
    assert.equal((await storedDocument(page)).firearms[0].roundCount, expected, action);
    await context.close();
  }
});

test('editing keeps id, position and photos, and writes older photo entries as objects', async () => {
  const analysis = { extremeSpread: 0.8, shots: 3 };
  const data = documentWith({
    firearms: [firearm('F1', 40)],
    loads: [load('L1', 'F1'), load('L2', 'F1')],
    sessions: [
      session('1', { extra: 1 }),
      session('2', { firearmId: 'F1', loadId: 'L2', targetImages: [JPEG, { image: JPEG, analysis }], extra: 2 }),
      session('3', { extra: 3 }),
    ],
  });
  const { page, context } = await openSessions(data);
  await page.locator('#sessionsGrid .data-card').nth(1).locator('button:has-text("Edit")').click();
  assert.equal(await page.locator('#sessionModalTitle').textContent(), 'Edit Range Session');
  assert.equal(await page.inputValue('#sessionFirearm'), 'F1');
  assert.equal(await page.inputValue('#sessionLoad'), 'L2');
  assert.equal(await page.inputValue('#sessionDate'), '2024-06-15');
  assert.deepEqual(await page.evaluate(() => tempSessionImages),
    [{ image: 'data:image/jpeg;base64,/9j/AA==', analysis: null }, { image: 'data:image/jpeg;base64,/9j/AA==', analysis }]);
  await page.fill('#sessionLocation', 'Club');
  await submitSession(page, 'Session updated');
  const stored = (await storedDocument(page)).sessions;
  assert.deepEqual(stored.map((s) => s.id), ['1', '2', '3']);
  assert.deepEqual(Object.keys(stored[1]), ['id', 'date', 'location', 'firearmId', 'loadId', 'rounds', 'distance',
    'groupSize', 'conditions', 'notes', 'targetImages']);
  assert.deepEqual(stored[1], session('2', { location: 'Club', firearmId: 'F1', loadId: 'L2',
    targetImages: [{ image: JPEG, analysis: null }, { image: JPEG, analysis }] }));
  assert.equal(stored[0].extra, 1);
  await context.close();
});

test('a session whose firearm was deleted keeps its loads listed and is saved without firearm', async () => {
  const data = documentWith({
    firearms: [firearm('B', 5)],
    loads: [load('L1', 'gone')],
    sessions: [session('1', { firearmId: 'gone', loadId: 'L1' }), session('2')],
  });
  const { page, context } = await openSessions(data);
  await page.locator('#sessionsGrid .data-card').first().locator('button:has-text("Edit")').click();
  assert.equal(await page.inputValue('#sessionFirearm'), '');
  assert.equal(await page.inputValue('#sessionLoad'), 'L1');
  await submitSession(page, 'Session updated');
  const doc = await storedDocument(page);
  assert.equal(doc.sessions[0].firearmId, '');
  assert.equal(doc.firearms[0].roundCount, 5);
  await page.locator('#sessionsGrid .data-card').nth(1).locator('button:has-text("Edit")').click();
  assert.deepEqual(await options(page, '#sessionLoad'), [['Select firearm first...', '']]);
  await context.close();
});

test('the form refuses an empty date and rounds that are missing, below 1 or fractional', async () => {
  const { page, context } = await openSessions(documentWith({}), { onDialog: (d) => d.accept() });
  for (const [date, rounds] of [['', '10'], ['2024-01-01', ''], ['2024-01-01', '0'], ['2024-01-01', '2.5']]) {
    await page.click('button:has-text("+ Add Session")');
    await page.fill('#sessionDate', date);
    await page.fill('#sessionRounds', rounds);
    await page.click('#addSessionForm button[type=submit]');
    assert.equal(await page.locator('#addSessionModal.active').count(), 1, `${date} ${rounds}`);
    await page.click('#addSessionModal button:has-text("Cancel")');
  }
  assert.equal((await storedDocument(page)).sessions.length, 0);
  await context.close();
});

test('answering no to the delete question changes nothing', async () => {
  const data = documentWith({ firearms: [firearm('A', 100)], sessions: [session('1', { firearmId: 'A' })] });
  const questions = [];
  const { page, context } = await openSessions(data, { onDialog: (d) => { questions.push(d.message()); return d.dismiss(); } });
  await page.click('#sessionsGrid button:has-text("Delete")');
  assert.deepEqual(questions, ['Delete this range session?']);
  assert.deepEqual(await storedDocument(page), data);
  assert.equal(await page.locator('#sessionsGrid .data-card').count(), 1);
  await context.close();
});
