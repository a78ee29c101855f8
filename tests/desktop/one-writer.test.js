'use strict';
// The real program as the one writer of its data: a second start on the same data folder,
// without a session bus, raises the first window through a socket in the runtime folder or says
// that Brassnote is already open, and writes nothing; a data file changed by another program
// brings the banner, and each of its choices keeps both versions.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded, testHost } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const documentText = (name, id = '1') => JSON.stringify({
  firearms: [{ id, name }], loads: [], sessions: [],
  inventory: { powder: [], primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [] },
  analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] }, settings: {},
});

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({
    files: { 'data/com.brassnote.Brassnote/brassnote_data.json': documentText('Mine') },
  });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const dataFile = () => path.join(desktop.appDir, 'brassnote_data.json');
const backupFolder = () => path.join(desktop.appDir, 'backups');
const backupsNamed = (prefix) => desktop.listFiles(backupFolder()).filter((n) => n.startsWith(prefix));

// Every file of the data folder with its size and modification time.
function folderState() {
  return desktop.listFiles(desktop.appDir).map((name) => {
    const st = fs.statSync(path.join(desktop.appDir, name));
    return `${name} ${st.size} ${st.mtimeMs}`;
  });
}

// The test host started once more on the same folders, with a session bus address that leads
// nowhere; settles with its exit code.
function secondStart() {
  const env = { ...desktop.env, DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(desktop.root, 'no-bus')}` };
  const child = spawn(testHost, [`--event-log=${desktop.eventLog}`, '--dialog-answer=ok'],
    { env, stdio: 'ignore' });
  return new Promise((resolve) => child.once('exit', (code) => resolve(code)));
}

// The sockets in the runtime folder's folder of the program.
function runtimeSockets() {
  const folder = path.join(desktop.runtime, 'com.brassnote.Brassnote');
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder).filter((n) => fs.statSync(path.join(folder, n)).isSocket())
    .map((n) => path.join(folder, n));
}

test('a second start without a session bus raises the first window, or says it is open, and writes nothing', async () => {
  // The data folder holds only data: the socket is a runtime file, private to the user.
  assert.deepEqual(desktop.listFiles(desktop.appDir).filter((n) => !n.startsWith('backups/') && !n.startsWith('merge-base/')),
    ['brassnote.lock', 'brassnote_data.json']);
  assert.equal(fs.readdirSync(desktop.appDir).filter((n) => n !== 'backups' && n !== 'merge-base').length, 2);
  const sockets = runtimeSockets();
  assert.equal(sockets.length, 1);
  assert.equal(fs.statSync(path.dirname(sockets[0])).mode & 0o777, 0o700);

  const before = folderState();
  const firstPid = fs.readFileSync(path.join(desktop.appDir, 'brassnote.lock'), 'utf8').trim();

  assert.equal(await secondStart(), 0);
  assert.ok(desktop.events().some((e) => e[0] === 'raised'), 'the first window was raised');

  // The first window cannot be reached: the second start says why it does not open.
  fs.unlinkSync(sockets[0]);
  assert.equal(await secondStart(), 1);
  assert.deepEqual(desktop.events().filter((e) => e[0] === 'message'),
    [['message', `Brassnote is already open with this data (process ${firstPid})`, 'ok']]);

  assert.deepEqual(folderState(), before);
});

const bannerShown = () => session.execute(`
  const banner = document.getElementById('outsideChangeBanner');
  return !banner.hidden && banner.textContent.includes('The data file was changed outside Brassnote.');`);

async function clickBannerButton(label) {
  await session.execute(`
    Array.from(document.querySelectorAll('#outsideChangeBanner button'))
      .find((b) => b.textContent === arguments[0]).click();`, label);
}

test('a data file replaced outside brings the banner; edits stay in memory until the user chooses', async () => {
  // Another data file (records of its own: nothing to merge with) put in place by a rename.
  const theirs = documentText('Theirs', 'x1');
  fs.writeFileSync(dataFile() + '.part', theirs);
  fs.renameSync(dataFile() + '.part', dataFile());
  await waitFor(bannerShown, 10000, 'the banner');

  const edited = await session.executePromise(`
    appData.firearms.push({ id: '2', name: 'Added meanwhile' });
    await saveData();
    return JSON.stringify(appData);`);
  assert.equal(fs.readFileSync(dataFile(), 'utf8'), theirs, 'nothing is saved over it');

  // Keep mine: the outside version goes to the backups under its own name, then mine is saved.
  await clickBannerButton('Keep mine');
  await waitFor(async () => !(await bannerShown()) && fs.readFileSync(dataFile(), 'utf8') === edited.value,
    10000, 'my version saved');
  assert.equal(backupsNamed('outside_change_').length, 1);
  assert.equal(fs.readFileSync(path.join(backupFolder(), backupsNamed('outside_change_')[0]), 'utf8'), theirs);

  // Changed in place this time. Load it: my version goes to the backups first.
  const second = documentText('Theirs again', 'x2');
  fs.writeFileSync(dataFile(), second);
  await waitFor(bannerShown, 10000, 'the banner');
  await clickBannerButton('Load it');
  await waitFor(() => session.execute("return !!appData.firearms.find((f) => f.name === 'Theirs again')"),
    10000, 'their version loaded');
  assert.equal(await bannerShown(), false);
  assert.equal(backupsNamed('unsaved_').length, 1);
  assert.equal(fs.readFileSync(path.join(backupFolder(), backupsNamed('unsaved_')[0]), 'utf8'), edited.value);

  // Saving works again, and the program's own saves bring no banner.
  const saved = await session.executePromise(`
    appData.firearms.push({ id: '3', name: 'After loading' });
    await saveData();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return JSON.stringify(appData);`);
  assert.equal(fs.readFileSync(dataFile(), 'utf8'), saved.value);
  assert.equal(await bannerShown(), false);
});
