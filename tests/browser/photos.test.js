// Photo uploads in the record dialogs: reduction, file choice, drag and drop, previews.
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { setup, storedDocument } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const EMPTY = { firearms: [], loads: [], sessions: [], inventory: {}, analysis: {}, settings: {} };

// Draws a test picture in the page and encodes it: a coloured field, or for `transparent` a
// fully transparent field with one opaque red square in the middle.
async function makePicture(page, { width, height, type = 'image/jpeg', transparent = false }) {
  const base64 = await page.evaluate(async ([w, h, t, clear]) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const ctx = canvas.getContext('2d');
    if (!clear) {
      ctx.fillStyle = '#3366cc';
      ctx.fillRect(0, 0, w, h);
    }
    ctx.fillStyle = '#ff0000';
    ctx.fillRect(w / 4, h / 4, w / 2, h / 2);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, t, 0.9));
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, [width, height, type, transparent]);
  return Buffer.from(base64, 'base64');
}

// A JPEG as a camera writes it for a photo taken with the phone turned: the pixels lie on their
// side and an Exif orientation tag (6: turn clockwise) says how to show them.
function withOrientation(jpeg, orientation) {
  const tiff = Buffer.from([0x4d, 0x4d, 0x00, 0x2a, 0, 0, 0, 8, // big-endian header, first directory at 8
    0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'binary'), tiff]);
  const length = Buffer.alloc(2);
  length.writeUInt16BE(body.length + 2);
  return Buffer.concat([jpeg.subarray(0, 2), Buffer.from([0xff, 0xe1]), length, body, jpeg.subarray(2)]);
}

function file(name, mimeType, buffer) {
  return { name, mimeType, buffer };
}

// Size of a stored photo and the colour of its top left pixel, decoded in the page.
function inspectPhoto(page, dataUrl) {
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const [r, g, b] = ctx.getImageData(0, 0, 1, 1).data;
    return { width: img.naturalWidth, height: img.naturalHeight, corner: [r, g, b] };
  }, dataUrl);
}

async function waitForPreviewCount(page, gridId, count) {
  await page.waitForFunction(([id, n]) => document.querySelectorAll('#' + id + ' .image-preview-item').length === n,
    [gridId, count]);
}

test('chosen photos are reduced to upright JPEGs within 1200 x 1200 in their order, other files are ignored, Save stores them', async () => {
  const { page, errors } = await env.openApp({ data: EMPTY });
  const pictures = [
    // [file, expected width, expected height, expect black corner]
    [file('big.jpg', 'image/jpeg', await makePicture(page, { width: 4032, height: 3024 })), 1200, 900, false],
    [file('manual.pdf', 'application/pdf', Buffer.from('%PDF-1.4\n%%EOF\n')), null],
    [file('tall.jpg', 'image/jpeg', await makePicture(page, { width: 3024, height: 4032 })), 900, 1200, false],
    [file('small.png', 'image/png', await makePicture(page, { width: 800, height: 600, type: 'image/png' })), 800, 600, false],
    [file('turned.jpg', 'image/jpeg', withOrientation(await makePicture(page, { width: 400, height: 300 }), 6)), 300, 400, false],
    [file('clear.png', 'image/png', await makePicture(page, { width: 300, height: 200, type: 'image/png', transparent: true })), 300, 200, true],
  ];
  await page.evaluate(() => showAddFirearmModal());
  await page.fill('#firearmMake', 'Tikka');
  await page.fill('#firearmModel', 'T3x');
  await page.fill('#firearmCaliber', '6.5 Creedmoor');
  await page.setInputFiles('#firearmImageInput', pictures.map((p) => p[0]));
  const expected = pictures.filter((p) => p[1] !== null);
  await waitForPreviewCount(page, 'firearmImagePreview', expected.length);

  const buffer = await page.evaluate(() => tempFirearmImages);
  assert.strictEqual(await page.inputValue('#firearmImageInput'), '');
  for (let i = 0; i < expected.length; i++) {
    const [source, width, height, blackCorner] = expected[i];
    assert.match(buffer[i], /^data:image\/jpeg;base64,/, source.name);
    const photo = await inspectPhoto(page, buffer[i]);
    assert.deepStrictEqual([photo.width, photo.height], [width, height], source.name);
    if (blackCorner) assert.ok(photo.corner.every((c) => c < 16), `${source.name}: corner ${photo.corner}`);
    else assert.ok(photo.corner[2] > 150, `${source.name}: corner ${photo.corner}`);
  }
  assert.deepStrictEqual(await page.$$eval('#firearmImagePreview img', (imgs) => imgs.map((i) => i.alt)),
    ['Photo 1', 'Photo 2', 'Photo 3', 'Photo 4', 'Photo 5']);

  await page.click('#addFirearmModal button[type=submit]');
  await page.locator('#toastContainer .toast', { hasText: 'Firearm added' }).waitFor();
  assert.deepStrictEqual((await storedDocument(page)).firearms[0].images, buffer);
  assert.deepStrictEqual(errors, []);
});

