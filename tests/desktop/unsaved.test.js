'use strict';
// The real program with a data folder whose disk fills up (the test host limits the size of the
// files it writes to ROOM, so that a save of a larger document fails in the system's write; its
// logs stay far smaller): the change stays in view as not saved until a save succeeds, the
// action's toast says it was not saved, and closing the window (a delete event, as the window
// manager's close button sends) asks first, and only then.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

const ROOM = 65536;

const FIREARM = { id: '1', make: 'Tikka', model: 'T3x', caliber: '6.5 Creedmoor', images: [] };
const DOCUMENT = {
  firearms: [FIREARM], loads: [], sessions: [],
  inventory: { powder: [], primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [] },
  analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] }, batches: [], brassLots: [], settings: {},
};

// Starts the program on DOCUMENT, with the test host's probe channel and its answers to the
// close question and the save dialog (file names in the test's folder); the words of every toast
// shown (its icon and message, not its buttons) are kept in window.toastsShown.
async function start(closeAnswers, saveAnswers = []) {
  const desktop = await Desktop.start({
    files: { 'data/com.brassnote.Brassnote/brassnote_data.json': JSON.stringify(DOCUMENT) },
    hostArgs: (d) => [`--probe-file=${path.join(d.root, 'probe.log')}`,
      ...closeAnswers.map((a) => `--close-answer=${a}`), ...saveAnswers.map((f) => `--save-answer=${path.join(d.root, f)}`)],
  });
  await waitForDataLoaded(desktop.session);
  await desktop.session.execute(`
    window.toastsShown = [];
    new MutationObserver(() => {
      document.querySelectorAll('#toastContainer .toast').forEach((t) => {
        if (!t.dataset.seen) { t.dataset.seen = '1'; toastsShown.push(Array.from(t.querySelectorAll('.toast-icon, .toast-message'), (part) => part.textContent).join('')); }
      });
    }).observe(document.getElementById('toastContainer'), { childList: true });`);
  return desktop;
}

// A message to the test host (see test_host.cpp): "close-window", "file-size-limit=...".
function tellHost(desktop, message) {
  return desktop.session.execute('window.webkit.messageHandlers.brassnoteProbe.postMessage(arguments[0])', message);
}

// From now on the files the program writes stop at `bytes` ("none": no limit).
async function limitFiles(desktop, bytes) {
  await tellHost(desktop, `file-size-limit=${bytes}`);
  await waitFor(() => fs.readFileSync(path.join(desktop.root, 'probe.log'), 'utf8').includes(`file-size-limit=${bytes}\n`),
    5000, 'the limit');
}

const banner = (desktop) => desktop.session.execute(`
  const b = document.getElementById('unsavedBanner');
  return b.hidden ? null : { text: b.querySelector('.unsaved-text').textContent,
    buttons: Array.from(b.querySelectorAll('button'), (x) => x.textContent) };`);

const toasts = (desktop) => desktop.session.execute('return toastsShown');

const closeEvents = (desktop) => desktop.events().filter((e) => /^close-|^window-closed/.test(e[0]));

// The question's text for the page's first change not saved, as the page tells the time.
const questionText = (desktop) => desktop.session.execute(
  "return 'Changes since ' + formatClockTime(new Date(unsavedState().since), new Date()) + ' are not saved.'");

// The window manager's close; resolves to the `count` close events after the `seen` before.
async function closeWindow(desktop, seen, count = 1) {
  await tellHost(desktop, 'close-window');
  return waitFor(() => closeEvents(desktop).length >= seen + count && closeEvents(desktop).slice(seen, seen + count),
    15000, 'the close');
}

const closed = (desktop) => waitFor(() => closeEvents(desktop).some((e) => e[0] === 'window-closed'), 10000, 'the window to close');

const dataFileText = (desktop) => fs.readFileSync(path.join(desktop.appDir, 'brassnote_data.json'), 'utf8');

const NOT_SAVED = { text: 'Not saved: File too large', buttons: ['Try again', 'Save a copy…'] };

