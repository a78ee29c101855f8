// The Ballistics tab for long range in browser mode: spin drift and the stability line, the
// powder temperature, truing to an observed drop, and the DOPE card in the print area.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, documentWith, storedDocument } = require('./harness');

// A .308 175 gr, 1.24 in long, from 1:10 barrels of either hand and a slow 1:14 one.
const RIGHT = { id: 'fr', make: 'Tikka', model: 'T3x', caliber: '.308 Win', twistRate: '1:10', twistDirection: 'right' };
const LEFT = { id: 'fl', make: 'Lefty', model: 'LH', caliber: '.308 Win', twistRate: '1:10', twistDirection: 'left' };
const SLOW = { id: 'fs', make: 'Slow', model: 'Twist', caliber: '.308 Win', twistRate: '1:14' };
const recipe = (id, firearmId, extra) => ({ id, firearmId, caliber: '.308 Win', bullet: 'SMK', bulletWeight: 175, bc: 0.505,
  bcType: 'G1', powder: 'Varget', charge: '44', velocity: '2600', bulletLength: 1.24, bulletDiameter: 0.308, ...extra });
const LOADS = [recipe('right', 'fr'), recipe('left', 'fl'), recipe('slow', 'fs'), recipe('short', 'fr', { bulletLength: 0 })];
// 30 °F 2640 fps, 90 °F 2562 fps: −1.3 fps/°F; the recipe's 2600 fps is nearest the 90 °F point.
const TEMPERATURE_TESTS = [
  { id: 't1', loadId: 'right', temperature: 30, velocity: 2640 },
  { id: 't2', loadId: 'right', temperature: 90, velocity: 2562 },
];
const DOC = documentWith({
  firearms: [RIGHT, LEFT, SLOW],
  loads: LOADS,
  analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: TEMPERATURE_TESTS },
});

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

async function openBallistics(options = {}) {
  const opened = await env.openApp({ data: DOC, ...options });
  await opened.page.click('.nav-tab:has-text("Ballistics")');
  await opened.page.selectOption('#rangeIncrement', '100');
  return opened;
}

