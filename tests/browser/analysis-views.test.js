// The analysis workspace's views: sub-tabs, the cards of worked examples, the live dialog fields,
// refused entries, and the load comparison.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, documentWith } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const FIREARM = { id: 'F1', make: 'Tikka', model: 'T3x', caliber: '308 Win' };
const LOADS = [
  { id: 'L1', firearmId: 'F1', caliber: '308 Win', bullet: 'match hollow point', bulletWeight: 175, bc: 0.243, bcType: 'G7',
    powder: 'Varget', charge: '44.5', velocity: '2650', oal: '2.800', primer: 'CCI BR2', brass: 'Lapua' },
  { id: 'L2', firearmId: 'gone', caliber: '6.5 CM', bullet: 'ELD-M', bulletWeight: 140, bc: 0.3, bcType: 'G7',
    powder: 'H4350', charge: '41.5', velocity: '', oal: '', primer: '', brass: '' },
];

const series = (text, keys) => text.split('\n').map((line) => Object.fromEntries(line.split(',').map((v, i) => [keys[i], Number(v)])));

const EXAMPLES = {
  ocwTests: [{ id: 'O1', loadId: 'L1', date: '2024-03-01', notes: '',
    dataPoints: series('41.0,2650,0.75\n41.5,2680,0.65\n42.0,2710,0.50\n42.5,2735,0.55\n43.0,2760,0.80', ['charge', 'velocity', 'groupSize']) }],
  ladderTests: [{ id: 'D1', loadId: 'L2', date: '2024-03-02', distance: 300, targetType: '', notes: '',
    dataPoints: series('41.0,2650,0,0.75\n41.2,2665,0.5,0.82\n41.4,2675,0.5,0.65\n41.6,2690,1.0,0.58\n41.8,2700,1.0,0.72\n42.0,2710,1.0,0.95',
      ['charge', 'velocity', 'poi', 'groupSize']) }],
  groupTests: [
    { id: 'G1', loadId: 'L1', date: '2024-03-01', distance: 100, shots: 5, groupSize: 1, moa: 1 / 1.047, conditions: '', notes: '' },
    { id: 'G2', loadId: 'L2', date: '2024-03-01', distance: 300, shots: 5, groupSize: 2.5, moa: 2.5 / 3 / 1.047, conditions: '', notes: '' },
    { id: 'G3', loadId: 'L1', date: '2024-03-02', distance: 300, shots: 3, groupSize: 2.5, moa: 2.5 / 3 / 1.047, conditions: '', notes: '' },
    { id: 'G4', loadId: 'L1', date: '2024-03-03', distance: 300, shots: 3, groupSize: 2.5, moa: 2.5 / 3 / 1.047, conditions: '', notes: '' },
  ],
  sdTests: [
    // Readings with an SD of exactly 10 (not marked), and two with decimals (a spread with a tail).
    { id: 'S1', loadId: 'L1', date: '2024-03-01', velocities: [2699, 2711, 2713, 2715, 2727], avg: 2713, sd: 10, es: 28, temperature: 0, notes: '' },
    { id: 'S2', loadId: 'L1', date: '2024-03-01', velocities: [2710.5, 2700.1], avg: 2705, sd: 7.4, es: 10.400000000000091, temperature: 70, notes: '' },
  ],
  tempTests: [
    { id: 'T1', loadId: 'L1', date: '2024-03-01', temperature: 100, velocity: 2745, sd: null, es: null, notes: '' },
    { id: 'T2', loadId: 'L1', date: '2024-03-01', temperature: 40, velocity: 2680, sd: 5, es: 0, notes: '' },
    { id: 'T3', loadId: 'L1', date: '2024-03-01', temperature: 70, velocity: 2710, sd: null, es: null, notes: '' },
  ],
};

async function openAnalysis(analysis, options = {}) {
  const data = documentWith({ firearms: [FIREARM], loads: LOADS, analysis: { ...documentWith({}).analysis, ...analysis } });
  const app = await env.openApp({ data, ...options });
  await app.page.click('.nav-tab:has-text("Analysis")');
  return app;
}

