// The Data Management dialog in browser mode: backup and restore, export, import, deleting all.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { setup, storedDocument, documentWith } = require('./harness');

let env;
let dir;
before(async () => {
  env = await setup();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brassnote-datamgmt-'));
});
after(async () => {
  await env.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

const DOC = documentWith({
  firearms: [{ id: '1', make: 'Acme', model: 'Long, "Range"', caliber: '6.5 Creedmoor', images: [{ data: 'data:image/jpeg;base64,AAAA', name: 'p.jpg' }] }],
  loads: [{ id: '2', firearmId: '1', caliber: '6.5 Creedmoor', bullet: 'HPBT', bulletWeight: 140, bc: 0.61, bcType: 'G7',
    powder: 'H4350', charge: '41.5' }],
  settings: { kept: true },
  extra: 'unknown keys are kept',
});

// Answers the page's questions in turn: true accepts, false dismisses, text is typed.
function answers(...list) {
  return (dialog) => {
    const answer = list.shift();
    if (answer === false || answer === undefined) return dialog.dismiss();
    return typeof answer === 'string' ? dialog.accept(answer) : dialog.accept();
  };
}

// Every toast shown is recorded: on a busy machine a toast may be gone before a test looks.
function recordShownToasts() {
  window.shownToasts = [];
  new MutationObserver((changes) => changes.forEach((c) => c.addedNodes.forEach((n) => {
    if (n.classList && n.classList.contains('toast')) window.shownToasts.push({ kind: n.className, text: n.textContent });
  }))).observe(document, { childList: true, subtree: true });
}

// Opens the app as the harness does, with `data` stored first, recording toasts from the start.
async function openData(options) {
  const context = await env.browser.newContext({
    locale: 'en-US', timezoneId: options.timezoneId || 'America/Denver', acceptDownloads: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err));
  page.on('dialog', (dialog) => (options.onDialog ? options.onDialog(dialog) : dialog.dismiss()));
  if (options.clock) await page.clock.install();
  await page.addInitScript(recordShownToasts);
  await page.goto(env.origin + '/blank');
  const text = typeof options.data === 'string' ? options.data : JSON.stringify(options.data);
  await page.evaluate((t) => localStorage.setItem('brassnote_data', t), text);
  await page.goto(env.origin + '/index.html');
  const app = { page, context, errors };
  await toast(app.page, options.waitFor || 'Data loaded');
  await app.page.click('button:has-text("📁 Data")');
  await app.page.locator('#dataManagementModal.active').waitFor();
  return app;
}

async function download(page, click) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(click)]);
  const target = path.join(dir, file.suggestedFilename());
  await file.saveAs(target);
  return { name: file.suggestedFilename(), target, text: fs.readFileSync(target, 'utf8') };
}

// Waits for a toast holding `text` (a RegExp matches the message alone); returns the toasts shown so far.
async function toast(page, text) {
  const pattern = text instanceof RegExp ? { source: text.source } : { text };
  await page.waitForFunction((p) => (window.shownToasts || []).some((t) =>
    (p.source ? new RegExp(p.source).test(t.text.slice(1)) : t.text.includes(p.text))), pattern);
  return page.evaluate(() => window.shownToasts.map((t) => t.text.slice(1)));
}

function forgetToasts(page) {
  return page.evaluate(() => { window.shownToasts = []; });
}


