// Load-development tests: the add, edit and delete life cycle of each of the five kinds, through
// their dialogs.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, documentWith, toastsShown } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const FIREARM = { id: 'F1', make: 'Tikka', model: 'T3x', caliber: '308 Win' };
const LOADS = [
  { id: 'L1', firearmId: 'F1', caliber: '308 Win', bullet: 'match hollow point', bulletWeight: 175, powder: 'Varget', charge: '44.5' },
  { id: 'L2', firearmId: 'gone', caliber: '6.5 CM', bullet: 'ELD-M', bulletWeight: 140, powder: 'H4350', charge: '41.5' },
];
const LOAD_OPTIONS = [['Select load...', ''], ['44.5gr Varget • 308 Win - 175gr match hollow point (Tikka T3x)', 'L1'],
  ['41.5gr H4350 • 6.5 CM - 140gr ELD-M ', 'L2']];

// Each kind: where it lives, its texts, two stored tests (T1, T2 of load L1), what a new test's
// fields hold and give, what an edit of T1 shows, and a change to it.
const KINDS = [
  {
    tab: 'OCW Test', add: '+ Add OCW Test', list: 'ocwTests', container: '#ocwTestList', modal: '#addOCWTestModal',
    title: '#ocwModalTitle', titles: ['Add OCW Test', 'Edit OCW Test'], id: '#ocwTestId', load: '#ocwLoad', date: '#ocwDate',
    saved: 'OCW test saved', question: 'Delete this OCW test?', deleted: 'OCW test deleted',
    seed: { dataPoints: [{ charge: 42, velocity: 2710, groupSize: 0.5 }, { charge: 41.5, velocity: 2680, groupSize: 0.65 }], notes: 'n' },
    fresh: {},
    fill: { '#ocwDataPoints': '42.0,2710,0.50\n\n 41.5, 2680, 0.65, 9', '#ocwNotes': 'new' },
    stored: { dataPoints: [{ charge: 42, velocity: 2710, groupSize: 0.5 }, { charge: 41.5, velocity: 2680, groupSize: 0.65 }], notes: 'new' },
    shown: { '#ocwDataPoints': '42,2710,0.5\n41.5,2680,0.65', '#ocwNotes': 'n' },
    change: ['#ocwNotes', 'changed', 'notes', 'changed'],
  },
  {
    tab: 'Ladder Test', add: '+ Add Ladder Test', list: 'ladderTests', container: '#ladderTestList', modal: '#addLadderTestModal',
    title: '#ladderModalTitle', titles: ['Add Ladder Test', 'Edit Ladder Test'], id: '#ladderTestId', load: '#ladderLoad', date: '#ladderDate',
    saved: 'Ladder test saved', question: 'Delete this ladder test?', deleted: 'Ladder test deleted',
    seed: { distance: 200, targetType: 'Steel', dataPoints: [{ charge: 41, velocity: 2650, poi: 0, groupSize: null },
      { charge: 41.2, velocity: 2665, poi: 0.5, groupSize: 0.82 }], notes: '' },
    fresh: { '#ladderDistance': '300' },
    fill: { '#ladderTarget': 'Paper', '#ladderDataPoints': '41.0,2650\n41.2,2665,0.5,0.82' },
    stored: { distance: 300, targetType: 'Paper', dataPoints: [{ charge: 41, velocity: 2650, poi: 0, groupSize: null },
      { charge: 41.2, velocity: 2665, poi: 0.5, groupSize: 0.82 }], notes: '' },
    shown: { '#ladderDistance': '200', '#ladderTarget': 'Steel', '#ladderDataPoints': '41,2650,0\n41.2,2665,0.5,0.82' },
    change: ['#ladderDistance', '250', 'distance', 250],
  },
  {
    tab: 'Group Analysis', add: '+ Add Group Data', list: 'groupTests', container: '#groupTestList', modal: '#addGroupTestModal',
    title: '#groupModalTitle', titles: ['Add Group Data', 'Edit Group Data'], id: '#groupTestId', load: '#groupLoad', date: '#groupDate',
    saved: 'Group data saved', question: 'Delete this group data?', deleted: 'Group data deleted',
    seed: { distance: 100, shots: 5, groupSize: 1, moa: 1 / 1.047, conditions: 'calm', notes: '' },
    fresh: { '#groupShots': '5', '#groupDistance': '', '#groupMOA': '' },
    fill: { '#groupDistance': '300', '#groupSize': '2.5', '#groupConditions': '75°F' },
    stored: { distance: 300, shots: 5, groupSize: 2.5, moa: 2.5 / 300 * 100 / 1.047, conditions: '75°F', notes: '' },
    shown: { '#groupDistance': '100', '#groupShots': '5', '#groupSize': '1', '#groupMOA': '0.96', '#groupConditions': 'calm' },
    change: ['#groupShots', '3', 'shots', 3],
  },
  {
    tab: 'SD/ES Tracking', add: '+ Add SD/ES Data', list: 'sdTests', container: '#sdTestList', modal: '#addSDTestModal',
    title: '#sdModalTitle', titles: ['Add SD/ES Data', 'Edit SD/ES Data'], id: '#sdTestId', load: '#sdLoad', date: '#sdDate',
    saved: 'SD/ES data saved', question: 'Delete this SD/ES data?', deleted: 'SD/ES data deleted',
    seed: { velocities: [2710, 2715], avg: 2713, sd: 3.5, es: 5, temperature: 0, notes: '' },
    fresh: { '#sdAvg': '—', '#sdSD': '—', '#sdES': '—' },
    fill: { '#sdVelocities': '2710, 2715, 2708, 2720, 2712', '#sdTemp': '70' },
    stored: { velocities: [2710, 2715, 2708, 2720, 2712], avg: 2713, sd: 4.7, es: 12, temperature: 70, notes: '' },
    shown: { '#sdVelocities': '2710, 2715', '#sdAvg': '2713', '#sdSD': '3.5', '#sdES': '5', '#sdTemp': '' },
    // A temperature of 0 came back empty, so saving again stores null.
    change: ['#sdNotes', 'windy', 'temperature', null],
  },
  {
    tab: 'Temp Sensitivity', add: '+ Add Temp Data', list: 'tempTests', container: '#tempTestList', modal: '#addTempTestModal',
    title: '#tempModalTitle', titles: ['Add Temperature Data', 'Edit Temperature Data'], id: '#tempTestId', load: '#tempLoad', date: '#tempDate',
    saved: 'Temperature data saved', question: 'Delete this temperature data?', deleted: 'Temperature data deleted',
    seed: { temperature: 40, velocity: 2680, sd: 0, es: 12, notes: '' },
    fresh: {},
    fill: { '#tempTemperature': '80', '#tempAvgVelocity': '2750', '#tempSD': '4.5' },
    stored: { temperature: 80, velocity: 2750, sd: 4.5, es: null, notes: '' },
    shown: { '#tempTemperature': '40', '#tempAvgVelocity': '2680', '#tempSD': '', '#tempES': '12' },
    change: ['#tempES', '', 'es', null],
  },
];

