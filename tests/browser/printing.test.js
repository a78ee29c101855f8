// Printing in browser mode: the range card and the load labels written into the print area,
// the label dialog, and the print style sheet that lets only the print area reach the paper.
// The print command itself is stubbed: each call records the print area's content.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, documentWith } = require('./harness');

const MARKUP = '<img src=x onerror="window.injected=1">';
const FIREARM = { id: 'f1', make: 'Tikka', model: 'T3x', caliber: '.308 Win' };
const LOAD = {
  id: 'l1', firearmId: 'f1', caliber: '.308 Win', bullet: 'SMK', bulletWeight: 168, bc: 0.5, bcType: '',
  powder: 'Varget', charge: 44.5, primer: 'CCI BR-2', oal: '2.800', velocity: '2800',
};
// Firearm gone, no primer, no overall length, no velocity; user texts that look like markup.
const BARE = {
  id: 'l2', firearmId: 'gone', caliber: MARKUP, bullet: MARKUP, bulletWeight: 140, bc: 0.61, bcType: 'G7',
  powder: 'H4350', charge: 41, primer: '', oal: '', velocity: '',
};
const DOC = documentWith({ firearms: [FIREARM], loads: [LOAD, BARE] });

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

async function openApp() {
  const opened = await env.openApp({ data: DOC });
  await opened.page.evaluate(() => {
    window.printed = [];
    window.print = () => { window.printed.push(document.getElementById('printArea').innerHTML); };
  });
  return opened;
}

async function openBallistics() {
  const opened = await openApp();
  await opened.page.click('.nav-tab:has-text("Ballistics")');
  return opened;
}

function toast(page, text) {
  return page.locator('#toastContainer .toast', { hasText: text }).first().waitFor();
}

const printCount = (page) => page.evaluate(() => window.printed.length);

test('the range card: load, velocity with its source, conditions as computed, the table with its zero row, the date', async () => {
  const { page, errors } = await openBallistics();
  await page.selectOption('#ballisticsLoad', 'l1');
  await page.fill('#sightHeight', '1.75');
  await page.fill('#temperature', '0');
  await page.selectOption('#rangeIncrement', '100');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Trajectory calculated');
  // A field changed afterwards: printing calculates again first, so that the card holds the
  // inputs entered, and so does the table shown.
  await page.fill('#zeroRange', '300');
  assert.ok(await page.locator('#trajectoryStale').isVisible());
  await page.evaluate(() => document.getElementById('toastContainer').replaceChildren());
  await page.click('#printRangeCardBtn');
  await toast(page, 'Trajectory calculated');
  assert.equal(await printCount(page), 1);
  assert.ok(await page.locator('#trajectoryStale').isHidden());

  const card = await page.evaluate(() => {
    const area = document.getElementById('printArea');
    const texts = (selector) => Array.from(area.querySelectorAll(selector), (n) => n.textContent);
    return {
      title: texts('h1'),
      subtitle: texts('.subtitle'),
      panels: Array.from(area.querySelectorAll('.info-box'), (box) => [box.querySelector('h3').textContent,
        ...Array.from(box.querySelectorAll('.info-row'), (row) => Array.from(row.children, (c) => c.textContent))]),
      // A name over its unit: two texts split by a line break.
      headers: Array.from(area.querySelectorAll('th'), (th) => Array.from(th.childNodes, (n) => (n.nodeName === 'BR' ? '/' : n.textContent)).join(' ')),
      rows: Array.from(area.querySelectorAll('tbody tr'), (tr) => ({
        zero: tr.classList.contains('zero-row'), cells: Array.from(tr.cells, (td) => td.textContent).join(' '),
      })),
      footer: texts('.footer'),
    };
  });
  assert.deepEqual(card.title, ['RANGE CARD']);
  assert.deepEqual(card.subtitle, ['.308 Win - 168gr SMK']);
  assert.deepEqual(card.panels, [
    ['LOAD DATA', ['Firearm:', 'Tikka T3x'], ['Bullet:', '168gr SMK'], ['BC:', '0.5 (G1)'], ['Powder:', 'Varget 44.5gr'],
      ['Velocity:', '2800 fps (recipe)'], ['OAL:', '2.800']],
    ['CONDITIONS', ['Zero Range:', '300 yds'], ['Sight Height:', '1.75"'], ['Altitude:', '0 ft'], ['Temp:', '0°F'],
      ['Pressure:', '29.92 inHg'], ['Humidity:', '50%'], ['Wind:', '10 mph @ 90°'], ['Powder Temp:', 'not entered'],
      ['Spin Drift:', 'left out: no bullet length, no bullet diameter and no twist rate']],
  ]);
  assert.deepEqual(card.headers, ['Range / yds', 'Drop / in', 'Drop / MOA', 'Drop / MIL', 'Wind / in', 'Wind / MOA',
    'Wind / MIL', 'Vel / fps', 'Energy / ft-lb']);
  // The same rows as the screen's table, without its time column.
  const screenRows = await page.$$eval('#trajectoryBody tr', (trs) => trs.map((tr) =>
    Array.from(tr.cells, (td) => td.textContent).slice(0, 9).join(' ')));
  assert.deepEqual(card.rows.map((r) => r.cells), screenRows);
  assert.equal(card.rows.length, 11);
  assert.deepEqual(card.rows.filter((r) => r.zero).map((r) => r.cells.split(' ')[0]), ['300']);
  const today = await page.evaluate(() => new Date().toLocaleDateString());
  assert.deepEqual(card.footer, ['Generated by Brassnote - ' + today]);
  assert.deepEqual(errors, []);
});

