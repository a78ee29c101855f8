// Load development that decides: chronograph files imported into the test dialogs, the hint for
// readings pasted without commas, SDs with their intervals, the comparison's verdicts, the
// ladder's flattest run, and a new recipe made from a test's charge.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { setup, storedDocument, documentWith } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const FIXTURES = path.join(__dirname, '../fixtures/chronograph');
const FIREARM = { id: 'F1', make: 'Tikka', model: 'T3x', caliber: '308 Win' };
const LOAD = { id: 'L1', firearmId: 'F1', caliber: '308 Win', bullet: 'Match HPBT', bulletWeight: 175, bc: 0.243, bcType: 'G7',
  powder: 'Varget', charge: '44.0', velocity: '2650', oal: '2.800', primer: 'CCI BR2', brass: 'Lapua', notes: 'seated 0.020 off' };
const OTHER = { ...LOAD, id: 'L2', charge: '44.5', notes: '' };

async function openAnalysis(analysis = {}, options = {}) {
  const data = documentWith({ firearms: [FIREARM], loads: [LOAD, OTHER], analysis: { ...documentWith({}).analysis, ...analysis } });
  const app = await env.openApp({ data, ...options });
  await app.page.click('.nav-tab:has-text("Analysis")');
  return app;
}

// Clicks the dialog's import button and answers its file chooser with a fixture.
async function importFile(page, modal, file) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
    page.click(`${modal} button:text-is("Import from chronograph…")`)]);
  await chooser.setFiles(path.join(FIXTURES, file));
}

