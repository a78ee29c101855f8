'use strict';
// Photos in the real program: a photo chosen in the firearm dialog is reduced by the web view's
// own decoder and encoder and reaches the data file when the firearm is saved; a camera-sized one
// is reduced while the page goes on answering.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

// Size of a photo and the colours of its top left and bottom right pixels, decoded in the page.
function inspectPhoto(dataUrl) {
  return session.executePromise(`
    const img = new Image();
    img.src = arguments[0];
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const pixel = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data.slice(0, 3));
    return { width: img.naturalWidth, height: img.naturalHeight,
      corner: pixel(0, 0), opposite: pixel(canvas.width - 1, canvas.height - 1) };`, dataUrl);
}

// A JPEG as a camera writes it for a photo taken with the phone turned: the pixels lie on their
// side and an Exif orientation tag (6: turn clockwise) says how to show them.
function withOrientation(jpeg, orientation) {
  const tiff = Buffer.from([0x4d, 0x4d, 0x00, 0x2a, 0, 0, 0, 8,
    0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'binary'), tiff]);
  const length = Buffer.alloc(2);
  length.writeUInt16BE(body.length + 2);
  return Buffer.concat([jpeg.subarray(0, 2), Buffer.from([0xff, 0xe1]), length, body, jpeg.subarray(2)]);
}

async function choosePhoto(file, count) {
  await session.sendKeys('#firearmImageInput', file);
  await waitFor(() => session.execute('return tempFirearmImages.length === arguments[0]', count), 15000, 'the reduced photo');
}

test('photos chosen in the firearm dialog are stored in the data file as reduced, upright JPEGs', async () => {
  // A 1600 x 1200 PNG, transparent but for its bottom right quarter, and a 400 x 300 JPEG taken
  // turned, both made by the web view itself.
  const [made, turned] = await session.execute(`
    const small = document.createElement('canvas');
    small.width = 400;
    small.height = 300;
    small.getContext('2d').fillRect(0, 0, 400, 300);
    const canvas = document.createElement('canvas');
    canvas.width = 1600;
    canvas.height = 1200;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#3366cc';
    ctx.fillRect(800, 600, 800, 600);
    return [canvas.toDataURL('image/png'), small.toDataURL('image/jpeg')];`);
  const picture = path.join(desktop.root, 'rifle.png');
  fs.writeFileSync(picture, Buffer.from(made.split(',')[1], 'base64'));
  const turnedPicture = path.join(desktop.root, 'turned.jpg');
  fs.writeFileSync(turnedPicture, withOrientation(Buffer.from(turned.split(',')[1], 'base64'), 6));

  await session.execute(`
    showAddFirearmModal();
    document.getElementById('firearmMake').value = 'Tikka';
    document.getElementById('firearmModel').value = 'T3x';
    document.getElementById('firearmCaliber').value = '6.5 Creedmoor';`);
  await choosePhoto(picture, 1);
  await choosePhoto(turnedPicture, 2);
  await waitFor(() => session.execute("return document.querySelectorAll('#firearmImagePreview .image-preview-item').length === 2"),
    5000, 'the previews');

  const [photo, turnedPhoto] = await session.execute('return tempFirearmImages');
  assert.match(photo, /^data:image\/jpeg;base64,/);
  assert.match(turnedPhoto, /^data:image\/jpeg;base64,/);
  const upright = (await inspectPhoto(turnedPhoto)).value;
  assert.deepEqual([upright.width, upright.height], [300, 400]);
  const seen = (await inspectPhoto(photo)).value;
  assert.deepEqual([seen.width, seen.height], [1200, 900]);
  assert.ok(seen.corner.every((c) => c < 16), `transparent pixels come out black: ${seen.corner}`);
  assert.ok(seen.opposite[2] > 150, `the opaque part keeps its colour: ${seen.opposite}`);

  await session.click('#addFirearmModal button[type=submit]');
  const dataFile = path.join(desktop.appDir, 'brassnote_data.json');
  const stored = await waitFor(() => fs.existsSync(dataFile) && JSON.parse(fs.readFileSync(dataFile, 'utf8')).firearms[0],
    10000, 'the saved firearm');
  assert.deepEqual(stored.images, [photo, turnedPhoto]);
});

