// The Ballistics tab in browser mode: load summary, trajectory table, point-blank range box,
// comparison chart and its print window.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup } = require('./harness');

const FIREARM = { id: 'f1', make: 'Tikka', model: 'T3x', caliber: '.308 Win' };
const LOAD = { id: 'l1', firearmId: 'f1', caliber: '.308 Win', bullet: 'SMK', bulletWeight: 168, bc: 0.5, bcType: 'G1', velocity: '2800' };
const NO_VELOCITY = { id: 'l2', firearmId: 'gone', caliber: '6.5 CM', bullet: 'ELD-M', bulletWeight: 140, bc: 0.61, bcType: '', velocity: '' };
const SLOW = { id: 'l3', firearmId: 'f1', caliber: '.22 LR', bullet: 'Solid', bulletWeight: 40, bc: 0.12, bcType: 'G1', velocity: '450' };
const DOC = { firearms: [FIREARM], loads: [LOAD, NO_VELOCITY, SLOW], sessions: [] };

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

async function openBallistics() {
  const opened = await env.openApp({ data: DOC });
  await opened.page.click('.nav-tab:has-text("Ballistics")');
  return opened;
}

function toast(page, text) {
  return page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

test('choosing a load fills the summary; the empty choice hides it again', async () => {
  const { page, errors } = await openBallistics();
  assert.ok(await page.locator('#loadSummary').isHidden());
  await page.selectOption('#ballisticsLoad', 'l2');
  const values = await page.$$eval('#loadSummary .summary-value', (v) => v.map((n) => n.textContent));
  assert.deepEqual(values, ['ELD-M', '140gr', '0.61 (G1)', ' fps']);
  await page.selectOption('#ballisticsLoad', '');
  assert.ok(await page.locator('#loadSummary').isHidden());
  assert.equal(await page.evaluate(() => currentBallisticsLoad), null);
  assert.deepEqual(errors, []);
});

test('guards: no load, a load without velocity, fields out of bounds named, a vital zone out of bounds', async () => {
  const { page } = await openBallistics();
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Please select a load first');
  await page.click('text=Calculate MPBR');
  assert.equal(await page.locator('.toast', { hasText: 'Please select a load first' }).count(), 2);

  await page.selectOption('#ballisticsLoad', 'l2');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Load must have velocity and BC defined');

  await page.selectOption('#ballisticsLoad', 'l1');
  await page.fill('#temperature', '-459.67');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Temperature must be between -130 and 160 °F');
  await page.fill('#temperature', '59');
  await page.fill('#sightHeight', '1e308');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Sight height must be between 0 and 10 in');
  await page.fill('#sightHeight', '1.5');
  await page.fill('#maxRange', '1e5');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Max range must be between 1 and 3000 yds');
  await page.fill('#maxRange', '1000');
  await page.fill('#vitalZone', '25');
  await page.click('text=Calculate MPBR');
  await toast(page, 'Vital zone must be between 1 and 20 in');

  // Nothing changed: placeholder table, print buttons disabled, result box hidden.
  assert.equal((await page.textContent('#trajectoryBody')).trim(), 'Select a load and calculate trajectory');
  assert.ok(await page.locator('#printRangeCardBtn').isDisabled());
  assert.ok(await page.locator('#mpbrResults').isHidden());
  assert.equal(await page.evaluate(() => currentTrajectoryData), null);
});

test('calculating fills the table, marks the zero row and enables the print buttons', async () => {
  const { page, errors } = await openBallistics();
  await page.selectOption('#ballisticsLoad', 'l1');
  await page.selectOption('#rangeIncrement', '100');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Trajectory calculated using G1 drag model');
  const rows = await page.$$eval('#trajectoryBody tr', (trs) => trs.map((tr) => ({
    zero: tr.classList.contains('zero-row'),
    cells: Array.from(tr.cells, (td) => td.textContent).join(' '),
  })));
  assert.equal(rows.length, 11);
  assert.deepEqual(rows.filter((r) => r.zero).map((r) => r.cells), ['100 0.0 0.0 0.00 0.6 0.6 0.17 2628 2575 0.111']);
  assert.equal(rows[10].cells, '1000 -329.4 -31.5 -9.15 82.2 7.9 2.28 1382 712 1.538');
  assert.equal(await page.textContent('#trajectoryFor'), '.308 Win - 168gr SMK (G1): Zero 100 yds, sight height 1.5 in, ' +
    'wind 10 mph at 90°, 59 °F, 29.92 inHg, 50 % humidity, altitude 0 ft');
  assert.ok(await page.locator('#trajectoryStale').isHidden());
  assert.ok(await page.locator('#printRangeCardBtn').isEnabled());
  assert.ok(await page.locator('#printLoadLabelBtn').isEnabled());
  const settings = await page.evaluate(() => currentTrajectoryData.settings);
  assert.deepEqual(settings, { zeroRange: 100, sightHeight: 1.5, altitude: 0, temperature: 59, pressure: 29.92, humidity: 50, windSpeed: 10, windAngle: 90 });
  // The print buttons do nothing harmful while their printouts are not part of the page.
  await page.click('#printRangeCardBtn');
  await page.click('#printLoadLabelBtn');
  // The label dialog holds the keyboard and the pointer until it is closed.
  await page.keyboard.press('Escape');
  // Choosing no load keeps the table and the stored trajectory.
  await page.selectOption('#ballisticsLoad', '');
  assert.equal(await page.locator('#trajectoryBody tr').count(), 11);
  assert.ok(await page.evaluate(() => currentTrajectoryData !== null));
  assert.deepEqual(errors, []);
});

test('a calculation brings its results into view when their beginning is out of sight, else leaves the page', async () => {
  // In view: the beginning of the results, its first 100 px (a tall table need not fit).
  const inView = (page, selector) => page.locator(selector).evaluate((node) => {
    const box = node.getBoundingClientRect();
    return box.top > -2 && box.top + Math.min(box.height, 100) <= innerHeight + 2;
  });
  // At 800 x 600 the table stands below all the inputs; at 1400 x 900 beside them.
  for (const [viewport, scrolled, moves] of [[{ width: 800, height: 600 }, true, true], [{ width: 1400, height: 900 }, true, true],
    [{ width: 1400, height: 900 }, false, false]]) {
    const { page, context } = await env.openApp({ data: DOC, viewport });
    await page.click('.nav-tab:has-text("Ballistics")');
    await page.selectOption('#ballisticsLoad', 'l1');
    if (scrolled) await page.locator('button:text-is("Calculate Trajectory")').scrollIntoViewIfNeeded();
    const before = await page.evaluate(() => scrollY);
    await page.evaluate(() => calculateBallistics());
    await toast(page, 'Trajectory calculated');
    assert.ok(await inView(page, '.ballistics-results'), `trajectory table out of sight at ${viewport.width}`);
    assert.equal((await page.evaluate(() => scrollY)) !== before, moves);
    if (moves) {
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.evaluate(() => calculateMPBR());
      assert.ok(await inView(page, '#mpbrResults'), 'point-blank range out of sight');
    }
    await context.close();
  }
});

test('point-blank range box: the result, then the failure text for a zone inside the sight height and for a slow load', async () => {
  const { page } = await openBallistics();
  await page.selectOption('#ballisticsLoad', 'l1');
  await page.click('text=Calculate MPBR');
  await toast(page, 'MPBR: 280 yards with 238 yard zero');
  const values = await page.$$eval('#mpbrResults span[id]', (s) => s.map((n) => n.textContent));
  assert.deepEqual(values, ['280', '238', '25', '238']);
  assert.equal(await page.textContent('#mpbrDescription'), 'Aim dead center from 0-280 yds. Bullet stays within ±3" of aim point.');

  // Half a 2 in zone lies inside the 1.5 in sight height: no point-blank range at all.
  await page.fill('#vitalZone', '2');
  await page.click('text=Calculate MPBR');
  await toast(page, 'Could not calculate MPBR');
  assert.deepEqual(await page.$$eval('#mpbrResults span[id]', (s) => s.map((n) => n.textContent)), ['--', '--', '--', '--']);
  assert.equal(await page.textContent('#mpbrDescription'), 'Could not calculate MPBR. Try a larger vital zone.');
  assert.equal(await page.locator('.toast', { hasText: 'MPBR: 0 yards' }).count(), 0);

  await page.fill('#vitalZone', '6');
  await page.click('text=Calculate MPBR');
  assert.equal(await page.textContent('#mpbrValue'), '280');
  await page.selectOption('#ballisticsLoad', 'l3');
  await page.click('text=Calculate MPBR');
  assert.deepEqual(await page.$$eval('#mpbrResults span[id]', (s) => s.map((n) => n.textContent)), ['--', '--', '--', '--']);
  assert.equal(await page.textContent('#mpbrDescription'), 'Could not calculate MPBR. Try a larger vital zone.');
});

test('results name their load and conditions; another load or input marks them as earlier ones until recalculated', async () => {
  const { page, errors } = await openBallistics();
  await page.selectOption('#ballisticsLoad', 'l1');
  await page.click('text=Calculate Trajectory');
  await page.click('text=Calculate MPBR');
  assert.equal(await page.textContent('#mpbrFor'),
    "For .308 Win - 168gr SMK at 2800 fps (the recipe's velocity), 6 in vital zone, sight height 1.5 in, 59 °F");
  const marks = () => page.evaluate(() => ['trajectoryStale', 'mpbrStale'].map((id) => {
    const line = document.getElementById(id);
    return line.hidden ? '' : line.textContent;
  }));
  assert.deepEqual(await marks(), ['', '']);

  await page.selectOption('#ballisticsLoad', 'l3');
  assert.deepEqual(await marks(), [
    'Shown for .308 Win - 168gr SMK, not the selected load; press Calculate Trajectory to update',
    'Shown for .308 Win - 168gr SMK, not the selected load; press Calculate MPBR to update',
  ]);
  assert.ok(await page.locator('.ballistics-results').evaluate((n) => n.classList.contains('stale')));
  // Still shown, and still what the range card prints.
  assert.equal(await page.locator('#trajectoryBody tr').count(), 21);
  assert.equal(await page.evaluate(() => currentTrajectoryData.load.id), 'l1');

  // The same load again matches; a changed input is named as such, and only where it is used.
  await page.selectOption('#ballisticsLoad', 'l1');
  assert.deepEqual(await marks(), ['', '']);
  await page.fill('#windSpeed', '15');
  assert.deepEqual(await marks(), ['Shown for the conditions named above, not the ones entered; press Calculate Trajectory to update', '']);
  await page.fill('#vitalZone', '8');
  assert.equal((await marks())[1], 'Shown for the vital zone and conditions named above, not the ones entered; press Calculate MPBR to update');

  await page.click('text=Calculate Trajectory');
  await page.click('text=Calculate MPBR');
  assert.deepEqual(await marks(), ['', '']);
  assert.ok(!(await page.locator('.ballistics-results').evaluate((n) => n.classList.contains('stale'))));
  assert.match(await page.textContent('#trajectoryFor'), /wind 15 mph at 90°/);
  assert.deepEqual(errors, []);
});

// Counts pixels of the chart close to a colour.
function countColour(page, [r, g, b]) {
  return page.evaluate(([r, g, b]) => {
    const canvas = document.getElementById('trajectoryChart');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (Math.abs(data[i] - r) < 12 && Math.abs(data[i + 1] - g) < 12 && Math.abs(data[i + 2] - b) < 12) n++;
    }
    return n;
  }, [r, g, b]);
}