// A firearm added in its dialog, with notes that take more than the room left.
async function addFirearm(session, make) {
  await session.execute(`
    showAddFirearmModal();
    document.getElementById('firearmMake').value = arguments[0];
    document.getElementById('firearmModel').value = 'M';
    document.getElementById('firearmCaliber').value = '.308 Winchester';
    document.getElementById('firearmNotes').value = 'Long notes. '.repeat(arguments[1] / 10);`, make, ROOM);
  await session.click('#addFirearmModal button[type=submit]');
}

test('a photo that does not fit on the disk: not saved in view, the question on close, and a copy with the photo', async () => {
  const desktop = await start(['cancel', 'save-copy', 'save-copy'], ['copy.json', 'copy.json']);
  try {
    const { session } = desktop;
    const onDisk = dataFileText(desktop);

    // A noisy picture: its reduced JPEG is far larger than the room left.
    const picture = path.join(desktop.root, 'rifle.png');
    const made = await session.execute(`
      const canvas = document.createElement('canvas');
      canvas.width = 800;
      canvas.height = 600;
      const ctx = canvas.getContext('2d');
      const image = ctx.createImageData(800, 600);
      for (let i = 0; i < image.data.length; i++) image.data[i] = i % 4 === 3 ? 255 : (i * 7919 + (i >> 6) * 104729) % 251;
      ctx.putImageData(image, 0, 0);
      return canvas.toDataURL('image/png');`);
    fs.writeFileSync(picture, Buffer.from(made.split(',')[1], 'base64'));
    await limitFiles(desktop, ROOM);

    await session.execute("editFirearm('1')");
    await session.sendKeys('#firearmImageInput', picture);
    await waitFor(() => session.execute('return tempFirearmImages.length === 1'), 15000, 'the reduced photo');
    const photo = await session.execute('return tempFirearmImages[0]');
    assert.ok(photo.length > ROOM, `the photo does not fit (${photo.length} characters)`);
    await session.click('#addFirearmModal button[type=submit]');

    await waitFor(() => toasts(desktop).then((t) => t.some((x) => x.includes('not saved'))), 15000, 'the toast');
    assert.deepEqual((await toasts(desktop)).filter((t) => /Firearm/.test(t)), ['⚠Firearm changed but not saved: File too large']);
    assert.deepEqual(await banner(desktop), NOT_SAVED);
    assert.equal(dataFileText(desktop), onDisk, 'the data file is as it was');
    // Long after the toasts have gone, the state is still in view.
    await new Promise((resolve) => setTimeout(resolve, 3500));
    assert.equal(await session.execute("return document.querySelectorAll('#toastContainer .toast').length"), 0);
    assert.deepEqual(await banner(desktop), NOT_SAVED);

    const question = await questionText(desktop);
    // Cancel: the window stays, and the change with it.
    assert.deepEqual(await closeWindow(desktop, 0), [['close-question', question, 'cancel']]);
    assert.equal(await session.execute('return appData.firearms[0].images[0] === tempFirearmImages[0]'), true);
    assert.deepEqual(await banner(desktop), NOT_SAVED);

    // "Save a Copy…" onto the same full disk: the copy fails, and the window stays.
    assert.deepEqual(await closeWindow(desktop, 1, 2), [['close-question', question, 'save-copy'], ['close-copy', 'not written']]);
    await waitFor(() => toasts(desktop).then((t) => t.some((x) => x.startsWith('⚠Copy not saved: '))), 5000, 'the failed copy');
    assert.equal(await session.execute('return 1 + 1'), 2, 'the window is still open');

    // Onto a disk with room: the whole document, photo included; then the window closes.
    await limitFiles(desktop, 'none');
    const inMemory = await session.execute('return JSON.parse(JSON.stringify(appData))');
    assert.deepEqual(await closeWindow(desktop, 3, 2), [['close-question', question, 'save-copy'], ['close-copy', 'written']]);
    await closed(desktop);
    const copy = JSON.parse(fs.readFileSync(path.join(desktop.root, 'copy.json'), 'utf8'));
    assert.equal(copy.application, 'Brassnote');
    assert.deepEqual(copy.data, inMemory);
    assert.deepEqual(copy.data.firearms[0].images, [photo]);
    assert.equal(dataFileText(desktop), onDisk);
  } finally {
    await desktop.stop();
  }
});