// What a card shows: title, subtitle, bars, table rows and tiles, with highlights marked by "*".
function readCards(page, container) {
  return page.$$eval(`${container} .test-card`, (cards) => cards.map((card) => {
    const mark = (node) => (node.classList.contains('highlight-best') || node.classList.contains('bar-best-plain') ? '*' : '');
    return {
      title: card.querySelector('.test-card-title').textContent,
      subtitle: card.querySelector('.test-card-subtitle').textContent,
      bars: Array.from(card.querySelectorAll('.chart-bar'), (b) => {
        const bar = b.querySelector('.bar');
        const group = b.querySelector('.bar-group');
        return [b.querySelector('.bar-value').textContent, Math.round(parseFloat(bar.style.height) * 100) / 100 + mark(bar),
          b.querySelector('.bar-label').textContent, ...(group ? [group.textContent + mark(group)] : [])];
      }),
      head: Array.from(card.querySelectorAll('th'), (th) => th.textContent),
      rows: Array.from(card.querySelectorAll('tbody tr'), (tr) => Array.from(tr.cells, (td) => td.textContent + mark(td))),
      tiles: Array.from(card.querySelectorAll('.test-stat'), (t) => `${t.firstChild.textContent}: ${t.lastChild.textContent}${mark(t)}`),
    };
  }));
}

test('sub-tabs: OCW first; one panel shows at a time, and its button in the accent colour', async () => {
  const { page, context } = await openAnalysis({});
  const state = () => page.$$eval('.analysis-panel', (panels) => panels.filter((p) => getComputedStyle(p).display !== 'none').map((p) => p.id));
  assert.deepEqual(await page.$$eval('.analysis-tab', (tabs) => tabs.map((t) => t.textContent)),
    ['OCW Test', 'Ladder Test', 'Group Analysis', 'SD/ES Tracking', 'Temp Sensitivity', 'Load Comparison']);
  assert.deepEqual(await state(), ['analysis-ocw']);
  await page.click('.analysis-tab:has-text("Temp Sensitivity")');
  assert.deepEqual(await state(), ['analysis-tempsens']);
  // The button's colours fade in; read them once the fade is over.
  await page.mouse.move(0, 0);
  await page.waitForFunction(() => document.querySelector('.analysis-tab.active').getAnimations().length === 0);
  assert.deepEqual(await page.$eval('.analysis-tab.active', (t) => [t.textContent, getComputedStyle(t).backgroundColor, getComputedStyle(t).color]),
    ['Temp Sensitivity', 'rgb(212, 165, 116)', 'rgb(15, 20, 25)']);
  await page.click('.analysis-tab:has-text("Load Comparison")');
  assert.deepEqual(await state(), ['analysis-compare']);
  assert.equal(await page.$eval('#comparisonResults', (c) => c.childElementCount), 0);
  await context.close();
});

