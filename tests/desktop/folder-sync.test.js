'use strict';
// The real program on a data folder that a folder-sync tool keeps in step with another
// computer's: the other computer's version, put in place or left as a conflict copy, is merged
// record by record and saved, both versions kept in backups/; a field changed on both sides
// waits for a review. Then two programs on two folders, kept in step by a script that copies
// files as a sync tool does (conflict copies included), never lose an edit.
const { test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const DATA = 'data/com.brassnote.Brassnote/brassnote_data.json';
const start = {
  firearms: [{ id: 'f1', make: 'Tikka', model: 'T3x', caliber: '6.5 Creedmoor', roundCount: 100 }],
  loads: [{ id: 'l1', caliber: '6.5 Creedmoor', bullet: 'ELD-M', bulletWeight: 140, charge: '41.5', powder: 'H4350' }],
  sessions: [],
  inventory: { powder: [{ id: 'p1', name: 'H4350', quantity: 8 }], primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [] },
  analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] },
  settings: {},
};

const running = [];
after(async () => {
  await Promise.allSettled(running.map((d) => d.stop()));
});

async function open(text) {
  const desktop = await Desktop.start({ files: { [DATA]: text }, screen: '800x600' });
  running.push(desktop);
  await waitForDataLoaded(desktop.session);
  return desktop;
}

const dataFile = (d) => path.join(d.appDir, 'brassnote_data.json');
const readDoc = (d) => JSON.parse(fs.readFileSync(dataFile(d), 'utf8'));
const backups = (d, prefix) => d.listFiles(path.join(d.appDir, 'backups')).filter((n) => n.startsWith(prefix));

// Puts `text` in place as a sync tool does: written beside, then renamed over.
function putInPlace(file, text) {
  fs.writeFileSync(file + '.syncpart', text);
  fs.renameSync(file + '.syncpart', file);
}

// An edit as the page's own actions make it: changed in memory, then saved.
async function edit(d, script) {
  const saved = await d.session.executePromise(`${script}; return await saveData();`);
  assert.equal(saved.value, true, 'saved');
}

function toastShown(d, text) {
  return d.session.execute(`return Array.from(document.querySelectorAll('#toastContainer .toast'))
    .some((t) => t.textContent.includes(arguments[0]));`, text);
}

test('another computer\'s version merges with this computer\'s saved edits, by file and by conflict copy, and a field both changed is reviewed', async () => {
  const d = await open(JSON.stringify(start));
  const original = fs.readFileSync(dataFile(d), 'utf8');

  // Saved here, then the other computer's version, made from the same start, put in place.
  await edit(d, "appData.sessions.push({ id: '100', date: '2026-12-18', rounds: 20, firearmId: 'f1' }); appData.firearms[0].roundCount = 120");
  const theirs = structuredClone(start);
  theirs.sessions.push({ id: '200', date: '2026-12-19', rounds: 30, firearmId: 'f1' }, { id: '201', date: '2026-12-19', rounds: 5, firearmId: 'f1' });
  theirs.firearms[0].roundCount = 135;
  theirs.loads[0].powder = 'Varget';
  putInPlace(dataFile(d), JSON.stringify(theirs));
  await waitFor(() => toastShown(d, 'Merged changes from the other computer: 2 sessions added, 1 firearm changed, 1 load changed'),
    15000, 'the merge toast');
  await waitFor(() => readDoc(d).sessions.length === 3, 10000, 'the merged file');
  let merged = readDoc(d);
  assert.deepEqual(merged.sessions.map((s) => s.id), ['100', '200', '201']);
  assert.equal(merged.firearms[0].roundCount, 155, '100 + 20 here + 35 there');
  assert.equal(merged.loads[0].powder, 'Varget');
  assert.equal(backups(d, 'outside_change_').length, 1);
  assert.equal(JSON.parse(fs.readFileSync(path.join(d.appDir, 'backups', backups(d, 'outside_change_')[0]), 'utf8')).sessions.length, 2);
  assert.equal(backups(d, 'unsaved_').length, 1, 'this computer\'s version before the merge');
  assert.equal(await d.session.execute("return document.getElementById('outsideChangeBanner').hidden"), true);

  // A conflict copy made from the merged file, with a firearm added there.
  const copy = readDoc(d);
  copy.firearms.push({ id: 'f2', make: 'Bergara', model: 'B14', caliber: '308 Win', roundCount: 0 });
  const copyName = 'brassnote_data.sync-conflict-20261218-101500-ABCDEFG.json';
  fs.writeFileSync(path.join(d.appDir, copyName), JSON.stringify(copy));
  await waitFor(() => readDoc(d).firearms.length === 2, 15000, 'the copy merged');
  // The toast follows the save that wrote the file.
  await waitFor(() => toastShown(d, 'Merged changes from the other computer: 1 firearm added'), 10000, 'the merge toast');
  await waitFor(() => !fs.existsSync(path.join(d.appDir, copyName)), 5000, 'the copy moved');
  assert.equal(backups(d, 'conflict_copy_').length, 1);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(d.appDir, 'backups', backups(d, 'conflict_copy_')[0]), 'utf8')), copy);

  // The same field changed on both sides: this computer's value stays, theirs is offered.
  const before = fs.readFileSync(dataFile(d), 'utf8');
  await edit(d, "appData.loads[0].charge = '42.0'");
  const other = JSON.parse(before);
  other.loads[0].charge = '42.3';
  putInPlace(dataFile(d), JSON.stringify(other));
  const banner = () => d.session.execute(`const b = document.getElementById('mergeConflictBanner');
    return b.hidden ? '' : b.textContent;`);
  await waitFor(async () => (await banner()).includes('Merged with 1 conflict'), 15000, 'the conflict banner');
  assert.equal(readDoc(d).loads[0].charge, '42.0');
  await d.session.click('#mergeConflictBanner .merge-conflict-actions .btn-primary');
  await waitFor(async () => (await banner()).includes('42.3'), 5000, 'the review list');
  const line = await banner();
  assert.match(line, /Load 6\.5 Creedmoor - 140gr ELD-M · charge: this computer 42\.0, the other 42\.3/);
  await d.session.click('#mergeConflictBanner .merge-conflict-line button');
  await waitFor(() => readDoc(d).loads[0].charge === '42.3', 10000, 'theirs used and saved');
  assert.equal(await banner(), '');
  assert.notEqual(original, '');
  await d.stop();
});

