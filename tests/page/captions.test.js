// How loads and firearms are named in selectors and cards, and the lookup by id.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'records/captions.js');
ctx.appData = {
  firearms: [{ id: 'F1', make: 'Tikka', model: 'T3x', caliber: '.308 Win' }, { id: 'F1', make: 'Second' }, { id: 'F2' }],
};

const WITH_FIREARM = { id: 'L1', firearmId: 'F1', caliber: '.308 Win', bulletWeight: 175, bullet: 'ELD-M', powder: 'H4350', charge: '41.5' };
const DANGLING = { id: 'L2', firearmId: 'gone', caliber: '6.5 CM', bulletWeight: 140, bullet: 'HPBT' };
const BARE = { id: 'L3', firearmId: 'F2' };  // nothing but a firearm without make or model

test('each load naming form, with a firearm, a dangling one, and fields missing', () => {
  const forms = [
    // [form, with firearm, dangling firearm, bare]
    ['loadCaption', '.308 Win - 175gr ELD-M', '6.5 CM - 140gr HPBT', ' - gr '],
    ['loadOptionText', '.308 Win - 175gr ELD-M (Tikka T3x)', '6.5 CM - 140gr HPBT ', ' - gr  ( )'],
    ['ballisticsLoadLabel', '.308 Win - 175gr ELD-M (Tikka T3x)', '6.5 CM - 140gr HPBT', ' - gr  ( )'],
    ['trajectoryCompareLoadLabel', '.308 Win - 175gr ELD-M (Tikka)', '6.5 CM - 140gr HPBT ', ' - gr  ()'],
    ['loadSummaryText', 'ELD-M 175gr / H4350 41.5gr', 'HPBT 140gr /  gr', ' gr /  gr'],
  ];
  for (const [name, ...expected] of forms) {
    assert.deepEqual([WITH_FIREARM, DANGLING, BARE].map((load) => ctx[name](load)), expected, name);
  }
  assert.equal(ctx.firearmName(ctx.appData.firearms[0]), 'Tikka T3x (.308 Win)');
  assert.equal(ctx.firearmName({}), '  ()');
});

test('a lookup by id finds the first record with that id, and nothing for an unknown id', () => {
  const list = ctx.appData.firearms;
  assert.equal(ctx.findRecordById(list, 'F1'), list[0]);
  assert.equal(ctx.findRecordById(list, 'nope'), null);
  assert.equal(ctx.findRecordById(list, undefined), null);
  assert.equal(ctx.indexOfId(list, 'F2'), 2);
  assert.equal(ctx.recordsById(list).get('F1'), list[0]);
  assert.equal(ctx.findFirearm('F1').make, 'Tikka');
});
