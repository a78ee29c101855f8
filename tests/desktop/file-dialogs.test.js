'use strict';
// Where the real program's save dialog starts: in the Documents folder, then in the folder last
// used for the same kind of file, also in a later run; and on a small screen the save and open
// dialogs fit it, with their buttons on it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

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

// Once the data has loaded: the Data Management dialog, and where its backup and restore buttons are.
const SHOW_BUTTONS = `
const report = (text) => webkit.messageHandlers.brassnoteProbe.postMessage(text);
function whenLoaded(next) {
  if (typeof appData !== 'undefined' && document.querySelector('#toastContainer .toast')) next();
  else setTimeout(() => whenLoaded(next), 100);
}
addEventListener('load', () => whenLoaded(() => {
  showDataManagementModal();
  setTimeout(() => {
    const centre = (label) => {
      const button = Array.from(document.querySelectorAll('#dataManagementModal button')).find((b) => b.textContent.includes(label));
      const box = button.getBoundingClientRect();
      return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
    };
    report('buttons ' + JSON.stringify({ save: centre('Create Backup'), open: centre('Restore Backup') }));
  }, 500);
}));
`;

test('at 800 x 600 the save and open dialogs open on the screen, whole', async () => {
  const small = await Desktop.start({
    driver: false,
    screen: '800x600',
    files: { 'probe.js': SHOW_BUTTONS, 'config/user-dirs.dirs': 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n', 'home/Documents/.keep': '' },
    hostArgs: (d) => [`--probe-script=${path.join(d.root, 'probe.js')}`, `--probe-file=${path.join(d.root, 'probe.log')}`],
  });
  try {
    const env = { PATH: process.env.PATH, DISPLAY: small.display };
    const x = (...args) => execFileSync(args[0], args.slice(1), { env }).toString();
    const probe = path.join(small.root, 'probe.log');
    const buttons = await waitFor(() => {
      const line = fs.existsSync(probe) && fs.readFileSync(probe, 'utf8').split('\n').find((l) => l.includes(' buttons '));
      return line && JSON.parse(line.slice(line.indexOf(' buttons ') + 9));
    }, 30000, 'the Data Management dialog');
    // The window's place and size on the screen, from xwininfo.
    const box = (id) => {
      const info = x('xwininfo', '-id', id);
      const n = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
      return { x: n('Absolute upper-left X'), y: n('Absolute upper-left Y'), width: n('Width'), height: n('Height') };
    };
    const windowNamed = (name) => {
      try { return x('xdotool', 'search', '--onlyvisible', '--name', `^${name}$`).trim().split('\n')[0]; } catch { return null; }
    };
    const main = box(windowNamed('Brassnote'));
    for (const [kind, title] of [['save', 'Save File'], ['open', 'Open File']]) {
      const [left, top] = buttons[kind];
      x('xdotool', 'mousemove', String(main.x + left), String(main.y + top), 'click', '1');
      const dialog = await waitFor(() => windowNamed(title), 20000, `the ${title} dialog`);
      // GTK sized the file chooser by its font, not the screen: 1096 x 822, partly off the screen.
      const placed = box(dialog);
      assert.ok(placed.x >= 0 && placed.y >= 0 && placed.x + placed.width <= 800 && placed.y + placed.height <= 600,
        `${title} at ${JSON.stringify(placed)} is on the 800 x 600 screen`);
      x('xdotool', 'windowfocus', '--sync', dialog, 'key', 'Escape');
      await waitFor(() => !windowNamed(title), 10000, `the ${title} dialog closed`);
    }
  } finally {
    await small.stop();
  }
});