test('range card: "Unknown" firearm, "-" OAL, no zero row off the increment, markup as text', async () => {
  const { page, errors } = await openBallistics();
  // A load without a velocity cannot be calculated: give the bare load one for the card.
  await page.evaluate(() => { appData.loads[1].velocity = '2700'; renderAll(); });
  await page.selectOption('#ballisticsLoad', 'l2');
  await page.fill('#zeroRange', '175');
  await page.fill('#windSpeed', '');
  await page.fill('#windAngle', '270');
  await page.click('text=Calculate Trajectory');
  await toast(page, 'Trajectory calculated');
  await page.click('#printRangeCardBtn');
  const card = await page.evaluate(() => ({
    rows: Array.from(document.querySelectorAll('#printArea .info-row'), (r) => r.lastChild.textContent),
    subtitle: document.querySelector('#printArea .subtitle').textContent,
    zeroRows: document.querySelectorAll('#printArea .zero-row').length,
    images: document.querySelectorAll('#printArea img').length,
  }));
  assert.equal(card.rows[0], 'Unknown');
  assert.equal(card.rows[5], '-');
  assert.equal(card.rows[6], '175 yds');
  assert.equal(card.rows[12], '0 mph @ 270°');
  assert.equal(card.subtitle, `${MARKUP} - 140gr ${MARKUP}`);
  assert.equal(card.zeroRows, 0);
  assert.equal(card.images, 0);
  assert.equal(await page.evaluate(() => window.injected), undefined);
  assert.deepEqual(errors, []);
});

test('refusals: no trajectory yet, no load selected', async () => {
  const { page } = await openBallistics();
  await page.evaluate(() => printRangeCard());
  await toast(page, 'Calculate trajectory first');
  await page.evaluate(() => printLoadLabel());
  await toast(page, 'Select a load first');
  assert.equal(await printCount(page), 0);
  assert.equal(await page.locator('#labelPrintModal').count(), 0);
  // A load that no longer exists opens nothing.
  await page.evaluate(() => printLoadLabelDirect('gone'));
  assert.equal(await page.locator('#labelPrintModal').count(), 0);
});

test('the label dialog: preview, fields, one at a time, removed by Escape, ×, Cancel', async () => {
  const { page, errors } = await openApp();
  await page.click('.nav-tab:has-text("Load Data")');
  const openFor = (index) => page.locator('#loadsGrid .data-card').nth(index).locator('button[title="Print Labels"]').click();
  await openFor(0);
  const dialog = () => page.evaluate(() => {
    const modal = document.getElementById('labelPrintModal');
    return {
      count: document.querySelectorAll('#labelPrintModal').length,
      visible: modal.offsetParent !== null || getComputedStyle(modal).display !== 'none',
      title: modal.querySelector('h2').textContent,
      header: modal.querySelector('.label-preview-header').textContent,
      rows: Array.from(modal.querySelectorAll('.label-preview-row'), (r) => r.textContent),
      fields: Array.from(modal.querySelectorAll('.form-group:has(input)'), (g) => [g.querySelector('label').textContent,
        g.querySelector('input').id, g.querySelector('input').value, g.querySelector('input').min, g.querySelector('input').max]),
      hint: modal.querySelector('.form-hint').textContent,
      buttons: Array.from(modal.querySelectorAll('button'), (b) => b.textContent),
      last: document.body.lastElementChild === modal,
    };
  });
  assert.deepEqual(await dialog(), {
    count: 1, visible: true, title: 'Print Load Labels', header: '.308 Win - Tikka T3x',
    rows: ['Bullet: 168gr SMK', 'Powder: Varget 44.5gr', 'Primer: CCI BR-2', 'OAL: 2.800', 'Vel: 2800 fps'],
    fields: [['Number of Labels (Avery 5160: 30 per sheet)', 'labelQuantity', '30', '1', '300'],
      ['Start Position (1-30)', 'labelStartPosition', '1', '1', '30']],
    hint: 'Skip labels if sheet is partially used',
    buttons: ['×', 'Cancel', '🖨️ Print Labels'],
    last: true,
  });

  // Escape removes it; the next one starts afresh, and only one ever exists.
  await page.fill('#labelQuantity', '7');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#labelPrintModal').count(), 0);
  await page.evaluate(() => { printLoadLabelDirect('l1'); printLoadLabelDirect('l2'); });
  const second = await dialog();
  assert.equal(second.count, 1);
  assert.equal(second.header, MARKUP);
  assert.deepEqual(second.rows, [`Bullet: 140gr ${MARKUP}`, 'Powder: H4350 41gr', 'Primer: -', 'OAL: -']);
  assert.equal(second.fields[0][2], '30');
  await page.click('#labelPrintModal .modal-close');
  assert.equal(await page.locator('#labelPrintModal').count(), 0);
  await openFor(0);
  await page.click('#labelPrintModal >> text=Cancel');
  assert.equal(await page.locator('#labelPrintModal').count(), 0);
  assert.equal(await printCount(page), 0);
  assert.equal(await page.evaluate(() => window.injected), undefined);
  assert.deepEqual(errors, []);
});