function today(page) {
  return page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  });
}

async function fields(page, selectors) {
  const values = {};
  for (const selector of Object.keys(selectors)) values[selector] = await page.inputValue(selector);
  return values;
}

async function waitForToast(page, text) {
  await page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

for (const kind of KINDS) {
  test(`${kind.tab}: add, edit keeping id and position, delete only after yes`, async () => {
    const seeded = (id, date) => ({ id, loadId: 'L1', date, ...kind.seed });
    const data = documentWith({ firearms: [FIREARM], loads: LOADS });
    data.analysis[kind.list] = [seeded('T1', '2024-03-01'), { ...seeded('T2', '2024-03-02'), ...(kind.list === 'tempTests' ? { temperature: 60 } : {}) }];
    let answer = false;
    const questions = [];
    const { page, context, errors } = await env.openApp({ data, onDialog: (d) => { questions.push(d.message()); return answer ? d.accept() : d.dismiss(); } });
    await page.click('.nav-tab:has-text("Analysis")');
    await page.click(`.analysis-tab:has-text("${kind.tab}")`);

    // Add
    await page.click(`button:has-text("${kind.add}")`);
    assert.equal(await page.textContent(kind.title), kind.titles[0]);
    assert.equal(await page.inputValue(kind.id), '');
    assert.equal(await page.inputValue(kind.date), await today(page));
    assert.deepEqual(await page.$$eval(`${kind.load} option`, (o) => o.map((x) => [x.textContent, x.value])), LOAD_OPTIONS);
    assert.equal(await page.inputValue(kind.load), '');
    assert.deepEqual(await fields(page, kind.fresh), kind.fresh);
    await page.selectOption(kind.load, 'L2');
    for (const [selector, value] of Object.entries(kind.fill)) await page.fill(selector, value);
    await page.click(`${kind.modal} button[type=submit]`);
    await waitForToast(page, kind.saved);
    assert.equal(await page.isVisible(kind.modal), false);
    let list = (await storedDocument(page)).analysis[kind.list];
    assert.deepEqual(list.map((t) => t.id).slice(0, 2), ['T1', 'T2']);
    const added = list[2];
    assert.match(added.id, /^\d{13}$/);
    assert.deepEqual(Object.keys(added), ['id', 'loadId', 'date', ...Object.keys(kind.stored)]);
    assert.deepEqual(added, { id: added.id, loadId: 'L2', date: await today(page), ...kind.stored });

    // Edit the first stored test
    await page.locator(`${kind.container} button:text-is("Edit")`).first().click();
    assert.equal(await page.textContent(kind.title), kind.titles[1]);
    assert.equal(await page.inputValue(kind.id), 'T1');
    assert.equal(await page.inputValue(kind.load), 'L1');
    assert.equal(await page.inputValue(kind.date), '2024-03-01');
    assert.deepEqual(await fields(page, kind.shown), kind.shown);
    const [selector, typed, key, value] = kind.change;
    await page.fill(selector, typed);
    await page.click(`${kind.modal} button[type=submit]`);
    await waitForToast(page, kind.saved);
    list = (await storedDocument(page)).analysis[kind.list];
    assert.deepEqual(list.map((t) => t.id), ['T1', 'T2', added.id]);
    assert.equal(list[0][key], value);
    assert.equal(list[0].loadId, 'L1');

    // Delete the second: nothing after no, gone after yes
    const remove = page.locator(`${kind.container} button.btn-danger`).nth(1);
    await remove.click();
    assert.deepEqual(questions, [kind.question]);
    assert.equal((await storedDocument(page)).analysis[kind.list].length, 3);
    answer = true;
    await remove.click();
    await waitForToast(page, kind.deleted);
    assert.deepEqual((await storedDocument(page)).analysis[kind.list].map((t) => t.id), ['T1', added.id]);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('a test of a deleted load shows "Unknown Load"; its edit dialog asks for a load', async () => {
  const data = documentWith({ loads: LOADS });
  data.analysis.groupTests = [{ id: 'G1', loadId: 'gone', date: '2024-03-01', distance: 100, shots: 5, groupSize: 1, moa: 0.955, conditions: '', notes: '' }];
  data.analysis.ocwTests = [{ id: 'O1', loadId: 'gone', date: '2024-03-01', dataPoints: [], notes: '' }];
  const { page, context } = await env.openApp({ data });
  await page.click('.nav-tab:has-text("Analysis")');
  assert.equal(await page.textContent('#ocwTestList .test-card-title'), 'Unknown Load');
  await page.click('.analysis-tab:has-text("Group Analysis")');
  assert.equal(await page.textContent('#groupTestList .test-card-title'), 'Unknown Load');
  await page.click('#groupTestList button:text-is("Edit")');
  assert.equal(await page.inputValue('#groupLoad'), '');
  assert.equal(await page.$eval('#groupLoad', (s) => s.selectedOptions[0].textContent), 'Select load...');
  await page.click('#addGroupTestModal button[type=submit]');
  assert.equal(await page.$eval('#groupLoad', (s) => s.validity.valueMissing), true);
  assert.equal(await page.isVisible('#addGroupTestModal'), true);
  await page.selectOption('#groupLoad', 'L2');
  await page.click('#addGroupTestModal button[type=submit]');
  await waitForToast(page, 'Group data saved');
  assert.equal((await storedDocument(page)).analysis.groupTests[0].loadId, 'L2');
  assert.equal(await page.textContent('#groupTestList .test-card-title'), '6.5 CM - 140gr ELD-M - 41.5gr H4350');
  await context.close();
});

test('empty lists show their empty states; a missing list is created by the first save', async () => {
  const data = documentWith({ loads: LOADS });
  delete data.analysis.groupTests;
  const { page, context } = await env.openApp({ data });
  await page.click('.nav-tab:has-text("Analysis")');
  const empties = await page.$$eval('.test-list', (lists) => lists.map((l) => [l.id, Array.from(l.querySelector('.empty-state').children, (c) => c.textContent)]));
  assert.deepEqual(empties, [
    ['ocwTestList', ['📊', 'No OCW Tests', 'Add your first OCW test to analyze charge weight performance.']],
    ['ladderTestList', ['📈', 'No Ladder Tests', 'Add your first ladder test to identify velocity nodes.']],
    ['groupTestList', ['🎯', 'No Group Data', 'Track your group sizes across loads and conditions.']],
    ['sdTestList', ['📉', 'No SD/ES Data', 'Track velocity consistency to evaluate load quality.']],
    ['tempTestList', ['🌡️', 'No Temperature Data', 'Track velocity changes across temperatures to measure powder sensitivity.']],
  ]);
  await page.evaluate(() => { delete appData.analysis.groupTests; });
  await page.click('.analysis-tab:has-text("Group Analysis")');
  await page.click('button:has-text("+ Add Group Data")');
  await page.selectOption('#groupLoad', 'L1');
  await page.fill('#groupDistance', '100');
  await page.fill('#groupSize', '1');
  await page.click('#addGroupTestModal button[type=submit]');
  await waitForToast(page, 'Group data saved');
  assert.equal((await storedDocument(page)).analysis.groupTests.length, 1);
  assert.equal(await page.locator('#groupTestList .test-card').count(), 1);
  // Without the analysis object, the workspace's render gives it the five empty lists.
  assert.deepEqual(await page.evaluate(() => { delete appData.analysis; renderAllAnalysis(); return appData.analysis; }),
    { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] });
  await context.close();
});

test('deleting a test or record that is already gone saves nothing and reports nothing', async () => {
  const data = documentWith({ firearms: [FIREARM], loads: LOADS });
  data.analysis.groupTests = [{ id: 'T1', loadId: 'L1', date: '2024-03-01', ...KINDS[2].seed }];
  const { page, context, errors } = await env.openApp({ data, onDialog: (d) => d.accept() });
  await page.evaluate(() => {
    window.saves = 0;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (...args) { window.saves++; return setItem.apply(this, args); };
  });
  const deletes = ['deleteOCWTest', 'deleteLadderTest', 'deleteGroupTest', 'deleteSDTest', 'deleteTempTest', 'deleteFirearm'];
  for (const name of deletes) await page.evaluate((fn) => window[fn]('gone'), name);
  assert.equal(await page.evaluate(() => window.saves), 0);
  assert.deepEqual((await toastsShown(page)).filter((t) => / deleted$/.test(t.text)), []);
  assert.deepEqual((await storedDocument(page)).analysis.groupTests.map((t) => t.id), ['T1']);
  // The count sees a save: the stored test is deleted and saved once.
  await page.evaluate(() => deleteGroupTest('T1'));
  assert.equal(await page.evaluate(() => window.saves), 1);
  assert.deepEqual(errors, []);
  await context.close();
});