test('"Try again" once there is room: the state goes, and closing waits for a save under way but asks nothing', async () => {
  const desktop = await start([]);
  try {
    const { session } = desktop;
    await limitFiles(desktop, ROOM);
    await addFirearm(session, 'Sako');
    await waitFor(() => banner(desktop), 10000, 'the unsaved state');
    assert.deepEqual(await banner(desktop), NOT_SAVED);
    assert.deepEqual((await toasts(desktop)).filter((t) => /Firearm/.test(t)), ['⚠Firearm changed but not saved: File too large']);

    // Still no room: it stays.
    await session.click('#unsavedBanner .btn-primary');
    await waitFor(() => toasts(desktop).then((t) => t.includes('⚠Not saved: File too large')), 10000, 'the second failure');
    assert.deepEqual(await banner(desktop), NOT_SAVED);

    await limitFiles(desktop, 'none');
    await session.click('#unsavedBanner .btn-primary');
    await waitFor(async () => (await banner(desktop)) === null, 10000, 'the state to go');
    assert.ok((await toasts(desktop)).includes('✓Data saved'));
    assert.deepEqual(JSON.parse(dataFileText(desktop)).firearms.map((f) => f.make), ['Tikka', 'Sako']);

    // A save under way (as the page tells the host) is waited for; once it is on disk, the
    // window closes without a question.
    await session.executePromise("await hostApi.tellUnsaved({ since: '10:42', saving: true });");
    await tellHost(desktop, 'close-window');
    await waitFor(() => fs.readFileSync(path.join(desktop.root, 'probe.log'), 'utf8').includes('close-window'), 5000, 'the close');
    assert.equal(await session.execute('return 1 + 1'), 2, 'the window waits');
    assert.deepEqual(closeEvents(desktop), []);
    // Not awaited: the window closes on this message, maybe before the script returns.
    await session.execute("hostApi.tellUnsaved({ since: '', saving: false });").catch(() => {});
    await closed(desktop);
    assert.deepEqual(closeEvents(desktop), [['window-closed']]);
  } finally {
    await desktop.stop();
  }
});

test('"Quit Anyway" closes the window and leaves the data file as it was', async () => {
  const desktop = await start(['quit']);
  try {
    const onDisk = dataFileText(desktop);
    await limitFiles(desktop, ROOM);
    await addFirearm(desktop.session, 'Sako');
    await waitFor(() => banner(desktop), 10000, 'the unsaved state');
    const question = await questionText(desktop);
    assert.deepEqual(await closeWindow(desktop, 0), [['close-question', question, 'quit']]);
    await closed(desktop);
    assert.equal(dataFileText(desktop), onDisk);
  } finally {
    await desktop.stop();
  }
});

test('text typed into an open dialog is asked about on close, and Cancel keeps it there; a dialog opened and left as it was asks nothing', async () => {
  const desktop = await start(['cancel']);
  try {
    await desktop.session.execute('showAddFirearmModal()');
    await desktop.session.click('#firearmMake');
    desktop.typeKeys('Sako');
    await waitFor(() => desktop.session.execute("return document.getElementById('firearmMake').value === 'Sako'"), 5000, 'the typing');
    // The page tells the host once the typing is over.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const question = 'The open dialog holds changes that are not saved.';
    assert.deepEqual(await closeWindow(desktop, 0), [['close-question', question, 'cancel']]);
    assert.equal(await desktop.session.execute(
      "return document.getElementById('addFirearmModal').classList.contains('active') && document.getElementById('firearmMake').value"), 'Sako');

    // Put back as it was: nothing typed is left, so the window closes without a question.
    await desktop.session.click('#firearmMake');
    desktop.pressKeys('ctrl+a', 'BackSpace');
    await waitFor(() => desktop.session.execute("return document.getElementById('firearmMake').value === ''"), 5000, 'the field emptied');
    await new Promise((resolve) => setTimeout(resolve, 300));
    // The window may close before the script that asked for it returns.
    await tellHost(desktop, 'close-window').catch(() => {});
    await closed(desktop);
    assert.deepEqual(closeEvents(desktop), [['close-question', question, 'cancel'], ['window-closed']]);
  } finally {
    await desktop.stop();
  }
});
