'use strict';
// Runs the test host under its own X server, D-Bus session and WebKitWebDriver, each with a
// private HOME and XDG folders, and ends every process it started, by process group.
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { Session, request, waitFor } = require('./webdriver.js');

const testHost = process.env.BRASSNOTE_TEST_HOST ||
  path.join(__dirname, '..', '..', 'build', 'brassnote-test-host');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A child in a process group of its own, so that it and everything it starts can be ended.
function startGroup(command, args, options) {
  const child = spawn(command, args, { detached: true, ...options });
  child.exited = new Promise((resolve) => child.once('exit', resolve));
  return child;
}

async function endGroup(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const signal = (sig) => { try { process.kill(-child.pid, sig); } catch { /* already gone */ } };
  signal('SIGTERM');
  const timer = setTimeout(() => signal('SIGKILL'), 3000);
  await child.exited;
  clearTimeout(timer);
  signal('SIGKILL');  // whatever the group left behind
}

// Xvfb picks a free display itself and writes its number to the given descriptor.
function startXvfb(screen) {
  const xvfb = startGroup('Xvfb', ['-displayfd', '3', '-screen', '0', `${screen}x24`, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({ xvfb, display: ':' + text.trim() });
    });
    xvfb.once('exit', () => reject(new Error('Xvfb ended before it was ready')));
  });
}

