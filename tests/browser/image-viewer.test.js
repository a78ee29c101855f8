// The photo strip of firearm and load cards and the full-window viewer.
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { setup, storedDocument } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

// Small distinct pictures; the viewer shows whatever the record holds.
const photo = (n) => 'data:image/svg+xml,' + encodeURIComponent(
  `<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><text y="20">${n}</text></svg>`);
const PHOTOS = [1, 2, 3, 4, 5].map(photo);

function documentWith({ firearmPhotos = [], loadPhotos = [] } = {}) {
  return {
    firearms: [
      { id: '100', make: 'Tikka', model: 'T3x', caliber: '6.5 Creedmoor', roundCount: 0, images: firearmPhotos },
      { id: '101', make: 'Ruger', model: 'American', caliber: '.308 Win', roundCount: 0 },
    ],
    loads: [{ id: '200', firearmId: '100', caliber: '6.5 Creedmoor', bullet: 'ELD-M', bulletWeight: 140,
      powder: 'H4350', charge: '41.5', images: loadPhotos }],
    sessions: [], inventory: {}, analysis: {}, settings: {},
  };
}

async function viewerState(page) {
  return page.evaluate(() => {
    const viewer = document.getElementById('imageViewerModal');
    const navs = [...viewer.querySelectorAll('.image-viewer-nav')];
    return {
      open: viewer.classList.contains('active') && getComputedStyle(viewer).display !== 'none',
      counter: document.getElementById('imageViewerCounter').textContent,
      src: document.getElementById('imageViewerImg').getAttribute('src'),
      navsShown: navs.map((b) => getComputedStyle(b).display !== 'none'),
    };
  });
}

async function openFirearmsTab(page) {
  await page.click('.nav-tab:has-text("Firearms")');
}

test('the card strip shows three thumbnails and +2 more; the viewer opens at the clicked one and wraps both ways', async () => {
  const { page, errors } = await env.openApp({ data: documentWith({ firearmPhotos: PHOTOS }) });
  await openFirearmsTab(page);
  const strip = page.locator('#firearmsGrid .data-card').first().locator('.image-gallery');
  assert.deepStrictEqual(await strip.locator('.image-thumb').evaluateAll((t) => t.map((i) => [i.alt, i.getAttribute('src')])),
    PHOTOS.slice(0, 3).map((p) => ['Firearm photo', p]));
  assert.strictEqual(await strip.locator('.image-thumb-count').textContent(), '+2 more');
  assert.strictEqual(await page.locator('#firearmsGrid .data-card').nth(1).locator('.image-gallery').count(), 0);

  await strip.locator('.image-thumb').nth(2).click();
  assert.deepStrictEqual(await viewerState(page), { open: true, counter: '3 / 5', src: PHOTOS[2], navsShown: [true, true] });

  const steps = [
    // [action, expected counter]
    [() => page.click('.image-viewer-next'), '4 / 5'],
    [() => page.click('.image-viewer-next'), '5 / 5'],
    [() => page.click('.image-viewer-next'), '1 / 5'],
    [() => page.click('.image-viewer-prev'), '5 / 5'],
    [() => page.keyboard.press('ArrowRight'), '1 / 5'],
    [() => page.keyboard.press('ArrowRight'), '2 / 5'],
    [() => page.keyboard.press('ArrowLeft'), '1 / 5'],
    [() => page.keyboard.press('ArrowLeft'), '5 / 5'],
  ];
  for (const [action, counter] of steps) {
    await action();
    const state = await viewerState(page);
    assert.strictEqual(state.counter, counter);
    assert.strictEqual(state.src, PHOTOS[Number(counter[0]) - 1]);
  }

  await page.click('.image-viewer-close');
  assert.strictEqual((await viewerState(page)).open, false);
  assert.deepStrictEqual(await page.evaluate(() => [currentViewerType, currentViewerId, currentImageIndex]), [null, null, 0]);
  assert.deepStrictEqual(errors, []);
});

