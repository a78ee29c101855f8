'use strict';
// The real program: start-up, the page's saves through the bridge, and requests the bridge
// refuses before anything reaches the disk.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = desktop.session;
});

after(async () => {
  if (desktop) await desktop.stop();
});

const dataFile = () => path.join(desktop.appDir, 'brassnote_data.json');
const backups = () => desktop.listFiles(path.join(desktop.appDir, 'backups'));

test('starts with the page from the app scheme in an 800 x 600 view and shows "Data loaded"', async () => {
  await waitForDataLoaded(session);
  assert.equal(await session.url(), 'brassnote://app/index.html');
  const view = await session.execute('return [window.innerWidth, window.innerHeight, typeof hostApi]');
  assert.deepEqual(view, [800, 600, 'object']);
  assert.equal(fs.existsSync(dataFile()), false, 'loading alone creates no data file');
});

test('saveData writes the document, and the second save keeps a backup copy of the first', async () => {
  await waitForDataLoaded(session);
  const first = await session.executePromise(`
    appData.firearms.push({ id: '1', name: 'Fixture rifle ✓' });
    await saveData();
    return JSON.stringify(appData);`);
  assert.equal(fs.readFileSync(dataFile(), 'utf8'), first.value);
  assert.deepEqual(backups(), []);

  const second = await session.executePromise(`
    appData.firearms.push({ id: '2', name: 'Second' });
    await saveData();
    return JSON.stringify(appData);`);
  assert.equal(fs.readFileSync(dataFile(), 'utf8'), second.value);
  const copies = backups();
  assert.equal(copies.length, 1);
  assert.match(copies[0], /^backup_\d{8}_\d{6}\.json$/);
  assert.equal(fs.readFileSync(path.join(desktop.appDir, 'backups', copies[0]), 'utf8'), first.value);
});

test('a document of several megabytes, with text beyond ASCII, goes to disk and back unchanged', async () => {
  const result = await session.executePromise(`
    const photo = 'data:image/jpeg;base64,' + 'A'.repeat(3 * 1024 * 1024);
    appData.firearms.push({ id: '3', name: 'Grüße ✓ 🎯', images: [photo] });
    await saveData();
    const text = JSON.stringify(appData);
    const loaded = await hostApi.invoke('load_app_data');
    return { same: loaded === text, length: text.length };`);
  assert.equal(result.value.same, true);
  const onDisk = fs.readFileSync(dataFile(), 'utf8');
  assert.equal(onDisk.length, result.value.length);
  assert.match(onDisk, /Grüße ✓ 🎯/);
});

test('a long text dense with characters of two, three and four UTF-8 bytes arrives byte for byte', async () => {
  // A seven-unit pattern repeated past two million UTF-16 units: every character kind,
  // and both halves of a surrogate pair, fall at every position modulo any power of two.
  const result = await session.executePromise(`
    const doc = { notes: 'abc🎯é✓'.repeat(320000) + 'Ω', images: ['data:image/jpeg;base64,' + 'QUJD'.repeat(100000)] };
    const text = JSON.stringify(doc);
    await hostApi.invoke('save_app_data', { data: text });
    const loaded = await hostApi.invoke('load_app_data');
    return { text, same: loaded === text };`);
  assert.equal(result.value.same, true);
  assert.deepEqual(fs.readFileSync(dataFile()), Buffer.from(result.value.text, 'utf8'));
});

test('requests reach the host in the order of the calls, also behind a long text', async () => {
  const result = await session.executePromise(`
    const long = JSON.stringify({ notes: 'x'.repeat(3000000) });
    const short = JSON.stringify({ notes: 'last' });
    await Promise.all([hostApi.invoke('save_app_data', { data: long }), hostApi.invoke('save_app_data', { data: short })]);
    return short;`);
  assert.equal(fs.readFileSync(dataFile(), 'utf8'), result.value);
});

test('refused requests reject with the text and leave the disk as it was', async () => {
  const raw = "((m) => window.webkit.messageHandlers.brassnoteHost.postMessage(m).then((r) => { throw r.error; }))";
  const before = fs.readFileSync(dataFile(), 'utf8');
  const backupsBefore = backups();
  const cases = [
    ["hostApi.invoke('nope')", /nope/],
    ["hostApi.invoke('save_app_data', {})", /data/],
    ["hostApi.invoke('save_app_data', { data: 42 })", /data/],
    ["hostApi.invoke('save_app_data', { data: '{' })", /^Invalid JSON: /],
    ["hostApi.invoke('save_app_data', { data: '[' + '1,'.repeat(1500000) })", /^Invalid JSON: /],
    ["hostApi.invoke('save_app_data', { data: new Uint8Array([123, 125]) })", /data/],
    // Messages made by hand, without the bridge script's key (a long text the host does not
    // hold, a part of one, a part of an answer): refused before anything is looked at.
    [`${raw}({ op: 'invoke', command: 'save_app_data', args: {}, staged: { data: '999' } })`, /^Refused: /],
    [`${raw}({ op: 'part', id: '998', first: false, size: 1, text: 'x' })`, /^Refused: /],
    [`${raw}({ op: 'take', answer: '997', index: 0 })`, /^Refused: /],
    ["hostApi.invoke('save_app_data', 'not an object')", /object/],
    ['hostApi.invoke(7)', /text/],
  ];
  for (const [call, message] of cases) {
    const result = await session.executePromise(`return ${call};`);
    assert.equal(result.type, 'string', `${call} rejects with a string`);
    assert.match(result.rejected, message, call);
  }
  assert.equal(fs.readFileSync(dataFile(), 'utf8'), before);
  assert.deepEqual(backups(), backupsBefore);
});

test('host commands answer with text', async () => {
  const location = await session.executePromise("return hostApi.invoke('get_data_location');");
  assert.equal(location.value, desktop.appDir);
  const loaded = await session.executePromise("return hostApi.invoke('load_app_data');");
  assert.equal(loaded.value, fs.readFileSync(dataFile(), 'utf8'));
});

test('a data file with a NUL character in it reaches the page whole, short or long', async () => {
  const kept = fs.readFileSync(dataFile());
  try {
    for (const text of ['{"a":"x"}\u0000tail', `{"a":"${'x'.repeat(2000000)}"}\u0000tail`]) {
      fs.writeFileSync(dataFile(), text);
      const loaded = await session.executePromise("return hostApi.invoke('load_app_data');");
      assert.equal(loaded.value.length, text.length);
      assert.equal(loaded.value === text, true);
    }
  } finally {
    fs.writeFileSync(dataFile(), kept);
  }
});

test('an address that is not in the page table shows the page itself', async () => {
  await session.navigate('brassnote://app/no/such/page');
  await waitForDataLoaded(session);
  assert.equal(await session.execute("return !!document.getElementById('appContainer')"), true);
});
