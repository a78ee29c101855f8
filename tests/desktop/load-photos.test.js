'use strict';
// The photos of the data file stay with the host from the start: the page takes each one back
// on its own, the first save does not send them again, and a backup file written with its
// photos named is the page's own backup text byte for byte.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');

const photo = (n, size = 2000) => 'data:image/jpeg;base64,' + String(n).padStart(6, '0') + 'QUJDRA=='.repeat(size);
// Photos on a firearm (one of them twice, two large enough to come back in messages of their
// own), a target photo entry, long texts that are no photo (one JSON must escape), and a long
// member name, which stays in the document.
const DOCUMENT = {
  firearms: [{ id: 'f1', name: 'Rifle ✓', images: [photo(1), photo(2), photo(1), photo(5, 90000), photo(6, 90000)] }],
  loads: [{ id: 'l1', caliber: '6.5', notes: 'plain '.repeat(1000), images: [photo(3)] }],
  sessions: [{ id: 's1', notes: 'line\n"quoted" '.repeat(400), targetImages: [{ image: photo(4), analysis: null }] }],
  inventory: { powder: [], primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [] },
  analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] },
  batches: [],
  brassLots: [],
  settings: { ['k'.repeat(5000)]: 1 },
};
const FILE_TEXT = JSON.stringify(DOCUMENT);

let desktop;
let session;
let backupPath;

before(async () => {
  desktop = await Desktop.start({
    files: { 'data/com.brassnote.Brassnote/brassnote_data.json': FILE_TEXT },
    hostArgs: (d) => {
      backupPath = path.join(d.root, 'picked', 'backup.json');
      fs.mkdirSync(path.dirname(backupPath));
      return [`--save-answer=${backupPath}`];
    },
  });
  session = desktop.session;
  await waitForDataLoaded(session);
  // Records the size of each serialisation of the document or of a backup holding it: what a
  // save or a backup sends to the host.
  await session.execute(`
    window.sent = [];
    const stringify = JSON.stringify;
    window.realStringify = stringify;
    JSON.stringify = function (value) {
      const text = stringify.apply(JSON, arguments);
      if (value === appData || (value && value.data === appData)) sent.push(text.length);
      return text;
    };`);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const dataFile = () => path.join(desktop.appDir, 'brassnote_data.json');

test('the loaded document is the data file, and the first save after the start writes it byte for byte', async () => {
  const loaded = await session.execute('return realStringify(appData);');
  assert.equal(loaded, FILE_TEXT);
  const r = await session.executePromise(`
    sent = [];
    appData.firearms[0].name = 'Rifle, renamed';
    await saveData();
    return { expected: realStringify(appData), sent };`);
  assert.equal(r.rejected, undefined, String(r.rejected));
  const { expected, sent } = r.value;
  assert.equal(sent.length, 1);
  assert.ok(sent[0] < FILE_TEXT.length / 4, `the save went without its photos (${sent[0]} characters)`);
  assert.ok(fs.readFileSync(dataFile()).equals(Buffer.from(expected, 'utf8')), 'the file is JSON.stringify(appData)');
});

test('a backup written with its photos named is the backup text byte for byte', async () => {
  const r = await session.executePromise(`
    sent = [];
    await createBackup();
    return sent;`);
  assert.equal(r.rejected, undefined, String(r.rejected));
  assert.equal(r.value.length, 1);
  assert.ok(r.value[0] < FILE_TEXT.length / 4, `the backup went without its photos (${r.value[0]} characters)`);
  const written = fs.readFileSync(backupPath);
  const created = JSON.parse(written.toString('utf8')).created;
  const expected = await session.execute('return backupText(buildBackup(appData, new Date(arguments[0])));', created);
  assert.ok(written.equals(Buffer.from(expected, 'utf8')), 'the backup file is backupText of the document');
});

test('the host answers a load naming the photos it keeps, and gives each back by its name', async () => {
  const r = await session.executePromise(`
    const mark = 'bnphoto:0123456789abcdef:';
    const skeleton = await hostApi.invoke('load_app_data', { photoMark: mark });
    const names = (skeleton.match(/bnphoto:0123456789abcdef:[^"]+/g) || []).map((ref) => ref.slice(mark.length));
    const texts = await hostApi.keptTexts(names);
    let whole = skeleton;
    names.forEach((name, i) => { whole = whole.replace(mark + name, texts[i]); });
    return { size: skeleton.length, count: names.length, whole };`);
  assert.equal(r.rejected, undefined, String(r.rejected));
  assert.equal(r.value.count, 8, 'six photos, one twice, and the long plain note');
  assert.ok(r.value.size < FILE_TEXT.length / 4, `the document came without its photos (${r.value.size} characters)`);
  assert.equal(r.value.whole, fs.readFileSync(dataFile(), 'utf8'));
});