test('a 12 MP photo chosen in the firearm dialog is stored reduced, and the page keeps answering meanwhile', async () => {
  // A 4032 x 3024 JPEG made by the web view: a gradient with a blue block in its bottom right corner.
  const camera = await session.executePromise(`
    const canvas = document.createElement('canvas');
    canvas.width = 4032;
    canvas.height = 3024;
    const ctx = canvas.getContext('2d');
    const gradient = ctx.createLinearGradient(0, 0, 4032, 3024);
    gradient.addColorStop(0, '#804020');
    gradient.addColorStop(1, '#e0c080');
    ctx.fillStyle = gradient;
    ctx.fillRect(0, 0, 4032, 3024);
    ctx.fillStyle = '#2040ff';
    ctx.fillRect(3000, 2000, 1032, 1024);
    return canvas.toDataURL('image/jpeg', 0.9);`);
  const cameraFile = path.join(desktop.root, 'camera.jpg');
  fs.writeFileSync(cameraFile, Buffer.from(camera.value.split(',')[1], 'base64'));

  // What happens in the page, in order: keys typed into Notes and the photo's arrival. Reductions
  // done on the page itself are counted: here the worker does them.
  await session.execute(`
    showAddFirearmModal();
    document.getElementById('firearmMake').value = 'Ruger';
    document.getElementById('firearmModel').value = 'GP100';
    document.getElementById('firearmCaliber').value = '.357 Magnum';
    window.seen = [];
    document.getElementById('firearmNotes').addEventListener('input', () => seen.push('typed'));
    new MutationObserver(() => seen.push('photo')).observe(document.getElementById('firearmImagePreview'), { childList: true });
    const onPage = resizeImage;
    window.pageReductions = 0;
    window.resizeImage = (...args) => { pageReductions++; return onPage(...args); };`);
  // Under WebDriver the engine answers the file chooser itself, with the file given here.
  await session.sendKeys('#firearmImageInput', cameraFile);
  await waitFor(() => session.execute("return document.getElementById('firearmImageProgress').textContent === 'Adding photo 1 of 1\u2026'"),
    10000, 'the progress line');
  await session.sendKeys('#firearmNotes', 'Six inch');
  await waitFor(() => session.execute('return tempFirearmImages.length === 1'), 30000, 'the reduced photo');

  const { seen, reductions, progress, notes } = (await session.execute(`return { seen: window.seen,
    reductions: pageReductions, progress: document.getElementById('firearmImageProgress').textContent,
    notes: document.getElementById('firearmNotes').value }`));
  assert.ok(seen.indexOf('typed') >= 0 && seen.indexOf('typed') < seen.indexOf('photo'), `typing went on meanwhile: ${seen}`);
  assert.strictEqual(notes, 'Six inch');
  assert.strictEqual(reductions, 0, 'reduced off the main thread');
  assert.strictEqual(progress, '');

  const photo = await session.execute('return tempFirearmImages[0]');
  assert.match(photo, /^data:image\/jpeg;base64,/);
  const seenPhoto = (await inspectPhoto(photo)).value;
  assert.deepEqual([seenPhoto.width, seenPhoto.height], [1200, 900]);
  assert.ok(seenPhoto.opposite[2] > 200 && seenPhoto.opposite[0] < 80, `the blue corner stays blue: ${seenPhoto.opposite}`);

  await session.click('#addFirearmModal button[type=submit]');
  const dataFile = path.join(desktop.appDir, 'brassnote_data.json');
  const stored = await waitFor(() => {
    const doc = fs.existsSync(dataFile) && JSON.parse(fs.readFileSync(dataFile, 'utf8'));
    return doc && doc.firearms.find((f) => f.model === 'GP100');
  }, 10000, 'the saved firearm');
  assert.deepEqual(stored.images, [photo]);
});
