// The name of a printout, which the print dialog offers as the file name of a print to a file.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'core/printout-name.js');

const CREEDMOOR = { caliber: '6.5 Creedmoor', bulletWeight: 140, bullet: 'ELD-M' };
const WIN = { caliber: '.308 Win', bulletWeight: '168', bullet: 'SMK' };

test('a printout is named by what it is, the loads it is for and the local day', () => {
  const now = new Date(2026, 11, 18, 23, 59);  // late in the evening: still the local day
  const cases = [
    ['Range card', [CREEDMOOR], 'Range card - 6.5 Creedmoor 140gr - 2026-12-18'],
    ['Load labels', [{ caliber: '  .223 Rem ', bulletWeight: '' }], 'Load labels - .223 Rem - 2026-12-18'],
    ['Trajectory comparison', [CREEDMOOR, WIN, CREEDMOOR], 'Trajectory comparison - 6.5 Creedmoor 140gr, .308 Win 168gr - 2026-12-18'],
    ['Trajectory comparison', [CREEDMOOR, WIN, { caliber: 'a' }, { caliber: 'b' }], 'Trajectory comparison - 4 loads - 2026-12-18'],
    ['DOPE card', [{}], 'DOPE card - 2026-12-18'],
    // A caliber can never make the name leave the folder it is printed to.
    ['Range card', [{ caliber: '../../.ssh/x\\y', bulletWeight: '55\n' }], 'Range card - ..-..-.ssh-x-y 55gr - 2026-12-18'],
  ];
  for (const [what, loads, name] of cases) assert.equal(ctx.printoutName(what, loads, now), name);
});
