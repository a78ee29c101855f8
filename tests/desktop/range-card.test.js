'use strict';
// The range card in the real program after a truing: printed by the test host to a PDF, it
// names the velocity its table was flown with and where that velocity comes from, and holds its
// 21 rows and boxes on one US Letter page.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { startPrinting } = require('./harness.js');

const DOCUMENT = {
  firearms: [{ id: 'f1', make: 'Tikka', model: 'T3x', caliber: '.308 Win', twistRate: '1:10', twistDirection: 'right' }],
  loads: [{
    id: 'l1', firearmId: 'f1', caliber: '.308 Win', bullet: 'SMK', bulletWeight: 175, bulletLength: 1.24, bulletDiameter: 0.308,
    bc: 0.505, bcType: 'G1', powder: 'Varget', charge: 44, oal: '2.800', velocity: '2600',
  }],
  sessions: [],
};

// Once the data has loaded: a trajectory from 0 to 1000 yd in 50-yd steps, a truing to a drop of
// 250 in at 800 yd stored on the load with the tab's own buttons, then the range card.
const DRIVE = `
const report = (text) => webkit.messageHandlers.brassnoteProbe.postMessage(text);
function whenLoaded(next) {
  if (typeof appData !== 'undefined' && appData.loads.length) next(); else setTimeout(() => whenLoaded(next), 100);
}
function whenShown(id, next) {
  if (!document.getElementById(id).hidden) next(); else setTimeout(() => whenShown(id, next), 100);
}
const button = (text) => Array.from(document.querySelectorAll('#ballistics button')).find((b) => b.textContent === text);
addEventListener('load', () => whenLoaded(() => {
  try {
    switchTab('ballistics');
    document.getElementById('ballisticsLoad').value = 'l1';
    loadBallisticsData();
    button('Calculate Trajectory').click();
    document.getElementById('trueDistance').value = '800';
    document.getElementById('trueDrop').value = '250';
    button('Solve Velocity').click();
    button('Store on Load').click();
    whenShown('truedStatus', () => {
      try {
        document.getElementById('printRangeCardBtn').click();
        report('printed range card');
      } catch (e) {
        report('error ' + e);
      }
    });
  } catch (e) {
    report('error ' + e);
  }
}));
`;

let desktop;
let printed;

before(async () => {
  ({ desktop, printed: [printed] } = await startPrinting(DRIVE, DOCUMENT, 1));
});

after(async () => {
  if (desktop) await desktop.stop();
});

test('after a truing the range card names the trued velocity its table used, on one US Letter page', () => {
  const info = execFileSync('pdfinfo', [printed]).toString();
  assert.match(info, /^Pages:\s+1$/m);
  assert.match(info, /^Page size:\s+612 x 792 pts/m);
  const text = execFileSync('pdftotext', ['-layout', printed, '-']).toString();
  for (const expected of ['RANGE CARD', 'Velocity:', '2419 fps (trued)', 'Humidity:', '50%', 'Powder Temp:', 'not entered',
    'included, 1:10 right twist', 'Spin Drift', 'Total Wind']) {
    assert.ok(text.includes(expected), `"${expected}" printed in:\n${text}`);
  }
  assert.ok(!text.includes('2600 fps'), "the recipe's velocity is not the card's");
  // The 21 rows from 0 to 1000 yd; the muzzle row flies at the trued velocity.
  const rows = text.split('\n').map((line) => /^\s*(\d+)\s+-?\d+\.\d/.exec(line) && line.trim().split(/\s+/)).filter(Boolean);
  assert.deepEqual(rows.map((cells) => Number(cells[0])), Array.from({ length: 21 }, (_, i) => i * 50));
  assert.equal(rows[0][rows[0].length - 2], '2419');
});
