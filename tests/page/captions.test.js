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
    ['testLoadCaption', '.308 Win - 175gr ELD-M - 41.5gr H4350', '6.5 CM - 140gr HPBT', ' - gr '],
    // Selectors lead with charge and powder, which a narrow selector must not cut.
    ['loadOptionText', '41.5gr H4350 • .308 Win - 175gr ELD-M (Tikka T3x)', '6.5 CM - 140gr HPBT ', ' - gr  ( )'],
    ['ballisticsLoadLabel', '41.5gr H4350 • .308 Win - 175gr ELD-M (Tikka T3x)', '6.5 CM - 140gr HPBT', ' - gr  ( )'],
    ['trajectoryCompareLoadLabel', '41.5gr H4350 • .308 Win - 175gr ELD-M (Tikka)', '6.5 CM - 140gr HPBT ', ' - gr  ()'],
    ['loadSummaryText', 'ELD-M 175gr / H4350 41.5gr', 'HPBT 140gr /  gr', ' gr /  gr'],
  ];
  for (const [name, ...expected] of forms) {
    assert.deepEqual([WITH_FIREARM, DANGLING, BARE].map((load) => ctx[name](load)), expected, name);
  }
  assert.equal(ctx.firearmName(ctx.appData.firearms[0]), 'Tikka T3x (.308 Win)');
  assert.equal(ctx.firearmName({}), '  ()');
});

test('a charge reads with one decimal whatever was typed, so "44" and "44.0" read alike', () => {
  const cases = [['44', '44.0'], ['44.0', '44.0'], [' 44.50 ', '44.5'], [42, '42.0'], ['44.25', '44.25'], ['', ''], [null, ''], ['44gr', '44gr']];
  for (const [typed, shown] of cases) assert.equal(ctx.chargeText(typed), shown, String(typed));
  assert.equal(ctx.testLoadCaption({ ...WITH_FIREARM, charge: '44' }), '.308 Win - 175gr ELD-M - 44.0gr H4350');
});

test('a recipe at a charge is found by firearm, bullet, powder and the charge as a number', () => {
  const loads = [
    { ...WITH_FIREARM, id: 'A', charge: '44' },
    { ...WITH_FIREARM, id: 'B', charge: '44.5', bullet: 'eld-m ', bulletWeight: '175.0', powder: 'h4350' },
    { ...WITH_FIREARM, id: 'C', firearmId: 'F2', charge: '45' },
  ];
  const cases = [
    // [charge, recipe found]
    ['44.0', 'A'], [44, 'A'], ['44.5', 'B'], ['45.0', null], ['43.9', null],
  ];
  for (const [charge, found] of cases) {
    const recipe = ctx.sameRecipeAtCharge(loads, WITH_FIREARM, charge);
    assert.equal(recipe && recipe.id, found, String(charge));
  }
  assert.equal(ctx.sameRecipeAtCharge(loads, { ...WITH_FIREARM, powder: 'Varget' }, '44.0'), null);
  assert.equal(ctx.sameRecipeAtCharge(loads, { ...WITH_FIREARM, bulletWeight: 168 }, '44.0'), null);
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
