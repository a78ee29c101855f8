'use strict';
// Dialogs under a real keyboard: X key events into the real program's window, as WebKitGTK gets
// them from a person (Shift+Tab arrives there as a key of its own). The focus stays in the open
// dialog both ways round, nothing behind it acts on a key, and closing a dialog with changes asks
// before dropping them.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DATA_FILE = 'data/com.brassnote.Brassnote/brassnote_data.json';
const STORED = JSON.stringify({
  firearms: [{ id: 'f1', make: 'Ruger', model: 'GP100', caliber: '.357 Magnum' }],
  loads: [{ id: 'l1', firearmId: 'f1', caliber: '.357 Magnum', bullet: 'XTP', bulletWeight: 158,
    powder: 'H110', charge: '15', velocity: '1250', bc: 0.2, bcType: 'G1' }],
  sessions: [],
});

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({
    files: { [DATA_FILE]: STORED },
    hostArgs: ['--dialog-answer=no', '--dialog-answer=yes'],
  });
  session = desktop.session;
  await waitForDataLoaded(session);
  // Every focus and every click that reaches a part of the page outside the top-most open
  // dialog is written down.
  await session.execute(`window.reachedBehind = [];
    const note = (event) => {
      const dialog = topmostDialog();
      if (dialog && !dialog.contains(event.target)) window.reachedBehind.push(event.type + ' ' + (event.target.id || event.target.textContent.trim().slice(0, 30)));
    };
    document.addEventListener('focusin', note, true);
    document.addEventListener('click', note, true);`);
});

after(async () => {
  if (desktop) await desktop.stop();
});

function focusNow(dialogId) {
  return session.execute(`const f = document.activeElement;
    return { name: f.id || f.textContent.trim(), inside: document.getElementById('${dialogId}').contains(f) };`);
}

// Presses `key` `times` times and returns the names of the controls the focus went to; fails
// as soon as the focus is outside the dialog.
async function walk(dialogId, key, times) {
  const seen = [];
  for (let i = 0; i < times; i++) {
    desktop.pressKeys(key);
    const now = await focusNow(dialogId);
    assert.ok(now.inside, `${key} took the focus out of the dialog, to ${now.name}`);
    seen.push(now.name);
  }
  return seen;
}

const dialogOpen = (id) => session.execute(`return document.getElementById('${id}').classList.contains('active')`);

test('in the load dialog Shift+Tab and Tab go round inside it, and keys never act behind it', async () => {
  await session.click('.nav-tab:nth-child(3)');
  await session.click('#loads .panel-header .btn-primary');
  await waitFor(async () => (await focusNow('addLoadModal')).name === 'loadFirearm', 5000, 'the focus in the first field');

  // Backwards from the first field: the close button, then round to the last buttons.
  const back = await walk('addLoadModal', 'shift+Tab', 4);
  assert.deepEqual(back.slice(0, 3), ['×', 'Save Load', 'Cancel']);
  const forward = await walk('addLoadModal', 'Tab', 40);
  assert.ok(forward.includes('×') && forward.includes('loadFirearm') && forward.includes('loadNotes'), forward.join(', '));

  // A focus that fell out of the dialog (a click on the backdrop) comes back in with the next
  // key; Return there does nothing behind.
  await session.execute('document.activeElement.blur()');
  desktop.pressKeys('Return');
  assert.deepEqual(await walk('addLoadModal', 'shift+Tab', 1), ['Save Load']);
  assert.ok(await dialogOpen('addLoadModal'));
  assert.deepEqual(await session.execute('return window.reachedBehind'), []);
  desktop.pressKeys('Escape');
  await waitFor(async () => !(await dialogOpen('addLoadModal')), 5000, 'the dialog closed');
});

test('in the data management dialog Shift+Tab and Tab go round inside it', async () => {
  await session.click('.header-actions .btn');
  await waitFor(() => dialogOpen('dataManagementModal'), 5000, 'the data management dialog');
  const back = await walk('dataManagementModal', 'shift+Tab', 30);
  const forward = await walk('dataManagementModal', 'Tab', 30);
  assert.ok(back.includes('×') && back.includes('Close'), back.join(', '));
  assert.deepEqual(new Set(back), new Set(forward));
  assert.deepEqual(await session.execute('return window.reachedBehind'), []);
  desktop.pressKeys('Escape');
  await waitFor(async () => !(await dialogOpen('dataManagementModal')), 5000, 'the dialog closed');
});

test('closing the load dialog after typing asks "Discard changes?": No keeps the dialog and the text, Yes closes it', async () => {
  const questions = () => desktop.events().filter((e) => e[0] === 'confirm');
  await session.click('#loads .panel-header .btn-primary');
  await waitFor(async () => (await focusNow('addLoadModal')).name === 'loadFirearm', 5000, 'the focus in the first field');
  // Closed unchanged, it asks nothing.
  desktop.pressKeys('Escape');
  await waitFor(async () => !(await dialogOpen('addLoadModal')), 5000, 'the unchanged dialog closed');
  assert.deepEqual(questions(), []);

  await session.click('#loads .panel-header .btn-primary');
  await waitFor(async () => (await focusNow('addLoadModal')).name === 'loadFirearm', 5000, 'the focus in the first field');
  desktop.pressKeys('Tab');
  desktop.typeKeys('.357 Mag');
  const typed = () => session.execute("return document.getElementById('loadCaliber').value");
  await waitFor(async () => (await typed()) === '.357 Mag', 5000, 'the typed caliber');
  const cancel = "setTimeout(() => document.querySelector('#addLoadModal .modal-footer .btn-secondary').click(), 0)";
  await session.execute(cancel);
  await waitFor(() => questions().length === 1, 10000, 'the first question');
  assert.deepEqual(questions(), [['confirm', 'Discard changes?', 'false']]);
  assert.ok(await dialogOpen('addLoadModal'));
  assert.equal(await typed(), '.357 Mag');

  await session.execute(cancel);
  await waitFor(async () => !(await dialogOpen('addLoadModal')), 10000, 'the dialog closed after yes');
  assert.deepEqual(questions().map((e) => e[2]), ['false', 'true']);
  assert.equal(await session.execute('return appData.loads.length'), 1);
});