test('chronograph files of each kind fill the SD/ES dialog through its button; another file is refused', async () => {
  const { page, context, errors } = await openAnalysis({}, { clock: true });
  await page.click('.analysis-tab:has-text("SD/ES Tracking")');
  await page.click('button:has-text("+ Add SD/ES Data")');
  assert.equal(await page.getAttribute('#sdChronographFile', 'accept'), '.csv,.txt,text/csv,text/plain');
  const cases = [
    // [file, readings field after the import]
    ['garmin-shotview.csv', '2712.3, 2708, 2710.4, 2718.9'],
    // UTF-16 (NUL bytes when read as UTF-8), ";"-separated, in m/s.
    ['labradar-report.csv', '2712.3, 2710.3, 2713.3'],
    ['readings.txt', '2710, 2715, 2708, 2720'],
  ];
  for (const [file, readings] of cases) {
    await importFile(page, '#addSDTestModal', file);
    await page.waitForFunction((text) => document.getElementById('sdVelocities').value === text, readings);
    await page.clock.runFor(3100);
  }
  assert.deepEqual(await Promise.all(['#sdAvg', '#sdSD', '#sdES'].map((s) => page.inputValue(s))), ['2713', '5.4', '12']);
  // From the readings' SD of 5.354 (from 5.4 it would be 15.8).
  assert.equal(await page.textContent('#sdInterval'), 'SD 5.4 (3.3–15.7, n = 4)');

  // Shot rows without a speed are counted and named by their row in the file.
  await importFile(page, '#addSDTestModal', 'garmin-missed-shots.csv');
  await page.locator('#toastContainer .toast.info', { hasText: '4 readings imported; 2 rows skipped (rows 4 and 7: not a number)' }).waitFor();
  assert.equal(await page.inputValue('#sdVelocities'), '2712.3, 2710.4, 2718.9, 2711.4');
  await page.clock.runFor(3100);
  await importFile(page, '#addSDTestModal', 'readings.txt');
  await page.waitForFunction(() => document.getElementById('sdVelocities').value === '2710, 2715, 2708, 2720');
  await page.clock.runFor(3100);

  // Several series: the user chooses one; the field keeps its text until then.
  await importFile(page, '#addSDTestModal', 'magnetospeed-log.csv');
  const choices = page.locator('#sdChronographSeries button');
  await choices.first().waitFor();
  assert.equal(await page.textContent('#sdChronographSeries p'), 'This MagnetoSpeed file holds 2 series. Import which one?');
  assert.deepEqual(await choices.allTextContents(), ['Series 1 (3 shots)', 'Series 2 (4 shots)', 'Cancel']);
  assert.equal(await page.inputValue('#sdVelocities'), '2710, 2715, 2708, 2720');
  await choices.nth(1).click();
  assert.equal(await page.inputValue('#sdVelocities'), '2741, 2745, 2744, 2750');
  assert.ok(await page.locator('#sdChronographSeries').isHidden());

  // A file of another kind: the error as the reader words it, and nothing changes.
  await importFile(page, '#addSDTestModal', 'range-notes.txt');
  await page.locator('#toastContainer .toast.error', { hasText: 'Not a chronograph file: expected a Garmin Xero C1 (ShotView) CSV' }).waitFor();
  assert.equal(await page.inputValue('#sdVelocities'), '2741, 2745, 2744, 2750');

  await page.selectOption('#sdLoad', 'L1');
  await page.click('#addSDTestModal button[type=submit]');
  await page.locator('#toastContainer .toast', { hasText: 'SD/ES data saved' }).waitFor();
  const [saved] = (await storedDocument(page)).analysis.sdTests;
  assert.deepEqual([saved.velocities, saved.avg, saved.sd, saved.es], [[2741, 2745, 2744, 2750], 2745, 3.7, 9]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the temperature and ladder dialogs take the imported string\'s average', async () => {
  // Cancel drops the imported figures once the question is answered yes.
  const { page, context } = await openAnalysis({}, { onDialog: (dialog) => dialog.accept() });
  await page.click('.analysis-tab:has-text("Temp Sensitivity")');
  await page.click('button:has-text("+ Add Temp Data")');
  await importFile(page, '#addTempTestModal', 'garmin-shotview.csv');
  await page.waitForFunction(() => document.getElementById('tempAvgVelocity').value !== '');
  // Average 2712.4, SD 4.68, ES 10.9: the average and spread as the whole numbers the fields take.
  assert.deepEqual(await Promise.all(['#tempAvgVelocity', '#tempSD', '#tempES'].map((s) => page.inputValue(s))), ['2712', '4.7', '11']);
  assert.deepEqual(await page.$$eval('#tempAvgVelocity, #tempSD, #tempES', (fields) => fields.map((f) => f.validity.valid)), [true, true, true]);
  await page.click('#addTempTestModal button:text-is("Cancel")');

  await page.click('.analysis-tab:has-text("Ladder Test")');
  await page.click('button:has-text("+ Add Ladder Test")');
  const cases = [
    // [text, caret, text after importing readings.txt (average 2713.25)]
    ['44.0,2650\n44.2', 15, '44.0,2650\n44.2,2713'],
    ['44.0,2650,0.5,0.6\n44.2', 0, '44.0,2713,0.5,0.6\n44.2'],
    ['44.0,2650\n', 10, '44.0,2650\n,2713'],
  ];
  for (const [text, caret, after] of cases) {
    await page.fill('#ladderDataPoints', text);
    await page.$eval('#ladderDataPoints', (field, at) => field.setSelectionRange(at, at), caret);
    await importFile(page, '#addLadderTestModal', 'readings.txt');
    await page.waitForFunction((expected) => document.getElementById('ladderDataPoints').value === expected, after);
  }
  // On a new line the cursor waits for the charge.
  assert.equal(await page.$eval('#ladderDataPoints', (f) => [document.activeElement === f, f.selectionStart].join()), 'true,10');
  await context.close();
});

test('readings pasted one per line: the hint says why they count as one, and separating them with commas fixes it', async () => {
  const { page, context } = await openAnalysis();
  await page.click('.analysis-tab:has-text("SD/ES Tracking")');
  await page.click('button:has-text("+ Add SD/ES Data")');
  const hint = page.locator('#sdReadingsHint');
  const cases = [
    ['2710\n2715\n2708', 'Only commas separate readings: as typed, these 3 numbers count as one reading.'],
    ['2710\t2715', 'Only commas separate readings: as typed, these 2 numbers count as one reading.'],
    ['2710; 2715; 2708; 2711', 'Only commas separate readings: as typed, these 4 numbers count as one reading.'],
    ['2710, 2715,\n2708', null],
    ['2710\nnotes', null],
  ];
  for (const [text, shown] of cases) {
    await page.fill('#sdVelocities', text);
    if (shown === null) assert.ok(await hint.isHidden(), text);
    else assert.equal(await page.textContent('#sdReadingsHintText'), shown, text);
  }
  await page.fill('#sdVelocities', '2710\n2715\n2708\n');
  await page.click('#sdReadingsHint button:text-is("Separate with commas")');
  assert.equal(await page.inputValue('#sdVelocities'), '2710, 2715, 2708');
  assert.ok(await hint.isHidden());
  assert.deepEqual(await Promise.all(['#sdAvg', '#sdSD', '#sdES'].map((s) => page.inputValue(s))), ['2711', '3.6', '7']);
  assert.equal(await page.textContent('#sdInterval'), 'SD 3.6 (2.1–15.9, n = 3)');
  await context.close();
});

// Ten readings about a centre with the given sample SD: a symmetric pattern scaled to it.
function tenReadings(sd, centre) {
  const pattern = [-4, -3, -2, -1, 0, 0, 1, 2, 3, 4];
  const patternSd = Math.sqrt(pattern.reduce((sum, d) => sum + d * d, 0) / 9);
  return pattern.map((d) => centre + d * sd / patternSd);
}

const ANALYSIS = {
  sdTests: [
    { id: 'S1', loadId: 'L1', date: '2024-03-01', velocities: tenReadings(7.1, 2716), avg: 2716, sd: 7.1, es: 22, temperature: null, notes: '' },
    { id: 'S2', loadId: 'L2', date: '2024-03-01', velocities: tenReadings(9.8, 2740), avg: 2740, sd: 9.8, es: 30.100000000000364, temperature: null, notes: '' },
  ],
  ladderTests: [{ id: 'D1', loadId: 'L1', date: '2024-03-02', distance: 300, targetType: '', notes: '',
    dataPoints: [[43.6, 2700], [43.8, 2712], [44.0, 2715], [44.2, 2716], [44.4, 2715], [44.6, 2735]]
      .map(([charge, velocity]) => ({ charge, velocity, poi: 0, groupSize: null })) }],
  ocwTests: [{ id: 'O1', loadId: 'L1', date: '2024-03-03', notes: '',
    dataPoints: [{ charge: 44.0, velocity: 2715, groupSize: 0.6 }, { charge: 44.3, velocity: 2722, groupSize: 0.4 }] }],
};

test('every SD with its readings shows its interval; the comparison says which loads can be told apart', async () => {
  const { page, context, errors } = await openAnalysis(ANALYSIS);
  assert.deepEqual(await page.$$eval('#sdTestList tbody td:nth-child(4)', (cells) => cells.map((c) => c.textContent)),
    ['SD 7.1 (5.2–11.7, n = 10)', 'SD 9.8 (7.1–16.1, n = 10)']);
  // Loads that differ only in charge tell apart wherever a test names its load.
  assert.deepEqual(await page.$$eval('#sdTestList .test-card-title', (t) => t.map((x) => x.textContent)),
    ['308 Win - 175gr Match HPBT - 44.0gr Varget', '308 Win - 175gr Match HPBT - 44.5gr Varget']);
  // An edit shows the stored SD with its interval, and the spread to 1 decimal at most.
  await page.click('.analysis-tab:has-text("SD/ES Tracking")');
  await page.locator('#sdTestList button:text-is("Edit")').nth(1).click();
  assert.deepEqual([await page.inputValue('#sdES'), await page.textContent('#sdInterval')], ['30.1', 'SD 9.8 (7.1–16.1, n = 10)']);
  await page.click('#addSDTestModal button:text-is("Cancel")');

  await page.click('.analysis-tab:has-text("Load Comparison")');
  assert.deepEqual(await page.$$eval('#compareLoad1 option', (o) => o.map((x) => x.textContent)), ['-- Select Load --',
    '44.0gr Varget • 308 Win - 175gr Match HPBT (Tikka T3x)', '44.5gr Varget • 308 Win - 175gr Match HPBT (Tikka T3x)']);
  await page.selectOption('#compareLoad1', 'L2');
  await page.selectOption('#compareLoad2', 'L1');
  const row = (label) => page.$$eval('#comparisonResults tr', (rows, name) => {
    const found = rows.find((tr) => tr.cells[0].textContent === name);
    return Array.from(found.cells).slice(1).map((c) => c.textContent + (c.classList.contains('highlight-best') ? '*' : ''));
  }, label);
  assert.deepEqual(await row('Velocity SD'), ['SD 9.8 (7.1–16.1, n = 10)', 'SD 7.1 (5.2–11.7, n = 10)*']);
  const [verdict, best] = await row('SD vs Lowest');
  // 7.1 and 9.8 from ten shots each cannot be told apart at 90 % (F = 1.9, below 3.18).
  assert.match(verdict, /^Not distinguishable yet: about \d+ more shots each would tellF = 1\.91, below 3\.18$/);
  assert.equal(best, 'Lowest velocity SDOpen recipe*');
  const means = await row('Mean vs Lowest SD');
  assert.match(means[0], /^Distinguishable at 90% confidencet = [\d.]+, above [\d.]+$/);
  assert.equal(means[1], '-');

  // The best load's recipe opens as it is stored.
  await page.click('#comparisonResults button:text-is("Open recipe")');
  assert.deepEqual(await Promise.all(['#loadModalTitle', '#loadId', '#loadCharge'].map((s) =>
    (s === '#loadModalTitle' ? page.textContent(s) : page.inputValue(s)))), ['Edit Load Recipe', 'L1', '44.0']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the ladder card marks its flattest run and each step\'s change', async () => {
  const { page, context } = await openAnalysis(ANALYSIS);
  await page.click('.analysis-tab:has-text("Ladder Test")');
  const card = page.locator('#ladderTestList .test-card');
  assert.equal(await card.locator('.test-card-title').textContent(), '308 Win - 175gr Match HPBT - 44.0gr Varget');
  // The run's 1 fps lies below twice the load's shot-to-shot SD of 7.1.
  assert.equal(await card.locator('.ladder-flattest').textContent(), 'Flattest: 44–44.4 gr, 1 fps across 0.4 gr — within shot-to-shot noise');
  assert.deepEqual(await card.locator('.chart-bar').evaluateAll((bars) => bars.map((b) => b.classList.contains('flat-run'))),
    [false, false, true, true, true, false]);
  assert.deepEqual(await card.locator('.ladder-steps li').allTextContents(), ['43.6→43.8 gr: +12 fps (+60 fps/gr)',
    '43.8→44 gr: +3 fps (+15 fps/gr)', '44→44.2 gr: +1 fps (+5 fps/gr)', '44.2→44.4 gr: -1 fps (-5 fps/gr)', '44.4→44.6 gr: +20 fps (+100 fps/gr)']);

  // The card names the load as it now is once its recipe is edited.
  await page.click('.nav-tab:has-text("Load Data")');
  await page.locator('#loadsGrid button:text-is("Edit")').first().click();
  await page.fill('#loadCharge', '44.1');
  await page.click('#addLoadModal button[type=submit]');
  await page.locator('#toastContainer .toast', { hasText: 'Load updated' }).waitFor();
  await page.click('.nav-tab:has-text("Analysis")');
  assert.equal(await card.locator('.test-card-title').textContent(), '308 Win - 175gr Match HPBT - 44.1gr Varget');
  await context.close();
});

test('"New recipe at" a ladder or OCW charge opens the load dialog filled from the test\'s load, with the velocity the test measured there', async () => {
  const ladderCharges = ['43.6', '43.8', '44.0', '44.2', '44.4', '44.6'];
  const cases = [
    // [sub-tab, card list, charges offered, charge chosen (null: the one offered first), button, charge, velocity and its source]
    ['Ladder Test', '#ladderTestList', ladderCharges, null, 'New recipe at 44.2 gr', '44.2', '2716', '2716 fps from the ladder test of 2 Mar 2024'],
    ['Ladder Test', '#ladderTestList', ladderCharges, '43.8', 'New recipe at 43.8 gr', '43.8', '2712', '2712 fps from the ladder test of 2 Mar 2024'],
    ['OCW Test', '#ocwTestList', ['44.0', '44.3'], null, 'New recipe at 44.3 gr', '44.3', '2722', '2722 fps from the OCW test of 3 Mar 2024'],
  ];
  for (const [tab, list, offered, chosen, button, charge, velocity, source] of cases) {
    const { page, context } = await openAnalysis(ANALYSIS);
    await page.click(`.analysis-tab:has-text("${tab}")`);
    const selector = page.locator(`${list} .test-card-recipe select`);
    assert.deepEqual(await selector.evaluate((s) => Array.from(s.options, (o) => o.value)), offered, tab);
    if (chosen) await selector.selectOption(chosen);
    await page.click(`${list} button:text-is("${button}")`);
    const fields = ['#loadId', '#loadFirearm', '#loadCaliber', '#loadBullet', '#loadBulletWeight', '#loadPowder', '#loadCharge', '#loadVelocity', '#loadNotes'];
    assert.equal(await page.textContent('#loadModalTitle'), 'Add Load Recipe', tab);
    assert.deepEqual(await Promise.all(fields.map((s) => page.inputValue(s))),
      ['', 'F1', '308 Win', 'Match HPBT', '175', 'Varget', charge, velocity, 'seated 0.020 off'], tab);
    assert.equal(await page.locator('#loadVelocitySource').textContent(), source, tab);
    await page.click('#addLoadModal button[type=submit]');
    await page.locator('#toastContainer .toast', { hasText: 'Load added' }).waitFor();
    const loads = (await storedDocument(page)).loads;
    assert.deepEqual(loads.map((l) => l.charge), ['44.0', '44.5', charge], tab);
    assert.notEqual(loads[2].id, 'L1');
    // Every field of the original but its id, charge, velocity and photos; the fields it left empty as the dialog stores them.
    assert.deepEqual({ ...loads[2], id: 'L1', charge: '44.0', velocity: '2650' }, { ...LOAD, images: [], cbto: '', trimLength: '',
      shoulderBump: '', neckTension: '', bulletDiameter: 0, bulletLength: 0 }, tab);
    assert.equal(loads[2].velocity, velocity, tab);
    await context.close();
  }
});

test('a charge the firearm already has a recipe for opens that recipe instead of copying it; the source line goes with another velocity', async () => {
  const { page, context } = await openAnalysis(ANALYSIS);
  await page.click('.analysis-tab:has-text("Ladder Test")');
  const part = page.locator('#ladderTestList .test-card-recipe');
  // L1 is this bullet and powder at 44.0 (stored "44.0"; a recipe stored as "44" is the same charge).
  await part.locator('select').selectOption('44.0');
  assert.equal(await part.locator('.test-card-recipe-exists').textContent(), 'This firearm has a recipe at 44.0 gr with this bullet and powder');
  await part.locator('button:text-is("Open recipe at 44.0 gr")').click();
  assert.deepEqual([await page.textContent('#loadModalTitle'), await page.inputValue('#loadId')], ['Edit Load Recipe', 'L1']);
  assert.ok(await page.locator('#loadVelocitySource').isHidden());
  await page.click('#addLoadModal button:text-is("Cancel")');
  await part.locator('select').selectOption('44.2');
  assert.ok(await part.locator('.test-card-recipe-exists').isHidden());
  await part.locator('button:text-is("New recipe at 44.2 gr")').click();
  assert.equal(await page.locator('#loadVelocitySource').isVisible(), true);
  await page.fill('#loadVelocity', '2705');
  assert.ok(await page.locator('#loadVelocitySource').isHidden());
  await context.close();
});
