'use strict';
// The program as a screen reader and a screen magnifier meet it: its accessibility tree read
// through AT-SPI (the desktop's accessibility bus, as Orca reads it), and the zoom keys. The tabs
// say which is selected, a toast is spoken once (an error assertively), a card's details and the
// record its buttons act on are there, and Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom the
// page from the level the last run left.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const READER = path.join(__dirname, 'accessibility_reader.py');
// Debian's Python, which has the AT-SPI bindings (python3-pyatspi).
const PYTHON = '/usr/bin/python3';

const DATA_FILE = 'data/com.brassnote.Brassnote/brassnote_data.json';
const ZOOM_FILE = 'config/com.brassnote.Brassnote/view.ini';
const STORED = JSON.stringify({
  firearms: [{ id: 'f1', make: 'Tikka', model: 'T3x', caliber: '308 Win', barrelLength: '24"', twistRate: '1:10',
    roundCount: 120, purchasePrice: '899' }],
  loads: [], sessions: [],
});

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({
    accessibility: true,
    // The last run left the page at 125 %.
    files: { [DATA_FILE]: STORED, [ZOOM_FILE]: '[view]\nzoom=1.25\n' },
  });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

function readerEnv() {
  return { PATH: process.env.PATH, DISPLAY: desktop.display, DBUS_SESSION_BUS_ADDRESS: desktop.busAddress };
}

// The page's accessible objects, in tree order.
function readPage() {
  const out = execFileSync(PYTHON, [READER, 'tree'], { env: readerEnv(), encoding: 'utf8', timeout: 60000 });
  const nodes = out.split('\n').filter(Boolean).map((line) => JSON.parse(line));
  const start = nodes.findIndex((n) => n.role === 'document web');
  assert.ok(start >= 0, 'the page is in the accessibility tree');
  const end = nodes.findIndex((n, i) => i > start && n.depth <= nodes[start].depth);
  return nodes.slice(start, end < 0 ? undefined : end);
}

const tabs = (nodes) => nodes.filter((n) => n.role === 'page tab')
  .map((n) => n.name + (n.states.includes('selected') ? ' (selected)' : ''));

test('the tabs are page tabs, the shown one selected, also after the arrow keys moved on', async () => {
  assert.deepEqual(tabs(readPage()).slice(0, 7), ['Dashboard (selected)', 'Firearms', 'Load Data', 'Range Sessions',
    'Analysis', 'Ballistics', 'Inventory']);
  await session.execute("document.getElementById('dashboardTab').focus()");
  desktop.pressKeys('Right');
  await waitFor(() => tabs(readPage()).includes('Firearms (selected)'), 10000, 'Firearms selected');
  assert.equal(tabs(readPage()).filter((t) => t.endsWith('(selected)')).length, 1);
});

test("a firearm card's details are read, and its buttons name the firearm", async () => {
  const nodes = readPage();
  const card = nodes.slice(nodes.findIndex((n) => n.role === 'heading' && n.name === 'Tikka T3x'));
  const pairs = [];
  card.forEach((n, i) => {
    if (n.role === 'description term') pairs.push([n.text, card[i + 1].role === 'description value' ? card[i + 1].text : null]);
  });
  assert.deepEqual(pairs, [['Barrel', '24"'], ['Twist', '1:10'], ['Rounds', '120'], ['Price', '$899.00']]);
  assert.deepEqual(card.filter((n) => n.role === 'push button').map((n) => n.name).slice(0, 3),
    ['View Loads Tikka T3x', 'Edit Tikka T3x', 'Delete Tikka T3x']);
});

test('each toast is spoken once: a success politely, a failure assertively', async () => {
  const reader = spawn(PYTHON, [READER, 'listen', '8'], { env: readerEnv() });
  let out = '';
  reader.stdout.on('data', (chunk) => { out += chunk; });
  const ended = new Promise((resolve) => reader.once('exit', resolve));
  try {
    await waitFor(() => out.includes('ready\n'), 30000, 'the reader listening');
    await session.execute("showToast('Firearm updated'); showToast('Failed to save data: No space left on device', 'error')");
    await ended;
  } finally {
    reader.kill();
  }
  const heard = out.split('ready\n')[1].split('\n').filter(Boolean).map((line) => JSON.parse(line))
    .filter((e) => e.text && e.live);
  assert.deepEqual(heard.map((e) => [e.text, e.live]), [
    ['Firearm updated', 'polite'],
    ['Failed to save data: No space left on device', 'assertive'],
  ]);
});

// The tabs and the manual's link, where they stand on screen ([x, y, width, height]).
function tabBoxes() {
  return Object.fromEntries(readPage().filter((n) => n.role === 'page tab' || n.name === 'Docs ↗')
    .slice(0, 8).map((n) => [n.name, n.extents]));
}

const keptZoom = () => fs.readFileSync(path.join(desktop.root, ZOOM_FILE), 'utf8').match(/zoom=([\d.]+)/)[1];
// The window's 800 px show the page at `level` when that many CSS pixels fit across.
const atZoom = (level) => waitFor(async () => Math.abs((await session.execute('return window.innerWidth')) - 800 / level) <= 1,
  5000, `the page at ${level * 100} %`);

test('the page opens at the kept zoom; Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel change it and keep it', async () => {
  await atZoom(1.25);
  const at125 = tabBoxes();
  desktop.pressKeys('ctrl+plus');
  await atZoom(1.5);
  assert.equal(keptZoom(), '1.50');
  const at150 = tabBoxes();
  const grown = at150.Firearms[2] / at125.Firearms[2];
  assert.ok(Math.abs(grown - 1.2) < 0.06, `the tab grew ${grown} times`);
  // The row wraps: every tab stays inside the 800 px window.
  for (const [name, [x, , width]] of Object.entries(at150)) assert.ok(x >= 0 && x + width <= 800, `${name} at ${x} + ${width}`);

  desktop.pressKeys('ctrl+0');
  await atZoom(1);
  desktop.pressKeys('ctrl+minus');
  await atZoom(0.9);
  assert.equal(keptZoom(), '0.90');

  // The wheel turned up with Ctrl held: one step in.
  execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', 'Brassnote', 'mousemove', '--window', '%1', '400', '300',
    'keydown', 'ctrl', 'click', '4', 'keyup', 'ctrl'], { env: { PATH: process.env.PATH, DISPLAY: desktop.display } });
  await atZoom(1);
  assert.equal(keptZoom(), '1.00');
});