test('cards of the worked examples: bars, tables, tiles and best values', async () => {
  const { page, context, errors } = await openAnalysis(EXAMPLES);
  assert.deepEqual(await readCards(page, '#ocwTestList'), [{
    title: '308 Win - 175gr match hollow point - 44.5gr Varget', subtitle: '3/1/2024',
    bars: [['0.75"', '39.38', '41gr'], ['0.65"', '58.13', '41.5gr'], ['0.5"', '86.25*', '42gr'], ['0.55"', '76.88', '42.5gr'], ['0.8"', '30', '43gr']],
    head: [], rows: [], tiles: ['Best Charge: 42gr', 'Best Group: 0.50"', 'Velocity: 2710 fps', 'Data Points: 5'],
  }]);
  assert.deepEqual(await page.$$eval('#ocwTestList .test-card-header button', (b) => b.map((x) => x.textContent)), ['Edit', 'Delete']);
  assert.deepEqual(await readCards(page, '#ladderTestList'), [{
    title: '6.5 CM - 140gr ELD-M - 41.5gr H4350', subtitle: '3/2/2024 • 300 yds • 3-shot groups',
    bars: [['2650', '30', '41gr', '0.75"'], ['2665', '65', '41.2gr', '0.82"'], ['2675', '88.33', '41.4gr', '0.65"'],
      ['2690', '123.33*', '41.6gr', '0.58"*'], ['2700', '146.67', '41.8gr', '0.72"'], ['2710', '170', '42gr', '0.95"']],
    head: [], rows: [], tiles: ['Avg Velocity: 2682 fps', 'Min: 2650 fps', 'Max: 2710 fps', 'Spread: 60 fps', 'Best Group: 0.58" @ 41.6gr*'],
  }]);
  // Cards per load in the order of each load's first test; a tie for the best MOA marks both.
  const groups = await readCards(page, '#groupTestList');
  assert.deepEqual(groups.map((c) => [c.title, c.subtitle, c.rows, c.tiles]), [
    ['308 Win - 175gr match hollow point - 44.5gr Varget', '3 groups recorded', [
      ['3/1/2024', '100 yds', '5', '1"', '0.96', 'EditDel'], ['3/2/2024', '300 yds', '3', '2.5"', '0.80*', 'EditDel'],
      ['3/3/2024', '300 yds', '3', '2.5"', '0.80*', 'EditDel']], ['Avg MOA: 0.85', 'Best MOA: 0.80']],
    ['6.5 CM - 140gr ELD-M - 41.5gr H4350', '1 group recorded', [['3/1/2024', '300 yds', '5', '2.5"', '0.80*', 'EditDel']], ['Avg MOA: 0.80', 'Best MOA: 0.80']],
  ]);
  assert.deepEqual(groups[0].head, ['Date', 'Distance', 'Shots', 'Size', 'MOA', 'Actions']);
  const sd = await readCards(page, '#sdTestList');
  assert.deepEqual(sd.map((c) => [c.subtitle, c.head, c.rows, c.tiles]), [['2 test sessions',
    ['Date', 'Shots', 'Avg Vel', 'SD', 'ES', 'Temp', 'Actions'],
    [['3/1/2024', '5', '2713 fps', 'SD 10.0 (6.5–23.7, n = 5)', '28', '-', 'EditDel'], ['3/1/2024', '2', '2705 fps', 'SD 7.4 (n = 2)*', '10.4', '70°F', 'EditDel']],
    ['Avg SD: 8.7', 'Avg ES: 19']]]); // the SDs 10 and 7.354 of the readings
  const temp = await readCards(page, '#tempTestList');
  assert.deepEqual(temp.map((c) => [c.subtitle, c.bars, c.head, c.rows, c.tiles]), [['3 data points',
    [['2680', '30', '40°F'], ['2710', '94.62', '70°F'], ['2745', '170', '100°F']],
    ['Date', 'Temp', 'Velocity', 'SD', 'ES', 'Actions'],
    [['3/1/2024', '40°F', '2680 fps', '5', '-', 'EditDel'], ['3/1/2024', '70°F', '2710 fps', '-', '-', 'EditDel'],
      ['3/1/2024', '100°F', '2745 fps', '-', '-', 'EditDel']],
    ['FPS/°F: 1.1', 'Temp Range: 40° - 100°', 'Vel Range: 65 fps']]]);
  // The temperature rows run by temperature, but Edit still opens the stored record it shows.
  await page.click('.analysis-tab:has-text("Temp Sensitivity")');
  await page.locator('#tempTestList button:text-is("Edit")').first().click();
  assert.equal(await page.inputValue('#tempTestId'), 'T2');
  assert.deepEqual(errors, []);
  await context.close();
});

