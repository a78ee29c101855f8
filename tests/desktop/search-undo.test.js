'use strict';
// Search and undo under a real keyboard in the real program at 800 x 600: Ctrl+F, typing, Down
// and Return open the record found; after a delete, Ctrl+Z puts it back in the data file.
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DATA_FILE = 'data/com.brassnote.Brassnote/brassnote_data.json';
const STORED = JSON.stringify({
  firearms: [{ id: 'f1', make: 'Ruger', model: 'GP100', caliber: '.357 Magnum' }],
  loads: [{ id: 'l1', firearmId: 'f1', caliber: '.357 Magnum', bullet: 'XTP', bulletWeight: 158,
    powder: 'H110', charge: '15', velocity: '1250', bc: 0.2, bcType: 'G1' }],
  sessions: [{ id: 's1', date: '2026-03-14', location: 'Club', firearmId: 'f1', loadId: 'l1', rounds: 12,
    notes: 'Sticky extraction on the last five' }],
});

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({ files: { [DATA_FILE]: STORED }, hostArgs: ['--dialog-answer=yes'], screen: '800x600' });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

function stored() {
  return JSON.parse(fs.readFileSync(path.join(desktop.root, DATA_FILE), 'utf8'));
}

test('Ctrl+F, a word of the notes, Down and Return open the session; Escape leaves the search', async () => {
  desktop.pressKeys('ctrl+f');
  await waitFor(() => session.execute('return document.activeElement.id === "searchField"'), 5000, 'the search field');
  desktop.typeKeys('extraction');
  await waitFor(() => session.execute('return document.querySelectorAll("#searchResults [role=option]").length === 1'),
    5000, 'one result');
  desktop.pressKeys('Down', 'Return');
  await waitFor(() => session.execute('return document.getElementById("addSessionModal").classList.contains("active")'),
    5000, 'the session dialog');
  assert.equal(await session.execute('return document.getElementById("sessionNotes").value'),
    'Sticky extraction on the last five');
  desktop.pressKeys('Escape');
  await waitFor(() => session.execute('return !document.querySelector(".modal.active")'), 5000, 'the dialog closed');
  desktop.pressKeys('Escape');
  await waitFor(() => session.execute('return document.getElementById("searchField").value === ""'), 5000, 'the field cleared');
});

test('Ctrl+Z after deleting a firearm puts it back in the data file', async () => {
  const before = stored();
  await session.execute('switchTab("firearms"); document.querySelector("#firearmsGrid .data-card-actions .btn-danger").focus();');
  desktop.pressKeys('Return');
  await waitFor(() => stored().firearms.length === 0, 10000, 'the firearm deleted on disk');
  desktop.pressKeys('ctrl+z');
  await waitFor(() => stored().firearms.length === 1, 10000, 'the firearm back on disk');
  const after = stored();
  for (const name of ['firearms', 'loads', 'sessions']) assert.deepEqual(after[name], before[name], name);
  assert.equal(await session.execute('return document.querySelectorAll("#firearmsGrid .data-card").length'), 1);
});
