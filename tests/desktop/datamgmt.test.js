'use strict';
// Data management in the real program: a backup through the save dialog, a restore through the
// page's file input, and exports into the downloads folder, each toast naming where the file went.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const FIREARM = { id: '1', make: 'Acme', model: 'Long', caliber: '.308 Winchester' };

let desktop;
let session;
let backupPath;
let brokenPath;
let deepPath;

// A backup whose data nests 100,000 levels deep: the engine can parse it but not save it.
const DEEP = '{"application": "Brassnote", "data": {"firearms": [], "settings": ' + '['.repeat(100000) +
  ']'.repeat(100000) + '}}';

before(async () => {
  desktop = await Desktop.start({
    files: { 'picked/broken.json': '{"application": "Brassnote", "data": ', 'picked/deep.json': DEEP,
      'home/Documents/.keep': '' },
    hostArgs: (d) => {
      backupPath = path.join(d.home, 'Documents', 'backup.json');
      brokenPath = path.join(d.root, 'picked', 'broken.json');
      deepPath = path.join(d.root, 'picked', 'deep.json');
      return [`--save-answer=${backupPath}`, '--save-answer=', '--dialog-answer=yes', '--dialog-answer=yes'];
    },
  });
  session = desktop.session;
  await waitForDataLoaded(session);
  // Toasts are recorded: on a busy machine one may be gone before the test looks.
  await session.execute(`window.shownToasts = [];
    new MutationObserver((changes) => changes.forEach((c) => c.addedNodes.forEach((n) => {
      if (n.classList && n.classList.contains('toast')) window.shownToasts.push(n.textContent.slice(1));
    }))).observe(document.getElementById('toastContainer'), { childList: true });`);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const click = (selector) => session.click(selector);

// Under WebDriver the engine answers a file input's open dialog itself: the file is given to
// the input as typed keys, as WebDriver sets files.
function chooseFile(selector, file) {
  return session.sendKeys(selector, file);
}

function toast(text) {
  return waitFor(() => session.execute('return window.shownToasts.find((t) => t.startsWith(arguments[0])) || null;', text),
    20000, `the toast "${text}"`);
}

const dataFile = () => path.join(desktop.appDir, 'brassnote_data.json');

test('a backup is written where the save dialog says, and a cancel writes nothing', async () => {
  await session.executePromise('appData.firearms.push(arguments[0]); await saveData();', FIREARM);
  await click('.header-actions button');
  await click('#dataManagementModal .btn-primary');
  await toast('Backup saved to: ~/Documents/backup.json');
  const backup = JSON.parse(fs.readFileSync(backupPath, 'utf8'));
  assert.equal(backup.application, 'Brassnote');
  assert.deepEqual(backup.data.firearms, [FIREARM]);

  await click('#dataManagementModal .btn-primary');
  await waitFor(() => desktop.events().filter((e) => e[0] === 'save-dialog').length === 2, 10000, 'the second save dialog');
  assert.equal(desktop.events().filter((e) => e[0] === 'save-dialog').at(-1)[3], '(cancel)');
  assert.deepEqual(fs.readdirSync(path.dirname(backupPath)).sort(), ['.keep', 'backup.json']);
  const shown = await session.execute('return window.shownToasts.filter((t) => t.startsWith("Backup")).length;');
  assert.equal(shown, 1);
});

test('a restore of a chosen file replaces the document and the data file; a broken file changes nothing', async () => {
  await session.executePromise('appData.firearms = []; await saveData();');
  assert.deepEqual(JSON.parse(fs.readFileSync(dataFile(), 'utf8')).firearms, []);
  await chooseFile('#restoreFileInput', backupPath);
  await toast('Backup restored (from ');
  assert.deepEqual(JSON.parse(fs.readFileSync(dataFile(), 'utf8')).firearms, [FIREARM]);

  const before = fs.readFileSync(dataFile());
  await click('.header-actions button');
  await chooseFile('#restoreFileInput', brokenPath);
  // The engine's own parser text ("JSON Parse error: ...") is never shown.
  await toast('Failed to restore backup: The file is incomplete or damaged: it ends before the document does');
  assert.ok(fs.readFileSync(dataFile()).equals(before));
  assert.deepEqual(await session.execute('return appData.firearms;'), [FIREARM]);
});

test('a backup nested too deep to save is refused, and the next edit is saved', async () => {
  const before = fs.readFileSync(dataFile());
  await chooseFile('#restoreFileInput', deepPath);
  await toast('Failed to restore backup: Invalid backup file format: the data is nested deeper than 64 levels');
  assert.ok(fs.readFileSync(dataFile()).equals(before));
  assert.deepEqual(await session.executePromise('appData.firearms[0].notes = "edited"; return await saveData();'), { value: true });
  assert.equal(JSON.parse(fs.readFileSync(dataFile(), 'utf8')).firearms[0].notes, 'edited');
});

test('exports land in the downloads folder and never overwrite one another', async () => {
  await click('button[onclick="exportData(\'firearms\', \'json\')"]');
  await click('button[onclick="exportData(\'firearms\', \'json\')"]');
  const names = ['brassnote-firearms (1).json', 'brassnote-firearms.json'];
  await waitFor(() => desktop.events().filter((e) => e[0] === 'download').length === 2, 20000, 'two downloads');
  assert.deepEqual(desktop.listFiles(desktop.downloads), names);
  for (const name of names) {
    assert.deepEqual(JSON.parse(fs.readFileSync(path.join(desktop.downloads, name), 'utf8')), [{ ...FIREARM, notes: 'edited' }]);
  }
  // Each toast names the file the export became, numbered name included.
  for (const name of names) await toast(`firearms exported as JSON: ${path.join(desktop.downloads, name)}`);
});