test('calendar days show as stored in every time zone', async () => {
  for (const timezoneId of ['Pacific/Honolulu', 'UTC', 'Pacific/Kiritimati']) {
    const { page, context } = await openAnalysis({ ocwTests: EXAMPLES.ocwTests, groupTests: EXAMPLES.groupTests }, { timezoneId });
    assert.equal(await page.textContent('#ocwTestList .test-card-subtitle'), '3/1/2024', timezoneId);
    assert.equal(await page.textContent('#groupTestList tbody td'), '3/1/2024', timezoneId);
    await context.close();
  }
});

test('the live fields: MOA from size and distance, SD/ES from the readings', async () => {
  const { page, context } = await openAnalysis({}, { onDialog: (dialog) => dialog.accept() });
  await page.click('.analysis-tab:has-text("Group Analysis")');
  await page.click('button:has-text("+ Add Group Data")');
  await page.fill('#groupDistance', '100');
  assert.equal(await page.inputValue('#groupMOA'), '');
  await page.fill('#groupSize', '1.00');
  assert.equal(await page.inputValue('#groupMOA'), '0.96');
  await page.fill('#groupDistance', '300');
  await page.fill('#groupSize', '2.5');
  assert.equal(await page.inputValue('#groupMOA'), '0.80');
  // Clearing the size keeps the last MOA; the save is then refused by the form itself.
  await page.fill('#groupSize', '');
  assert.equal(await page.inputValue('#groupMOA'), '0.80');
  await page.selectOption('#groupLoad', 'L1');
  await page.click('#addGroupTestModal button[type=submit]');
  assert.equal(await page.$eval('#groupSize', (i) => i.validity.valueMissing), true);
  await page.click('#addGroupTestModal button:text-is("Cancel")');

  await page.click('.analysis-tab:has-text("SD/ES Tracking")');
  await page.click('button:has-text("+ Add SD/ES Data")');
  const live = () => Promise.all(['#sdAvg', '#sdSD', '#sdES'].map((s) => page.inputValue(s)));
  await page.fill('#sdVelocities', '2710, 2715, 2708, 2720, 2712, 2718, 2705, 2711, 2714, 2709');
  assert.deepEqual(await live(), ['2712', '4.6', '15']);
  await page.fill('#sdVelocities', '2710.5, 2700.1');
  assert.deepEqual(await live(), ['2705', '7.4', '10.4']);
  const hint = page.locator('#sdReadingsHint');
  assert.ok(await hint.isHidden());
  // Readings one per line are one reading: no figures, rather than those typed before.
  await page.fill('#sdVelocities', '2710\n2715\n2708');
  assert.deepEqual(await live(), ['—', '—', '—']);
  // Readings one per line are one reading: a hint says how they are separated.
  assert.equal(await hint.isVisible() && await page.textContent('#sdReadingsHintText'),
    'Only commas separate readings: as typed, these 3 numbers count as one reading.');
  await page.fill('#sdVelocities', '2710, 2715,\n2708');
  assert.ok(await hint.isHidden());
  await context.close();
});

test('entries the figures cannot use are refused with a message naming the field or line, and nothing is stored', async () => {
  const cases = [
    // [sub-tab, add button, fields, message]
    ['Group Analysis', '+ Add Group Data', { '#groupDistance': '0', '#groupSize': '1' }, 'Distance (yds) must be at least 1 yard'],
    ['Group Analysis', '+ Add Group Data', { '#groupDistance': '100', '#groupSize': '0' }, 'Group Size (inches) must be greater than 0'],
    ['SD/ES Tracking', '+ Add SD/ES Data', { '#sdVelocities': '2710' }, 'Velocity Readings need at least two numbers, separated by commas'],
    ['SD/ES Tracking', '+ Add SD/ES Data', { '#sdVelocities': '2710\n2715' }, 'Velocity Readings need at least two numbers, separated by commas'],
    ['OCW Test', '+ Add OCW Test', { '#ocwDataPoints': '41,2650,0.75\n42,2710' }, 'Line 2 of the data ("42,2710") needs charge, velocity and group size as numbers'],
    ['OCW Test', '+ Add OCW Test', { '#ocwDataPoints': '41,2650,0' }, 'Line 1 of the data ("41,2650,0") needs a group size greater than 0'],
    ['Ladder Test', '+ Add Ladder Test', { '#ladderDataPoints': '41,2650\n\n41.2' }, 'Line 3 of the data ("41.2") needs a charge and a velocity as numbers'],
  ];
  // Cancel drops what was typed once the question is answered yes.
  const { page, context } = await openAnalysis({}, { clock: true, onDialog: (dialog) => dialog.accept() });
  const before = JSON.stringify(await storedDocument(page));
  for (const [tab, add, fields, message] of cases) {
    await page.click(`.analysis-tab:has-text("${tab}")`);
    await page.click(`button:has-text("${add}")`);
    const modal = page.locator('.modal.active');
    await modal.locator('select').selectOption('L1');
    for (const [selector, value] of Object.entries(fields)) await page.fill(selector, value);
    await modal.locator('button[type=submit]').click();
    await page.locator('#toastContainer .toast.error', { hasText: message }).waitFor();
    assert.equal(await modal.isVisible(), true, message);
    assert.equal(JSON.stringify(await storedDocument(page)), before, message);
    await modal.locator('button:text-is("Cancel")').click();
    await page.clock.runFor(3100);
  }
  await context.close();
});

