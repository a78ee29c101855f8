// The unsaved state in browser mode: local storage refuses the writes as a full disk would. An
// action's toast says whether its change was stored, the state stays at the top of the window
// until a save succeeds, a copy can be taken meanwhile, and leaving the page asks first.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { setup, storedDocument, documentWith, toastsShown } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const PHOTO = { data: 'data:image/jpeg;base64,' + 'A'.repeat(8000), name: 'p.jpg' };
const DOC = documentWith({
  firearms: [{ id: '1', make: 'Tikka', model: 'T3x', caliber: '6.5 Creedmoor', images: [PHOTO] },
    { id: '2', make: 'Sako', model: '85', caliber: '.308 Winchester', images: [] }],
  loads: [{ id: '3', firearmId: '1', caliber: '6.5 Creedmoor', bullet: 'ELD-M', bulletWeight: 140, powder: 'H4350', charge: '41.5' }],
});

function diskFull(page) {
  return page.evaluate(() => {
    window.realSetItem = Storage.prototype.setItem;
    Storage.prototype.setItem = () => { throw new Error('No space left on device'); };
  });
}

function roomAgain(page) {
  return page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
}

async function bannerShown(page) {
  const banner = page.locator('#unsavedBanner');
  if (await banner.isHidden()) return null;
  return { text: await banner.locator('.unsaved-text').textContent(), buttons: await banner.locator('button').allTextContents() };
}

const NOT_SAVED = { text: 'Not saved: No space left on device', buttons: ['Try again', 'Save a copy…'] };

test('each action\'s toast says its change was not saved, and the state stays in view until "Try again" saves', async () => {
  const { page, context, errors } = await env.openApp({ data: DOC, onDialog: (d) => d.accept() });
  await diskFull(page);
  // The actions of each life cycle, through their buttons, and the toast each must show.
  const actions = [
    [async () => {
      await page.click('.nav-tab:text-is("Firearms")');
      await page.click('#addFirearmButton');
      await page.fill('#firearmMake', 'Ruger');
      await page.fill('#firearmModel', 'American');
      await page.fill('#firearmCaliber', '.223 Remington');
      await page.click('#addFirearmModal button[type=submit]');
    }, 'Firearm changed but not saved: No space left on device'],
    [async () => {
      await page.evaluate(() => showAddSDTestModal());
      await page.selectOption('#sdLoad', '3');
      await page.fill('#sdVelocities', '2700, 2710, 2705');
      await page.click('#addSDTestModal button[type=submit]');
    }, 'SD/ES data changed but not saved: No space left on device'],
    [() => page.evaluate(() => deleteLoad('3')), 'Load changed but not saved: No space left on device'],
    [async () => {
      await page.evaluate(() => openImageViewer('firearm', '1', 0));
      await page.evaluate(() => deleteCurrentImage());
    }, 'Image changed but not saved: No space left on device'],
  ];
  for (const [act, expected] of actions) {
    const before = (await toastsShown(page)).length;
    await act();
    await page.waitForFunction((n) => window.toastsShown.length > n, before);
    assert.deepEqual((await toastsShown(page)).slice(before), [{ className: 'toast error', text: '⚠' + expected }]);
    assert.deepEqual(await bannerShown(page), NOT_SAVED);
  }
  assert.equal(await page.evaluate(() => appData.firearms.length), 3, 'the changes stay in memory');
  assert.deepEqual(await storedDocument(page), DOC);

  // Scrolled far down a long tab, the state (and a data file changed outside) is still at the top.
  await page.setViewportSize({ width: 800, height: 600 });
  await page.click('.nav-tab:text-is("Ballistics")');
  await page.evaluate(() => noticeOutsideChange());
  await page.mouse.wheel(0, 5000);
  await page.waitForFunction(() => window.scrollY > 300);
  for (const id of ['#unsavedBanner', '#outsideChangeBanner']) {
    const box = await page.locator(id).boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height < 300, `${id} in view at ${box.y}`);
  }
  await page.evaluate(() => clearOutsideChange());

  // Still no room: "Try again" says so, and the state stays.
  await page.click('#unsavedBanner button:text-is("Try again")');
  await page.waitForFunction(() => window.toastsShown.some((t) => t.text === '⚠Not saved: No space left on device'));
  assert.deepEqual(await bannerShown(page), NOT_SAVED);

  await roomAgain(page);
  await page.click('#unsavedBanner button:text-is("Try again")');
  await page.locator('#unsavedBanner').waitFor({ state: 'hidden' });
  assert.equal((await toastsShown(page)).at(-1).text, '✓Data saved');
  const stored = await storedDocument(page);
  assert.deepEqual(stored.firearms.map((f) => [f.make, f.images.length]), [['Tikka', 0], ['Sako', 0], ['Ruger', 0]]);
  assert.deepEqual(stored.loads, []);
  assert.equal(stored.analysis.sdTests.length, 1);

  // Saved: the next action's toast is its success.
  await page.evaluate(() => deleteFirearm('2'));
  await page.waitForFunction(() => window.toastsShown.at(-1).text === '✓Firearm deleted');
  assert.equal(await bannerShown(page), null);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the latest save sent decides: a later save that succeeds clears an earlier failure, and not the other way round', async () => {
  // A stand-in for the program's host whose saves end when the test says, in either order.
  const host = () => {
    window.pendingSaves = [];
    window.hostApi = {
      invoke: (command) => {
        if (command === 'load_app_data') return Promise.resolve(JSON.stringify({ firearms: [] }));
        if (command !== 'save_app_data') return Promise.resolve(null);
        return new Promise((resolve, reject) => pendingSaves.push({ resolve, reject }));
      },
    };
  };
  const { page, context } = await env.openApp({ initScript: host });
  const settle = (index, failure) => page.evaluate(([i, f]) => {
    if (f) pendingSaves[i].reject('Failed to save data: ' + f);
    else pendingSaves[i].resolve('Data saved successfully');
    return new Promise((resolve) => setTimeout(resolve, 50));
  }, [index, failure]);
  const state = () => page.evaluate(() => { const s = unsavedState(); return [s.since !== null, s.reason, s.saving]; });

  await page.evaluate(() => { saveData(); saveData(); });
  await settle(0, null);
  assert.deepEqual(await state(), [true, null, true], 'the first is on disk, the second not yet');
  await settle(1, 'No space left on device');
  assert.deepEqual(await state(), [true, 'No space left on device', false]);
  assert.deepEqual(await bannerShown(page), NOT_SAVED);

  await page.evaluate(() => { saveData(); saveData(); });
  await settle(3, null);
  assert.deepEqual(await state(), [false, null, false], 'the last document sent holds every change before it');
  await settle(2, 'No space left on device');
  assert.deepEqual(await state(), [false, null, false], 'an older failure that arrives late changes nothing');
  assert.equal(await bannerShown(page), null);
  await context.close();
});

