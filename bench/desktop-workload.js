'use strict';
// What the desktop benchmarks share: an X server and a D-Bus session of their own, private
// XDG folders, runs of the test host (or the bare-window floor) timed from process start
// to a line in their report file, and the scripts the test host adds to the page.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const build = process.env.BRASSNOTE_BUILD || path.join(__dirname, '..', 'build');
const testHost = process.env.BRASSNOTE_TEST_HOST || path.join(build, 'brassnote-test-host');
const bareWindow = path.join(build, 'bench', 'bare_window');

const now = () => performance.timeOrigin + performance.now();

// The generated document of the benchmarks: about 20 MB, or with BRASSNOTE_BENCH_BIG=1 about
// 200 MB (ten times the photos, six times the records), which takes minutes to make and run.
const big = process.env.BRASSNOTE_BENCH_BIG === '1';
const benchDocument = big ? { photos: 1000, photoKb: 150, records: 12000 } : { photos: 100, photoKb: 150, records: 2000 };
const benchTimeoutMs = big ? 1800000 : 600000;

// The peak resident memory (VmHWM, bytes) of `pid` and of each of its descendants, by
// command name (the largest where a name occurs twice), read while they run.
function memoryPeaks(pid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The command name is in parentheses and may hold spaces; the parent's id follows it.
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      parents.set(entry, { name: stat.slice(stat.indexOf('(') + 1, close), parent: stat.slice(close + 2).split(' ')[1] });
    } catch { /* gone meanwhile */ }
  }
  const family = new Set([String(pid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [id, p] of parents) {
      if (!family.has(id) && family.has(p.parent)) { family.add(id); grew = true; }
    }
  }
  const peaks = {};
  for (const id of family) {
    try {
      const kb = Number((fs.readFileSync(`/proc/${id}/status`, 'utf8').match(/VmHWM:\s+(\d+)/) || [])[1]);
      const name = parents.get(id).name;
      if (kb) peaks[name] = Math.max(peaks[name] || 0, kb * 1024);
    } catch { /* gone meanwhile */ }
  }
  return peaks;
}

function startGroup(command, args, options) {
  const child = spawn(command, args, { detached: true, ...options });
  child.exited = new Promise((resolve) => child.once('exit', resolve));
  return child;
}

async function endGroup(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const signal = (sig) => { try { process.kill(-child.pid, sig); } catch { /* gone */ } };
  signal('SIGTERM');
  const timer = setTimeout(() => signal('SIGKILL'), 3000);
  await child.exited;
  clearTimeout(timer);
  signal('SIGKILL');
}

function readLine(stream) {
  return new Promise((resolve, reject) => {
    let text = '';
    stream.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.split('\n')[0].trim());
    });
    stream.once('end', () => reject(new Error('ended before it was ready')));
  });
}