test('printing labels: the values of the dialog on screen, sheets of 30 positions, refused bounds', async () => {
  const { page, errors } = await openBallistics();
  await page.selectOption('#ballisticsLoad', 'l1');
  await page.click('text=Calculate Trajectory');
  await page.click('#printLoadLabelBtn');
  // Out of bounds: refused with a toast naming the field, the dialog stays for a correction.
  for (const [quantity, start, message] of [['0', '1', 'Number of labels must be between 1 and 300'],
    ['301', '1', 'Number of labels must be between 1 and 300'], ['5', '31', 'Start position must be between 1 and 30'],
    ['5', '1-', 'Start position must be between 1 and 30']]) {
    // Typed key by key: a number field takes any keys, and reads empty when they make no number.
    for (const [selector, text] of [['#labelQuantity', quantity], ['#labelStartPosition', start]]) {
      await page.fill(selector, '');
      await page.locator(selector).pressSequentially(text);
    }
    await page.click('text=🖨️ Print Labels');
    await toast(page, message);
    assert.equal(await page.locator('#labelPrintModal').count(), 1);
  }
  assert.equal(await printCount(page), 0);

  // Closed with Escape after typing, then opened again: the new dialog's values print.
  await page.fill('#labelQuantity', '12');
  await page.keyboard.press('Escape');
  await page.click('#printLoadLabelBtn');
  await page.fill('#labelQuantity', '5');
  await page.fill('#labelStartPosition', '28');
  await page.click('text=🖨️ Print Labels');
  assert.equal(await page.locator('#labelPrintModal').count(), 0);
  assert.equal(await printCount(page), 1);

  const sheets = await page.evaluate(() => Array.from(document.querySelectorAll('#printArea .label-sheet'), (sheet) =>
    Array.from(sheet.children, (cell, i) => (cell.classList.contains('print-label') ? i + 1 : 0)).filter(Boolean)));
  assert.deepEqual(sheets, [[28, 29, 30], [1, 2]]);
  const label = await page.evaluate(() => {
    const first = document.querySelector('#printArea .print-label');
    return [first.querySelector('.print-label-header').textContent,
      ...Array.from(first.querySelectorAll('.print-label-row'), (r) => Array.from(r.children, (c) => c.textContent).join(' '))];
  });
  assert.deepEqual(label, ['.308 Win - Tikka T3x', 'Bullet: 168gr SMK', 'Powder: Varget 44.5gr', 'Primer: CCI BR-2',
    'OAL: 2.800', 'Vel: 2800 fps']);
  assert.match(await page.textContent('#printArea style'), /@page \{ size: 8\.5in 11in; margin: 0\.5in 0\.1875in; \}/);
  assert.deepEqual(errors, []);
});