// The cards of a tab's list: a list is drawn when its tab is shown (here while a dialog may
// still cover the tabs).
async function cardsShown(page, tab) {
  await page.evaluate((t) => switchTab(t), tab);
  return page.locator('#' + tab + 'Grid .data-card').count();
}
test('a backup restored gives back the same document, and the same file chosen twice restores twice', async () => {
  const { page, context, errors } = await openData({ data: DOC, onDialog: answers(true, true) });
  const backup = await download(page, 'button:has-text("💾 Create Backup")');
  await toast(page, 'Backup created successfully');
  const parsed = JSON.parse(backup.text);
  assert.deepEqual(Object.keys(parsed), ['version', 'created', 'application', 'data']);
  assert.equal(parsed.application, 'Brassnote');
  assert.equal(backup.name, 'brassnote-backup-' + parsed.created.slice(0, 10) + '.json');
  assert.deepEqual(parsed.data, DOC);
  assert.ok(backup.text.startsWith('{\n  "version": "1.0",') && !backup.text.endsWith('\n'));

  // Change the document, then restore: the backup's document comes back whole.
  await page.evaluate(() => { appData.firearms = []; return saveData(); });
  const dateText = await page.evaluate((c) => new Date(c).toLocaleDateString(), parsed.created);
  await page.setInputFiles('#restoreFileInput', backup.target);
  await toast(page, 'Backup restored (from ' + dateText + ')');
  assert.deepEqual(await storedDocument(page), DOC);
  assert.equal(await page.locator('#dataManagementModal.active').count(), 0);
  assert.equal(await cardsShown(page, 'firearms'), 1);

  await page.evaluate(() => { appData.firearms = []; return saveData(); });
  await page.click('button:has-text("📁 Data")');
  await forgetToasts(page);
  await page.setInputFiles('#restoreFileInput', backup.target);
  await toast(page, 'Backup restored');
  assert.deepEqual(await storedDocument(page), DOC);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a file that is not a usable backup changes nothing, in memory or stored, and asks nothing', async () => {
  const deep = '{"application": "Brassnote", "data": {"firearms": [], "settings": ' + '['.repeat(100000) + ']'.repeat(100000) + '}}';
  const cases = [
    // Never the engine's parser message: what is wrong with the file, in words of the program.
    ['cut-short.json', '{"application": "Brassnote", ',
      /^Failed to restore backup: The file is incomplete or damaged: it ends before the document does$/],
    ['damaged.json', '{"application": "Brassnote",\n "data": {"firearms": [}}',
      /^Failed to restore backup: The file is damaged: it is not valid JSON at line 2, column 24$/],
    ['notes.txt', 'Range day notes', /^Failed to restore backup: The file is not a Brassnote backup \(not JSON\)$/],
    ['lower-case.json', JSON.stringify({ application: 'brassnote', data: DOC }), /^Failed to restore backup: This backup is not from Brassnote$/],
    ['no-data.json', JSON.stringify({ application: 'Brassnote', data: 0 }), /^Failed to restore backup: Invalid backup file format$/],
    ['bad-lists.json', JSON.stringify({ application: 'Brassnote', data: { firearms: {} } }), /^Failed to restore backup: Invalid backup file format: .*firearms/],
    ['unknown-keys.json', JSON.stringify({ application: 'Brassnote', created: '2026-01-01T00:00:00.000Z', data: { guns: [{ make: 'A' }], loadz: [] } }),
      /^Failed to restore backup: Invalid backup file format: its data holds none of firearms, loads, sessions, inventory or analysis$/],
    ['deep.json', deep, /^Failed to restore backup: Invalid backup file format: the data is nested deeper than 64 levels$/],
  ];
  const asked = [];
  const { page, context, errors } = await openData({ data: DOC, onDialog: (d) => { asked.push(d.message()); return d.accept(); } });
  for (const [name, content, message] of cases) {
    const file = path.join(dir, name);
    fs.writeFileSync(file, content);
    await forgetToasts(page);
    await page.setInputFiles('#restoreFileInput', file);
    await toast(page, message);
    assert.deepEqual(await storedDocument(page), DOC, name);
    assert.deepEqual(await page.evaluate(() => appData), DOC, name);
  }
  assert.deepEqual(asked, []);
  assert.equal(await cardsShown(page, 'firearms'), 1);

  // After the deep file was refused, the next change is saved as usual.
  await page.evaluate(() => { appData.firearms[0].notes = 'after'; return saveData(); });
  assert.equal((await storedDocument(page)).firearms[0].notes, 'after');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the restore question names what the backup holds and when it was made; declined, nothing changes', async () => {
  const data = documentWith({ firearms: DOC.firearms, loads: [DOC.loads[0], DOC.loads[0]],
    analysis: { ...documentWith({}).analysis, groupTests: [{ id: 'g' }] } });
  const file = path.join(dir, 'question.json');
  fs.writeFileSync(file, JSON.stringify({ version: '1.0', created: '2026-12-15T18:00:00.000Z', application: 'Brassnote', data }));
  const asked = [];
  const { page, context } = await openData({ data: DOC, onDialog: (d) => { asked.push(d.message()); return d.dismiss(); } });
  await page.setInputFiles('#restoreFileInput', file);
  await page.waitForFunction(() => document.getElementById('restoreFileInput').value === '');
  assert.deepEqual(asked, ['Replace all your data with this backup from 15 Dec 2026 (1 firearm, 2 loads, 0 sessions, 1 test)?']);
  assert.deepEqual(await storedDocument(page), DOC);
  assert.deepEqual(await page.evaluate(() => window.shownToasts.filter((t) => !t.text.includes('Data loaded'))), []);
  await context.close();
});