test('comparison: selectors, the error toast, one green curve from selector 3, legend', async () => {
  const { page, errors } = await openBallistics();
  const options = await page.$$eval('#trajCompare1 option', (o) => o.map((n) => [n.value, n.textContent]));
  assert.deepEqual(options, [['', '-- Select --'], ['l1', '.308 Win - 168gr SMK (Tikka)'], ['l2', '6.5 CM - 140gr ELD-M '], ['l3', '.22 LR - 40gr Solid (Tikka)']]);

  await page.selectOption('#trajCompare2', 'l2');
  await page.click('text=Compare Trajectories');
  await toast(page, 'Select at least one load with velocity and BC data');
  assert.equal(await page.evaluate(() => lastTrajectoryData), null);

  await page.selectOption('#trajCompare3', 'l1');
  await page.click('text=Compare Trajectories');
  await page.locator('#trajectoryLegend .legend-item').first().waitFor();
  assert.deepEqual(await page.evaluate(() => lastTrajectoryData.trajectories.map((t) => t.color)), ['#48bb78']);
  assert.equal(await page.textContent('#trajectoryLegend'), '.308 Win 168gr SMK @ 2800fps');
  assert.ok(await countColour(page, [0x48, 0xbb, 0x78]) > 200, 'green curve drawn');
  assert.equal(await countColour(page, [0x42, 0x99, 0xe1]), 0, 'no blue curve');

  // The same load twice: green, then blue.
  await page.selectOption('#trajCompare1', 'l1');
  await page.click('text=Compare Trajectories');
  await page.locator('#trajectoryLegend .legend-item').nth(1).waitFor();
  assert.deepEqual(await page.evaluate(() => lastTrajectoryData.trajectories.map((t) => t.color)), ['#48bb78', '#4299e1']);

  // A maximum range under 25 yd still draws a chart.
  await page.fill('#trajCompareMax', '10');
  await page.click('text=Compare Trajectories');
  assert.equal(await page.evaluate(() => lastTrajectoryData.trajectories[0].points.length), 1);
  assert.deepEqual(errors, []);
});

