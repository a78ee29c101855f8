'use strict';
// Where the real program's save dialog starts: in the Documents folder, then in the folder last
// used for the same kind of file, also in a later run.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start({
    files: {
      'config/user-dirs.dirs': 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n',
      'home/Documents/.keep': '',
      'picked/.keep': '',
    },
    hostArgs: (d) => [`--save-answer=${path.join(d.root, 'picked', 'backup.json')}`,
      `--save-answer=${path.join(d.root, 'picked', 'again.json')}`, '--save-answer='],
  });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

// Opens the save dialog for files of `extension`; answers the folder it started in.
async function startFolder(extension) {
  await session.executePromise('return hostApi.saveFileDialog({ defaultPath: "file." + arguments[0], ' +
    'filters: [{ name: arguments[0].toUpperCase(), extensions: [arguments[0]] }] });', extension);
  return desktop.events().filter((e) => e[0] === 'save-dialog').at(-1)[4];
}

test('the save dialog starts in Documents, then where the last file of its kind went', async () => {
  const documents = path.join(desktop.home, 'Documents');
  const picked = path.join(desktop.root, 'picked');
  assert.equal(await startFolder('json'), documents);
  assert.equal(await startFolder('json'), picked);
  assert.equal(await startFolder('csv'), documents, 'another kind of file starts afresh');
  // Kept for the next run in the user's configuration, not in the data.
  const kept = fs.readFileSync(path.join(desktop.config, 'com.brassnote.Brassnote', 'folders.ini'), 'utf8');
  assert.match(kept, new RegExp(`^save json=${picked}$`, 'm'));
});