function toast(page, text) {
  return page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

async function calculate(page, load) {
  await page.selectOption('#ballisticsLoad', load);
  await page.evaluate(() => document.getElementById('toastContainer').replaceChildren());
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Trajectory calculated');
}

// The table's header and the row at `range`, as texts.
function table(page, range) {
  return page.evaluate((range) => ({
    head: Array.from(document.querySelectorAll('#trajectoryHead th'), (th) => th.textContent),
    row: Array.from(document.querySelectorAll('#trajectoryBody tr'))
      .map((tr) => Array.from(tr.cells, (td) => td.textContent))
      .find((cells) => cells[0] === String(range)),
  }), range);
}

function line(page, id) {
  return page.evaluate((id) => {
    const node = document.getElementById(id);
    return node.hidden ? null : { text: node.textContent, warning: node.classList.contains('results-warning') };
  }, id);
}

test('spin drift has its own column and goes into the total windage, to the side of the twist, with the stability line', async () => {
  const { page, errors } = await openBallistics();
  const WITH_SPIN = ['Range(yds)', 'Drop(in)', 'Drop(MOA)', 'Drop(MIL)', 'Wind(in)', 'Wind(MOA)', 'Wind(MIL)', 'Spin Drift(in)',
    'Total Wind(in)', 'Total Wind(MOA)', 'Total Wind(MIL)', 'Velocity(fps)', 'Energy(ft-lb)', 'Time(sec)'];
  const cases = [
    // [load, row at 1000 yd (wind 10 mph from the right pushes left, +90.3 in), stability line]
    ['right', ['1000', '-388.7', '-37.1', '-10.80', '90.3', '8.6', '2.51', '-11.5', '78.8', '7.5', '2.19', '1278', '634', '1.667'],
      { text: 'Spin drift for a 1:10 right twist. Stability (Sg): 2.40', warning: false }],
    ['left', ['1000', '-388.7', '-37.1', '-10.80', '90.3', '8.6', '2.51', '11.5', '101.8', '9.7', '2.83', '1278', '634', '1.667'],
      { text: 'Spin drift for a 1:10 left twist. Stability (Sg): 2.40', warning: false }],
    ['slow', null, { text: 'Spin drift for a 1:14 right twist. Stability (Sg): 1.22, marginal stability', warning: true }],
  ];
  for (const [load, row, stability] of cases) {
    await calculate(page, load);
    const shown = await table(page, 1000);
    assert.deepEqual(shown.head, WITH_SPIN, load);
    if (row) assert.deepEqual(shown.row, row, load);
    assert.deepEqual(await line(page, 'trajectoryStability'), stability, load);
  }

  // Without a bullet length the table is the plain one and the line says why.
  await calculate(page, 'short');
  const plain = await table(page, 1000);
  assert.equal(plain.head.length, 10);
  assert.equal(plain.row[4], '90.3');
  assert.deepEqual(await line(page, 'trajectoryStability'), { text: 'Spin drift left out: no bullet length', warning: false });
  assert.equal(await page.evaluate(() => currentTrajectoryData.stability), null);
  assert.deepEqual(errors, []);
});

test('the powder temperature moves the velocity by the load\'s temperature test; without a test the recipe\'s is used and the line says so', async () => {
  const { page, errors } = await openBallistics();
  const cases = [
    // [load, powder temperature, muzzle velocity in the table, velocity line]
    ['right', '40', '2665', "Velocity: 2665 fps at 40 °F, from the load's temperature test: \u22121.3 fps/°F"],
    ['right', '', '2600', "Velocity: 2600 fps, the recipe's velocity: no powder temperature entered"],
    ['left', '40', '2600', "Velocity: 2600 fps, the recipe's velocity: the load has no temperature test"],
  ];
  for (const [load, powder, velocity, text] of cases) {
    await page.fill('#powderTemperature', powder);
    await calculate(page, load);
    assert.equal((await table(page, 0)).row[11], velocity, `${load} at ${powder}`);
    assert.deepEqual(await line(page, 'trajectoryVelocity'), { text, warning: false });
  }
  // A changed powder temperature marks the table as computed for other conditions.
  await page.fill('#powderTemperature', '20');
  assert.ok(await page.locator('#trajectoryStale').isVisible());

  // Out of bounds: refused by name, and what is shown stays.
  await page.fill('#powderTemperature', '200');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Powder temperature must be between -130 and 160 °F');
  assert.equal((await table(page, 0)).row[11], '2600');
  assert.deepEqual(errors, []);
});

test('truing: the velocity for an observed drop, stored on the load, used by later trajectories until the recipe\'s is chosen again', async () => {
  const { page, errors } = await openBallistics();
  await calculate(page, 'left');
  await page.fill('#trueDistance', '800');
  await page.fill('#trueDrop', '250');
  await page.click('text=Solve Velocity');
  await toast(page, 'Trued velocity: 2419 fps');
  assert.deepEqual(await page.$$eval('#truingResultText div', (d) => d.map((n) => n.textContent)), [
    "Trued to 2419 fps from a drop of 250 in at 800 yds; the recipe's velocity is 2600 fps",
    "Before truing: 2600 fps, the recipe's velocity: no powder temperature entered",
  ]);

  await page.click('text=Store on Load');
  await toast(page, 'Trued velocity stored on the load');
  const today = await page.evaluate(() => todayISO());
  const trued = (await storedDocument(page)).loads.find((l) => l.id === 'left').truedVelocity;
  assert.deepEqual({ ...trued, conditions: undefined }, { velocity: 2418.9, date: today, distance: 800, drop: 250, dropUnit: 'in',
    bc: 0.505, bcType: 'G1', recipeVelocity: 2600, conditions: undefined });
  assert.equal(trued.conditions.zeroRange, 100);
  // The table shown for the load is computed again with the trued velocity, and says so.
  assert.equal((await table(page, 0)).row[11], '2419');
  assert.equal((await line(page, 'trajectoryVelocity')).text, `Velocity: 2419 fps, trued on ${today}`);
  assert.ok(await page.locator('#truingResult').isHidden());
  assert.equal(await page.textContent('#truedSummary'),
    `Stored ${today}: Trued to 2419 fps from a drop of 250 in at 800 yds; the recipe's velocity is 2600 fps`);

  // Back to the recipe's velocity: the table is marked until calculated again.
  await page.uncheck('#useTruedVelocity');
  assert.ok(await page.locator('#trajectoryStale').isVisible());
  await calculate(page, 'left');
  assert.equal((await table(page, 0)).row[11], '2600');
  assert.equal((await line(page, 'trajectoryVelocity')).text,
    "Velocity: 2600 fps, the recipe's velocity: no powder temperature entered. Trued velocity not used");

  // A drop no sane velocity gives, and a distance inside the zero, are refused, and no earlier
  // answer stays to be stored.
  await page.fill('#trueDistance', '800');
  await page.fill('#trueDrop', '250');
  await page.click('text=Solve Velocity');
  await page.locator('#truingResult').waitFor();
  for (const [distance, drop, message] of [['800', '5000', 'No muzzle velocity between'], ['50', '1', 'Truing distance must be beyond the zero range']]) {
    await page.fill('#trueDistance', distance);
    await page.fill('#trueDrop', drop);
    await page.click('text=Solve Velocity');
    await toast(page, message);
    assert.ok(await page.locator('#truingResult').isHidden(), message);
  }
  // Another load shows no truing of its own.
  await page.selectOption('#ballisticsLoad', 'right');
  assert.ok(await page.locator('#truedStatus').isHidden());
  assert.deepEqual(errors, []);
});

test('DOPE card: come-ups rounded to the chosen click, wind holds and spin drift, with its conditions, in the print area', async () => {
  const { page, errors } = await openBallistics({
    initScript: () => {
      window.printed = [];
      window.print = () => { window.printed.push(document.getElementById('printArea').innerHTML); };
    },
  });
  assert.ok(await page.locator('#printDopeCardBtn').isDisabled());
  await page.evaluate(() => printDopeCard());
  await toast(page, 'Calculate trajectory first');

  await calculate(page, 'right');
  const cases = [
    // [click, header of the come-up, the 1000-yd row from come-up on (come-up, 1 mph, 10 mph, spin drift)]
    ['moa-0.25', 'Come-upMOA', ['37.25', '0.86', '8.75', 'L 1.00']],
    ['mil-0.1', 'Come-upMIL', ['10.8', '0.25', '2.5', 'L 0.3']],
  ];
  for (const [click, header, last] of cases) {
    await page.selectOption('#dopeClick', click);
    await page.click('#printDopeCardBtn');
    const card = await page.evaluate(() => {
      const area = document.getElementById('printArea');
      return {
        title: area.querySelector('h1').textContent,
        heads: Array.from(area.querySelectorAll('th'), (th) => th.textContent),
        ranges: Array.from(area.querySelectorAll('tbody tr'), (tr) => tr.cells[0].textContent),
        last: Array.from(area.querySelector('tbody tr:last-child').cells, (td) => td.textContent),
        conditions: Array.from(area.querySelectorAll('.info-row'), (row) => row.textContent),
      };
    });
    assert.equal(card.title, 'DOPE CARD');
    assert.deepEqual(card.heads.slice(9), [header, header.replace('Come-up', 'Wind 1 mph'), header.replace('Come-up', 'Wind 10 mph'),
      header.replace('Come-up', 'Spin drift')]);
    assert.deepEqual(card.ranges, ['100', '150', '200', '250', '300', '350', '400', '450', '500', '550', '600', '650', '700', '750',
      '800', '850', '900', '950', '1000']);
    assert.deepEqual(card.last.slice(9), last);
    assert.ok(card.conditions.includes("Velocity:2600 fps, the recipe's velocity: no powder temperature entered"));
    assert.ok(card.conditions.includes('Spin Drift:included, 1:10 right twist, Sg 2.40'));
  }
  assert.equal(await page.evaluate(() => window.printed.length), 2);
  assert.deepEqual(errors, []);
});

// Printing records what the print area holds instead of opening the print dialog.
const STUB_PRINT = {
  initScript: () => {
    window.printed = [];
    window.print = () => { window.printed.push(document.getElementById('printArea').innerHTML); };
  },
};

// The print area's card: its info rows as [label, value], its table's rows as texts.
function printedCard(page) {
  return page.evaluate(() => {
    const area = document.getElementById('printArea');
    return {
      info: Object.fromEntries(Array.from(area.querySelectorAll('.info-row'), (row) => Array.from(row.children, (c) => c.textContent))),
      rows: Array.from(area.querySelectorAll('tbody tr'), (tr) => Array.from(tr.cells, (td) => td.textContent)),
    };
  });
}

// The line that marks the trajectory table, or '' while it is current (and not dimmed).
function staleMark(page, id = 'trajectoryStale') {
  return page.evaluate((id) => {
    const line = document.getElementById(id);
    const box = id === 'trajectoryStale' ? document.querySelector('.ballistics-results') : document.getElementById('mpbrResults');
    if (line.hidden !== !box.classList.contains('stale')) return 'marked without dimming, or dimmed without a mark';
    return line.hidden ? '' : line.textContent;
  }, id);
}

test('records changed after Calculate dim the results; a card printed then is calculated again, or refused with the reason', async () => {
  const { page, errors } = await openBallistics(STUB_PRINT);
  await calculate(page, 'right');
  await page.click('text=Calculate MPBR');
  assert.equal((await table(page, 1000)).row[7], '-11.5');

  // The firearm's twist turned to the left in its dialog: the table stays, dimmed, and says why;
  // the point-blank range reads no firearm and stays current.
  await page.evaluate(() => editFirearm('fr'));
  await page.selectOption('#firearmTwistDirection', 'left');
  await page.click('text=Save Firearm');
  await toast(page, 'Firearm updated');
  assert.equal(await staleMark(page), 'Shown for the load and firearm as they were; press Calculate Trajectory to update');
  assert.equal((await table(page, 1000)).row[7], '-11.5');
  assert.equal(await staleMark(page, 'mpbrStale'), '');

  // Printing the DOPE card calculates again first: the card and the table are for the left twist.
  await page.evaluate(() => document.getElementById('toastContainer').replaceChildren());
  await page.click('#printDopeCardBtn');
  await toast(page, 'Trajectory calculated');
  const dope = await printedCard(page);
  assert.equal(dope.info['Spin Drift:'], 'included, 1:10 left twist, Sg 2.40');
  assert.equal(dope.rows[dope.rows.length - 1][12], 'R 1.00');
  assert.equal((await table(page, 1000)).row[7], '11.5');
  assert.equal(await staleMark(page), '');

  // The recipe's velocity changed in the load dialog: both results are marked.
  await page.evaluate(() => editLoad('right'));
  await page.fill('#loadVelocity', '2650');
  await page.click('text=Save Load');
  await toast(page, 'Load updated');
  assert.equal(await staleMark(page), 'Shown for the load and firearm as they were; press Calculate Trajectory to update');
  assert.equal(await staleMark(page, 'mpbrStale'), 'Shown for the load as it was; press Calculate MPBR to update');

  // Inputs that Calculate would refuse: the card is refused for the same reason, nothing printed.
  await page.fill('#zeroRange', '-5');
  await page.click('#printRangeCardBtn');
  await toast(page, 'Zero range must be between 1 and 3000 yds');
  assert.equal(await page.evaluate(() => window.printed.length), 1);
  assert.match(await staleMark(page), /^Shown for the load, firearm and conditions as they were/);
  assert.deepEqual(errors, []);
});

test('the range card after truing: the velocity the table was flown with and its source, the conditions, on one US Letter page', async () => {
  const { page, errors } = await openBallistics(STUB_PRINT);
  await page.selectOption('#rangeIncrement', '50');
  await calculate(page, 'left');
  await page.fill('#trueDistance', '800');
  await page.fill('#trueDrop', '250');
  await page.click('text=Solve Velocity');
  await toast(page, 'Trued velocity: 2419 fps');
  await page.click('text=Store on Load');
  await toast(page, 'Trued velocity stored on the load');
  await page.click('#printRangeCardBtn');
  const card = await printedCard(page);
  assert.equal(card.info['Velocity:'], '2419 fps (trued)');
  assert.equal(card.rows[0][card.rows[0].length - 2], '2419');
  assert.equal(card.info['Humidity:'], '50%');
  assert.equal(card.info['Powder Temp:'], 'not entered');
  assert.match(card.info['Spin Drift:'], /^included, 1:10 left twist, Sg \d\.\d\d$/);
  assert.equal(card.rows.length, 21);

  await page.emulateMedia({ media: 'print' });
  const pdf = await page.pdf({ format: 'Letter', preferCSSPageSize: true });
  assert.equal(pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g).length, 1);
  await page.emulateMedia({ media: 'screen' });

  // A velocity moved to the powder temperature by the load's test says so.
  await page.fill('#powderTemperature', '40');
  await calculate(page, 'right');
  await page.click('#printRangeCardBtn');
  const adjusted = await printedCard(page);
  assert.equal(adjusted.info['Velocity:'], '2665 fps (recipe, temperature-adjusted)');
  assert.equal(adjusted.info['Powder Temp:'], '40°F');
  assert.deepEqual(errors, []);
});