test('a backup made near midnight is named by its UTC date, east and west of Greenwich', async () => {
  const cases = [
    // [time zone, UTC moment, date in the name]
    ['Asia/Tokyo', '2025-03-13T16:30:00.000Z', '2025-03-13'], // 01:30 on the 14th in Tokyo
    ['America/Los_Angeles', '2025-03-14T06:30:00.000Z', '2025-03-14'], // 23:30 on the 13th in Los Angeles
  ];
  for (const [timezoneId, moment, date] of cases) {
    const { page, context } = await openData({ data: DOC, timezoneId, clock: true });
    await page.clock.setFixedTime(new Date(moment));
    const backup = await download(page, 'button:has-text("💾 Create Backup")');
    assert.equal(backup.name, 'brassnote-backup-' + date + '.json', timezoneId);
    assert.equal(JSON.parse(backup.text).created, moment, timezoneId);
    await context.close();
  }
});

test('exports, an import of an export, and a shared recipe', async () => {
  const { page, context } = await openData({ data: DOC });
  const csv = await download(page, 'button:has-text("Firearms (CSV)")');
  assert.equal(csv.name, 'brassnote-firearms.csv');
  assert.equal(csv.text, 'id,make,model,caliber,images\n1,Acme,"Long, ""Range""",6.5 Creedmoor,' +
    '"[{""data"":""data:image/jpeg;base64,AAAA"",""name"":""p.jpg""}]"');
  await toast(page, 'firearms exported as CSV');
  const loads = await download(page, 'button:has-text("Loads (JSON)")');
  assert.equal(JSON.parse(loads.text)[0].firearmName, 'Acme Long, "Range"');
  assert.equal(await download(page, 'button:has-text("Sessions (CSV)")').then((f) => f.text), 'No data');

  await page.selectOption('#importType', 'loads');
  await page.setInputFiles('#importFileInput', loads.target);
  await toast(page, 'Imported 1 items successfully');
  const stored = await storedDocument(page);
  assert.equal(stored.loads.length, 2);
  assert.equal(stored.loads[1].firearmId, '');
  assert.notEqual(stored.loads[1].id, '2');
  assert.equal(await page.locator('#dataManagementModal.active').count(), 1);

  const broken = path.join(dir, 'strings.json');
  fs.writeFileSync(broken, '["<img src=x onerror=alert(1)>", {"make": "<b>x</b>"}]');
  await page.selectOption('#importType', 'firearms');
  await page.setInputFiles('#importFileInput', broken);
  await toast(page, 'Imported 0 firearms (2 skipped: not firearms)');
  await page.selectOption('#importType', 'inventory');
  await page.setInputFiles('#importFileInput', broken);
  await toast(page, 'Imported 0 items successfully');

  await page.click('button:has-text("📋 Export Load Recipe")');
  await toast(page, 'Please select a load to share');
  await page.click('#dataManagementModal .modal-close');
  await page.click('button:has-text("📁 Data")');
  const labels = await page.$$eval('#shareLoadSelect option', (o) => o.map((x) => x.textContent));
  assert.deepEqual(labels, ['-- Select Load --', '41.5gr H4350 • 6.5 Creedmoor - 140gr HPBT (Acme Long, "Range")',
    '41.5gr H4350 • 6.5 Creedmoor - 140gr HPBT ']);
  await page.selectOption('#shareLoadSelect', '2');
  const recipe = await download(page, 'button:has-text("📋 Export Load Recipe")');
  assert.equal(recipe.name, '6-5-creedmoor-140gr-hpbt.json');
  assert.equal(JSON.parse(recipe.text).firearm.make, 'Acme');
  await toast(page, 'Load recipe exported for sharing');
  await context.close();
});

