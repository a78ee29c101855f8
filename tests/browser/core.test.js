const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, toastsShown } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const EMPTY = '{"firearms":[],"loads":[],"sessions":[],"inventory":{"powder":[],"primers":[],"bullets":[],"brass":[],' +
  '"shellholders":[],"dies":[],"misc":[]},"analysis":{"ocwTests":[],"ladderTests":[],"groupTests":[],"sdTests":[],' +
  '"tempTests":[]},"settings":{}}';

async function counters(page) {
  return page.evaluate(() => ['statFirearms', 'statLoads', 'statSessions', 'statRounds']
    .map((id) => document.getElementById(id).textContent));
}

test('a first start shows the frame, zero counters, the browser data location and "Data loaded"', async () => {
  const { page, context, console: log } = await env.openApp();
  assert.equal(await page.title(), 'Brassnote - Professional Reloading Data Management');
  assert.deepEqual(await counters(page), ['0', '0', '0', '0']);
  assert.equal(await page.locator('#dataLocation').inputValue(), 'Browser LocalStorage');
  assert.equal(await page.locator('.data-location').getAttribute('title'), 'Browser LocalStorage');
  assert.equal((await toastsShown(page)).find((t) => t.className.split(' ').includes('success')).text, '✓Data loaded');
  assert.ok(await page.locator('#appContainer.visible').isVisible());
  assert.deepEqual(await page.locator('.nav-tab').allTextContents(),
    ['Dashboard', 'Firearms', 'Load Data', 'Range Sessions', 'Analysis', 'Ballistics', 'Inventory', 'Docs ↗']);
  assert.ok(log.some((m) => m.type === 'warning' && /browser mode/.test(m.text)));
  // Nothing was saved just by starting.
  assert.equal(await page.evaluate(() => localStorage.getItem('brassnote_data')), null);
  await context.close();
});

test('an empty document\'s dashboard says where to start; its button opens the Add Firearm dialog on the Firearms tab', async () => {
  const { page, context } = await env.openApp();
  const hint = page.locator('#dashboardStart');
  assert.ok(await hint.isVisible());
  await hint.locator('button').click();
  assert.deepEqual(await page.locator('.nav-tab.active').allTextContents(), ['Firearms']);
  assert.equal(await page.locator('#firearmModalTitle').textContent(), 'Add Firearm');
  await page.keyboard.type('Ruger');
  await page.fill('#firearmModel', 'GP100');
  await page.fill('#firearmCaliber', '.357 Magnum');
  await page.keyboard.press('Enter');
  await page.locator('.toast', { hasText: 'Firearm added' }).waitFor();
  assert.equal((await storedDocument(page)).firearms[0].make, 'Ruger');
  // Back on the tab's own add button; the hint is gone for good.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'addFirearmButton');
  await page.click('.nav-tab:text-is("Dashboard")');
  assert.equal(await hint.isVisible(), false);
  await context.close();
});

test('the counters count records and group the rounds logged', async () => {
  const doc = JSON.parse(EMPTY);
  doc.firearms = [{ id: '1' }, { id: '2' }];
  doc.loads = [{ id: '3' }];
  doc.sessions = [{ id: '4', rounds: 1200 }, { id: '5', rounds: '34' }, { id: '6', rounds: 'lots' }, { id: '7' }];
  const { page, context } = await env.openApp({ data: doc });
  assert.deepEqual(await counters(page), ['2', '1', '4', '1,234']);
  await context.close();
});

test('switching tabs shows exactly one panel; the Docs tab opens the manual and keeps the active tab', async () => {
  const { page, context } = await env.openApp();
  await page.evaluate(() => { window.opened = []; window.open = (url) => { window.opened.push(url); return null; }; });
  for (const [label, id] of [['Firearms', 'firearms'], ['Inventory', 'inventory'], ['Dashboard', 'dashboard']]) {
    await page.locator('.nav-tab', { hasText: label }).click();
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.content-panel.active')].map((p) => p.id)), [id]);
    assert.deepEqual(await page.locator('.nav-tab.active').allTextContents(), [label]);
  }
  await page.locator('.nav-tab', { hasText: 'Docs' }).click();
  assert.deepEqual(await page.locator('.nav-tab.active').allTextContents(), ['Dashboard']);
  assert.equal((await page.evaluate(() => window.opened)).length, 1);
  // In the program, a browser that cannot be opened is said so.
  await page.evaluate(() => { window.hostApi = { openUrl: () => Promise.reject('Failed to open the address: no browser') }; });
  await page.locator('.nav-tab', { hasText: 'Docs' }).click();
  await page.locator('.toast.error', { hasText: 'Could not open the user manual: Failed to open the address: no browser' }).waitFor();
  await context.close();
});