test('on US Letter the DOPE card takes one page', async () => {
  const { page, errors } = await openBallistics();
  await page.fill('#powderTemperature', '40');
  await calculate(page, 'right');
  await page.evaluate(() => { window.print = () => {}; printDopeCard(); });
  await page.emulateMedia({ media: 'print' });
  const pdf = await page.pdf({ format: 'Letter', preferCSSPageSize: true });
  const pages = pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g).length;
  assert.equal(pages, 1);
  assert.deepEqual(errors, []);
});

// The text the load dialog's field refuses with, or '' when it passes.
function refusal(page, id) {
  return page.evaluate((id) => document.getElementById(id).validationMessage, id);
}

test('the load dialog keeps BCs by velocity and an imported drag curve, refusing what cannot be flown with the reason', async () => {
  const { page, errors } = await openBallistics();
  await page.click('.nav-tab:has-text("Load Data")');
  await page.evaluate(() => editLoad('right'));
  assert.ok(await page.locator('#loadDragArea').isHidden());
  await page.click('#loadDragToggle');
  await page.fill('#loadBC', '0.485');
  await page.fill('#loadBand1Velocity', '1600');
  await page.fill('#loadBand1BC', '0.496');
  await page.fill('#loadBand2Velocity', '2000');
  await page.fill('#loadBand2BC', '0.505');
  await page.fill('#loadBand3Velocity', '2000');
  // A band without its BC, and one from a velocity already taken, keep the dialog open.
  await page.click('text=Save Load');
  assert.equal(await refusal(page, 'loadBand3Velocity'), 'Another band starts at this velocity');
  assert.equal(await refusal(page, 'loadBand3BC'), 'Enter the BC that holds from this velocity');
  await page.fill('#loadBand3Velocity', '');
  // A pasted curve of nine points is refused on its box, with the reason also under it.
  const pairs = (n) => Array.from({ length: n }, (_, i) => `${0.5 + 0.25 * i},${(0.3 - 0.01 * i).toFixed(3)}`);
  await page.fill('#loadDragCurveName', 'Short');
  await page.fill('#loadDragCurve', pairs(9).join('\n'));
  await page.click('text=Save Load');
  assert.equal(await refusal(page, 'loadDragCurve'), 'Drag curve refused: too few points (9; at least 10)');
  assert.equal(await page.textContent('#loadDragCurveStatus'), 'Refused: too few points (9; at least 10)');
  assert.ok(await page.locator('#addLoadModal').isVisible());
  await page.fill('#loadDragCurveName', '');
  await page.fill('#loadDragCurve', '');
  await page.click('text=Save Load');
  await toast(page, 'Load updated');
  let stored = (await storedDocument(page)).loads.find((l) => l.id === 'right');
  assert.deepEqual(stored.bcBands, [{ velocity: 2000, bc: 0.505 }, { velocity: 1600, bc: 0.496 }]);
  assert.equal(stored.dragCurve, undefined);
  assert.ok((await page.textContent('#loadsGrid')).includes('0.505 above 2000 fps, 0.496 above 1600 fps, 0.485 below 1600 fps (G1)'));

  // A CSV file: its pairs fill the box, its name the curve's; without a diameter it is refused.
  await page.evaluate(() => editLoad('right'));
  assert.ok(await page.locator('#loadDragArea').isVisible());
  assert.equal(await page.inputValue('#loadBand1Velocity'), '2000');
  await page.setInputFiles('#loadDragCurveFile',
    { name: 'Radar 175.csv', mimeType: 'text/csv', buffer: Buffer.from('Mach,Cd\n' + pairs(10).join('\n') + '\n') });
  await page.waitForFunction(() => document.getElementById('loadDragCurveName').value === 'Radar 175');
  assert.equal((await page.inputValue('#loadDragCurve')).split('\n').length, 10);
  assert.equal(await page.textContent('#loadDragCurveStatus'), '10 points, Mach 0.5 to 2.75; flown in place of the BC');
  await page.fill('#loadBulletDiameter', '');
  await page.click('text=Save Load');
  assert.equal(await refusal(page, 'loadDragCurve'), 'A drag curve needs the bullet diameter (0.1 to 1 in)');
  await page.fill('#loadBulletDiameter', '0.308');
  await page.click('text=Save Load');
  await toast(page, 'Load updated');
  stored = (await storedDocument(page)).loads.find((l) => l.id === 'right');
  assert.equal(stored.dragCurve.name, 'Radar 175');
  assert.deepEqual(stored.dragCurve.points[9], [2.75, 0.21]);
  assert.equal(stored.bcBands.length, 2);

  // The tab flies the curve and says so.
  await page.click('.nav-tab:has-text("Ballistics")');
  await page.selectOption('#ballisticsLoad', 'right');
  assert.equal(await page.textContent('#sumBCLabel'), 'Drag:');
  assert.equal(await page.textContent('#sumBC'), 'drag curve "Radar 175" (10 points, Mach 0.5 to 2.75)');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Trajectory calculated using drag curve "Radar 175"');
  assert.equal((await line(page, 'trajectoryDragModel')).text,
    'Drag model: the bullet\'s own drag curve "Radar 175" (10 points, Mach 0.5 to 2.75), form factor 1, sectional density 0.264');

  // Emptied in the dialog, the bands and the curve are gone from the record, not kept from before.
  await page.evaluate(() => editLoad('right'));
  for (const id of ['#loadBand1Velocity', '#loadBand1BC', '#loadBand2Velocity', '#loadBand2BC', '#loadDragCurveName', '#loadDragCurve']) {
    await page.fill(id, '');
  }
  await page.click('text=Save Load');
  await toast(page, 'Load updated');
  stored = (await storedDocument(page)).loads.find((l) => l.id === 'right');
  assert.ok(!('bcBands' in stored) && !('dragCurve' in stored), JSON.stringify(stored));
  assert.equal((await line(page, 'trajectoryDragModel')).text.slice(0, 11), 'Drag model:', 'the table shown stays, dimmed');
  assert.match(await staleMark(page), /^Shown for the load and firearm as they were/);
  assert.deepEqual(errors, []);
});