test('deleting all data needs DELETE typed exactly; then the document is the empty one', async () => {
  const cases = [
    // [answers, deleted?]
    [[true, true, 'delete'], false],
    [[true, false], false],
    [[true, true, 'DELETE'], true],
  ];
  for (const [list, deleted] of cases) {
    const { page, context } = await openData({ data: DOC, onDialog: answers(...list) });
    await page.click('button:has-text("🗑️ Delete All Data")');
    if (deleted) {
      await toast(page, 'All data has been deleted');
      assert.deepEqual(await storedDocument(page), documentWith({}));
      assert.equal(await page.locator('#dataManagementModal.active').count(), 0);
    } else {
      if (list.length === 3) await toast(page, 'Data deletion cancelled');
      else await page.waitForTimeout(200);
      assert.deepEqual(await storedDocument(page), DOC, list.join(' '));
    }
    await context.close();
  }
});

test('after a failed load, restoring a backup resumes saving', async () => {
  const file = path.join(dir, 'good.json');
  fs.writeFileSync(file, JSON.stringify({ version: '1.0', created: '2025-01-01T00:00:00.000Z', application: 'Brassnote', data: DOC }));
  const { page, context } = await openData({ data: '{broken', waitFor: 'Failed to load data', onDialog: answers(true) });
  await page.setInputFiles('#restoreFileInput', file);
  await toast(page, 'Backup restored');
  assert.equal(await page.locator('#loadFailureBanner').isHidden(), true);
  assert.deepEqual(await storedDocument(page), DOC);
  await context.close();
});

test('a shared recipe is received as a load, linked to a matching firearm or to none', async () => {
  const sender = await openData({ data: DOC });
  await sender.page.selectOption('#shareLoadSelect', '2');
  const recipe = await download(sender.page, 'button:has-text("📋 Export Load Recipe")');
  await sender.context.close();

  const cases = [
    // [the receiver's firearms, toast, linked firearm id]
    [[{ id: 'mine', make: 'acme', model: 'Long, "Range"', caliber: '6.5 Creedmoor' }],
      'Load recipe imported, linked to acme Long, "Range"', 'mine'],
    [[{ id: 'other', make: 'Acme', model: 'Long, "Range"', caliber: '.308 Winchester' }],
      'Load recipe imported with no firearm: none matches Acme Long, "Range" (6.5 Creedmoor)', ''],
  ];
  for (const [firearms, message, linked] of cases) {
    const { page, context } = await openData({ data: documentWith({ firearms }) });
    await page.selectOption('#importType', 'loads');
    await page.setInputFiles('#importFileInput', recipe.target);
    await toast(page, message);
    const [load] = (await storedDocument(page)).loads;
    assert.equal(load.firearmId, linked);
    assert.deepEqual([load.caliber, load.bullet, load.bulletWeight, load.charge], ['6.5 Creedmoor', 'HPBT', 140, '41.5']);
    assert.notEqual(load.id, '2');
    assert.equal(await cardsShown(page, 'loads'), 1);

    // Chosen for another kind, the recipe says where it belongs.
    await page.selectOption('#importType', 'firearms');
    await page.setInputFiles('#importFileInput', recipe.target);
    await toast(page, 'Failed to import: This file is a load recipe: it imports as Loads');
    assert.equal((await storedDocument(page)).firearms.length, 1);
    await context.close();
  }
});