test('print chart: refused before a comparison, then a print window with chart, legend and settings', async () => {
  const { page, errors } = await openBallistics();
  await page.evaluate(() => {
    window.printWindowText = '';
    window.open = () => ({ document: { open() {}, write(text) { window.printWindowText += text; }, close() {} } });
  });
  await page.click('text=🖨️ Print Chart');
  await toast(page, 'Calculate trajectory comparison first');
  assert.equal(await page.evaluate(() => window.printWindowText), '');

  await page.selectOption('#trajCompare1', 'l1');
  await page.fill('#trajCompareZero', '200');
  await page.selectOption('#trajCompareUnit', 'mil');
  await page.click('text=Compare Trajectories');
  await page.click('text=🖨️ Print Chart');
  const text = await page.evaluate(() => window.printWindowText);
  // The print window is titled by what it prints, the name a printed file is offered under.
  assert.match(text, /<title>Trajectory comparison - \.308 Win 168gr - \d{4}-\d{2}-\d{2}<\/title>/);
  assert.match(text, /<img src="data:image\/png;base64,[A-Za-z0-9+/=]{1000,}"/);
  assert.ok(text.includes('.308 Win 168gr SMK @ 2800fps'));
  assert.ok(text.includes('Zero Range: 200 yds | Display Unit: mil'));
  assert.match(text, /window\.print\(\); \}, 500\)/);
  // The chart image is the 1200 x 700 print drawing.
  const size = await page.evaluate((src) => new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve([img.naturalWidth, img.naturalHeight]);
    img.src = src;
  }), /<img src="([^"]+)"/.exec(text)[1]);
  assert.deepEqual(size, [1200, 700]);
  assert.deepEqual(errors, []);
});