test('record texts reach the page as text', async () => {
  const markup = '<img src=x onerror="window.injected=1">';
  const loads = [{ ...LOADS[0], caliber: markup, bullet: '<b>bold</b>' }];
  const data = documentWith({ firearms: [{ ...FIREARM, make: '<i>x</i>' }], loads,
    analysis: { ...documentWith({}).analysis, groupTests: [{ ...EXAMPLES.groupTests[0], date: markup }] } });
  const { page, context } = await env.openApp({ data });
  await page.click('.nav-tab:has-text("Analysis")');
  assert.equal(await page.textContent('#groupTestList .test-card-title'), `${markup} - 175gr <b>bold</b> - 44.5gr Varget`);
  assert.equal(await page.textContent('#groupTestList tbody td'), markup);
  assert.equal(await page.$eval('#compareLoad1', (s) => s.options[1].textContent), `44.5gr Varget • ${markup} - 175gr <b>bold</b> (<i>x</i> T3x)`);
  await page.click('.analysis-tab:has-text("Load Comparison")');
  await page.selectOption('#compareLoad1', 'L1');
  assert.deepEqual(await page.$eval('.load-header', (h) => Array.from(h.childNodes, (n) => n.textContent)),
    [markup, '', '175gr <b>bold</b>', '', '44.5gr Varget']);
  assert.equal(await page.locator('#analysis img, #analysis b, #analysis i').count(), 0);
  assert.equal(await page.evaluate(() => window.injected), undefined);
  await context.close();
});