test('Escape closes every open dialog at once, each its own way', async () => {
  const { page, context } = await env.openApp();
  const state = await page.evaluate(() => {
    const make = (id, attrs) => {
      const m = el('div', { className: 'modal', id, attrs }, el('div', { className: 'modal-content' }));
      document.body.appendChild(m);
      return m;
    };
    make('first', {}); make('second', {}); make('built', { 'data-built': '' });
    window.customClosed = 0;
    window.closeCustom = () => { window.customClosed++; closeModal('custom'); };
    make('custom', { 'data-close': 'closeCustom' });
    ['first', 'second', 'built', 'custom'].forEach(openModal);
    return document.querySelectorAll('.modal.active').length;
  });
  assert.equal(state, 4);
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => [document.querySelectorAll('.modal.active').length,
    !!document.getElementById('built'), window.customClosed]), [0, false, 1]);
  assert.equal(await page.evaluate(() => document.getElementById('appContainer').inert), false);
  // Arrow keys with no viewer open change nothing.
  await page.keyboard.press('ArrowRight');
  assert.deepEqual(await page.evaluate(() => document.querySelectorAll('.modal.active').length), 0);
  await context.close();
});

test('toasts stack newest at the bottom, are spoken once each (errors assertively) and leave 3000 ms after they appeared', async () => {
  const { page, context } = await env.openApp({ clock: true });
  // From here time moves only as the test moves it, however long each step takes on a busy machine.
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 3000)); // "Data loaded" goes
  await page.evaluate(() => {
    showToast('one');
    showToast('two <b>bold</b>', 'error');
    showToast('three', 'info');
  });
  await page.clock.runFor(1000);
  await page.evaluate(() => { showToast('four'); showToast('five', 'error'); });
  const toasts = () => page.locator('#toastContainer .toast').evaluateAll((ts) => ts.map((t) => [t.className, t.textContent]));
  assert.deepEqual(await toasts(), [
    ['toast success', '✓one'], ['toast error', '⚠two <b>bold</b>'], ['toast info', '⚠three'],
    ['toast success', '✓four'], ['toast error', '⚠five']]);
  assert.equal(await page.locator('#toastContainer b').count(), 0);
  // Screen readers hear them through the live regions, not from the toasts themselves.
  const spoken = () => page.evaluate(() => ['livePolite', 'liveAssertive']
    .map((id) => Array.from(document.getElementById(id).children, (line) => line.textContent)));
  assert.deepEqual(await spoken(), [['one', 'three', 'four'], ['two <b>bold</b>', 'five']]);
  assert.deepEqual(await page.locator('#toastContainer .toast > span').evaluateAll((spans) =>
    [...new Set(spans.map((span) => span.getAttribute('aria-hidden')))]), ['true']);
  await page.clock.runFor(2000);
  assert.deepEqual((await toasts()).map((t) => t[1]), ['✓four', '⚠five']);
  assert.deepEqual(await spoken(), [['four'], ['five']]);
  await page.clock.runFor(1000);
  assert.deepEqual(await toasts(), []);
  assert.deepEqual(await spoken(), [[], []]);
  await context.close();
});

test('saved data survives a reload; unknown keys and settings are carried unchanged', async () => {
  const doc = { firearms: [{ id: '1', make: 'A', extra: { keep: true } }], custom: [1, 2], settings: { theme: 'x' } };
  const { page, context } = await env.openApp({ data: doc });
  await page.evaluate(async () => { appData.loads.push({ id: '9', caliber: '6.5' }); await saveData(); });
  const stored = await storedDocument(page);
  assert.deepEqual(Object.keys(stored), ['firearms', 'loads', 'sessions', 'inventory', 'analysis', 'batches', 'brassLots',
    'settings', 'custom']);
  assert.deepEqual(stored.batches, []);
  assert.deepEqual(stored.brassLots, []);
  assert.deepEqual(stored.analysis, { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] });
  assert.deepEqual(Object.keys(stored.inventory), ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc']);
  assert.deepEqual(stored.settings, { theme: 'x' });
  assert.deepEqual(stored.firearms[0].extra, { keep: true });
  await page.reload();
  await page.locator('.toast', { hasText: 'Data loaded' }).waitFor();
  assert.deepEqual(await counters(page), ['1', '1', '0', '0']);
  await context.close();
});

