'use strict';
// Records that came without a usable id, in the real program: each gets its own id at load, so
// the Delete button of a card removes that card's record, on disk too.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DATA_FILE = 'data/com.brassnote.Brassnote/brassnote_data.json';
const STORED = JSON.stringify({
  firearms: [{ make: 'First', model: 'Rifle' }, { make: 'Second', model: 'Rifle' }],
  loads: [{ id: 7, firearmId: 'x', caliber: '6.5' }, { id: '7', caliber: 'repeat' }],
});

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({ files: { [DATA_FILE]: STORED }, hostArgs: ['--dialog-answer=yes'] });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const click = (selector) => session.click(selector);

test('the user is told how many records got a new id, and nothing is written yet', async () => {
  const toasts = await session.execute(
    "return Array.from(document.querySelectorAll('#toastContainer .toast')).map((t) => t.textContent)");
  assert.deepEqual(toasts, ['✓Data loaded',
    '⚠3 records had a missing or repeated id and got new ones; the next save stores them']);
  assert.equal(fs.readFileSync(path.join(desktop.root, DATA_FILE), 'utf8'), STORED);
});

test('Delete on the second of two firearms without ids deletes the second', async () => {
  await click('.nav-tab[onclick*="\'firearms\'"]');
  await click('#firearmsGrid .data-card:nth-child(2) .btn-danger');
  const file = path.join(desktop.root, DATA_FILE);
  const saved = await waitFor(() => {
    const text = fs.readFileSync(file, 'utf8');
    return text === STORED ? false : JSON.parse(text);
  }, 10000, 'the save after the deletion');
  assert.deepEqual(saved.firearms.map((f) => f.make), ['First']);
  assert.match(saved.firearms[0].id, /^\d+$/, 'the new id is stored with the save');
  assert.deepEqual(saved.loads.map((l) => [l.id === '7', l.caliber]), [[true, '6.5'], [false, 'repeat']]);
  assert.deepEqual(desktop.events().filter((e) => e[0] === 'confirm'), [['confirm', 'Delete this firearm?', 'true']]);
  assert.deepEqual(await session.execute(
    "return Array.from(document.querySelectorAll('#firearmsGrid .data-card h3')).map((n) => n.textContent)"),
  ['First Rifle']);
});