test('the same photo chosen twice is added twice; an undecodable file is skipped with a console message', async () => {
  const { page, console: messages } = await env.openApp({ data: EMPTY });
  const photo = file('target.jpg', 'image/jpeg', await makePicture(page, { width: 640, height: 480 }));
  await page.evaluate(() => showAddLoadModal());
  await page.setInputFiles('#loadImageInput', [photo]);
  await waitForPreviewCount(page, 'loadImagePreview', 1);
  await page.setInputFiles('#loadImageInput', [photo]);
  await waitForPreviewCount(page, 'loadImagePreview', 2);

  const broken = file('broken.jpg', 'image/jpeg', Buffer.from('not a picture at all'));
  await page.setInputFiles('#loadImageInput', [broken, photo]);
  await waitForPreviewCount(page, 'loadImagePreview', 3);
  const failures = messages.filter((m) => m.text.startsWith('Error processing image:'));
  assert.strictEqual(failures.length, 1);
  const buffer = await page.evaluate(() => tempLoadImages);
  assert.strictEqual(new Set(buffer).size, 1, 'the three entries are the same photo');
  assert.strictEqual(await page.locator('#toastContainer .toast.error').count(), 0);
});

test('dropped files become target photo entries of the session dialog; a bad drop is logged as such', async () => {
  const { page, console: messages } = await env.openApp({ data: EMPTY });
  await page.evaluate(() => showAddSessionModal());
  const area = page.locator('#sessionImageUpload');
  await page.evaluate(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = 1600;
    canvas.height = 1600;
    canvas.getContext('2d').fillRect(0, 0, 10, 10);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    const transfer = new DataTransfer();
    transfer.items.add(new File([blob], 'target.png', { type: 'image/png' }));
    transfer.items.add(new File(['plain text'], 'notes.txt', { type: 'text/plain' }));
    transfer.items.add(new File(['garbage'], 'bad.png', { type: 'image/png' }));
    window.testTransfer = transfer;
    const target = document.getElementById('sessionImageUpload');
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  assert.ok(await area.evaluate((a) => a.classList.contains('dragover')));
  const dropCancelled = await page.evaluate(() => {
    const event = new DragEvent('drop', { dataTransfer: window.testTransfer, bubbles: true, cancelable: true });
    document.getElementById('sessionImageUpload').dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.ok(dropCancelled, 'the web view must not open the dropped file');
  assert.ok(!(await area.evaluate((a) => a.classList.contains('dragover'))));
  await waitForPreviewCount(page, 'sessionImagePreview', 1);

  const entries = await page.evaluate(() => tempSessionImages);
  assert.strictEqual(entries.length, 1);
  assert.deepStrictEqual(Object.keys(entries[0]), ['image', 'analysis']);
  assert.strictEqual(entries[0].analysis, null);
  assert.deepStrictEqual(await inspectPhoto(page, entries[0].image).then((p) => [p.width, p.height]), [1200, 1200]);
  assert.strictEqual(messages.filter((m) => m.text.startsWith('Error processing dropped image:')).length, 1);
});

test('previews remove the right photo; session previews show the spread badge and tolerate a missing analyzer', async () => {
  const { page, errors } = await env.openApp({ data: EMPTY });
  const svg = (colour) => 'data:image/svg+xml,' + encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="${colour}"/></svg>`);
  const photos = ['red', 'green', 'blue'].map(svg);

  await page.evaluate((p) => { showAddFirearmModal(); tempFirearmImages = p.slice(); renderFirearmImagePreview(); }, photos);
  await page.click('#firearmImagePreview .image-preview-item:nth-child(2) .image-preview-remove');
  assert.deepStrictEqual(await page.evaluate(() => tempFirearmImages), [photos[0], photos[2]]);
  assert.deepStrictEqual(await page.$$eval('#firearmImagePreview img', (imgs) => imgs.map((i) => i.alt)), ['Photo 1', 'Photo 2']);
  assert.ok(await page.locator('#addFirearmModal').evaluate((m) => m.classList.contains('active')), 'removing does not submit the form');
  await page.evaluate(() => closeModal('addFirearmModal'));

  await page.evaluate((p) => {
    showAddSessionModal();
    window.openTargetAnalyzer = undefined;  // as in a page without the analyzer
    tempSessionImages = [p[0], { image: p[1], analysis: { extremeSpread: 1.237 } }, { image: p[2], analysis: null }];
    renderSessionImagePreview();
  }, photos);
  const items = page.locator('#sessionImagePreview .image-preview-item');
  assert.deepStrictEqual(await items.evaluateAll((list) => list.map((item) => {
    const badge = item.querySelector('.target-thumb-badge');
    return [item.querySelector('img').alt, badge ? badge.textContent : null];
  })), [['Target 1', null], ['Target 2', '1.24"'], ['Target 3', null]]);

  await items.nth(1).locator('.image-preview-btn.analyze').click();
  assert.strictEqual(await page.evaluate(() => tempSessionImages.length), 3);
  await items.nth(0).locator('.image-preview-btn.delete').click();
  assert.deepStrictEqual(await page.evaluate(() => tempSessionImages.map((e) => (typeof e === 'string' ? e : e.image))),
    [photos[1], photos[2]]);
  assert.ok(await page.locator('#addSessionModal').evaluate((m) => m.classList.contains('active')));
  assert.deepStrictEqual(errors, []);
});

test('photos are reduced off the main thread with the same result as on the page, which takes over where no worker can', async () => {
  const { page, errors } = await env.openApp({ data: EMPTY });
  const pictures = [
    file('big.jpg', 'image/jpeg', await makePicture(page, { width: 4032, height: 3024 })),
    file('clear.png', 'image/png', await makePicture(page, { width: 300, height: 200, type: 'image/png', transparent: true })),
    file('turned.jpg', 'image/jpeg', withOrientation(await makePicture(page, { width: 400, height: 300 }), 6)),
  ];
  // Counts the reductions done on the page itself.
  await page.evaluate(() => {
    const onPage = resizeImage;
    window.pageReductions = 0;
    window.resizeImage = (...args) => { window.pageReductions++; return onPage(...args); };
  });
  const addAll = async () => {
    await page.evaluate(() => showAddFirearmModal());
    await page.setInputFiles('#firearmImageInput', pictures);
    await waitForPreviewCount(page, 'firearmImagePreview', pictures.length);
    return page.evaluate(() => { const photos = tempFirearmImages; closeModal('addFirearmModal'); return photos; });
  };
  const offThread = await addAll();
  assert.strictEqual(await page.evaluate(() => window.pageReductions), 0, 'the worker did the work');
  await page.evaluate(() => { window.Worker = undefined; });
  const onPage = await addAll();
  assert.strictEqual(await page.evaluate(() => window.pageReductions), pictures.length);

  // Same size (so the same orientation) and the same pixels up to the encoder's rounding.
  const difference = (a, b) => page.evaluate(async ([srcA, srcB]) => {
    const decoded = await Promise.all([srcA, srcB].map(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(img, 0, 0);
      return ctx.getImageData(0, 0, canvas.width, canvas.height);
    }));
    const [x, y] = decoded;
    if (x.width !== y.width || x.height !== y.height) return { size: [x.width, x.height, y.width, y.height] };
    let sum = 0;
    for (let k = 0; k < x.data.length; k++) sum += Math.abs(x.data[k] - y.data[k]);
    return { mean: sum / x.data.length };
  }, [a, b]);
  for (let i = 0; i < pictures.length; i++) {
    assert.match(offThread[i], /^data:image\/jpeg;base64,/);
    const found = await difference(offThread[i], onPage[i]);
    assert.strictEqual(found.size, undefined, `${pictures[i].name}: sizes ${found.size}`);
    assert.ok(found.mean < 1, `${pictures[i].name}: pixels differ by ${found.mean} on average`);
  }
  assert.deepStrictEqual(errors, []);
});

test('while photos are added the photo area counts them and shows each as it comes, and clears when done', async () => {
  const { page } = await env.openApp({ data: EMPTY });
  const pictures = [];
  for (let i = 0; i < 3; i++) pictures.push(file(`p${i}.jpg`, 'image/jpeg', await makePicture(page, { width: 2000 + i, height: 1500 })));
  await page.evaluate(() => {
    showAddLoadModal();
    window.progressSeen = [];
    const line = document.getElementById('loadImageProgress');
    const grid = document.getElementById('loadImagePreview');
    new MutationObserver(() => window.progressSeen.push(`${line.textContent} (${grid.children.length} shown)`))
      .observe(line, { childList: true, characterData: true, subtree: true });
  });
  await page.setInputFiles('#loadImageInput', pictures);
  await waitForPreviewCount(page, 'loadImagePreview', 3);
  await page.waitForFunction(() => document.getElementById('loadImageProgress').textContent === '');
  assert.deepStrictEqual(await page.evaluate(() => window.progressSeen),
    ['Adding photo 1 of 3… (0 shown)', 'Adding photo 2 of 3… (1 shown)', 'Adding photo 3 of 3… (2 shown)', ' (3 shown)']);
  assert.strictEqual(await page.textContent('#loadImageProgress'), '');
  assert.ok(!(await page.isVisible('#loadImageProgress')));
});

test('photo areas and card thumbnails are reached with Tab; Enter or Space opens the chooser or the viewer', async () => {
  const svg = (colour) => 'data:image/svg+xml,' + encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="${colour}"/></svg>`);
  const firearm = { id: '1', make: 'Tikka', model: 'T3x', caliber: '6.5 Creedmoor', images: ['red', 'green', 'blue'].map(svg) };
  const { page } = await env.openApp({ data: { ...EMPTY, firearms: [firearm] } });

  // Every chooser is taken (listening only while waiting for one can miss the next).
  const choosers = [];
  page.on('filechooser', (chooser) => choosers.push(chooser));
  for (const [open, area, input, key] of [['showAddFirearmModal', '#firearmImageUpload', 'firearmImageInput', 'Enter'],
    ['showAddSessionModal', '#sessionImageUpload', 'sessionImageInput', 'Space']]) {
    await page.evaluate((fn) => window[fn](), open);
    // Tab from the last field before the area lands on it.
    await page.locator(area).evaluate((a) => {
      const fields = [...a.closest('form').querySelectorAll('input:not([type=hidden]):not([hidden]), select, textarea')];
      fields.filter((f) => a.compareDocumentPosition(f) & Node.DOCUMENT_POSITION_PRECEDING).pop().focus();
    });
    await page.keyboard.press('Tab');
    assert.ok(await page.locator(area).evaluate((a) => a === document.activeElement), `${area} takes the focus`);
    const before = choosers.length;
    await page.keyboard.press(key);
    for (let wait = 0; choosers.length === before && wait < 50; wait++) await new Promise((r) => setTimeout(r, 100));
    assert.strictEqual(choosers.length, before + 1, `${area}: ${key} opens the file chooser`);
    assert.strictEqual(await choosers[before].element().evaluate((e) => e.id), input);
    await page.keyboard.press('Escape');
  }

  await page.evaluate(() => switchTab('firearms'));
  const thumbs = page.locator('#firearmsGrid .image-thumb');
  await thumbs.nth(1).focus();
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Tab');
  assert.ok(await thumbs.nth(1).evaluate((t) => t === document.activeElement), 'the thumbnail is in the Tab order');
  await page.keyboard.press('Enter');
  assert.strictEqual(await page.textContent('#imageViewerCounter'), '2 / 3');
  await page.keyboard.press('Escape');
  await thumbs.nth(2).focus();
  await page.keyboard.press('Space');
  assert.strictEqual(await page.textContent('#imageViewerCounter'), '3 / 3');
});