test('a document that cannot be used is reported, rendered from nothing and never saved over', async () => {
  for (const text of ['{"firearms": [', '[1,2]', '{"firearms": {}}']) {
    const { page, context, console: log } = await env.openApp({ data: text, waitFor: 'Failed to load data' });
    assert.ok(log.some((m) => m.type === 'error' && m.text.startsWith('Failed to load data:')), text);
    assert.equal(await page.locator('.toast', { hasText: 'Data loaded' }).count(), 0);
    assert.ok(await page.locator('#loadFailureBanner').isVisible());
    assert.match(await page.locator('#loadFailureBanner').textContent(), /Browser LocalStorage/);
    await page.evaluate(async () => { appData.firearms.push({ id: '1' }); await saveData(); });
    assert.equal(await page.evaluate(() => localStorage.getItem('brassnote_data')), text, 'the stored text is untouched');
    assert.equal(await page.locator('.toast.error', { hasText: 'Not saved' }).count(), 1);
    await context.close();
  }
});

test('a data file mended outside after a failed load and loaded from the banner ends the pause and its banner', async () => {
  const { page, context } = await env.openApp({ data: '{broken', waitFor: 'Failed to load data' });
  await page.evaluate((text) => {
    localStorage.setItem('brassnote_data', text);
    window.dispatchEvent(new Event('brassnote-data-file-changed'));
  }, EMPTY.replace('"firearms":[]', '"firearms":[{"id":"F1","make":"Tikka"}]'));
  await page.click('#outsideChangeBanner button:text-is("Load it")');
  await page.waitForFunction(() => window.toastsShown.some((t) => t.text.includes('Data loaded')));
  assert.equal(await page.locator('#loadFailureBanner').isHidden(), true);
  assert.equal(await page.locator('#outsideChangeBanner').isHidden(), true);
  assert.deepEqual(await counters(page), ['1', '0', '0', '0']);
  assert.equal(await page.evaluate(() => saveData()), true, 'saving goes on');
  assert.equal((await storedDocument(page)).firearms[0].make, 'Tikka');
  await context.close();
});

test('a load failure reported by the host is named once, in the toast and in the banner', async () => {
  const host = () => {
    window.hostApi = {
      invoke: (command) => (command === 'load_app_data'
        ? Promise.reject(new Error('Failed to load data: Is a directory'))
        : Promise.resolve(command === 'get_data_location' ? '/home/user/.brassnote' : null)),
    };
  };
  const { page, context } = await env.openApp({ initScript: host, waitFor: 'Failed to load data' });
  assert.deepEqual(await page.locator('#toastContainer .toast.error .toast-message').allTextContents(), ['Failed to load data: Is a directory']);
  assert.match(await page.locator('#loadFailureBanner').textContent(), /could not be loaded: Is a directoryNothing is saved/);
  await context.close();
});

test('a refused save shows the error toast and keeps the change in memory', async () => {
  const { page, context } = await env.openApp();
  await page.evaluate(async () => {
    Storage.prototype.setItem = () => { throw new Error('disk full'); };
    appData.firearms.push({ id: '1' });
    await saveData();
    showToast('Firearm added');
  });
  assert.deepEqual(await page.locator('.toast').allTextContents(),
    ['✓Data loaded', '⚠Failed to save data: disk full', '✓Firearm added']);
  assert.equal(await page.evaluate(() => appData.firearms.length), 1);
  await context.close();
});

test('a tab shown after changes made elsewhere lists the records as they are now', async () => {
  const doc = JSON.parse(EMPTY);
  doc.firearms = [{ id: '1', make: 'Tikka', model: 'T3x', caliber: '.308 Winchester' }];
  doc.loads = [{ id: '2', firearmId: '1', caliber: '.308 Winchester', bullet: 'SMK', bulletWeight: 175, powder: 'Varget', charge: '44' }];
  const { page, context } = await env.openApp({ data: doc });
  const cards = (grid) => page.locator(`#${grid} .data-card h3`).allTextContents();
  await page.click('.nav-tab:text-is("Firearms")');
  assert.deepEqual(await cards('firearmsGrid'), ['Tikka T3x']);

  // Changed while the Dashboard is shown: a firearm added, the first one renamed.
  await page.click('.nav-tab:text-is("Dashboard")');
  await page.evaluate(() => {
    appData.firearms[0].make = 'Sako';
    appData.firearms.push({ id: '3', make: 'Ruger', model: 'American', caliber: '.223 Remington' });
    return saveData(['firearms']);
  });
  assert.deepEqual(await counters(page), ['2', '1', '0', '0']);
  await page.click('.nav-tab:text-is("Firearms")');
  assert.deepEqual(await cards('firearmsGrid'), ['Sako T3x', 'Ruger American']);
  // The load list names the renamed firearm, though only the firearms were announced.
  await page.click('.nav-tab:text-is("Load Data")');
  assert.match(await page.locator('#loadsGrid .data-card .subtitle').first().textContent(), /^Sako T3x/);
  await context.close();
});
