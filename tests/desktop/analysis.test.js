'use strict';
// The analysis workspace in the real program: a group test added through its dialog reaches the
// data file, and a test is deleted only after "yes" in the native question.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DOCUMENT = {
  firearms: [{ id: 'F1', make: 'Tikka', model: 'T3x', caliber: '308 Win' }],
  loads: [{ id: 'L1', firearmId: 'F1', caliber: '308 Win', bullet: 'match hollow point', bulletWeight: 175, powder: 'Varget', charge: '44.5' }],
  sessions: [],
  inventory: { powder: [], primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [] },
  analysis: {
    ocwTests: [{ id: 'O1', loadId: 'L1', date: '2024-03-01', notes: '',
      dataPoints: [{ charge: 41, velocity: 2650, groupSize: 0.75 }, { charge: 42, velocity: 2710, groupSize: 0.5 }] }],
    ladderTests: [], groupTests: [], sdTests: [], tempTests: [],
  },
  settings: {},
};

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({
    files: { 'data/com.brassnote.Brassnote/brassnote_data.json': JSON.stringify(DOCUMENT) },
    hostArgs: ['--dialog-answer=no', '--dialog-answer=yes'],
  });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const dataFile = () => JSON.parse(fs.readFileSync(path.join(desktop.appDir, 'brassnote_data.json'), 'utf8'));

test('a group test typed into its dialog is stored with its MOA', async () => {
  await session.execute(`
    document.querySelector('.nav-tab[onclick*="analysis"]').click();
    document.querySelector('.analysis-tab[onclick*="groups"]').click();
    showAddGroupTestModal();
    const type = (id, value) => {
      const field = document.getElementById(id);
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    };
    document.getElementById('groupLoad').value = 'L1';
    type('groupDistance', '100');
    type('groupSize', '1.00');`);
  assert.equal(await session.execute("return document.getElementById('groupMOA').value"), '0.96');
  await session.execute("document.querySelector('#addGroupTestModal button[type=submit]').click()");
  const stored = await waitFor(() => dataFile().analysis.groupTests[0], 30000, 'the saved group test');
  assert.equal(stored.loadId, 'L1');
  assert.equal(stored.moa, 1 / 1.047);
  // The host writes the file before the page has the save's answer; the list follows that answer.
  const cells = "return Array.from(document.querySelectorAll('#groupTestList td'), (td) => td.textContent).slice(1, 5)";
  await waitFor(async () => (await session.execute(cells)).length > 0, 30000, 'the group test in its list');
  assert.deepEqual(await session.execute(cells), ['100 yds', '5', '1"', '0.96']);
});

test('deleting an OCW test asks first and deletes only after yes', async () => {
  const remove = "setTimeout(() => document.querySelector('#ocwTestList .test-card-header .btn-danger').click(), 0)";
  await session.execute(remove);
  await waitFor(() => desktop.events().some((e) => e[0] === 'confirm' && e[2] === 'false'), 30000, 'the first question');
  assert.equal(await session.execute("return appData.analysis.ocwTests.length"), 1);
  await session.execute(remove);
  await waitFor(() => dataFile().analysis.ocwTests.length === 0, 30000, 'the deletion');
  assert.deepEqual(desktop.events().filter((e) => e[0] === 'confirm'),
    [['confirm', 'Delete this OCW test?', 'false'], ['confirm', 'Delete this OCW test?', 'true']]);
  const empty = "const h = document.querySelector('#ocwTestList .empty-state h3'); return h ? h.textContent : null";
  await waitFor(async () => (await session.execute(empty)) !== null, 30000, 'the empty OCW list');
  assert.equal(await session.execute(empty), 'No OCW Tests');
});
