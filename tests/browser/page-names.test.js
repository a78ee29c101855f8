const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { setup } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const ROOT = process.env.BRASSNOTE_SOURCE || path.join(__dirname, '../..');

// Every name that some page script's header says it defines for the others.
function exportedNames(dir = path.join(ROOT, 'page/scripts')) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return exportedNames(full);
    const match = fs.readFileSync(full, 'utf8').match(/\/\*\s*exported\s([^*]*)\*\//);
    return match ? match[1].split(',').map((n) => n.trim()).filter(Boolean) : [];
  });
}

test('the page defines every name its scripts export, and keeps their private helpers to themselves', async () => {
  const { page, context, errors } = await env.openApp();
  const names = exportedNames();
  assert.deepEqual(await page.evaluate((list) => list.filter((n) => !(n in window)), names), []);
  assert.deepEqual(await page.evaluate(() => ['pad2', 'closeDialog', 'freshIdsMessage', 'runRecordAction', 'loadCard']
    .filter((n) => n in window)), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the header\'s Data button opens the data dialog', async () => {
  const { page, context, errors } = await env.openApp();
  const data = page.locator('button', { hasText: '📁 Data' });
  assert.ok(await data.isEnabled());
  assert.equal(await data.getAttribute('title'), null);
  await data.click();
  await page.locator('#dataManagementModal.active').waitFor();
  assert.deepEqual(errors, []);
  await context.close();
});
