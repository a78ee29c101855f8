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
  loads: [{ id: '2', firearmId: '1', caliber: '6.5 Creedmoor', bullet: 'HPBT', bulletWeight: 140, charge: 41.5 }],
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
  await page.addInitScript(() => {
    window.shownToasts = [];
    new MutationObserver((changes) => changes.forEach((c) => c.addedNodes.forEach((n) => {
      if (n.classList && n.classList.contains('toast')) window.shownToasts.push({ kind: n.className, text: n.textContent });
    }))).observe(document, { childList: true, subtree: true });
  });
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
  assert.equal(await page.locator('#firearmsGrid .data-card').count(), 1);

  await page.evaluate(() => { appData.firearms = []; return saveData(); });
  await page.click('button:has-text("📁 Data")');
  await forgetToasts(page);
  await page.setInputFiles('#restoreFileInput', backup.target);
  await toast(page, 'Backup restored');
  assert.deepEqual(await storedDocument(page), DOC);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a file that is not a usable backup changes nothing and says why', async () => {
  const cases = [
    ['not-json.json', '{"application": "Brassnote", ', /^Failed to restore backup: .+/],
    ['lower-case.json', JSON.stringify({ application: 'brassnote', data: DOC }), /^Failed to restore backup: This backup is not from Brassnote$/],
    ['no-data.json', JSON.stringify({ application: 'Brassnote', data: 0 }), /^Failed to restore backup: Invalid backup file format$/],
    ['bad-lists.json', JSON.stringify({ application: 'Brassnote', data: { firearms: {} } }), /^Failed to restore backup: Invalid backup file format: .*firearms/],
  ];
  const { page, context } = await openData({ data: DOC, onDialog: (d) => d.accept() });
  for (const [name, content, message] of cases) {
    const file = path.join(dir, name);
    fs.writeFileSync(file, content);
    await forgetToasts(page);
    await page.setInputFiles('#restoreFileInput', file);
    await toast(page, message);
    assert.deepEqual(await storedDocument(page), DOC, name);
  }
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
  await toast(page, 'Imported 1 items successfully (1 skipped: not records)');
  await page.selectOption('#importType', 'inventory');
  await page.setInputFiles('#importFileInput', broken);
  await toast(page, 'Imported 0 items successfully');

  await page.click('button:has-text("📋 Export Load Recipe")');
  await toast(page, 'Please select a load to share');
  await page.click('#dataManagementModal .modal-close');
  await page.click('button:has-text("📁 Data")');
  const labels = await page.$$eval('#shareLoadSelect option', (o) => o.map((x) => x.textContent));
  assert.deepEqual(labels, ['-- Select Load --', '6.5 Creedmoor - 140gr HPBT (Acme Long, "Range")', '6.5 Creedmoor - 140gr HPBT ']);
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