// The sync tool of the test: copies a data file that changed on one side only; when both
// changed since the last sync, the first folder's wins and the other's is left beside it in
// both folders as a conflict copy.
function makeSync(a, b) {
  let last = fs.readFileSync(dataFile(a), 'utf8');
  let n = 0;
  return function sync() {
    const ta = fs.readFileSync(dataFile(a), 'utf8');
    const tb = fs.readFileSync(dataFile(b), 'utf8');
    if (ta === tb) {
      last = ta;
    } else if (tb === last) {
      putInPlace(dataFile(b), ta);
      last = ta;
    } else if (ta === last) {
      putInPlace(dataFile(a), tb);
      last = tb;
    } else {
      const name = `brassnote_data_conflict-20261218-1015${String(n++).padStart(2, '0')}.json`;
      fs.writeFileSync(path.join(a.appDir, name), tb);
      fs.writeFileSync(path.join(b.appDir, name), tb);
      putInPlace(dataFile(b), ta);
      last = ta;
    }
  };
}

test('two computers kept in step by a sync tool never lose an edit, conflicts included', async () => {
  const text = JSON.stringify(start);
  const a = await open(text);
  const b = await open(text);
  const sync = makeSync(a, b);
  const settle = async () => {
    // Until both files are equal and no conflict copy waits.
    await waitFor(async () => {
      sync();
      await new Promise((r) => setTimeout(r, 700));
      const copies = [a, b].some((d) => fs.readdirSync(d.appDir).some((n) => n.includes('_conflict-')));
      return !copies && fs.readFileSync(dataFile(a), 'utf8') === fs.readFileSync(dataFile(b), 'utf8');
    }, 30000, 'both folders in step').catch(async (error) => {
      for (const d of [a, b]) {
        console.log(d.listFiles(d.appDir).join(' '));
        console.log(fs.readFileSync(dataFile(d), 'utf8'));
        console.log(JSON.stringify(await d.session.execute(`return Array.from(document.querySelectorAll('#toastContainer .toast, [role=alert]:not([hidden])')).map((t) => t.textContent)`)));
      }
      throw error;
    });
  };

  // One side at a time.
  await edit(a, "appData.sessions.push({ id: '300', date: '2026-12-20', rounds: 10, firearmId: 'f1' }); appData.firearms[0].roundCount += 10");
  await settle();
  await waitFor(() => b.session.execute('return appData.sessions.length === 1'), 10000, 'B has A\'s session');

  // Both at once: a conflict for the sync tool.
  await edit(a, "appData.sessions.push({ id: '301', date: '2026-12-21', rounds: 20, firearmId: 'f1' }); appData.firearms[0].roundCount += 20; appData.inventory.powder[0].quantity -= 0.5");
  await edit(b, "appData.sessions.push({ id: '401', date: '2026-12-21', rounds: 30, firearmId: 'f1' }); appData.firearms[0].roundCount += 30; appData.inventory.powder[0].quantity -= 1");
  await settle();

  for (const d of [a, b]) {
    const doc = readDoc(d);
    assert.deepEqual(doc.sessions.map((s) => s.id).sort(), ['300', '301', '401']);
    assert.equal(doc.firearms[0].roundCount, 160);
    assert.equal(doc.inventory.powder[0].quantity, 6.5);
    assert.equal(await d.session.execute('return appData.sessions.length'), 3);
  }
});