test('firearms imported as loads, a CSV file and a file cut short add nothing and say why', async () => {
  const { page, context } = await openData({ data: DOC });
  const firearms = await download(page, 'button:has-text("Firearms (JSON)")');
  const csv = await download(page, 'button:has-text("Firearms (CSV)")');
  await page.selectOption('#importType', 'loads');
  await page.setInputFiles('#importFileInput', firearms.target);
  await toast(page, 'Imported 0 loads (1 skipped: not a load)');
  const kinds = await page.evaluate(() => window.shownToasts.filter((t) => t.text.includes('skipped')).map((t) => t.kind));
  assert.deepEqual(kinds, ['toast info'], 'nothing imported is no success');
  await page.selectOption('#importType', 'firearms');
  await page.setInputFiles('#importFileInput', csv.target);
  await toast(page, /^Import reads JSON files exported by Brassnote$/);
  const cut = path.join(dir, 'cut-short-firearms.json');
  fs.writeFileSync(cut, fs.readFileSync(firearms.target, 'utf8').slice(0, 40));
  await page.setInputFiles('#importFileInput', cut);
  await toast(page, /^Failed to import: The file is incomplete or damaged: it ends before the document does$/);
  assert.deepEqual(await storedDocument(page), DOC);
  assert.equal(await cardsShown(page, 'loads'), 1);
  await context.close();
});

// The save of a restore, an import or a deletion fails: local storage refuses every write.
function refuseSaves(page, message) {
  return page.evaluate((m) => {
    window.realSetItem = Storage.prototype.setItem;
    Storage.prototype.setItem = () => { throw new Error(m); };
  }, message);
}

