const { test } = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const f = loadScripts('core/format.js');

test('typed number fields keep the leading number or fall back to 0', () => {
  const cases = [
    ['', 0, 0], ['175', 175, 175], ['175.0', 175, 175], ['42.50', 42, 42.5], ['  12abc', 12, 12],
    ['abc', 0, 0], ['-3.5', -3, -3.5], [null, 0, 0], ['.308', 0, 0.308],
  ];
  for (const [text, integer, decimal] of cases) {
    assert.equal(f.parseIntegerField(text), integer, `integer of ${text}`);
    assert.equal(f.parseDecimalField(text), decimal, `decimal of ${text}`);
  }
});

test('figures are shown as toFixed rounds the exact value, money in US form', () => {
  assert.equal(f.formatFixed(1.005, 2), '1.00'); // 1.005 is stored just below 1.005
  assert.equal(f.formatFixed(2.5, 0), '3');
  assert.equal(f.formatShortest(175.0), '175');
  assert.equal(f.formatMoney(1299.99), '$1,299.99');
  assert.equal(f.formatMoney(0), '$0.00');
  assert.equal(f.formatMoney(5.5), '$5.50');
});

test('a figure shown to at most n decimals drops floating-point tails and trailing zeros', () => {
  const cases = [[2710.5 - 2700.1, 1, '10.4'], [12, 1, '12'], [0.6000000000000014, 2, '0.6'], [7.25, 1, '7.3'],
    [-0.04, 1, '0'], [43.75, 2, '43.75']];
  for (const [value, decimals, shown] of cases) assert.equal(f.formatAtMost(value, decimals), shown, `${value}`);
});

test('calendar days are read as local days, never shifted by the time zone', () => {
  const d = f.parseCalendarDate('2025-03-01');
  assert.deepEqual([d.getFullYear(), d.getMonth(), d.getDate()], [2025, 2, 1]);
  assert.equal(f.parseCalendarDate('2025-3-1'), null);
  assert.equal(f.parseCalendarDate(''), null);
  assert.equal(f.todayISO(new Date(2026, 0, 5, 23, 59)), '2026-01-05');
  assert.equal(f.formatCalendarDate('not a date'), 'not a date');
});

test('text for the print document is escaped', () => {
  assert.equal(f.escapeHtml(`<img src=x onerror="a('b')">&`), '&lt;img src=x onerror=&quot;a(&#39;b&#39;)&quot;&gt;&amp;');
  assert.equal(f.escapeHtml(null), '');
});

test('counts read in the singular for one and in the plural otherwise', () => {
  const cases = [
    [0, 'test session', undefined, '0 test sessions'], [1, 'test session', undefined, '1 test session'],
    [2, 'group', undefined, '2 groups'], [1234, 'data point', undefined, '1,234 data points'],
    [1, 'match', 'matches', '1 match'], [3, 'match', 'matches', '3 matches'],
  ];
  for (const [count, noun, plural, text] of cases) assert.equal(f.countOf(count, noun, plural), text);
});

test('a number off its field\'s step gets a message naming the field, what it takes and an example', () => {
  const steps = loadScripts('core/number-steps.js');
  const cases = [
    // [name, step, value, message]
    ['Charge', '0.1', 44.05, 'Charge takes at most one decimal, e.g. 44.0'],
    ['Ballistic Coefficient', '0.001', 0.5055, 'Ballistic Coefficient takes at most three decimals, e.g. 0.505'],
    ['Velocity', '1', 2800.5, 'Velocity takes whole numbers, e.g. 2800'],
    ['Vital Zone', '0.5', 6.3, 'Vital Zone takes steps of 0.5, e.g. 6.5'],
  ];
  for (const [name, step, value, message] of cases) assert.equal(steps.numberStepMessage(name, step, value, true), message);
  assert.equal(steps.numberStepMessage('Charge', '0.1', 44.1, false), '');
});

test('a stored 0 shows as a blank and any other value as its text', () => {
  const cases = [[0, ''], ['0', ''], ['0.0', ''], [' ', ''], ['', ''], [null, ''], [undefined, ''],
    [0.505, '0.505'], ['175', '175'], [-5, '-5'], ['n/a', 'n/a']];
  for (const [stored, shown] of cases) assert.equal(f.blankWhenZero(stored), shown, `${JSON.stringify(stored)}`);
});

test('a memoized format runs once per distinct text of its value', () => {
  const calls = [];
  const upper = f.memoized((value) => { calls.push(value); return String(value).toUpperCase(); });
  assert.deepEqual(['a', 'b', 'a', 'a'].map(upper), ['A', 'B', 'A', 'A']);
  assert.equal(upper(7), '7');
  assert.equal(upper('7'), '7');
  assert.deepEqual(calls, ['a', 'b', 7]);
});
