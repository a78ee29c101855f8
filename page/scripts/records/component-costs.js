// What components and rounds cost: powder units, prices per grain and per piece, and the cost of
// one round of a recipe whose components are inventory items. No DOM here: Node tests load this
// file as it is.
//
// A price is what was paid (`price`) for an amount of the item (`priceQuantity`, in the item's
// unit). Powder is priced per grain through its unit; primers, bullets and brass per piece,
// whatever their unit says. Brass is spread over the firings it is expected to last.
/* exported COMPONENT_ROLES, componentRole, grainsPerUnit, storedNumber, expectedFirings,
   componentLabel, componentUnit, powderUnitGrains, componentUnitPrice, componentsRoundCost, loadRoundCost,
   amountDecimals, formatAmount */
/* global findRecordById, formatAtMost, formatFixed, formatMoney, formatShortest, recordText */

(function () {

// The four components of a round: how a recipe links each one (`link`), where its items are kept
// (`category`), what a piece is called when the category names no unit, and its name in texts.
var COMPONENT_ROLES = [
  { role: 'powder', link: 'powderItemId', category: 'powder', unit: 'lbs', name: 'Powder' },
  { role: 'primer', link: 'primerItemId', category: 'primers', unit: 'pcs', name: 'Primer' },
  { role: 'bullet', link: 'bulletItemId', category: 'bullets', unit: 'pcs', name: 'Bullet' },
  { role: 'brass', link: 'brassItemId', category: 'brass', unit: 'pcs', name: 'Brass' },
];

var DEFAULT_FIRINGS = 5;

// A grain is 64.79891 milligrams exactly; a pound is 7000 grains.
var GRAINS_PER_UNIT = new Map([
  ['lbs', 7000],
  ['lb', 7000],
  ['kg', 1e6 / 64.79891],
  ['g', 1e3 / 64.79891],
  ['gr', 1],
]);

// The role ('powder', 'primer', 'bullet', 'brass') described in COMPONENT_ROLES, or null.
function componentRole(role) {
  for (var i = 0; i < COMPONENT_ROLES.length; i++) if (COMPONENT_ROLES[i].role === role) return COMPONENT_ROLES[i];
  return null;
}

// Grains in one of a powder unit, or null when the unit is not one we know. Case and surrounding
// spaces do not matter ("LBS ", "Kg"); an empty unit is the powder default, lbs.
function grainsPerUnit(unit) {
  var key = recordText(unit).trim().toLowerCase();
  if (key === '') key = 'lbs';
  return GRAINS_PER_UNIT.has(key) ? GRAINS_PER_UNIT.get(key) : null;
}

// How many decimals an amount of an inventory category is shown with: powder to 2 in pounds or
// kilograms (and in a unit we do not know), to 1 in grains or grams; primers, bullets and cases
// whole, since they are counted by the piece. Null for tools and the rest, shown as stored.
function amountDecimals(category, unit) {
  if (category === 'powder') {
    var grains = grainsPerUnit(unit);
    return grains !== null && grains < 100 ? 1 : 2;
  }
  return category === 'primers' || category === 'bullets' || category === 'brass' ? 0 : null;
}

// An amount as shown: "7.69" for 7.685714286 lbs of powder, "100" cases. Stock worked out by
// batches carries long decimals, which are kept as stored; a value that is no number is shown as
// it is.
function formatAmount(category, value, unit) {
  var decimals = amountDecimals(category, unit);
  var n = storedNumber(value);
  if (decimals === null || n === null) return recordText(value);
  return formatAtMost(n, decimals);
}

// A stored figure that may be a number or the text of one ("8", " 1.5 "), or null when it is
// missing, empty or not wholly a number: "12abc" is no quantity to take stock from.
function storedNumber(value) {
  if (typeof value === 'number') return isFinite(value) ? value : null;
  if (typeof value !== 'string' || value.trim() === '') return null;
  var n = Number(value);
  return isFinite(n) ? n : null;
}

// How many firings a brass item is expected to last: its `firings` when that is a positive
// number, else 5.
function expectedFirings(item) {
  var firings = storedNumber(item && item.firings);
  return firings !== null && firings > 0 ? firings : DEFAULT_FIRINGS;
}

// 'Powder "H4350"': a component item as messages name it; `component` is its COMPONENT_ROLES entry.
function componentLabel(component, item) {
  return component.name + ' "' + recordText(item.name) + '"';
}

// The unit an item's amounts are counted in: its own, or its category's when it names none.
function componentUnit(component, item) {
  return recordText(item.unit).trim() || component.unit;
}

// Grains in one of a powder item's unit, as { grains } or { error } naming the unknown unit.
function powderUnitGrains(item) {
  var grains = grainsPerUnit(item.unit);
  if (grains !== null) return { grains: grains };
  return { error: componentLabel(componentRole('powder'), item) + ' has an unknown unit "' + recordText(item.unit).trim() + '"' };
}

// Shares of a cent matter in a round's parts; the total is shown in whole cents.
function partMoney(value) {
  return '$' + formatFixed(value, 3);
}

// What one grain of powder, or one piece of anything else, of `item` costs:
// { price, paid: "$330.00 per 8 lbs" } or { error } naming the item and what is missing.
function componentUnitPrice(role, item) {
  var component = componentRole(role);
  var price = storedNumber(item.price);
  if (price === null || price < 0) return { error: componentLabel(component, item) + ' has no price' };
  var quantity = storedNumber(item.priceQuantity);
  if (quantity === null || quantity <= 0) return { error: componentLabel(component, item) + ' has no quantity for its price' };
  var paid = formatMoney(price) + ' per ' + formatShortest(quantity) + ' ' + componentUnit(component, item);
  if (component.role !== 'powder') return { price: price / quantity, paid: paid };
  var unit = powderUnitGrains(item);
  if (unit.error) return unit;
  return { price: price / (quantity * unit.grains), paid: paid };
}

// One component's share of a round, as { cost, line } or { error }.
function componentShare(component, item, charge) {
  var unitPrice = componentUnitPrice(component.role, item);
  if (unitPrice.error) return unitPrice;
  var label = componentLabel(component, item) + ': ';
  if (component.role === 'powder') {
    if (charge === null || charge < 0) return { error: 'The charge is not a number' };
    var powderCost = charge * unitPrice.price;
    return { cost: powderCost, line: label + formatShortest(charge) + ' gr at ' + unitPrice.paid + ' = ' + partMoney(powderCost) };
  }
  if (component.role === 'brass') {
    var firings = expectedFirings(item);
    var brassCost = unitPrice.price / firings;
    return { cost: brassCost, line: label + unitPrice.paid + ' ÷ ' + formatShortest(firings) + ' firings = ' + partMoney(brassCost) };
  }
  return { cost: unitPrice.price, line: label + unitPrice.paid + ' = ' + partMoney(unitPrice.price) };
}

// The cost of one round with `charge` grains of powder and the inventory items whose ids
// `itemIds` names by role ({ powder, primer, bullet, brass }; an empty or missing id means the
// component is not linked). See loadRoundCost for the result.
function componentsRoundCost(charge, itemIds, inventory) {
  var chargeGrains = storedNumber(charge);
  var lines = [];
  var problems = [];
  var unlinked = [];
  var total = 0;
  COMPONENT_ROLES.forEach(function (component) {
    var id = itemIds ? recordText(itemIds[component.role]) : '';
    if (id === '') {
      unlinked.push(component.role);
      return;
    }
    var items = inventory && Array.isArray(inventory[component.category]) ? inventory[component.category] : [];
    var item = findRecordById(items, id);
    if (!item) {
      problems.push('The linked ' + component.role + ' is no longer in the inventory');
      return;
    }
    var share = componentShare(component, item, chargeGrains);
    if (share.error) {
      problems.push(share.error);
      return;
    }
    total += share.cost;
    lines.push(share.line);
  });
  if (unlinked.length === COMPONENT_ROLES.length) problems.push('No components are linked to inventory items');
  if (problems.length > 0) {
    var reason = problems.join('\n');
    return { cost: null, text: '-', breakdown: reason, reason: reason, unlinked: unlinked };
  }
  if (unlinked.length > 0) lines.push('Not linked: ' + unlinked.join(', '));
  return { cost: total, text: formatMoney(total) + ' / round', breakdown: lines.join('\n'), reason: null, unlinked: unlinked };
}

// What one round of `load` costs, from the inventory items its `powderItemId`, `primerItemId`,
// `bulletItemId` and `brassItemId` name and its `charge`:
// { cost: dollars or null, text: "$0.87 / round" or "-", breakdown: the tooltip's lines,
//   reason: why there is no figure (or null), unlinked: the roles that are not linked }.
// A component that is not linked is left out of the sum and named in the breakdown.
function loadRoundCost(load, inventory) {
  var itemIds = {};
  COMPONENT_ROLES.forEach(function (component) { itemIds[component.role] = load[component.link]; });
  return componentsRoundCost(load.charge, itemIds, inventory);
}

Object.assign(globalThis, { COMPONENT_ROLES, componentRole, grainsPerUnit, storedNumber, expectedFirings,
  componentLabel, componentUnit, powderUnitGrains, componentUnitPrice, componentsRoundCost, loadRoundCost,
  amountDecimals, formatAmount });
})();