test('Escape closes only the viewer, not the dialog under it; a record without photos opens nothing', async () => {
  const { page } = await env.openApp({ data: documentWith({ firearmPhotos: PHOTOS.slice(0, 2) }) });
  await openFirearmsTab(page);
  await page.evaluate(() => { editFirearm('100'); openImageViewer('firearm', '100', 1); });
  assert.strictEqual((await viewerState(page)).counter, '2 / 2');
  await page.keyboard.press('Escape');
  assert.strictEqual((await viewerState(page)).open, false);
  assert.ok(await page.locator('#addFirearmModal').evaluate((m) => m.classList.contains('active')));

  await page.evaluate(() => { closeModal('addFirearmModal'); openImageViewer('firearm', '101'); openImageViewer('load', 'missing', 0); });
  assert.strictEqual((await viewerState(page)).open, false);
});

test('with one photo the arrows are hidden and the keys keep the same photo; cancelling a delete keeps it', async () => {
  const questions = [];
  const { page } = await env.openApp({
    data: documentWith({ loadPhotos: [PHOTOS[0]] }),
    onDialog: (d) => { questions.push(d.message()); return d.dismiss(); },
  });
  await page.click('.nav-tab:has-text("Load Data")');
  const thumb = page.locator('#loadsGrid .image-gallery .image-thumb');
  assert.strictEqual(await thumb.getAttribute('alt'), 'Load photo');
  await thumb.click();
  const single = { open: true, counter: '1 / 1', src: PHOTOS[0], navsShown: [false, false] };
  assert.deepStrictEqual(await viewerState(page), single);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowLeft');
  assert.deepStrictEqual(await viewerState(page), single);

  await page.click('.image-viewer-delete');
  assert.deepStrictEqual(questions, ['Delete this image?']);
  assert.deepStrictEqual(await viewerState(page), single);
  assert.deepStrictEqual(await page.evaluate(() => appData.loads[0].images.length), 1);
});

test('deleting in the viewer stores the change at once and redraws the strip', async () => {
  const cases = [
    // [type, photos, start index, expected counter after delete (null: viewer closed), strip after]
    ['firearm', PHOTOS, 4, '4 / 4', { thumbs: 3, more: '+1 more' }],
    ['firearm', PHOTOS, 0, '1 / 4', { thumbs: 3, more: '+1 more' }],
    ['load', [PHOTOS[0]], 0, null, null],
  ];
  for (const [type, photos, start, counter, strip] of cases) {
    const label = `${type} ${start + 1} of ${photos.length}`;
    const data = type === 'firearm' ? documentWith({ firearmPhotos: photos }) : documentWith({ loadPhotos: photos });
    const { page, context } = await env.openApp({ data, onDialog: (d) => d.accept() });
    const grid = type === 'firearm' ? '#firearmsGrid' : '#loadsGrid';
    const id = type === 'firearm' ? '100' : '200';
    // The viewer opens from a card of the tab that lists the record.
    await page.click(type === 'firearm' ? '.nav-tab:has-text("Firearms")' : '.nav-tab:has-text("Load Data")');
    await page.evaluate(([t, i, s]) => openImageViewer(t, i, s), [type, id, start]);
    await page.click('.image-viewer-delete');
    await page.locator('#toastContainer .toast', { hasText: 'Image deleted' }).waitFor();

    const left = photos.filter((_, i) => i !== start);
    const stored = await storedDocument(page);
    assert.deepStrictEqual((type === 'firearm' ? stored.firearms[0] : stored.loads[0]).images, left, label);
    const state = await viewerState(page);
    if (counter === null) {
      assert.strictEqual(state.open, false, label);
    } else {
      assert.strictEqual(state.counter, counter, label);
      assert.strictEqual(state.src, left[Number(counter[0]) - 1], label);
    }
    const gallery = page.locator(grid + ' .data-card').first().locator('.image-gallery');
    if (strip === null) {
      assert.strictEqual(await gallery.count(), 0, label);
    } else {
      assert.strictEqual(await gallery.locator('.image-thumb').count(), strip.thumbs, label);
      assert.strictEqual(await gallery.locator('.image-thumb-count').textContent(), strip.more, label);
    }
    await context.close();
  }
});
