'use strict';
// Saves that hand each photo to the host once: after every edit the data file is
// JSON.stringify(appData) byte for byte, later saves do not carry the photos again, and
// whatever the host cannot put back is sent whole.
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
  await waitForDataLoaded(session);
  // Records each serialisation of the document, which is what a save sends: whole, or with
  // its photos named (the page's own functions are out of reach, JSON.stringify is not).
  await session.execute(`
    window.photoProbe = { photo: (n) => 'data:image/jpeg;base64,' + String(n).padStart(6, '0') + 'QUJDRA=='.repeat(2000) };
    window.sent = [];
    const stringify = JSON.stringify;
    window.realStringify = stringify;
    JSON.stringify = function (value) {
      const text = stringify.apply(JSON, arguments);
      if (value === appData) sent.push({ size: text.length, data: text.length < 20000 ? text : '' });
      return text;
    };`);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const dataFile = () => path.join(desktop.appDir, 'brassnote_data.json');
// The mark of a photo's name in a document that names its photos.
const markOf = (reference) => reference.slice(0, reference.lastIndexOf(':') + 1);
const WHOLE = 40000;  // a document with its photos is longer than this

// Runs `edit` in the page, saves, and checks the file against the document in memory.
// Returns what the save sent.
async function editAndSave(edit) {
  const result = await session.executePromise(`
    sent = [];
    const photo = photoProbe.photo;
    ${edit}
    await saveData();
    return { expected: realStringify(appData), sent };`);
  assert.equal(result.rejected, undefined, String(result.rejected));
  const { expected, sent } = result.value;
  assert.ok(fs.readFileSync(dataFile()).equals(Buffer.from(expected, 'utf8')), 'the file is JSON.stringify(appData)');
  return { expected, sent };
}

test('after each edit the data file is JSON.stringify(appData), and photos go to the host once', async () => {
  // Photos on a firearm, the same photo again on a load, target photos old and new style.
  let r = await editAndSave(`
    appData.firearms.push({ id: 'f1', name: 'Rifle', images: [photo(1), photo(2), photo(3)] });
    appData.loads.push({ id: 'l1', caliber: '6.5', images: [photo(1)] });
    appData.sessions.push({ id: 's1', targetImages: [photo(4), { image: photo(5), analysis: null }] });`);
  assert.equal(r.sent.length, 1);
  assert.ok(r.sent[0].size < 2000, `the document went without its photos (${r.sent[0].size} characters)`);
  const refs = JSON.parse(r.sent[0].data).firearms[0].images;
  const mark = markOf(refs[0]);
  assert.match(mark, /^bnphoto:[0-9a-f]{16}:$/);
  assert.ok(refs.every((ref) => ref.startsWith(mark)), 'the save names its photos');
  const names = refs.map((ref) => ref.slice(mark.length));

  // Editing records: no photo travels again.
  r = await editAndSave(`
    appData.firearms[0].name = 'Rifle, renamed';
    appData.inventory.powder.push({ id: 'p1', name: 'H4350' });`);
  assert.equal(r.sent.length, 1);
  assert.ok(r.sent[0].size < 2000);

  // Deleting a photo; texts shaped like a photo's name, of another page and of this one
  // under another mark, stay texts.
  r = await editAndSave(`
    appData.firearms[0].images.splice(1, 1);
    appData.firearms[0].notes = 'bnphoto:0000000000000000:${names[0]}';
    appData.loads[0].notes = '${names[1]}';`);
  assert.equal(JSON.parse(r.expected).firearms[0].images.length, 2);

  // Long texts that are no photos, with characters JSON must escape: handed over like
  // photos, or, with a lone surrogate, kept in the document as they are.
  r = await editAndSave(`
    appData.loads[0].notes = 'line\\n"quoted" \\\\ back\\t✓ 🎯 \\u0001 \\u007f \\u2028 end '.repeat(300);
    appData.sessions[0].notes = 'line\\n"quoted" \\\\ back ✓ 🎯 \\u0001 \\ud800 end '.repeat(300);`);
  assert.equal(r.sent.length, 1);
  assert.ok(r.sent[0].size < 20000, 'the well-formed long text went ahead of the document');
  assert.ok(r.expected.includes('\\ud800'), 'the lone surrogate is written escaped');
});

test('a text holding this very mark and name is saved as text, the whole document going instead', async () => {
  let r = await editAndSave("appData.firearms[0].name = 'Rifle';");
  const reference = JSON.parse(r.sent[0].data).firearms[0].images[0];
  const mark = markOf(reference);
  r = await editAndSave(`appData.firearms[0].notes = ${JSON.stringify(reference)};`);
  assert.ok(r.sent.at(-1).size > WHOLE, 'sent whole');
  assert.equal(JSON.parse(r.expected).firearms[0].notes, reference);
  // The next save names photos again, under another mark.
  r = await editAndSave("appData.firearms[0].name = 'Rifle again';");
  assert.equal(r.sent.length, 1);
  assert.ok(r.sent[0].size < WHOLE);
  const again = markOf(JSON.parse(r.sent[0].data).firearms[0].images[0]);
  assert.match(again, /^bnphoto:/);
  assert.notEqual(again, mark);
});

test('a save naming photos the host does not hold is refused, and the page sends the whole document', async () => {
  await editAndSave("appData.firearms[0].name = 'Before';");
  // A whole document sent past saveData makes the host forget every photo it holds.
  await session.executePromise("await hostApi.invoke('save_app_data', { data: realStringify(appData) });");
  const r = await editAndSave(`
    appData.firearms[0].name = 'After';
    appData.firearms[0].images.push(photo(6));`);
  assert.deepEqual(r.sent.map((s) => s.size > WHOLE), [false, true], 'refused, then sent whole');
  // And the following save names its photos again.
  const next = await editAndSave("appData.firearms[0].name = 'Next';");
  assert.deepEqual(next.sent.map((s) => s.size > WHOLE), [false]);
});