test('latitude, direction of fire and the jump: in the table, named over it, on the range card and in the comparison; half a place is refused', async () => {
  const { page, errors } = await openBallistics(STUB_PRINT);
  await calculate(page, 'left');
  const plain = (await table(page, 1000)).row;
  assert.equal(await line(page, 'trajectoryCoriolis'), null);
  await page.fill('#latitude', '45');
  await page.fill('#fireAzimuth', '90');
  await page.check('#aeroJump');
  assert.equal(await staleMark(page), 'Shown for the conditions named above, not the ones entered; press Calculate Trajectory to update');
  await calculate(page, 'left');
  assert.deepEqual(await line(page, 'trajectoryCoriolis'), { text: 'Coriolis at 45° N, firing 90°: included', warning: false });
  assert.deepEqual(await line(page, 'trajectoryJump'), { text: 'Aerodynamic jump: 0.46 MOA up', warning: false });
  // Firing east lifts the bullet (Eötvös) and the left twist's jump in a wind from the right too;
  // north of the equator it goes right, against the wind's drift to the left.
  const long = (await table(page, 1000)).row;
  assert.ok(Number(long[1]) - Number(plain[1]) > 0.46 * 1.047 * 10, `drop ${long[1]} against ${plain[1]}`);
  assert.ok(Number(long[4]) < Number(plain[4]), `windage ${long[4]} against ${plain[4]}`);

  await page.click('#printRangeCardBtn');
  const card = await printedCard(page);
  assert.equal(card.info['Coriolis:'], '45° N, firing 90°');
  assert.equal(card.info['Aero Jump:'], '0.46 MOA up');
  await page.emulateMedia({ media: 'print' });
  const pdf = await page.pdf({ format: 'Letter', preferCSSPageSize: true });
  assert.equal(pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g).length, 1);
  await page.emulateMedia({ media: 'screen' });

  // The comparison flies the same place and names it; another place marks its chart.
  await page.selectOption('#trajCompare1', 'left');
  await page.click('text=Compare Trajectories');
  assert.match(await page.textContent('#trajectoryChartFor'), /, no wind; Coriolis at 45° N, firing 90°; to 1000 yds, /);
  assert.ok(await page.locator('#trajectoryChartStale').isHidden());
  await page.fill('#latitude', '-45');
  assert.ok(await page.locator('#trajectoryChartStale').isVisible());

  await page.fill('#fireAzimuth', '');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Coriolis needs both the latitude and the direction of fire');
  assert.deepEqual(errors, []);
});
