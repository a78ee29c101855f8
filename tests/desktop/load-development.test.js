'use strict';
// Chronograph import in the real program: a file of two series chosen, and the series chosen
// with real keys. The focus starts on the first series and comes
// back to the import button once one is chosen, inside the dialog.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DOCUMENT = {
  firearms: [{ id: 'F1', make: 'Tikka', model: 'T3x', caliber: '308 Win' }],
  loads: [{ id: 'L1', firearmId: 'F1', caliber: '308 Win', bullet: 'Match HPBT', bulletWeight: 175, powder: 'Varget', charge: '44.0' }],
  sessions: [],
};
const LOG = fs.readFileSync(path.join(__dirname, '../fixtures/chronograph/magnetospeed-log.csv'), 'utf8');

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({
    files: { 'data/com.brassnote.Brassnote/brassnote_data.json': JSON.stringify(DOCUMENT) },
  });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const focused = () => session.execute(`const f = document.activeElement;
  return { name: f.id || f.textContent.trim(), inside: document.getElementById('addSDTestModal').contains(f) };`);

test('a file of several series: the series is chosen with Tab and Return, and the focus stays in the dialog', async () => {
  await session.execute("switchTab('analysis', document.querySelectorAll('.nav-tab')[4]); showAddSDTestModal();");
  // From the readings field, Tab reaches the import button. The file chooser itself is the
  // toolkit's; the page gets the file it returns.
  await session.execute("document.getElementById('sdVelocities').focus()");
  desktop.pressKeys('Tab');
  assert.deepEqual(await focused(), { name: 'Import from chronograph…', inside: true });
  await session.execute(`const file = new File([arguments[0]], 'LOG.CSV', { type: 'text/csv' });
    chronographFileChosen('sd', { target: { files: [file], value: 'LOG.CSV' } });`, LOG);
  await waitFor(async () => (await focused()).name === 'Series 1 (3 shots)', 10000, 'the focus on the first series');
  desktop.pressKeys('Tab');
  assert.deepEqual(await focused(), { name: 'Series 2 (4 shots)', inside: true });
  desktop.pressKeys('Return');
  await waitFor(async () => (await session.execute("return document.getElementById('sdVelocities').value")) === '2741, 2745, 2744, 2750',
    5000, 'the readings of series 2');
  assert.deepEqual(await focused(), { name: 'Import from chronograph…', inside: true });
  // From the readings' SD of 3.742 (the SD shown, 3.7, would give 10.8).
  assert.equal(await session.execute("return document.getElementById('sdInterval').textContent"), 'SD 3.7 (2.3–10.9, n = 4)');
});