class Environment {
  static async start() {
    const e = new Environment();
    e.root = fs.mkdtempSync(path.join(os.tmpdir(), 'brassnote-bench-'));
    const dir = (name, mode = 0o755) => {
      const p = path.join(e.root, name);
      fs.mkdirSync(p, { recursive: true, mode });
      fs.chmodSync(p, mode);
      return p;
    };
    e.data = dir('data');
    e.appDir = path.join(e.data, 'com.brassnote.Brassnote');
    const bus = dir('bus', 0o700);
    fs.writeFileSync(path.join(e.root, 'bus.conf'), `<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=${bus}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>`);
    try {
      e.xvfb = startGroup('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
      const display = ':' + await readLine(e.xvfb.stdio[3]);
      e.dbus = startGroup('dbus-daemon', ['--config-file', path.join(e.root, 'bus.conf'), '--nofork', '--print-address=1'],
        { stdio: ['ignore', 'pipe', 'ignore'] });
      const address = await readLine(e.dbus.stdout);
      e.env = {
        PATH: process.env.PATH, LANG: 'C.UTF-8', DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: address,
        HOME: dir('home'), XDG_RUNTIME_DIR: dir('runtime', 0o700), XDG_CONFIG_HOME: dir('config'),
        XDG_DATA_HOME: e.data, XDG_CACHE_HOME: dir('cache'), GSETTINGS_BACKEND: 'memory', NO_AT_BRIDGE: '1',
      };
    } catch (error) {
      await e.stop();
      throw error;
    }
    // An interrupted benchmark still ends what it started.
    e.onSignal = (sig) => { e.stop().finally(() => process.kill(process.pid, sig)); };
    process.once('SIGINT', e.onSignal);
    process.once('SIGTERM', e.onSignal);
    return e;
  }

  // Starts `program`, waits until its report file has a line `<epoch ms> <word>...` for
  // which `done` holds, ends it, and returns the report lines with the start time and the
  // peak memory of its processes by name (see memoryPeaks), read as `done` held.
  async run(program, args, report, done, timeoutMs = benchTimeoutMs) {
    fs.rmSync(report, { force: true });
    const started = now();
    const child = startGroup(program, args, { env: this.env, stdio: 'ignore' });
    this.current = child;
    try {
      const end = started + timeoutMs;
      for (;;) {
        const lines = fs.existsSync(report) ? fs.readFileSync(report, 'utf8').split('\n').filter(Boolean)
          .map((l) => { const [t, ...rest] = l.split(' '); return { at: Number(t), words: rest }; }) : [];
        if (done(lines)) return { started, lines, peaks: memoryPeaks(child.pid) };
        if (child.exitCode !== null) throw new Error(`${program} ended early (${child.exitCode})`);
        if (now() > end) throw new Error(`${program} did not finish`);
        await new Promise((r) => setTimeout(r, 20));
      }
    } finally {
      await endGroup(child);
    }
  }

  // Runs the test host with a page script; `done` as for run().
  runHost(script, done, timeoutMs) {
    const scriptFile = path.join(this.root, 'probe.js');
    const report = path.join(this.root, 'probe.log');
    fs.writeFileSync(scriptFile, script);
    return this.run(testHost, [`--probe-script=${scriptFile}`, `--probe-file=${report}`], report, done, timeoutMs);
  }

  // Runs `expression` (page-side source of an async function of no arguments) in the real
  // program once the page shows "Data loaded", and resolves to what it returns (as JSON).
  async runInPage(expression, timeoutMs = Math.max(300000, benchTimeoutMs)) {
    const script = `${pageHelpers}
      whenDataLoaded(() => setTimeout(async () => {
        try {
          post('result ' + JSON.stringify(await (${expression})()));
        } catch (e) {
          post('error ' + String(e && e.stack || e).replace(/\\s+/g, ' '));
        }
      }, 200));
    }`;
    const answered = (lines) => lines.some((l) => l.words[0] === 'result' || l.words[0] === 'error');
    const { lines } = await this.runHost(script, answered, timeoutMs);
    const line = lines.find((l) => l.words[0] === 'result' || l.words[0] === 'error');
    if (line.words[0] === 'error') throw new Error(line.words.slice(1).join(' '));
    return JSON.parse(line.words.slice(1).join(' '));
  }

  runBareWindow() {
    const report = path.join(this.root, 'bare.log');
    return this.run(bareWindow, [report], report, (lines) => lines.some((l) => l.words[0] === 'loaded'));
  }

  async stop() {
    if (this.onSignal) {
      process.removeListener('SIGINT', this.onSignal);
      process.removeListener('SIGTERM', this.onSignal);
    }
    await endGroup(this.current);
    await endGroup(this.dbus);
    await endGroup(this.xvfb);
    if (this.root) fs.rmSync(this.root, { recursive: true, force: true });
  }
}

// Page-side helpers of the scripts below: posting to the test host, and waiting for the
// start-up toast.
const pageHelpers = `
  if (location.protocol === 'brassnote:') {
  const post = (m) => window.webkit.messageHandlers.brassnoteProbe.postMessage(String(m));
  const whenDataLoaded = (then) => document.addEventListener('DOMContentLoaded', () => {
    const container = document.getElementById('toastContainer');
    const seen = () => Array.from(container.querySelectorAll('.toast')).some((t) => t.textContent.includes('Data loaded'));
    if (seen()) return then();
    const observer = new MutationObserver(() => { if (seen()) { observer.disconnect(); then(); } });
    observer.observe(container, { childList: true, subtree: true });
  });
`;

// Reports "loaded" when the page shows "Data loaded".
const loadedScript = `${pageHelpers} whenDataLoaded(() => post('loaded')); }`;

// Replaces the document by a generated one of about `megabytes` MB: `photos` JPEG photos
// (distinct noise pictures of about `photoKb` KB, as data addresses) on firearms, loads and
// sessions, and `records` records in all; saves it and reports its size.
function generateScript({ photos, photoKb, records } = benchDocument) {
  return `${pageHelpers}
  whenDataLoaded(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = 640; canvas.height = 480;
    const ctx = canvas.getContext('2d');
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const picture = (quality) => {
      const image = ctx.createImageData(canvas.width, canvas.height);
      for (let i = 0; i < image.data.length; i += 4) {
        const v = 90 + random() * 120;
        image.data[i] = v; image.data[i + 1] = v * 0.8; image.data[i + 2] = v * 0.5; image.data[i + 3] = 255;
      }
      ctx.putImageData(image, 0, 0);
      return canvas.toDataURL('image/jpeg', quality);
    };
    // The quality that gives photos of about the wanted size (a data address is 4/3 of it).
    let quality = 0.9;
    for (let step = 0; step < 12; step++) {
      const kb = picture(quality).length * 0.75 / 1024;
      if (Math.abs(kb - ${photoKb}) < ${photoKb} * 0.05) break;
      quality = Math.min(1, Math.max(0.05, quality * Math.pow(${photoKb} / kb, 0.7)));
    }
    const doc = JSON.parse(EMPTY_DOCUMENT_TEXT);
    const firearms = Math.round(${records} * 0.2), loads = Math.round(${records} * 0.4);
    const sessions = ${records} - firearms - loads;
    for (let i = 0; i < firearms; i++) doc.firearms.push({ id: String(1700000000000 + i), name: 'Rifle ' + i,
      manufacturer: 'Maker', model: 'M' + i, caliber: '6.5 Creedmoor', serialNumber: 'SN' + i, barrelLength: '24',
      twistRate: '1:8', roundCount: i * 10, notes: 'Bench fixture record ' + i, images: [] });
    for (let i = 0; i < loads; i++) doc.loads.push({ id: String(1710000000000 + i),
      firearmId: String(1700000000000 + (i % firearms)), caliber: '6.5 Creedmoor', bulletWeight: 140,
      bulletName: 'ELD Match', powder: 'H4350', chargeWeight: 41.5, primer: 'CCI BR2', brass: 'Lapua', coal: '2.800',
      velocity: '2710', notes: 'Load ' + i, images: [] });
    for (let i = 0; i < sessions; i++) doc.sessions.push({ id: String(1720000000000 + i), date: '2025-03-14',
      firearmId: String(1700000000000 + (i % firearms)), loadId: String(1710000000000 + (i % loads)),
      location: 'Range', temperature: 65, distance: 100, groupSize: 0.6, roundsFired: 20, notes: 'Session ' + i, images: [] });
    for (let i = 0; i < ${photos}; i++) {
      const photo = picture(quality);
      if (i % 3 === 0) doc.firearms[i % firearms].images.push(photo);
      else if (i % 3 === 1) doc.loads[i % loads].images.push(photo);
      else doc.sessions[i % sessions].images.push({ image: photo, analysis: null });
    }
    appData = doc;
    await saveData();
    post('generated ' + JSON.stringify(appData).length);
  });
  }`;
}

// After start-up: the first save through saveData ("first <ms> <main-thread ms>"), then
// `rounds` more ("save ..."), then `wholes` saves of the document sent whole, as every save was
// before photos were handed over once ("whole <ms> ..."; they make the host forget the photos
// it holds, so they come last). Each save runs between a reset and a reading of the host
// process's peak memory. The main-thread time is the part of a save that runs before it first
// waits for the host: serialising and handing over.
function saveScript(rounds, wholes = 2) {
  return `${pageHelpers}
  whenDataLoaded(async () => {
    await new Promise((r) => setTimeout(r, 500));
    const measured = async (kind, save) => {
      post('mem-reset');
      await new Promise((r) => setTimeout(r, 50));
      const started = performance.now();
      const saving = save();
      const synchronous = performance.now() - started;
      await saving;
      post(kind + ' ' + (performance.now() - started) + ' ' + synchronous);
      post('mem-peak');
      await new Promise((r) => setTimeout(r, 1100));  // one backup copy per second
    };
    await measured('first', () => saveData());
    for (let i = 0; i < ${rounds}; i++) await measured('save', () => saveData());
    for (let i = 0; i < ${wholes}; i++) {
      await measured('whole', () => hostApi.invoke('save_app_data', { data: JSON.stringify(appData) }));
    }
    post('done');
  });
  }`;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

module.exports = { Environment, loadedScript, generateScript, saveScript, median, big };