test('the comparison: columns in selector order, best shown SD and MOA marked, selectors rebuilt after a load is saved', async () => {
  const analysis = {
    sdTests: [
      { id: 'S1', loadId: 'L1', date: '2024-03-01', velocities: [1, 2], avg: 2700, sd: 8.2, es: 10, temperature: null, notes: '' },
      { id: 'S2', loadId: 'L1', date: '2024-03-01', velocities: [1, 2], avg: 2700, sd: 8.3, es: 11, temperature: null, notes: '' },
      { id: 'S3', loadId: 'L2', date: '2024-03-01', velocities: [1, 2], avg: 2700, sd: 8.3, es: 12, temperature: null, notes: '' },
    ],
    groupTests: [EXAMPLES.groupTests[0]],
    tempTests: [EXAMPLES.tempTests[0], EXAMPLES.tempTests[1]],
  };
  const { page, context, errors } = await openAnalysis(analysis);
  await page.click('.analysis-tab:has-text("Load Comparison")');
  const options = await page.$$eval('#compareLoad5 option', (o) => o.map((x) => [x.textContent, x.value]));
  assert.deepEqual(options, [['-- Select Load --', ''], ['44.5gr Varget • 308 Win - 175gr match hollow point (Tikka T3x)', 'L1'],
    ['41.5gr H4350 • 6.5 CM - 140gr ELD-M ', 'L2']]);
  const table = () => page.$$eval('#comparisonResults tr', (rows) => rows.map((tr) => Array.from(tr.cells, (c) =>
    c.textContent + (c.classList.contains('highlight-best') ? '*' : '') + (c.colSpan > 1 ? `[${c.colSpan}]` : ''))));
  await page.selectOption('#compareLoad1', 'L1');
  await page.selectOption('#compareLoad3', 'L2');
  await page.selectOption('#compareLoad4', 'L1');
  assert.deepEqual(await table(), [
    ['Attribute', '308 Win175gr match hollow point44.5gr Varget', '6.5 CM140gr ELD-M41.5gr H4350', '308 Win175gr match hollow point44.5gr Varget'],
    ['Firearm', 'Tikka T3x', '-', 'Tikka T3x'], ['Powder', 'Varget', 'H4350', 'Varget'], ['Charge', '44.5gr', '41.5gr', '44.5gr'],
    ['Velocity', '2650 fps', '- fps', '2650 fps'], ['BC', '0.243 G7', '0.3 G7', '0.243 G7'], ['OAL', '2.800', '-', '2.800'],
    ['Primer', 'CCI BR2', '-', 'CCI BR2'], ['Brass', 'Lapua', '-', 'Lapua'], ['Performance Data[4]'],
    // Each test's SD from its readings (0.7), not its stored 8.2 or 8.3.
    ['Avg SD', '0.7 (2)*', '0.7 (1)*', '0.7 (2)*'], ['Avg ES', '11', '12', '11'], ['Avg MOA', '0.96 (1)*', '-', '0.96 (1)*'],
    ['Best MOA', '0.96', '-', '0.96'], ['Temp Sens.', '1.1 fps/°F', '-', '1.1 fps/°F'],
    // From the readings: L1's two strings pool to 2 degrees of freedom; L2's one string of two is too few to compare.
    ['Velocity Evidence (90%)[4]'],
    ['Velocity SD', 'SD 0.7 (0.4–3.1, n = 4)*', 'SD 0.7 (n = 2)', 'SD 0.7 (0.4–3.1, n = 4)*'],
    ['SD vs Lowest', 'Lowest velocity SDOpen recipe*', '-', 'Lowest velocity SDOpen recipe*'],
    ['Mean Velocity', '2 fps (n = 4)', '2 fps (n = 2)', '2 fps (n = 4)'], ['Mean vs Lowest SD', '-', '-', '-'],
  ]);
  for (const id of ['#compareLoad1', '#compareLoad3', '#compareLoad4']) await page.selectOption(id, '');
  assert.deepEqual(await page.$$eval('#comparisonResults > *', (n) => n.map((x) => [x.tagName, x.textContent])),
    [['P', 'Select at least one load to compare.']]);
  await page.selectOption('#compareLoad2', 'L2');
  const shown = await table();

  // Saving a load rebuilds the selectors; the table shown stays until a selector changes.
  await page.click('.nav-tab:has-text("Load Data")');
  await page.locator('#loadsGrid button:text-is("Edit")').first().click();
  await page.fill('#loadPowder', 'N150');
  await page.click('#addLoadModal button[type=submit]');
  await page.locator('#toastContainer .toast', { hasText: 'Load updated' }).waitFor();
  await page.click('.nav-tab:has-text("Analysis")');
  assert.deepEqual(await page.$$eval('.compare-selector select', (s) => s.map((x) => x.value)), ['', '', '', '', '']);
  assert.deepEqual(await table(), shown);
  await page.selectOption('#compareLoad5', 'L1');
  const oneColumn = await table();
  assert.deepEqual(oneColumn.slice(0, 3), [['Attribute', '308 Win175gr match hollow point44.5gr N150'], ['Firearm', 'Tikka T3x'], ['Powder', 'N150']]);
  assert.deepEqual(errors, []);
  await context.close();
});
