'use strict';
// The Debian package as a user gets it: built by scripts/package.sh, clean under lintian,
// installed into a private dpkg root, started from its launcher, then removed and purged.
//
// dpkg installs into a temporary root with a database of its own (--root), so that it unpacks,
// records and removes the files as on a real system while the machine's own /usr stays as it
// is. That root holds no other package, so dependencies are checked against the machine by
// apt instead.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const source = process.env.BRASSNOTE_SOURCE || path.join(__dirname, '..', '..');
const buildDir = path.join(source, 'build', 'package');
// The desktop harness drives the test host of the package's own build.
process.env.BRASSNOTE_TEST_HOST = path.join(buildDir, 'brassnote-test-host');
const { Desktop, waitForDataLoaded } = require('../desktop/harness.js');
const { waitFor } = require('../desktop/webdriver.js');

const version = /project\(brassnote VERSION (\S+)/
  .exec(fs.readFileSync(path.join(source, 'CMakeLists.txt'), 'utf8'))[1];

function run(command, args, options = {}) {
  return execFileSync(command, args,
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 64 * 1024 * 1024, ...options });
}

// Runs a checker and fails with what it printed.
function assertPasses(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  assert.equal(result.status, 0, `${command} ${args.join(' ')}:\n${result.stdout}${result.stderr}`);
}

let work;
let deb;
let root;
let launched;

const dpkg = (...args) => run('dpkg', [`--root=${root}`, '--force-not-root', ...args]);
const installed = (name) => path.join(root, name);

// Every file and folder in the root apart from dpkg's own database.
function rootContents() {
  const database = ['var', 'var/lib', 'var/lib/dpkg'];
  return fs.readdirSync(root, { recursive: true })
    .filter((name) => !database.includes(name) && !name.startsWith('var/lib/dpkg/'))
    .sort();
}

before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'brassnote-package-'));
  deb = run(path.join(source, 'scripts', 'package.sh'), [work]).trim().split('\n').pop();
  run('cmake', ['--build', buildDir, '--target', 'brassnote-test-host']);
  root = path.join(work, 'root');
  fs.mkdirSync(installed('var/lib/dpkg/info'), { recursive: true });
  fs.mkdirSync(installed('var/lib/dpkg/updates'));
  fs.writeFileSync(installed('var/lib/dpkg/status'), '');
});

after(async () => {
  if (launched) await launched.stop();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('the package is named by the version in CMakeLists.txt and declares what the program links against and the printouts\' font', () => {
  assert.equal(path.basename(deb), `brassnote_${version}_amd64.deb`);
  const fields = run('dpkg-deb', ['--field', deb, 'Package', 'Version', 'Architecture', 'Depends']);
  assert.match(fields, new RegExp(`^Version: ${version.replaceAll('.', '\\.')}$`, 'm'));
  const depends = /^Depends: (.*)$/m.exec(fields)[1].split(', ').map((d) => d.split(' ')[0]);
  for (const library of ['libc6', 'libstdc++6', 'libglib2.0-0', 'libgtk-3-0', 'libwebkit2gtk-4.1-0',
    'libbrotli1', 'libsimdjson14']) {
    assert.ok(depends.includes(library), `Depends names ${library}: ${depends.join(', ')}`);
  }
  // The cards and labels are set in Liberation Sans.
  assert.ok(depends.includes('fonts-liberation2'), `Depends names fonts-liberation2: ${depends.join(', ')}`);
  // No maintainer scripts: installing, updating and removing is dpkg's own file handling.
  const control = run('sh', ['-c', 'dpkg-deb --ctrl-tarfile "$1" | tar -t', 'sh', deb]);
  assert.deepEqual(control.split('\n').filter((name) => name && name !== './').sort(), ['./control', './md5sums']);
});

test('lintian reports no error and no warning', () => {
  assertPasses('lintian', ['--fail-on', 'error,warning', deb]);
});

test('apt installs it from the file on this machine with nothing to remove', () => {
  const plan = run('apt-get', ['install', '--simulate', '--no-install-recommends', deb]);
  const actions = plan.split('\n').filter((line) => /^(Inst|Remv|Conf) /.test(line));
  assert.deepEqual(actions.map((line) => line.split(' ').slice(0, 2).join(' ')),
    ['Inst brassnote', 'Conf brassnote']);
});

test('installing puts the program and its desktop files in place, and they validate', () => {
  dpkg('--force-depends', '--install', deb);
  const files = [
    'usr/bin/brassnote',
    'usr/share/applications/com.brassnote.Brassnote.desktop',
    'usr/share/metainfo/com.brassnote.Brassnote.metainfo.xml',
    'usr/share/icons/hicolor/scalable/apps/com.brassnote.Brassnote.svg',
    ...['32x32', '48x48', '64x64', '128x128', '256x256']
      .map((size) => `usr/share/icons/hicolor/${size}/apps/com.brassnote.Brassnote.png`),
    'usr/share/man/man1/brassnote.1.gz',
    'usr/share/doc/brassnote/copyright',
    'usr/share/doc/brassnote/changelog.gz',
  ];
  for (const file of files) assert.ok(fs.existsSync(installed(file)), `${file} is installed`);
  fs.accessSync(installed('usr/bin/brassnote'), fs.constants.X_OK);

  assertPasses('desktop-file-validate', [installed(files[1])]);
  assertPasses('appstreamcli', ['validate', '--no-net', installed(files[2])]);
  const metainfo = fs.readFileSync(installed(files[2]), 'utf8');
  assert.equal(/<release version="([^"]+)"/.exec(metainfo)[1], version, 'the newest release');
  const changelog = zlib.gunzipSync(fs.readFileSync(installed(files.at(-1)))).toString();
  assert.match(changelog, new RegExp(`^brassnote \\(${version.replaceAll('.', '\\.')}\\) `));
});

test('the launcher starts the installed program, which reaches its data folder and writes nothing into the system', async () => {
  const entry = fs.readFileSync(installed('usr/share/applications/com.brassnote.Brassnote.desktop'), 'utf8');
  const exec = /^Exec=(\S+)$/m.exec(entry)[1];
  const before = rootContents();

  launched = await Desktop.start({ driver: false, command: [installed(path.join('usr/bin', exec))] });
  await waitFor(() => spawnSync('xdotool', ['search', '--name', '^Brassnote$'],
    { env: { ...process.env, DISPLAY: launched.display } }).status === 0, 20000, 'the window "Brassnote"');
  // The page's first request to the host creates the data folder.
  await waitFor(() => fs.existsSync(launched.appDir), 20000, 'the data folder');
  assert.equal(launched.driver.exitCode, null, 'the program is still running');
  assert.deepEqual(rootContents(), before);
});

test('the test host of the same build starts with an empty profile, shows "Data loaded" and the version', async () => {
  const desktop = await Desktop.start();
  try {
    await waitForDataLoaded(desktop.session);
    const title = await desktop.session.execute('return document.querySelector(".header-brand").title');
    assert.equal(title, `Brassnote ${version}`);
  } finally {
    await desktop.stop();
  }
});

test('removing and purging leave nothing of the package behind, and the user\'s data in place', async () => {
  assert.ok(launched, 'the installed program ran');
  await launched.kill();
  dpkg('--remove', 'brassnote');
  dpkg('--purge', 'brassnote');
  assert.deepEqual(rootContents(), []);
  assert.ok(fs.existsSync(launched.appDir), 'the data folder stays');
});
