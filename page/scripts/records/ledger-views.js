// The loading bench ledger in the inventory and recipe views: what an item was paid, the life a
// brass item kept from before brass lots, a recipe's links to the items it is loaded from, and
// what one of its rounds costs. The sums are worked out in component-costs.js and batches.js.
/* exported inventoryLedgerDetails, brassLifeWarning, lifeWarning, lastDoneText, fillInventoryLedgerFields,
   readInventoryLedgerFields, fillLoadLinks, readLoadLinks, linkLoadItem, showLoadDialogCost, loadCostDetail,
   inventoryItemOptions, itemOptionText */
/* global appData, brassLife, brassLotsOfItem, COMPONENT_ROLES, componentRole, componentUnitPrice, countOf, el, fieldValue,
   findRecordById, formatCalendarDate, formatMoney, formatShortest, loadRoundCost, olderBrassLife, recordOptions,
   recordText, setFieldValue, setSelectOptions, storedNumber */

(function () {

// ---- Inventory items: prices and brass life ----

// The item's price as the card shows it: "$330.00 per 8 lbs". Null without a usable price.
function priceText(type, item) {
  var component = COMPONENT_ROLES.find(function (role) { return role.category === type; });
  if (component) {
    var unitPrice = componentUnitPrice(component.role, item);
    return unitPrice.error ? null : unitPrice.paid;
  }
  // Tools and the rest are priced as bought, whatever their unit.
  var price = storedNumber(item.price);
  var quantity = storedNumber(item.priceQuantity);
  if (price === null || price < 0 || quantity === null || quantity <= 0) return null;
  return (formatMoney(price) + ' per ' + formatShortest(quantity) + ' ' + recordText(item.unit)).trim();
}

function lastDoneText(count, last) {
  return formatCalendarDate(last) + ' (' + countOf(count, 'time') + ')';
}

// Further [label, value] rows of an item's card: its price, and the life a brass item kept from
// a document from before brass lots, shown until a lot is made from it.
function inventoryLedgerDetails(type, item) {
  var rows = [];
  var paid = priceText(type, item);
  if (paid !== null) rows.push(['Price', paid]);
  var life = olderLifeOf(type, item);
  if (life) {
    rows.push(['Life', life.text]);
    if (life.timesTrimmed > 0) rows.push(['Trimmed', lastDoneText(life.timesTrimmed, life.lastTrimmed)]);
    if (life.timesAnnealed > 0) rows.push(['Annealed', lastDoneText(life.timesAnnealed, life.lastAnnealed)]);
  }
  return rows;
}

// The life a brass item carries from before lots, while no lot was made from it; else null. Its
// stock is new cases: firings, trims and anneals belong to the lots made from it.
function olderLifeOf(type, item) {
  if (type !== 'brass' || !olderBrassLife(item) || brassLotsOfItem(appData, recordText(item.id)).length > 0) return null;
  return brassLife(item);
}

// A brass card's warning once the expected firings its older life records are reached, or null.
function brassLifeWarning(type, item) {
  var life = olderLifeOf(type, item);
  return life && life.warning ? lifeWarning(life.warning) : null;
}

function lifeWarning(text) {
  return el('div', { className: 'ledger-warning', attrs: { role: 'note' }, text: '⚠ ' + text });
}

// The price and expected-firings fields, filled from `item` (null for a new one).
function fillInventoryLedgerFields(type, item) {
  var stored = item || {};
  setFieldValue('invPrice', stored.price);
  setFieldValue('invPriceQuantity', stored.priceQuantity);
  setFieldValue('invFirings', type === 'brass' ? stored.firings : '');
  document.getElementById('invFiringsGroup').hidden = type !== 'brass';
}

// A number field's value to store: a number, or undefined when it is empty or not a number.
function optionalNumber(id) {
  var value = storedNumber(fieldValue(id));
  return value === null ? undefined : value;
}

// `item` as read from the dialog with its prices, and for brass its expected firings and the
// life it has had so far (`stored`, the item being edited, or null), which no field shows. A
// price left empty is no key at all, as in items from before prices.
function readInventoryLedgerFields(type, item, stored) {
  var more = { price: optionalNumber('invPrice'), priceQuantity: optionalNumber('invPriceQuantity') };
  if (type === 'brass') {
    more.firings = optionalNumber('invFirings');
    ['timesFired', 'trims', 'anneals'].forEach(function (key) { if (stored) more[key] = stored[key]; });
  }
  Object.keys(more).forEach(function (key) { if (more[key] !== undefined) item[key] = more[key]; });
  return item;
}

// ---- Recipes: links to inventory items and the cost of a round ----

function linkSelectId(component) {
  return 'load' + component.name + 'Item';
}

// The text field a link fills: the recipe's own name of the component.
function linkTextId(component) {
  return 'load' + component.name;
}

function itemOptionText(item) {
  var text = recordText(item.name);
  if (recordText(item.brand) !== '') text += ' (' + recordText(item.brand) + ')';
  if (recordText(item.lotNumber) !== '') text += ' · lot ' + recordText(item.lotNumber);
  return text;
}

function itemsOf(component) {
  var items = appData.inventory[component.category];
  return Array.isArray(items) ? items : [];
}

// A selector's options for the items of a component's category, after the one for none.
function inventoryItemOptions(component, noneText) {
  return recordOptions(noneText, itemsOf(component), itemOptionText);
}

// Fills the four link selectors with the inventory's items and chooses those `load` links.
function fillLoadLinks(load) {
  COMPONENT_ROLES.forEach(function (component) {
    setSelectOptions(document.getElementById(linkSelectId(component)), inventoryItemOptions(component, 'Not linked to inventory'),
      recordText(load[component.link]));
  });
  showLoadDialogCost();
}

// The links chosen in the dialog, put into `load`; a component not linked has no key.
function readLoadLinks(load) {
  COMPONENT_ROLES.forEach(function (component) {
    var id = fieldValue(linkSelectId(component));
    if (id !== '') load[component.link] = id;
  });
  return load;
}

// Choosing an item names it in the recipe's text field.
function linkLoadItem(role) {
  var component = componentRole(role);
  var item = findRecordById(itemsOf(component), fieldValue(linkSelectId(component)));
  if (item) setFieldValue(linkTextId(component), item.name);
  showLoadDialogCost();
}

function showCost(node, cost) {
  node.textContent = cost.text;
  node.title = cost.breakdown;
}

// The cost of a round of the recipe as the dialog holds it now.
function showLoadDialogCost() {
  var output = document.getElementById('loadCostPerRound');
  if (!output) return;
  var load = readLoadLinks({ charge: fieldValue('loadCharge') });
  var cost = loadRoundCost(load, appData.inventory);
  showCost(output, cost);
  document.getElementById('loadCostReason').textContent = cost.reason === null ? '' : cost.reason;
}

// The load card's cost row and what its value's tooltip says.
function loadCostDetail(load) {
  var cost = loadRoundCost(load, appData.inventory);
  return { row: ['Cost', cost.text], title: cost.breakdown };
}

Object.assign(globalThis, { inventoryLedgerDetails, brassLifeWarning, lifeWarning, lastDoneText, fillInventoryLedgerFields,
  readInventoryLedgerFields, fillLoadLinks, readLoadLinks, linkLoadItem, showLoadDialogCost, loadCostDetail,
  inventoryItemOptions, itemOptionText });
})();
