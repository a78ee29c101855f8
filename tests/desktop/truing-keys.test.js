'use strict';
// Truing under a real keyboard (X key events into the real program's window): typing the
// observation, solving and storing with Return, and the focus that goes on from the choice of
// the trued velocity once the pressed button is gone.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DATA_FILE = 'data/com.brassnote.Brassnote/brassnote_data.json';
const STORED = JSON.stringify({
  firearms: [{ id: 'f1', make: 'Tikka', model: 'T3x', caliber: '.308 Win', twistRate: '1:10' }],
  loads: [{ id: 'l1', firearmId: 'f1', caliber: '.308 Win', bullet: 'SMK', bulletWeight: 175, bulletLength: 1.24,
    bulletDiameter: 0.308, bc: 0.505, bcType: 'G1', powder: 'Varget', charge: '44', velocity: '2600' }],
  sessions: [],
});

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({ files: { [DATA_FILE]: STORED } });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const focused = () => session.execute('const f = document.activeElement; return f.id || f.textContent.trim();');

test('the observation is typed and solved, stored with Return, and the keyboard goes on from the trued velocity choice', async () => {
  await session.click('.nav-tab:nth-child(6)');
  await session.execute(`document.getElementById('ballisticsLoad').value = 'l1'; loadBallisticsData(); calculateBallistics();
    document.getElementById('trueDistance').focus();`);
  desktop.pressKeys('End');
  desktop.typeKeys('800');
  desktop.pressKeys('Tab');
  desktop.typeKeys('250');
  desktop.pressKeys('Tab', 'Tab');
  assert.equal(await focused(), 'Solve Velocity');
  desktop.pressKeys('Return');
  await waitFor(async () => session.execute("return !document.getElementById('truingResult').hidden"), 20000, 'the trued velocity');
  assert.match(await session.execute("return document.getElementById('truingResultText').textContent"), /^Trued to 2419 fps/);

  desktop.pressKeys('Tab');
  assert.equal(await focused(), 'storeTruedBtn');
  desktop.pressKeys('Return');
  await waitFor(async () => session.execute("return !document.getElementById('truedStatus').hidden"), 20000, 'the stored truing');
  assert.equal(await focused(), 'useTruedVelocity');

  // Space sets the trued velocity aside: the table, computed with it, is marked until recalculated.
  desktop.pressKeys('space');
  await waitFor(async () => !(await session.execute("return document.getElementById('useTruedVelocity').checked")), 5000,
    'the trued velocity set aside');
  assert.equal(await session.execute("return document.getElementById('trajectoryStale').hidden"), false);
});
