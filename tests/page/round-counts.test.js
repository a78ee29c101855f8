// Firearm round counts kept by range sessions.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('records/round-counts.js');

function firearms(counts) {
  return Object.entries(counts).map(([id, roundCount]) => ({ id, roundCount }));
}

function counts(list) {
  return Object.fromEntries(list.map((f) => [f.id, f.roundCount]));
}

test('adding, editing and deleting a session moves its rounds', () => {
  const cases = [
    // [what, counts before, operation, counts after]
    ['add 20 to A', { A: 100 }, (l) => ctx.addSessionRounds(l, { firearmId: 'A', rounds: 20 }), { A: 120 }],
    ['edit 20 -> 30 on A', { A: 120 }, (l) => ctx.moveSessionRounds(l, { firearmId: 'A', rounds: 20 }, { firearmId: 'A', rounds: 30 }), { A: 130 }],
    ['delete the 30 from A', { A: 130 }, (l) => ctx.removeSessionRounds(l, { firearmId: 'A', rounds: 30 }), { A: 100 }],
    ['move 20 from A to B', { A: 120, B: 50 }, (l) => ctx.moveSessionRounds(l, { firearmId: 'A', rounds: 20 }, { firearmId: 'B', rounds: 20 }), { A: 100, B: 70 }],
    ['delete below zero stops at 0', { A: 10 }, (l) => ctx.removeSessionRounds(l, { firearmId: 'A', rounds: 20 }), { A: 0 }],
    ['edit floors before adding back', { A: 10 }, (l) => ctx.moveSessionRounds(l, { firearmId: 'A', rounds: 20 }, { firearmId: 'A', rounds: 20 }), { A: 20 }],
    ['no firearm changes nothing', { A: 100 }, (l) => ctx.addSessionRounds(l, { firearmId: '', rounds: 20 }), { A: 100 }],
    ['a deleted firearm changes nothing', { A: 100 }, (l) => ctx.removeSessionRounds(l, { firearmId: 'gone', rounds: 20 }), { A: 100 }],
    ['edit away from a deleted firearm adds to the new one', { B: 5 }, (l) => ctx.moveSessionRounds(l, { firearmId: 'gone', rounds: 9 }, { firearmId: 'B', rounds: 9 }), { B: 14 }],
    ['a missing count reads 0', { A: undefined }, (l) => ctx.addSessionRounds(l, { firearmId: 'A', rounds: 7 }), { A: 7 }],
    ['a count stored as text is added as a number', { A: '100' }, (l) => ctx.addSessionRounds(l, { firearmId: 'A', rounds: 20 }), { A: 120 }],
    ['missing rounds read 0', { A: 40 }, (l) => ctx.removeSessionRounds(l, { firearmId: 'A' }), { A: 40 }],
  ];
  for (const [what, before, operation, after] of cases) {
    const list = firearms(before);
    operation(list);
    assert.deepEqual(counts(list), after, what);
  }
});