test('after Delete All Data the tab holds nothing of the deleted load, and its actions say to choose one', async () => {
  const { page, errors } = await env.openApp({
    data: DOC,
    onDialog: (dialog) => (dialog.type() === 'prompt' ? dialog.accept('DELETE') : dialog.accept()),
  });
  await page.click('.nav-tab:has-text("Ballistics")');
  await page.selectOption('#ballisticsLoad', 'l1');
  await page.click('text=Calculate Trajectory');
  await page.click('text=Calculate MPBR');
  await page.selectOption('#trajCompare1', 'l1');
  await page.click('text=Compare Trajectories');
  await page.locator('#trajectoryLegend .legend-item').waitFor();

  await page.evaluate(() => showDataManagementModal());
  await page.click('button:has-text("🗑️ Delete All Data")');
  await toast(page, 'All data has been deleted');

  const shown = await page.evaluate(() => ({
    summary: document.getElementById('loadSummary').hidden,
    choice: document.getElementById('ballisticsLoad').value,
    rows: document.querySelectorAll('#trajectoryBody tr:not(:has(.table-placeholder))').length,
    named: document.getElementById('trajectoryFor').hidden,
    mpbr: document.getElementById('mpbrResults').hidden,
    legend: document.getElementById('trajectoryLegend').children.length,
    chartNamed: document.getElementById('trajectoryChartFor').hidden,
    kept: [currentBallisticsLoad, currentTrajectoryData, lastTrajectoryData],
    printButtons: [printRangeCardBtn.disabled, printLoadLabelBtn.disabled],
  }));
  assert.deepEqual(shown, { summary: true, choice: '', rows: 0, named: true, mpbr: true, legend: 0, chartNamed: true,
    kept: [null, null, null], printButtons: [true, true] });

  for (const [action, message] of [
    [() => calculateBallistics(), 'Please select a load first'],
    [() => calculateMPBR(), 'Please select a load first'],
    [() => printLoadLabel(), 'Select a load first'],
    [() => printRangeCard(), 'Calculate trajectory first'],
    [() => printTrajectoryChart(), 'Calculate trajectory comparison first'],
  ]) {
    await page.evaluate(() => document.getElementById('toastContainer').replaceChildren());
    await page.evaluate(action);
    await toast(page, message);
  }
  assert.deepEqual(errors, []);
});

