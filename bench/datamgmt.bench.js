// Create Backup and Restore Backup of a generated document of about 20 MB (100 photos of about
// 150 KB plus 2,000 records; with BRASSNOTE_BENCH_BIG=1 about 200 MB) in the real program: the time from the click's function call until
// its toast, each against the store's own save of the same document timed inside the host in
// the same run. The backup goes through the save dialog (answered by the test host) and
// writeTextFile; the restore reads a file chosen in the page (the backup's text as a File),
// checks it, saves it and renders everything. Medians of a few rounds.
//   node bench/datamgmt.bench.js     (BRASSNOTE_BUILD: the build folder, default build/)
const path = require('node:path');
const { Environment, generateScript, median, big } = require('./desktop-workload.js');

const ROUNDS = big ? 2 : 3;
const TARGET_BACKUP = 2;
const TARGET_RESTORE = 2;
const build = process.env.BRASSNOTE_BUILD || path.join(__dirname, '..', 'build');
const testHost = process.env.BRASSNOTE_TEST_HOST || path.join(build, 'brassnote-test-host');

function roundsScript(rounds) {
  return `
  if (location.protocol === 'brassnote:') {
  const post = (m) => window.webkit.messageHandlers.brassnoteProbe.postMessage(String(m));
  const toasts = [];
  document.addEventListener('DOMContentLoaded', () => {
    const container = document.getElementById('toastContainer');
    new MutationObserver((changes) => changes.forEach((c) => c.addedNodes.forEach((n) => toasts.push(n.textContent))))
      .observe(container, { childList: true });
    const waitToast = (text) => new Promise((resolve) => {
      const check = () => (toasts.some((t) => t.includes(text)) ? resolve() : setTimeout(check, 5));
      check();
    });
    (async () => {
      await waitToast('Data loaded');
      await new Promise((r) => setTimeout(r, 500));
      for (let i = 0; i < ${rounds}; i++) {
        post('mark save');
        await saveData();
        await new Promise((r) => setTimeout(r, 1100));
        toasts.length = 0;
        post('mark backup');
        let started = performance.now();
        await createBackup();
        await waitToast('Backup saved to');
        post('backup ' + (performance.now() - started));
        const text = backupText(buildBackup(appData, new Date()));
        const input = { files: [new File([text], 'backup.json', { type: 'application/json' })], value: 'x' };
        await new Promise((r) => setTimeout(r, 1100));
        toasts.length = 0;
        post('mark restore');
        started = performance.now();
        await restoreBackup({ target: input });
        await waitToast('Backup restored');
        post('restore ' + (performance.now() - started) + ' ' + text.length);
        await new Promise((r) => setTimeout(r, 1100));
      }
      post('done');
    })();
  });
  }`;
}

async function main() {
  const env = await Environment.start();
  try {
    await env.runHost(generateScript(), (lines) => lines.some((l) => l.words[0] === 'generated'));
    const scriptFile = path.join(env.root, 'rounds.js');
    const report = path.join(env.root, 'rounds.log');
    require('node:fs').writeFileSync(scriptFile, roundsScript(ROUNDS));
    const args = [`--probe-script=${scriptFile}`, `--probe-file=${report}`];
    for (let i = 0; i < ROUNDS; i++) {
      args.push(`--save-answer=${path.join(env.root, 'backup-' + i + '.json')}`, '--dialog-answer=yes');
    }
    const { lines } = await env.run(testHost, args, report, (ls) => ls.some((l) => l.words[0] === 'done'));

    // The store's save after each "mark save" (the floor), and the one inside each restore.
    let phase = '';
    const stores = { save: [], restore: [] };
    lines.forEach((l) => {
      if (l.words[0] === 'mark') phase = l.words[1];
      else if (l.words[0] === 'command' && l.words[1] === 'save_app_data' && stores[phase]) stores[phase].push(Number(l.words[2]));
    });
    const of = (kind) => lines.filter((l) => l.words[0] === kind).map((l) => Number(l.words[1]));
    const size = Number(lines.find((l) => l.words[0] === 'restore').words[2]);
    const floor = median(stores.save);
    const backup = median(of('backup'));
    const restore = median(of('restore'));
    const ratio = (a, b) => (a / b).toFixed(2);
    console.log(`backup and restore of a ${(size / 1e6).toFixed(1)} MB backup file; medians of ${ROUNDS} rounds`);
    console.log(`  Create Backup until its toast: ${backup.toFixed(0)} ms, floor (store save alone) ${floor.toFixed(0)} ms, ` +
      `ratio ${ratio(backup, floor)} (target <= ${TARGET_BACKUP})`);
    console.log(`  Restore Backup until its toast: ${restore.toFixed(0)} ms, floor (store save alone) ${floor.toFixed(0)} ms, ` +
      `ratio ${ratio(restore, floor)} (target <= ${TARGET_RESTORE}); the store's save inside it ` +
      `${median(stores.restore).toFixed(0)} ms`);
  } finally {
    await env.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
