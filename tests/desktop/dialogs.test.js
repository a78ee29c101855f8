'use strict';
// Dialogs in the real program's 800 x 600 window, where WebKitGTK lays out selectors with long
// texts by itself: a record dialog opens with the focus in its first field, types there, keeps
// Tab inside, shows its buttons and never scrolls sideways.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Desktop, waitForDataLoaded } = require('./harness.js');

const DATA_FILE = 'data/com.brassnote.Brassnote/brassnote_data.json';
const LONG_BULLET = 'Match King hollow point boat tail with a name far too long for any selector in a dialog';
const STORED = JSON.stringify({
  firearms: [{ id: 'f1', make: 'Ruger', model: 'GP100 Match Champion Competition Edition', caliber: '.357 Magnum' }],
  loads: [{ id: 'l1', firearmId: 'f1', caliber: '.357 Magnum', bullet: LONG_BULLET, bulletWeight: 158,
    powder: 'H110', charge: '15', velocity: '1250', bc: 0.2, bcType: 'G1' }],
  sessions: [{ id: 's1', date: '2024-05-01', firearmId: 'f1', loadId: 'l1', rounds: 20 }],
});

let desktop;
let session;

before(async () => {
  // Escape from the session dialog with a firearm and load chosen asks before dropping them.
  desktop = await Desktop.start({ files: { [DATA_FILE]: STORED }, hostArgs: ['--dialog-answer=yes'] });
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const click = (selector) => session.click(selector);

function keys(...values) {
  const actions = values.flatMap((value) => [...value].flatMap((key) => [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }]));
  return session.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
}

const TAB = '\uE004';

function state() {
  return session.execute(`
    const dialog = document.getElementById('addSessionModal');
    const body = dialog.querySelector('.modal-body');
    const save = dialog.querySelector('.modal-footer [type="submit"]').getBoundingClientRect();
    return {
      focus: document.activeElement.id || document.activeElement.textContent.trim(),
      inside: dialog.contains(document.activeElement),
      top: body.scrollTop,
      sideways: [dialog.querySelector('.modal-content'), body].some((n) => n.scrollWidth > n.clientWidth),
      saveInView: save.top >= 0 && save.bottom <= innerHeight,
      window: [innerWidth, innerHeight],
    };`);
}

test('the session dialog at 800 x 600 in the real program: ready to type, Tab kept inside, buttons in view', async () => {
  await click('.nav-tab:nth-child(4)');
  const ADD = '#sessions .panel-header .btn-primary';
  await click(ADD);
  await session.execute("document.querySelector('#addSessionModal .modal-body').scrollTop = 10000;");
  await click('#addSessionModal .modal-close');
  await click(ADD);
  await session.execute("const f = document.getElementById('sessionFirearm'); f.value = 'f1'; f.dispatchEvent(new Event('change'));" +
    "document.getElementById('sessionLoad').value = 'l1';");
  let now = await state();
  assert.deepEqual(now, { focus: 'sessionDate', inside: true, top: 0, sideways: false, saveInView: true, window: [800, 600] });

  // Typing goes into the first field; Tab runs round inside the dialog.
  await keys(TAB, 'Clubhouse range');
  assert.equal(await session.execute("return document.getElementById('sessionLocation').value"), 'Clubhouse range');
  const seen = new Set();
  for (let i = 0; i < 20; i++) {
    await keys(TAB);
    now = await state();
    assert.ok(now.inside, `Tab left the dialog at ${now.focus}`);
    seen.add(now.focus);
  }
  assert.ok(seen.has('Save Session') && seen.has('sessionDate'), [...seen].join(', '));

  await keys('\uE00C'); // Escape
  assert.ok(await session.execute(`return document.activeElement === document.querySelector('${ADD}')`));
});