test('the comparison chart names its conditions and dims with a note when an input changes', async () => {
  const { page, errors } = await openBallistics();
  const note = () => page.evaluate(() => ({
    stale: document.querySelector('.trajectory-chart-box').classList.contains('stale'),
    text: document.getElementById('trajectoryChartStale').hidden ? '' : document.getElementById('trajectoryChartStale').textContent,
  }));
  await page.selectOption('#trajCompare1', 'l1');
  await page.fill('#trajCompareZero', '200');
  await page.click('text=Compare Trajectories');
  assert.equal(await page.textContent('#trajectoryChartFor'),
    'Zero 200 yds, sight height 1.5 in, standard atmosphere (59 °F, 29.92 inHg), no wind; to 1000 yds, drop in inches');
  assert.deepEqual(await note(), { stale: false, text: '' });

  const STALE = { stale: true, text: 'Shown for the loads and conditions named above; press Compare to update' };
  for (const [change, undo] of [
    [() => page.fill('#trajCompareZero', '300'), () => page.fill('#trajCompareZero', '200')],
    [() => page.selectOption('#trajCompare2', 'l3'), () => page.selectOption('#trajCompare2', '')],
    [() => page.selectOption('#trajCompareUnit', 'mil'), () => page.selectOption('#trajCompareUnit', 'inches')],
  ]) {
    await change();
    assert.deepEqual(await note(), STALE);
    await undo();
    assert.deepEqual(await note(), { stale: false, text: '' });
  }
  await page.fill('#trajCompareMax', '600');
  await page.click('text=Compare Trajectories');
  assert.deepEqual(await note(), { stale: false, text: '' });
  assert.match(await page.textContent('#trajectoryChartFor'), /; to 600 yds, drop in inches$/);
  assert.deepEqual(errors, []);
});
