'use strict';
// What a keyboard reaches, under a real keyboard (X key events into the real program's window at
// 800 x 600): each row of tabs is one Tab stop whose arrows, Home and End move along it and show
// the tab reached; a field focused in a long dialog stands clear of its title and button bar,
// with what follows the last field in view; an icon button shows its name when focused.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DATA_FILE = 'data/com.brassnote.Brassnote/brassnote_data.json';
const STORED = JSON.stringify({
  firearms: [{ id: 'f1', make: 'Tikka', model: 'T3x', caliber: '308 Win' }],
  loads: [{ id: 'l1', firearmId: 'f1', caliber: '308 Win', bullet: 'SMK', bulletWeight: 175, powder: 'Varget',
    charge: '44.5', velocity: '2650', bc: 0.243, bcType: 'G7' }],
  sessions: [],
  inventory: {
    powder: [{ id: 'p1', name: 'Varget', quantity: 8, unit: 'lbs', price: '330', priceQuantity: '8' }],
    primers: [{ id: 'r1', name: 'CCI BR2', quantity: 1000, unit: 'pcs' }],
    bullets: [{ id: 'b1', name: 'SMK 175', quantity: 500, unit: 'pcs' }],
    brass: [{ id: 'c1', name: 'Lapua 308', quantity: 100, unit: 'pcs' }],
    shellholders: [], dies: [], misc: [],
  },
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

// Where the focus is, which tab of each row is selected (and its panel shown), and which tabs
// Tab can reach.
function state() {
  return session.execute(`
    const f = document.activeElement;
    const rows = {};
    document.querySelectorAll('[role="tablist"]').forEach((list) => {
      const tabs = Array.from(list.querySelectorAll('[role="tab"]'));
      const selected = tabs.filter((t) => t.getAttribute('aria-selected') === 'true');
      const shown = tabs.filter((t) => document.getElementById(t.getAttribute('aria-controls')).classList.contains('active'));
      rows[list.getAttribute('aria-label')] = { selected: selected.map((t) => t.textContent),
        shown: shown.map((t) => t.textContent), stops: tabs.filter((t) => t.tabIndex >= 0).map((t) => t.textContent) };
    });
    return { focus: f.textContent.trim(), rows };`);
}

// Presses each key and returns the focused control's text after each.
async function press(...keys) {
  const seen = [];
  for (const key of keys) {
    desktop.pressKeys(key);
    seen.push((await state()).focus);
  }
  return seen;
}

test('each row of tabs is one Tab stop; Left, Right, Home and End move along it and show the tab', async () => {
  await session.execute("document.getElementById('dashboardTab').focus()");
  assert.deepEqual(await press('Right', 'Right', 'End', 'Home', 'Left', 'Left'),
    ['Firearms', 'Load Data', 'Inventory', 'Dashboard', 'Inventory', 'Ballistics']);
  // Each move showed its tab at once; only the shown tab is a Tab stop.
  assert.deepEqual((await state()).rows.Views, { selected: ['Ballistics'], shown: ['Ballistics'], stops: ['Ballistics'] });

  // From the Inventory tab, Tab leaves the row (to the search field, then the manual's link) and
  // reaches the categories' row at its selected tab; Shift+Tab goes back over each row in one step.
  await press('Right');
  assert.deepEqual(await press('Tab', 'Tab', 'Tab', 'Right', 'Right', 'Right'),
    ['', 'Docs ↗', 'Powder', 'Primers', 'Bullets', 'Brass']);
  const inventory = (await state()).rows['Inventory categories'];
  assert.deepEqual(inventory, { selected: ['Brass'], shown: ['Brass'], stops: ['Brass'] });
  // Brass to Load Data: three Shift+Tabs and four Lefts.
  assert.deepEqual(await press('shift+Tab', 'shift+Tab', 'shift+Tab', 'Left', 'Left', 'Left', 'Left'),
    ['Docs ↗', '', 'Inventory', 'Ballistics', 'Analysis', 'Range Sessions', 'Load Data']);
  assert.equal(await session.execute("return document.getElementById('loads').classList.contains('active')"), true);

  // The analysis kinds wrap round at both ends.
  await session.execute("document.getElementById('analysisTab').click(); document.getElementById('analysis-ocwTab').focus()");
  assert.deepEqual(await press('Left', 'Right', 'Right', 'End'), ['Load Comparison', 'OCW Test', 'Ladder Test', 'Load Comparison']);
  const analysis = (await state()).rows['Analysis kinds'];
  assert.deepEqual(analysis, { selected: ['Load Comparison'], shown: ['Load Comparison'], stops: ['Load Comparison'] });
});

// The focused control's field (label and control), and the dialog body's visible part; the
// extra: an element that must be in view as well.
function focusedFieldIsClear(dialogId, margin) {
  return session.execute(`
    const f = document.activeElement;
    const dialog = document.getElementById('${dialogId}');
    const body = dialog.querySelector('.modal-body');
    if (!body.contains(f)) return { outside: true, name: f.id || f.textContent.trim() };
    const group = f.closest('.form-group') || f;
    const box = group.getBoundingClientRect();
    const view = body.getBoundingClientRect();
    const footer = dialog.querySelector('.modal-footer').getBoundingClientRect();
    return { name: f.id || f.textContent.trim(), clear: box.top >= view.top + ${margin} && box.bottom <= footer.top - ${margin},
      box: [box.top, box.bottom], view: [view.top, footer.top] };`);
}

test('in long dialogs each field focused by Tab stands clear of the button bar, and what follows the last field shows', async () => {
  const DIALOGS = [
    ["switchTab('loads', document.getElementById('loadsTab')); editLoad('l1')", 'addLoadModal', 'loadFirearm', 'loadNotes'],
    ["showBatchModal('l1')", 'batchModal', 'batchCount', 'batchBrassLot'],
  ];
  for (const [open, dialogId, first, last] of DIALOGS) {
    await session.execute(open);
    try {
      await walkDialog(dialogId, first, last);
    } finally {
      // Closed by script: nothing was typed, so nothing asks.
      await session.execute(`closeModal('${dialogId}')`);
    }
  }
});

async function walkDialog(dialogId, first, last) {
  await waitFor(async () => (await focusedFieldIsClear(dialogId, 0)).name === first, 5000, `the focus in ${first}`);
  const passed = [];
  for (let i = 0; i < 60; i++) {
    desktop.pressKeys('Tab');
    const now = await focusedFieldIsClear(dialogId, 0);
    if (now.outside) break;  // on to the buttons
    // The dialog scrolls the field clear in the frame after the focus moved.
    const clear = await waitFor(async () => {
      const seen = await focusedFieldIsClear(dialogId, 8);
      return seen.clear && seen;
    }, 3000, `${now.name} clear of the button bar`).catch(async () => focusedFieldIsClear(dialogId, 8));
    assert.ok(clear.clear, `${dialogId}: ${JSON.stringify(clear)}`);
    passed.push(clear.name);
  }
  assert.ok(passed.includes(last), `${dialogId}: Tab went through ${passed.join(', ')}`);
  if (dialogId === 'batchModal') {
    // Back from the buttons to its last field: the cost under that is in view.
    desktop.pressKeys('shift+Tab');
    assert.equal((await focusedFieldIsClear(dialogId, 0)).name, last);
    await waitFor(() => session.execute(`
      const cost = document.getElementById('batchCost').getBoundingClientRect();
      const footer = document.querySelector('#batchModal .modal-footer').getBoundingClientRect();
      return cost.bottom <= footer.top;`), 3000, 'the batch cost in view');
  }
}

test('the label button, a picture alone, shows its name while the keyboard is on it', async () => {
  await session.execute("switchTab('loads', document.getElementById('loadsTab')); document.querySelector('#loadsGrid .data-card-actions .btn').focus()");
  assert.deepEqual(await press('Tab', 'Tab'), ['Load rounds…', '🏷️']);
  const tip = await session.execute("return getComputedStyle(document.activeElement, '::after').content");
  assert.match(tip, /Print Labels/);
  const name = await session.execute("return document.activeElement.getAttribute('aria-label')");
  assert.equal(name, 'Print Labels 308 Win - 175gr SMK - 44.5gr Varget');
});
