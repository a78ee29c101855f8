'use strict';
// The native services of the real program: confirm and prompt in native dialogs, the save
// dialog and the paths it allows for writing, the URL opener and navigation, downloads and
// printing.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

let desktop;
let session;
let picked;

before(async () => {
  desktop = await Desktop.start({
    hostArgs: (d) => {
      picked = path.join(d.root, 'picked', 'backup.json');
      fs.mkdirSync(path.dirname(picked));
      return [
        `--save-answer=${picked}`, '--save-answer=',
        '--dialog-answer=yes', '--dialog-answer=no', '--dialog-answer=text:Typed in the dialog',
        '--dialog-answer=cancel',
      ];
    },
  });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const eventsOf = (kind) => desktop.events().filter((e) => e[0] === kind);

test('confirm and prompt are answered in native dialogs', async () => {
  const cases = [
    ["confirm('Delete this firearm?')", true, ['confirm', 'Delete this firearm?', 'true']],
    ["confirm('Delete all data?')", false, ['confirm', 'Delete all data?', 'false']],
    ["prompt('Name of the copy?', 'Copy')", 'Typed in the dialog', ['prompt', 'Name of the copy?', 'text:Typed in the dialog']],
    ["prompt('Name of the copy?', 'Copy')", null, ['prompt', 'Name of the copy?', 'null']],
  ];
  for (const [call, expected, logged] of cases) {
    // WebDriver stops waiting for a script once a dialog opens: the answer is collected after.
    await session.execute(`window.answer = undefined; setTimeout(() => { window.answer = ${call}; }, 0);`);
    const answer = await waitFor(() => session.execute("return window.answer === undefined ? false : { a: window.answer }"),
      10000, call);
    assert.equal(answer.a, expected, call);
    assert.deepEqual(desktop.events().at(-1), logged);
  }
});

test('writeTextFile writes only the path the save dialog returned', async () => {
  const chosen = await session.executePromise(
    "return hostApi.saveFileDialog({ defaultPath: 'brassnote_backup.json', filters: [{ name: 'JSON', extensions: ['json'] }] });");
  assert.equal(chosen.value, picked);
  assert.deepEqual(eventsOf('save-dialog').at(-1),
    ['save-dialog', 'brassnote_backup.json', 'JSON:json', picked, desktop.home]);  // no Documents folder here

  const text = '{"version":1,"note":"ünïcødé ✓"}';
  const written = await session.executePromise('return hostApi.writeTextFile(arguments[0], arguments[1]);', chosen.value, text);
  assert.deepEqual(written, { value: picked }, 'the answer names the file written (outside the home folder: whole)');
  assert.equal(fs.readFileSync(picked, 'utf8'), text);

  // The same file reached through another spelling of its folder is the same path.
  const respelled = path.join(desktop.root, 'picked', '..', 'picked', 'backup.json');
  const again = await session.executePromise('return hostApi.writeTextFile(arguments[0], "[]");', respelled);
  assert.deepEqual(again, { value: respelled });
  assert.equal(fs.readFileSync(picked, 'utf8'), '[]');

  const elsewhere = path.join(desktop.root, 'never-picked.json');
  for (const target of [elsewhere, path.join(desktop.root, 'picked', 'other.json'), 'backup.json']) {
    const refused = await session.executePromise('return hostApi.writeTextFile(arguments[0], "x");', target);
    assert.deepEqual(refused, { rejected: `Path not allowed: ${target}`, type: 'string' });
    assert.equal(fs.existsSync(target), false);
  }
});

test('a link put in place of the chosen file does not redirect the write', async () => {
  const victim = path.join(desktop.root, 'victim.txt');
  fs.writeFileSync(victim, 'untouched');
  fs.rmSync(picked);
  fs.symlinkSync(victim, picked);
  const result = await session.executePromise('return hostApi.writeTextFile(arguments[0], "overwritten");', picked);
  assert.equal(result.type, 'string');
  assert.match(result.rejected, /^Failed to write file: /);
  assert.equal(fs.readFileSync(victim, 'utf8'), 'untouched');
});

test('a cancelled save dialog resolves with null', async () => {
  assert.deepEqual(await session.executePromise('return hostApi.saveFileDialog({});'), { value: null });
});

test('bad arguments of the native services are rejected with text', async () => {
  const cases = [
    ['hostApi.writeTextFile(5, "x")', /path/],
    ['hostApi.writeTextFile(arguments[0])', /text/],
    ['hostApi.saveFileDialog({ filters: "json" })', /filters/],
    ['hostApi.saveFileDialog({ filters: [{ name: "JSON", extensions: [1] }] })', /extensions/],
    ['hostApi.openUrl()', /url/],
  ];
  for (const [call, message] of cases) {
    const result = await session.executePromise(`return ${call};`, picked);
    assert.equal(result.type, 'string', call);
    assert.match(result.rejected, message, call);
  }
});

test('web addresses go to the system browser, never into the window', async () => {
  const opened = await session.executePromise("return hostApi.openUrl('https://example.com/manual');");
  assert.deepEqual(opened, { value: null });
  assert.deepEqual(eventsOf('open-url').at(-1), ['open-url', 'https://example.com/manual']);

  const refused = await session.executePromise("return hostApi.openUrl('file:///etc/passwd');");
  assert.equal(refused.type, 'string');

  await session.execute("location.href = 'https://example.com/elsewhere';");
  await waitFor(() => eventsOf('open-url').some((e) => e[1] === 'https://example.com/elsewhere'), 5000, 'the browser');
  await session.execute("location.href = 'file:///etc/hostname';");
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await session.url(), 'brassnote://app/index.html');
  assert.equal(await session.execute('return typeof hostApi'), 'object');
  assert.equal(eventsOf('open-url').some((e) => e[1].startsWith('file:')), false);
});

test('page downloads land in the downloads folder and never overwrite', async () => {
  const download = (name, text) => session.execute(`
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([arguments[1]], { type: 'text/csv' }));
    link.download = arguments[0];
    document.body.appendChild(link);
    link.click();
    link.remove();`, name, text);
  const expected = [['loads.csv', 'first'], ['loads (1).csv', 'second'], ['evil.csv', 'third']];
  await download('loads.csv', 'first');
  await waitFor(() => eventsOf('download').length === 1, 10000, 'the first download');
  await download('loads.csv', 'second');
  await waitFor(() => eventsOf('download').length === 2, 10000, 'the second download');
  await download('../../evil.csv', 'third');
  await waitFor(() => eventsOf('download').length === 3, 10000, 'the third download');
  assert.deepEqual(desktop.listFiles(desktop.downloads), expected.map(([name]) => name).sort());
  for (const [name, text] of expected) assert.equal(fs.readFileSync(path.join(desktop.downloads, name), 'utf8'), text);
  assert.equal(await session.url(), 'brassnote://app/index.html');
});

test('the main window and a print window print (to PDF files in the test host)', async () => {
  // Under WebDriver a page cannot print, so this runs the test host by itself with a script
  // that prints once the page has loaded.
  const printer = await Desktop.start({
    driver: false,
    files: {
      'print.js': `addEventListener('load', () => setTimeout(() => {
        print();
        const w = window.open('', '_blank');
        w.document.write('<!DOCTYPE html><title>Chart</title><h1>Trajectory comparison</h1>');
        w.document.close();
        w.print();
        w.close();
      }, 100));`,
    },
    hostArgs: (d) => [`--probe-script=${path.join(d.root, 'print.js')}`, `--probe-file=${path.join(d.root, 'probe.log')}`],
  });
  try {
    const printed = await waitFor(() => {
      const done = printer.events().filter((e) => e[0] === 'print');
      return done.length === 2 && done;
    }, 30000, 'two printouts');
    for (const [, file] of printed) assert.equal(fs.readFileSync(file).subarray(0, 5).toString(), '%PDF-');
  } finally {
    await printer.stop();
  }
});