test('a restore that cannot be saved leaves no unsaved state behind when all was saved before', async () => {
  const { page, context } = await env.openApp({ data: DOC, onDialog: (d) => d.accept() });
  await diskFull(page);
  const file = `${require('node:os').tmpdir()}/brassnote-unsaved-restore-${process.pid}.json`;
  fs.writeFileSync(file, JSON.stringify({ application: 'Brassnote', created: '2026-01-01T00:00:00.000Z', data: documentWith({}) }));
  try {
    await page.evaluate(() => showDataManagementModal());
    await page.setInputFiles('#restoreFileInput', file);
    await page.waitForFunction(() => window.toastsShown.some((t) => t.text.startsWith('⚠Failed to restore backup')));
    assert.equal(await bannerShown(page), null, 'the document in memory is the one stored');
    assert.equal(await page.evaluate(() => unsavedState().since), null);
  } finally {
    fs.rmSync(file, { force: true });
  }
  await context.close();
});

test('"Save a copy…" downloads the whole document, photos included, and leaving the page asks while a change is not stored', async () => {
  const { page, context } = await env.openApp({ data: DOC });
  // Whether leaving the page now would ask (the page's beforeunload handler cancels the event).
  const leavingAsks = () => page.evaluate(() => {
    const event = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(await leavingAsks(), false);
  await diskFull(page);
  await page.evaluate(() => { appData.firearms[0].notes = 'changed'; return saveData(['firearms']); });
  assert.deepEqual(await bannerShown(page), NOT_SAVED);
  assert.equal(await leavingAsks(), true);

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#unsavedBanner button:text-is("Save a copy…")')]);
  const copy = JSON.parse(fs.readFileSync(await download.path(), 'utf8'));
  assert.equal(copy.application, 'Brassnote');
  assert.equal(copy.data.firearms[0].notes, 'changed');
  assert.deepEqual(copy.data.firearms[0].images, [PHOTO]);
  assert.deepEqual(await bannerShown(page), NOT_SAVED, 'a copy is not the data file');
  assert.equal(await leavingAsks(), true);

  await roomAgain(page);
  await page.evaluate(() => saveData());
  assert.equal(await leavingAsks(), false);
  await context.close();
});
