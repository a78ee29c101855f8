'use strict';
// Loading rounds in the real program, under a real keyboard: the batch dialog opens with the focus
// in its count, Return loads the rounds and the stock falls in the data file; a batch larger than
// the stock is refused inside the dialog, which keeps the focus and the typed count.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DATA_FILE = 'data/com.brassnote.Brassnote/brassnote_data.json';
const item = (id, fields) => ({ id, brand: '', unit: '', caliber: '', lotNumber: '', notes: '', ...fields });
const STORED = JSON.stringify({
  firearms: [{ id: 'f1', make: 'Tikka', model: 'T3x', caliber: '.308 Win' }],
  loads: [{ id: 'l1', firearmId: 'f1', caliber: '.308 Win', bullet: 'SMK', bulletWeight: 175, bc: 0.5, bcType: 'G1',
    powder: 'H4350', charge: '42', powderItemId: 'p1', primerItemId: 'r1' }],
  sessions: [],
  inventory: {
    powder: [item('p1', { name: 'H4350', quantity: 8, unit: 'lbs', lotNumber: '2231', price: 330, priceQuantity: 8 })],
    primers: [item('r1', { name: 'CCI BR-2', quantity: 150, lotNumber: 'A44', price: 90, priceQuantity: 1000 })],
  },
});

let desktop;
let session;

before(async () => {
  // Escape from the refused batch asks before dropping the typed count: yes.
  desktop = await Desktop.start({ files: { [DATA_FILE]: STORED }, hostArgs: ['--dialog-answer=yes'] });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const stored = () => JSON.parse(fs.readFileSync(path.join(desktop.appDir, 'brassnote_data.json'), 'utf8'));
const focused = () => session.execute('return document.activeElement.id');
const dialogOpen = () => session.execute("return document.getElementById('batchModal').classList.contains('active')");

async function openBatchDialog() {
  await session.execute(`document.querySelectorAll('.nav-tab')[2].click();
    Array.from(document.querySelectorAll('#loadsGrid button')).find((b) => b.textContent === 'Load rounds…').click();`);
  await waitFor(async () => (await focused()) === 'batchCount', 5000, 'the focus in the count');
}

test('rounds typed and Return load a batch: the stock falls and the card lists it', async () => {
  await openBatchDialog();
  desktop.typeKeys('100');
  desktop.pressKeys('Return');
  await waitFor(() => stored().batches && stored().batches.length === 1, 10000, 'the batch saved');
  const doc = stored();
  assert.deepEqual([doc.inventory.powder[0].quantity, doc.inventory.primers[0].quantity], [7.4, 50]);
  assert.deepEqual([doc.batches[0].count, doc.batches[0].items.powder.lotNumber], [100, '2231']);
  // The dialog closes once the page hears the save is done, a moment after the file is written.
  await waitFor(async () => !(await dialogOpen()), 5000, 'the dialog closed');
  assert.match(await session.execute("return document.querySelector('#loadsGrid .load-batch').textContent"),
    / · 100 of 100 left · Powder lot 2231, Primer lot A44/);
});

test('a batch larger than the stock is refused in the dialog, which keeps the focus; Escape then closes it', async () => {
  await openBatchDialog();
  desktop.typeKeys('60');
  desktop.pressKeys('Return');
  await waitFor(async () => (await session.execute("return document.getElementById('batchRefusal').textContent")) !== '',
    5000, 'the refusal');
  assert.equal(await session.execute("return document.getElementById('batchRefusal').textContent"),
    'Not enough Primer "CCI BR-2": 60 pcs needed, 50 pcs in stock');
  assert.equal(await dialogOpen(), true);
  assert.equal(await session.execute("return document.getElementById('batchModal').contains(document.activeElement)"), true);
  assert.equal(stored().batches.length, 1, 'nothing more was saved');
  desktop.pressKeys('Escape');
  await waitFor(async () => !(await dialogOpen()), 5000, 'the dialog closed');
});