test('on paper: only the print area, whatever tab or dialog is open; labels at the sheet positions', async () => {
  const { page } = await openBallistics();
  await page.selectOption('#ballisticsLoad', 'l1');
  await page.click('text=Calculate Trajectory');
  await page.click('#printRangeCardBtn');
  await page.evaluate(() => { printLoadLabelDirect('l1'); openModal('addFirearmModal'); });
  await page.emulateMedia({ media: 'print' });
  // Every element that would paint something on paper lies in the print area.
  const painted = () => page.evaluate(() => Array.from(document.body.querySelectorAll('*')).filter((node) => {
    const rect = node.getBoundingClientRect();
    return rect.width > 0 && rect.height > 0 && getComputedStyle(node).visibility === 'visible' &&
      !document.getElementById('printArea').contains(node);
  }).map((node) => node.tagName + '#' + node.id + '.' + node.className));
  assert.deepEqual(await painted(), []);
  assert.ok(await page.locator('#printArea h1').isVisible());
  await page.emulateMedia({ media: 'screen' });
  assert.ok(await page.locator('#printArea').isHidden());
  assert.ok(await page.locator('#labelPrintModal').isVisible());

  await page.fill('#labelQuantity', '31');
  await page.click('text=🖨️ Print Labels');
  await page.evaluate(() => closeModal('addFirearmModal'));
  await page.emulateMedia({ media: 'print' });
  assert.deepEqual(await painted(), []);
  // Label boxes in CSS pixels (96 per inch) from the sheet's top-left corner.
  const boxes = await page.evaluate(() => Array.from(document.querySelectorAll('#printArea .label-sheet'), (sheet) => {
    const origin = sheet.getBoundingClientRect();
    return Array.from(sheet.querySelectorAll('.print-label'), (label) => {
      const r = label.getBoundingClientRect();
      return [r.left - origin.left, r.top - origin.top, r.width, r.height];
    });
  }));
  assert.equal(boxes.length, 2);
  assert.equal(boxes[0].length, 30);
  boxes[0].forEach((box, i) => assert.deepEqual(box, [(i % 3) * 264, Math.floor(i / 3) * 96, 252, 96], `position ${i + 1}`));
  assert.deepEqual(boxes[1], [[0, 0, 252, 96]]);
});

// The families of the fonts that the text of the nodes matching `selector` is drawn in, as the
// browser chose them (a DevTools session of the page; ending it would end the media emulation).
async function renderedFonts(cdp, selector) {
  const { root } = await cdp.send('DOM.getDocument', { depth: -1 });
  const { nodeIds } = await cdp.send('DOM.querySelectorAll', { nodeId: root.nodeId, selector });
  const families = new Set();
  for (const nodeId of nodeIds) {
    const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
    for (const font of fonts) families.add(font.familyName);
  }
  return [...families];
}

test('a label\'s header and five rows fit its 1-inch box in Liberation Sans and in the wider DejaVu Sans', async () => {
  const { page, errors } = await openApp();
  // Long but ordinary texts, each row one line in either font.
  await page.evaluate(() => {
    appData.firearms.push({ id: 'f3', make: 'Bergara', model: 'B-14 HMR', caliber: '6.5 Creedmoor' });
    appData.loads.push({ id: 'l3', firearmId: 'f3', caliber: '6.5 Creedmoor', bullet: 'Hornady ELD Match', bulletWeight: 140,
      powder: 'Hodgdon H4350', charge: 41.5, primer: 'CCI 450 Small Rifle Magnum', oal: '2.825', velocity: '2710' });
    printLoadLabelDirect('l3');
    document.getElementById('labelQuantity').value = '1';
    executeLabelPrint('l3');
  });
  await page.emulateMedia({ media: 'print' });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  const fallback = '#printArea .print-label { font-family: "DejaVu Sans", sans-serif !important; }';
  for (const [family, style] of [['Liberation Sans', null], ['DejaVu Sans', fallback]]) {
    if (style) await page.addStyleTag({ content: style });
    assert.deepEqual(await renderedFonts(cdp, '#printArea .print-label *'), [family]);
    const label = await page.evaluate(() => {
      const box = document.querySelector('#printArea .print-label');
      const outer = box.getBoundingClientRect();
      const lines = Array.from(box.children, (line) => {
        const r = line.getBoundingClientRect();
        return { text: line.textContent, height: r.height, right: r.right, bottom: r.bottom };
      });
      return { right: outer.right - 1, bottom: outer.bottom - 1, clipped: box.scrollHeight > box.clientHeight, lines };
    });
    assert.equal(label.lines.length, 6, family);
    assert.equal(label.clipped, false, family);
    for (const line of label.lines) {
      assert.ok(line.right <= label.right && line.bottom <= label.bottom, `${family}: "${line.text}" inside the border`);
    }
    // A row is one line of 8 px at a line height of 1.3: none wraps.
    for (const row of label.lines.slice(1)) assert.ok(Math.abs(row.height - 8 * 1.3) < 0.5, `${family}: "${row.text}" on one line`);
  }
  assert.deepEqual(errors, []);
});
