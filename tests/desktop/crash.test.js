'use strict';
// The real program killed (SIGKILL to its process group) at random moments while it saves
// documents of 1 to 20 MB in a loop: every time the data file and every backup copy parse,
// and after the next start the folder holds nothing but the data file and the backup copies.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop } = require('./harness.js');

const KILLS = 20;

// Once the page has loaded: report the files the host sees (before any save of this start),
// then save ever new documents of 1 to 20 MB, some photos kept from one to the next.
const probe = `
if (location.protocol === 'brassnote:') {
  const post = (m) => window.webkit.messageHandlers.brassnoteProbe.postMessage(String(m));
  const saveForever = async () => {
    const base = btoa(Array.from({ length: 150000 }, (_, i) => String.fromCharCode((i * 7919 + 13) % 256)).join(''));
    let photos = [];
    let made = 0;
    for (let round = 0; ; round++) {
      const want = 1e6 + Math.random() * 19e6;
      photos = photos.filter(() => Math.random() < 0.7);
      let size = photos.reduce((sum, p) => sum + p.length, 0);
      while (size < want) {
        const photo = 'data:image/jpeg;base64,' + String(++made).padStart(8, '0') + base;
        photos.push(photo);
        size += photo.length;
      }
      while (size > want + 250000 && photos.length > 1) size -= photos.pop().length;
      appData = JSON.parse(EMPTY_DOCUMENT_TEXT);
      appData.firearms.push({ id: String(round), name: 'Rifle ' + round, images: photos.slice() });
      await saveData();
      post('saved ' + round + ' ' + size);
    }
  };
  document.addEventListener('DOMContentLoaded', () => {
    const container = document.getElementById('toastContainer');
    const toast = () => Array.from(container.querySelectorAll('.toast')).map((t) => t.textContent).join(' | ');
    const started = () => {
      if (!/Data loaded|Failed to load/.test(toast())) return false;
      post('files');
      post(/Data loaded/.test(toast()) ? 'loaded' : 'load-failed ' + toast());
      saveForever();
      return true;
    };
    if (started()) return;
    const observer = new MutationObserver(() => { if (started()) observer.disconnect(); });
    observer.observe(container, { childList: true, subtree: true });
  });
}`;

// Parses a file; one already found whole (the same file under another name, too: a backup
// copy may be a link to an earlier data file) and not changed since is not read again.
const wholeFiles = new Set();
function assertParses(file, when) {
  const st = fs.statSync(file);
  const key = `${st.ino}:${st.size}:${st.mtimeMs}`;
  if (wholeFiles.has(key)) return;
  const text = fs.readFileSync(file, 'utf8');
  assert.doesNotThrow(() => JSON.parse(text), `${path.basename(file)} parses (${when}, ${text.length} bytes)`);
  wholeFiles.add(key);
}

test('killed at random moments while saving, the program leaves only whole files and no litter', { timeout: 600000 }, async () => {
  const desktop = await Desktop.start({
    driver: false,
    files: { 'probe.js': probe },
    hostArgs: (d) => [`--probe-script=${path.join(d.root, 'probe.js')}`, `--probe-file=${path.join(d.root, 'probe.log')}`],
  });
  const log = path.join(desktop.root, 'probe.log');
  const appDir = desktop.appDir;
  const backups = path.join(appDir, 'backups');
  const lines = () => (fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean)
    .map((l) => l.split(' ').slice(1)) : []);
  let seen = 0;
  try {
    for (let kill = 0; kill <= KILLS; kill++) {
      // Wait for this start's listing of the folder, taken before it saves anything.
      let files;
      const deadline = Date.now() + 60000;
      while (!files) {
        const fresh = lines().slice(seen);
        files = fresh.find((w) => w[0] === 'files');
        assert.ok(Date.now() < deadline, 'the program started and loaded its document');
        assert.equal(desktop.driver.exitCode, null, 'the program is running');
        if (!files) await new Promise((r) => setTimeout(r, 10));
      }
      // The lock file stays by design; a killed run's socket is in the runtime folder, not here.
      const litter = files.slice(1).filter((name) => name !== 'brassnote_data.json' && name !== 'backups' &&
        name !== 'brassnote.lock' && !/^backups\/backup_\d{8}_\d{6}\.json$/.test(name) && name !== 'merge-base' &&
        !/^merge-base\/((base|received)-[0-9a-f]{16}\.json|written-[0-9a-f]{16}\.txt)$/.test(name));
      assert.deepEqual(litter, [], `after start ${kill}, only the data file, its lock, the backup copies and the merge bases`);
      if (kill === KILLS) break;

      // Into the loop of saves: after the first one (which hands every photo over), a random
      // moment of the following ones.
      while (!lines().slice(seen).some((w) => w[0] === 'saved')) {
        assert.ok(Date.now() < deadline, `start ${kill} saved a document`);
        await new Promise((r) => setTimeout(r, 10));
      }
      await new Promise((r) => setTimeout(r, Math.random() * 600));
      await desktop.kill();
      const all = lines();
      assert.ok(all.slice(seen).some((w) => w[0] === 'loaded'), `start ${kill} loaded its document`);
      seen = all.length;

      const when = `after kill ${kill + 1}`;
      if (fs.existsSync(path.join(appDir, 'brassnote_data.json'))) assertParses(path.join(appDir, 'brassnote_data.json'), when);
      if (fs.existsSync(backups)) {
        for (const name of fs.readdirSync(backups).filter((n) => n.endsWith('.json'))) assertParses(path.join(backups, name), when);
      }
      desktop.relaunch();
    }
  } finally {
    await desktop.stop();
  }
});