test('a restore, an import or a deletion that cannot be saved says so and puts everything back', async () => {
  const backup = path.join(dir, 'other.json');
  fs.writeFileSync(backup, JSON.stringify({ application: 'Brassnote', created: '2026-01-01T00:00:00.000Z',
    data: documentWith({ firearms: [{ id: 'x', make: 'Other', model: 'M', caliber: 'C' }] }) }));
  const { page, context, errors } = await openData({ data: '{broken', waitFor: 'Failed to load data',
    onDialog: answers(true, true, true, 'DELETE', true) });
  // The host's text already begins with the prefix that the page puts before it.
  await refuseSaves(page, 'Failed to save data: No space left on device');
  const before = await page.evaluate(() => JSON.stringify(appData));

  await page.setInputFiles('#restoreFileInput', backup);
  await toast(page, /^Failed to restore backup: the change could not be saved \(No space left on device\); your data is as it was$/);
  await page.selectOption('#importType', 'firearms');
  const firearmsFile = path.join(dir, 'firearms.json');
  fs.writeFileSync(firearmsFile, JSON.stringify([{ make: 'New', model: 'N', caliber: 'C' }]));
  await page.setInputFiles('#importFileInput', firearmsFile);
  await toast(page, /^Failed to import: the change could not be saved \(saving is paused because the data file could not be loaded\); nothing was added$/);
  await page.click('button:has-text("🗑️ Delete All Data")');
  await toast(page, /^Failed to delete all data: the change could not be saved \(No space left on device\); nothing was deleted$/);

  assert.equal(await page.evaluate(() => JSON.stringify(appData)), before);
  assert.equal(await page.locator('#loadFailureBanner').isHidden(), false, 'saving stays paused after the failed load');
  assert.equal(await cardsShown(page, 'firearms'), 0);
  assert.equal(await page.locator('#dataManagementModal.active').count(), 1);
  const shown = await page.evaluate(() => window.shownToasts.map((t) => t.text));
  assert.ok(!shown.some((t) => /Backup restored|Imported|All data has been deleted|Failed to save data: Failed/.test(t)), shown.join('\n'));
  assert.equal(await page.evaluate(() => localStorage.getItem('brassnote_data')), '{broken');

  // Space freed: the next restore is saved whole.
  await page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
  await page.setInputFiles('#restoreFileInput', backup);
  await toast(page, 'Backup restored');
  assert.deepEqual((await storedDocument(page)).firearms.map((f) => f.make), ['Other']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('an ordinary save that fails shows the host text once, then the operation goes on', async () => {
  const { page, context } = await openData({ data: DOC });
  await refuseSaves(page, 'Failed to save data: No space left on device');
  assert.equal(await page.evaluate(() => saveData()), false);
  await toast(page, /^Failed to save data: No space left on device$/);
  await page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
  assert.equal(await page.evaluate(() => saveData()), true);
  await context.close();
});

test('long work shows its step once it has taken half a second, and the indicator goes when done', async () => {
  const backup = path.join(dir, 'slow.json');
  fs.writeFileSync(backup, JSON.stringify({ application: 'Brassnote', data: documentWith({}) }));
  const { page, context } = await openData({ data: DOC, onDialog: answers(true) });
  // A host that takes two seconds to save.
  await page.evaluate(() => {
    const quick = window.invoke;
    window.invoke = (command, args) => new Promise((resolve) => setTimeout(resolve, command === 'save_app_data' ? 2000 : 0))
      .then(() => quick(command, args));
  });
  await page.setInputFiles('#restoreFileInput', backup);
  const indicator = page.locator('#workProgress');
  await indicator.waitFor({ state: 'visible' });
  assert.equal(await page.locator('#workProgress [role="status"]').textContent(), 'Saving…');
  assert.equal(await page.locator('#workProgress [role="progressbar"]').getAttribute('aria-valuenow'), null, 'busy: no known end');
  // The window keeps answering meanwhile.
  assert.equal(await page.evaluate(() => 1 + 1), 2);
  await toast(page, 'Backup restored');
  await indicator.waitFor({ state: 'hidden' });
  await context.close();
});

test('after a backup whose photo hand-over failed, the next save hands the photo over again', async () => {
  // A stand-in for the program's host that keeps handed-over photos and puts them back into
  // saves naming them, as the program does; its first hand-over fails, and so do file writes.
  const host = () => {
    const photo = 'data:image/jpeg;base64,' + 'A'.repeat(5000);
    const doc = { firearms: [{ id: '1', make: 'Acme', model: 'Long', caliber: '.308', images: [{ data: photo, name: 'p.jpg' }] }] };
    const kept = new Map();
    const record = window.standIn = { refused: [], saved: 0, keepFails: true };
    window.hostApi = Object.freeze({
      async invoke(command, args) {
        if (command === 'load_app_data') return JSON.stringify(doc);
        if (command !== 'save_app_data') return command === 'get_data_location' ? '/data' : null;
        if (!args.photoMark) { kept.clear(); record.saved += 1; return 'Data saved successfully'; }
        const marks = args.data.split('"' + args.photoMark).slice(1).map((part) => part.slice(0, part.indexOf('"')));
        const missing = marks.filter((name) => !kept.has(name));
        if (missing.length) {
          record.refused.push(missing);
          throw 'Failed to save data: the host does not hold the photo ' + missing[0];
        }
        record.saved += 1;
        return 'Data saved successfully';
      },
      async keepTexts(names, texts) {
        if (record.keepFails) { record.keepFails = false; throw 'keepText: the host could not keep it'; }
        names.forEach((name, i) => kept.set(name, texts[i]));
      },
      async keptTexts(names) { return names.map((name) => kept.get(name)); },
      async saveFileDialog() { return '/picked/backup.json'; },
      async writeTextFile() { throw 'Failed to write file: No space left on device'; },
      openUrl() {},
    });
  };
  const context = await env.browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  await page.addInitScript(host);
  await page.addInitScript(recordShownToasts);
  await page.goto(env.origin + '/index.html');
  await toast(page, 'Data loaded');
  await page.evaluate(() => createBackup());
  assert.equal(await page.evaluate(() => saveData()), true);
  assert.deepEqual(await page.evaluate(() => window.standIn), { refused: [], saved: 1, keepFails: false });
  await context.close();
});