// With `accessibility`, the bus listens at a known address (a screen reader's stand-in joins it)
// and starts the accessibility bus (at-spi2-core) when the program asks for it.
const busConfig = (dir, accessibility) => `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>${accessibility ? `unix:path=${dir}/socket` : `unix:dir=${dir}`}</listen>${accessibility ? `
  <servicedir>/usr/share/dbus-1/services</servicedir>` : ''}
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;

// Desktops still running, ended even when the test process is interrupted.
const running = new Set();
for (const sig of ['SIGINT', 'SIGTERM']) {
  process.once(sig, () => {
    Promise.allSettled([...running].map((d) => d.stop())).finally(() => process.kill(process.pid, sig));
  });
}

class Desktop {
  // hostArgs: extra arguments of the test host (see tests/desktop/test_host.cpp), or a
  // function of the desktop (its folders are known by then) that returns them.
  // files: {relative path under the temporary root: content} written before the start.
  // driver: false starts the test host on its own, without WebDriver (which, for one,
  // keeps a page from printing).
  // command: [program, ...arguments] started instead of the test host (with driver: false),
  // such as the installed program.
  // screen: the X screen's size, "WIDTHxHEIGHT".
  // accessibility: the program reaches the desktop's accessibility bus, as under a screen
  // reader; `busAddress` is then the session bus's address, for a reader of that bus.
  static async start({ hostArgs = [], files = {}, driver = true, command = null, screen = '1280x800',
    accessibility = false } = {}) {
    const desktop = new Desktop();
    running.add(desktop);
    try {
      await desktop.#start(hostArgs, files, driver, command, screen, accessibility);
    } catch (e) {
      await desktop.stop();
      throw e;
    }
    return desktop;
  }

  async #start(hostArgs, files, driver, command, screen, accessibility) {
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), 'brassnote-desktop-'));
    const dir = (name, mode = 0o755) => {
      const p = path.join(this.root, name);
      fs.mkdirSync(p, { recursive: true, mode });
      fs.chmodSync(p, mode);
      return p;
    };
    this.home = dir('home');
    this.runtime = dir('runtime', 0o700);
    this.config = dir('config');
    this.data = dir('data');
    this.downloads = dir('downloads');
    this.prints = dir('prints');
    this.bus = dir('bus', 0o700);
    this.appDir = path.join(this.data, 'com.brassnote.Brassnote');
    this.eventLog = path.join(this.root, 'events.log');
    fs.writeFileSync(path.join(this.config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${this.downloads}"\n`);
    fs.writeFileSync(path.join(this.root, 'bus.conf'), busConfig(this.bus, accessibility));
    this.busAddress = accessibility ? `unix:path=${this.bus}/socket` : null;
    for (const [name, content] of Object.entries(files)) {
      const p = path.join(this.root, name);
      fs.mkdirSync(path.dirname(p), { recursive: true });
      fs.writeFileSync(p, content);
    }

    const { xvfb, display } = await startXvfb(screen);
    this.xvfb = xvfb;
    this.display = display;
    const port = await freePort();
    const env = {
      PATH: process.env.PATH,
      LANG: 'C.UTF-8',
      DISPLAY: display,
      HOME: this.home,
      XDG_RUNTIME_DIR: this.runtime,
      XDG_CONFIG_HOME: this.config,
      XDG_DATA_HOME: this.data,
      XDG_CACHE_HOME: dir('cache'),
      XDG_DOWNLOAD_DIR: this.downloads,
      GSETTINGS_BACKEND: 'memory',
      ...(accessibility ? {} : { NO_AT_BRIDGE: '1' }),
    };
    this.env = env;  // for a second program started on the same folders
    const args = [`--event-log=${this.eventLog}`, `--print-folder=${this.prints}`,
      ...(typeof hostArgs === 'function' ? hostArgs(this) : hostArgs)];
    const program = driver ? ['WebKitWebDriver', `--port=${port}`] : command || [testHost, ...args];
    this.log = path.join(this.root, 'driver.log');
    this.launch = () => {
      const out = fs.openSync(this.log, 'a');
      this.driver = startGroup('dbus-run-session',
        ['--config-file', path.join(this.root, 'bus.conf'), '--', ...program],
        { env, stdio: ['ignore', out, out] });
      fs.closeSync(out);
    };
    this.launch();
    if (!driver) return;
    const base = `http://127.0.0.1:${port}`;
    await waitFor(() => request(base, 'GET', '/status').then((v) => v && v.ready), 15000, 'WebKitWebDriver');
    this.session = await Session.create(base, {
      // The page's confirm and prompt are native dialogs that the test host answers itself;
      // WebDriver must leave them alone.
      unhandledPromptBehavior: 'ignore',
      'webkitgtk:browserOptions': {
        binary: testHost,
        args: ['--automation', ...args],
      },
    });
  }

  // Ends the program at once, as a crash would: SIGKILL to its whole process group.
  async kill() {
    try { process.kill(-this.driver.pid, 'SIGKILL'); } catch { /* already gone */ }
    await this.driver.exited;
  }

  // Starts the program again, in the same folders (for a desktop started with driver: false).
  relaunch() {
    this.launch();
  }

  // Presses keys as a keyboard does: X key events (xdotool key names, e.g. 'shift+Tab',
  // 'Return') into the program's window, which gets the X input focus first.
  pressKeys(...keys) {
    const env = { PATH: process.env.PATH, DISPLAY: this.display };
    execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', 'Brassnote', 'windowfocus', '--sync'], { env, stdio: 'ignore' });
    execFileSync('xdotool', ['key', '--delay', '50', ...keys], { env });
  }

  // Types text with X key events into the focused field.
  typeKeys(text) {
    execFileSync('xdotool', ['type', '--delay', '30', text], { env: { PATH: process.env.PATH, DISPLAY: this.display } });
  }

  // Lines of the test host's event log, split at tabs.
  events() {
    if (!fs.existsSync(this.eventLog)) return [];
    return fs.readFileSync(this.eventLog, 'utf8').split('\n').filter(Boolean).map((l) => l.split('\t'));
  }

  // Every file under `folder`, relative, sorted.
  listFiles(folder) {
    if (!fs.existsSync(folder)) return [];
    return fs.readdirSync(folder, { recursive: true })
      .filter((name) => fs.statSync(path.join(folder, name)).isFile()).sort();
  }

  async stop() {
    running.delete(this);
    if (this.session) {
      await Promise.race([this.session.delete().catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
      this.session = null;
    }
    await endGroup(this.driver);
    await endGroup(this.xvfb);
    if (this.root && !process.env.BRASSNOTE_KEEP_TEST_FILES) fs.rmSync(this.root, { recursive: true, force: true });
  }
}

// Waits for the page's start-up toast.
function waitForDataLoaded(session) {
  return waitFor(() => session.execute(`
    const c = document.getElementById('toastContainer');
    return !!c && Array.from(c.querySelectorAll('.toast')).some((t) => t.textContent.includes('Data loaded'));
  `), 15000, 'the toast "Data loaded"');
}

// Starts the program by itself (a page under WebDriver cannot print) with `document` as its data
// and `drive` as a script run in the page, which reports its steps (an "error ..." among them
// fails at once), and waits for `count` printouts. Returns { desktop, printed (PDF paths) }.
async function startPrinting(drive, document, count) {
  const desktop = await Desktop.start({
    driver: false,
    files: {
      'drive.js': drive,
      'data/com.brassnote.Brassnote/brassnote_data.json': JSON.stringify(document),
    },
    hostArgs: (d) => [`--probe-script=${path.join(d.root, 'drive.js')}`, `--probe-file=${path.join(d.root, 'probe.log')}`],
  });
  const probe = path.join(desktop.root, 'probe.log');
  const printed = await waitFor(() => {
    const log = fs.existsSync(probe) ? fs.readFileSync(probe, 'utf8') : '';
    if (log.includes('error ')) throw new Error(log);
    const files = desktop.events().filter((e) => e[0] === 'print').map((e) => e[1]);
    return files.length === count && files;
  }, 90000, `${count} printouts`);
  return { desktop, printed };
}

module.exports = { Desktop, waitForDataLoaded, startPrinting, testHost };
