'use strict';
// The bridge in the real program against hostile or careless callers: only the app's own page
// gets answers, file commands take only paths a dialog returned, long answers never go
// missing however many are in flight, text reaches files whole, and a call that cannot be
// sent fails at once.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');

let desktop;
let session;
let picked;
// A data file of about 3 MB: its answer comes back in parts.
const longDocument = JSON.stringify({ firearms: [{ id: '1', name: 'Grüße ✓ 🎯', notes: 'x'.repeat(3 * 1024 * 1024) }] });

before(async () => {
  desktop = await Desktop.start({
    files: { 'data/com.brassnote.Brassnote/brassnote_data.json': longDocument },
    hostArgs: (d) => {
      picked = path.join(d.root, 'picked', 'export.csv');
      fs.mkdirSync(path.dirname(picked));
      return [`--save-answer=${picked}`];
    },
  });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

// Posts a message on the raw channel of `target` (a window) and settles with its answer.
const rawPost = `function rawPost(target, message) {
  const handlers = target.webkit && target.webkit.messageHandlers;
  const channel = handlers && handlers.brassnoteHost;
  if (!channel) return Promise.resolve('no channel');
  return Promise.resolve(channel.postMessage(message)).then((reply) => reply, (e) => 'failed: ' + e);
}`;

test('a frame inside the page and a window it opens get no answer from the host', async () => {
  const result = await session.executePromise(`${rawPost}
    const message = { op: 'invoke', command: 'load_app_data' };
    const frame = document.createElement('iframe');
    frame.srcdoc = '<p>inside</p>';
    const loaded = new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
    document.body.appendChild(frame);
    await loaded;
    // A print window: blank, then written by the page (which gives it the page's address).
    const opened = window.open('', '_blank');
    if (opened) {
      opened.document.open();
      opened.document.write('<!DOCTYPE html><p>printed</p><script>window.seen = typeof hostApi;</' + 'script>');
      opened.document.close();
    }
    const result = {
      frameHostApi: typeof frame.contentWindow.hostApi,
      frame: await rawPost(frame.contentWindow, message),
      page: await rawPost(window, message),
      openedHostApi: opened ? [opened.seen, typeof opened.hostApi] : 'not opened',
      opened: opened ? await rawPost(opened, message) : 'not opened',
    };
    frame.remove();
    if (opened) opened.close();
    return result;`);
  const refusal = { ok: false, error: "Refused: the host answers only the app's own page" };
  assert.deepEqual(result.value, {
    frameHostApi: 'undefined',
    frame: refusal,
    page: refusal,  // the page's own raw channel, without the bridge script's key
    openedHostApi: ['undefined', 'undefined'],
    opened: refusal,  // print windows share the main view's message channel, not its key
  });
  // The app's own calls go on working.
  const own = await session.executePromise("return (await hostApi.invoke('load_app_data')).length;");
  assert.equal(own.value, longDocument.length);
});

test('eight long answers in flight at once all arrive whole', async () => {
  const result = await session.executePromise(`
    const answers = await Promise.all(Array.from({ length: 8 }, () => hostApi.invoke('load_app_data')));
    return answers.map((a) => a.length + ':' + a.slice(0, 40) + ':' + a.slice(-12));`);
  const expected = `${longDocument.length}:${longDocument.slice(0, 40)}:${longDocument.slice(-12)}`;
  assert.deepEqual(result.value, Array(8).fill(expected));
});

test('export_data and import_data take only a path that a dialog returned', async () => {
  const bashrc = path.join(desktop.home, '.bashrc');
  fs.writeFileSync(bashrc, 'echo welcome\n');
  const refused = await session.executePromise(
    "return hostApi.invoke('export_data', { path: arguments[0] });", bashrc);
  assert.deepEqual(refused, { rejected: `Path not allowed: ${bashrc}`, type: 'string' });
  assert.equal(fs.readFileSync(bashrc, 'utf8'), 'echo welcome\n');

  const chosen = await session.executePromise("return hostApi.saveFileDialog({ defaultPath: 'export.json' });");
  assert.equal(chosen.value, picked);
  const exported = await session.executePromise("return hostApi.invoke('export_data', { path: arguments[0] });", picked);
  assert.deepEqual(exported, { value: `Data exported to ${picked}` });
  assert.equal(fs.readFileSync(picked, 'utf8'), longDocument);
});

test('a lone surrogate reaches a written file as U+FFFD and never cuts the text', async () => {
  const long = 'Z'.repeat(1048575);
  const cases = [
    ['"A,abc\\uD83Cdef"', 'A,abc\uFFFDdef'],
    ['"x\\uDC00y\\uD83C\\uDFAF"', 'x\uFFFDy🎯'],
    // The lone half sits at the end of the first part of a long text.
    ['"Z".repeat(1048575) + "\\uD83Cend"', long + '\uFFFDend'],
  ];
  for (const [text, expected] of cases) {
    const written = await session.executePromise(`return hostApi.writeTextFile(arguments[0], ${text});`, picked);
    assert.deepEqual(written, { value: picked }, text);
    assert.equal(fs.readFileSync(picked, 'utf8'), expected, text);
  }
});

test('a call that cannot be sent, or whose lists are absurdly long, fails at once', async () => {
  const cases = [
    ["hostApi.invoke('save_app_data', { data: function () {} })", /^Argument data cannot be sent to the host: it is a function$/],
    ['hostApi.writeTextFile(arguments[0], Symbol("x"))', /^text cannot be sent to the host: it is a symbol$/],
    ['hostApi.invoke(() => 1)', /^The command name cannot be sent/],
    ['hostApi.saveFileDialog({ filters: sparse })', /^saveFileDialog: filters may hold at most 100 entries$/],
    ["hostApi.saveFileDialog({ filters: [{ name: 'CSV', extensions: sparse }] })", /extensions may hold at most 100/],
  ];
  for (const [call, message] of cases) {
    const result = await session.executePromise(`
      const sparse = [];
      sparse.length = 1e8;
      const started = Date.now();
      const outcome = await ${call}.then((v) => ({ value: v }), (e) => ({ rejected: e }));
      return { ...outcome, ms: Date.now() - started };`, picked);
    assert.match(String(result.value.rejected), message, call);
    assert.ok(result.value.ms < 1000, `${call} took ${result.value.ms} ms`);
  }
  // Nothing was written by any of them.
  assert.equal(fs.readFileSync(path.join(desktop.appDir, 'brassnote_data.json'), 'utf8'), longDocument);
});
