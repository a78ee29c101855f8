// Batches of loaded rounds: what loading a batch takes from stock and gives back when it is
// deleted, the lots that went into it, and the life of its brass as range sessions fire it.
// No DOM here: Node tests load this file as it is.
//
// A batch record, one element of the document's `batches`, keys in this order:
//   id, loadId, date (YYYY-MM-DD), count (rounds loaded),
//   items: { powder, primer, bullet, brass }, only the components used, each
//     { itemId, name, lotNumber, amount, unit }: the item's name and the lot as they were when
//     the batch was loaded, and the amount taken from the item's stock in `unit`,
//   cost: the batch's cost in dollars, to the cent, or null when it is not known.
//
// Stock amounts are kept to a billionth of their unit, so that taking an amount and giving it
// back returns the quantity that was there, not one a rounding error away from it.
/* exported batchChoicesForLoad, planBatch, loadBatch, removeBatch, batchesOfLoad, batchLotsText,
   addSessionFirings, removeSessionFirings, moveSessionFirings, brassLife, recordBrassTrim,
   recordBrassAnneal */
/* global COMPONENT_ROLES, componentLabel, componentRole, componentsRoundCost, componentUnit, expectedFirings,
   findRecordById, formatShortest, grainsPerUnit, indexOfId, powderUnitGrains, recordText, storedNumber */

(function () {

function roundAmount(value) {
  return Number(value.toFixed(9));
}

// An amount for a message: four decimals at most.
function amountText(value) {
  return formatShortest(Number(value.toFixed(4)));
}

function itemsOf(doc, component) {
  var items = doc.inventory && doc.inventory[component.category];
  return Array.isArray(items) ? items : [];
}

// Writes a new quantity in the kind the item keeps it in: a number stays a number, the text of
// a number stays text.
function setQuantity(item, value) {
  item.quantity = typeof item.quantity === 'string' ? String(value) : value;
}

// What the batch dialog starts with for `load`: each linked component that is still in the
// inventory, with the item's lot number. Brass starts as brass already fired (none taken).
function batchChoicesForLoad(load, inventory) {
  var items = {};
  COMPONENT_ROLES.forEach(function (component) {
    var list = inventory && Array.isArray(inventory[component.category]) ? inventory[component.category] : [];
    var item = load[component.link] ? findRecordById(list, recordText(load[component.link])) : null;
    items[component.role] = { itemId: item ? item.id : '', lotNumber: item ? recordText(item.lotNumber) : '' };
  });
  return { items: items, newBrass: false };
}

// The amount of `item` that `count` rounds take, in the item's unit, or { error }.
function amountTaken(component, item, count, charge, newBrass) {
  if (component.role === 'brass') return { amount: newBrass ? count : 0 };
  if (component.role !== 'powder') return { amount: count };
  if (charge === null || charge < 0) return { error: 'The charge is not a number' };
  var unit = powderUnitGrains(item);
  if (unit.error) return unit;
  return { amount: roundAmount(count * charge / unit.grains) };
}

function stockProblem(component, item, amount) {
  if (amount === 0) return null;
  var quantity = storedNumber(item.quantity);
  if (quantity === null) return componentLabel(component, item) + ' has a quantity that is not a number';
  if (amount <= quantity) return null;
  var unit = componentUnit(component, item);
  return 'Not enough ' + componentLabel(component, item) + ': ' + amountText(amount) + ' ' + unit + ' needed, ' +
    amountText(quantity) + ' ' + unit + ' in stock';
}

// The batch record that loading `request.count` rounds of `load` would make, checked against the
// stock of `doc`; nothing is changed. `request` is
//   { id, date, count, items: { powder: { itemId, lotNumber }, ... }, newBrass }
// where an empty or missing itemId leaves the component out and a missing lotNumber takes the
// item's. Returns { batch } or { error } with every reason, one per line.
function planBatch(doc, load, request) {
  var count = storedNumber(request.count);
  if (count === null || count < 1 || Math.floor(count) !== count) {
    return { error: 'The number of rounds must be a whole number of at least 1' };
  }
  var charge = storedNumber(load.charge);
  var chosen = request.items || {};
  var items = {};
  var itemIds = {};
  var problems = [];
  COMPONENT_ROLES.forEach(function (component) {
    var choice = chosen[component.role] || {};
    var id = recordText(choice.itemId);
    if (id === '') return;
    var item = findRecordById(itemsOf(doc, component), id);
    if (!item) {
      problems.push('The chosen ' + component.role + ' is no longer in the inventory');
      return;
    }
    var taken = amountTaken(component, item, count, charge, request.newBrass === true);
    var problem = taken.error || stockProblem(component, item, taken.amount);
    if (problem) {
      problems.push(problem);
      return;
    }
    itemIds[component.role] = id;
    items[component.role] = {
      itemId: id,
      name: recordText(item.name),
      lotNumber: choice.lotNumber == null ? recordText(item.lotNumber) : recordText(choice.lotNumber),
      amount: taken.amount,
      unit: componentUnit(component, item),
    };
  });
  if (problems.length > 0) return { error: problems.join('\n') };
  var perRound = componentsRoundCost(load.charge, itemIds, doc.inventory).cost;
  return { batch: {
    id: recordText(request.id),
    loadId: recordText(load.id),
    date: recordText(request.date),
    count: count,
    items: items,
    cost: perRound === null ? null : Math.round(perRound * count * 100) / 100,
  } };
}

// Loads a batch: plans it (planBatch), takes its amounts from the items' stock and appends it
// to `doc.batches` (made when missing). Returns { batch }, or { error } with nothing changed.
function loadBatch(doc, load, request) {
  if (doc.batches != null && !Array.isArray(doc.batches)) return { error: 'The document\'s batches are not a list' };
  var planned = planBatch(doc, load, request);
  if (planned.error) return planned;
  var batch = planned.batch;
  COMPONENT_ROLES.forEach(function (component) {
    var entry = batch.items[component.role];
    if (!entry || entry.amount === 0) return;
    var item = findRecordById(itemsOf(doc, component), entry.itemId);
    setQuantity(item, roundAmount(storedNumber(item.quantity) - entry.amount));
  });
  if (doc.batches == null) doc.batches = [];
  doc.batches.push(batch);
  return { batch: batch };
}

// The amount of a batch entry in the item's unit now: powder is converted when its unit changed
// since; null when one of the two units is unknown and they differ.
function amountInItemUnit(component, entry, item) {
  var amount = storedNumber(entry.amount);
  if (amount === null || component.role !== 'powder') return amount;
  var from = grainsPerUnit(entry.unit);
  var to = grainsPerUnit(item.unit);
  if (from !== null && to !== null) return amount * from / to;
  var same = recordText(entry.unit).trim().toLowerCase() === recordText(item.unit).trim().toLowerCase();
  return same ? amount : null;
}

// Deletes the batch `batchId` from `doc.batches` and puts its amounts back into stock. Returns
// null when there is no such batch, else { batch, notReturned: texts naming each amount that
// could not go back (its item is gone, or its quantity or unit cannot take it) }.
function removeBatch(doc, batchId) {
  var batches = Array.isArray(doc.batches) ? doc.batches : [];
  var index = indexOfId(batches, batchId);
  if (index < 0) return null;
  var batch = batches[index];
  var notReturned = [];
  var entries = batch.items && typeof batch.items === 'object' ? batch.items : {};
  COMPONENT_ROLES.forEach(function (component) {
    var entry = entries[component.role];
    if (!entry || !storedNumber(entry.amount)) return;
    var what = amountText(storedNumber(entry.amount)) + ' ' + recordText(entry.unit) + ' of ' +
      component.name + ' "' + recordText(entry.name) + '"';
    var item = findRecordById(itemsOf(doc, component), recordText(entry.itemId));
    if (!item) {
      notReturned.push(what + ': the item is no longer in the inventory');
      return;
    }
    var amount = amountInItemUnit(component, entry, item);
    var quantity = storedNumber(item.quantity);
    if (amount === null || quantity === null) {
      notReturned.push(what + ': ' + (amount === null ? 'its unit is unknown' : 'its quantity is not a number'));
      return;
    }
    setQuantity(item, roundAmount(quantity + amount));
  });
  batches.splice(index, 1);
  return { batch: batch, notReturned: notReturned };
}

// The batches of one recipe, in stored order.
function batchesOfLoad(doc, loadId) {
  var batches = Array.isArray(doc.batches) ? doc.batches : [];
  return batches.filter(function (batch) { return batch.loadId === loadId; });
}

// "Powder lot 2231, Primer lot A44": the lots that went into a batch, empty when none was noted.
function batchLotsText(batch) {
  var entries = batch.items && typeof batch.items === 'object' ? batch.items : {};
  var lots = [];
  COMPONENT_ROLES.forEach(function (component) {
    var lot = entries[component.role] ? recordText(entries[component.role].lotNumber).trim() : '';
    if (lot !== '') lots.push(component.name + ' lot ' + lot);
  });
  return lots.join(', ');
}

// Brass firings. Every case of a batch is fired once when its rounds are shot, however many
// sessions that takes: a batch counts as one firing of its brass as soon as a session logs
// rounds from it, and stops counting when no session does any more. The changes below are worked
// out from the other sessions of the document (all but the one with the session's id), so they
// may be made before or after the session list itself is changed.

function wholeNumber(value) {
  var n = parseInt(recordText(value), 10);
  return isNaN(n) ? 0 : n;
}

function firesBatch(session, batchId) {
  return !!session && recordText(session.batchId) === batchId && wholeNumber(session.rounds) > 0;
}

function brassOfBatch(doc, batchId) {
  var batch = findRecordById(Array.isArray(doc.batches) ? doc.batches : [], batchId);
  var entry = batch && batch.items && batch.items.brass;
  return entry ? findRecordById(itemsOf(doc, componentRole('brass')), recordText(entry.itemId)) : null;
}

// A session changed from `oldSession` to `newSession` (either may be null: added, deleted): the
// brass of each batch it names moves by the firing that batch gains or loses, never below 0.
function moveSessionFirings(doc, oldSession, newSession) {
  var sessionId = recordText((newSession || oldSession || {}).id);
  var others = (Array.isArray(doc.sessions) ? doc.sessions : []).filter(function (s) {
    return recordText(s.id) !== sessionId;
  });
  var batchIds = [oldSession, newSession].map(function (s) { return s ? recordText(s.batchId) : ''; });
  batchIds.forEach(function (batchId, i) {
    if (batchId === '' || (i === 1 && batchId === batchIds[0])) return;
    var firedByOthers = others.some(function (s) { return firesBatch(s, batchId); });
    if (firedByOthers) return;
    var change = (firesBatch(newSession, batchId) ? 1 : 0) - (firesBatch(oldSession, batchId) ? 1 : 0);
    var brass = change === 0 ? null : brassOfBatch(doc, batchId);
    if (brass) brass.timesFired = Math.max(0, wholeNumber(brass.timesFired) + change);
  });
}

function addSessionFirings(doc, session) {
  moveSessionFirings(doc, null, session);
}

function removeSessionFirings(doc, session) {
  moveSessionFirings(doc, session, null);
}

function latestDate(dates) {
  if (!Array.isArray(dates)) return '';
  return dates.reduce(function (latest, date) {
    var text = recordText(date);
    return text > latest ? text : latest;
  }, '');
}

// How far a brass item is through its life: { timesFired, firings, text: "Fired 4 of 5",
// warning: "Expected firings reached" or null, timesTrimmed, lastTrimmed, timesAnnealed,
// lastAnnealed } with the last dates as YYYY-MM-DD, empty when never done.
function brassLife(item) {
  var timesFired = wholeNumber(item.timesFired);
  var firings = expectedFirings(item);
  return {
    timesFired: timesFired,
    firings: firings,
    text: 'Fired ' + timesFired + ' of ' + formatShortest(firings),
    warning: timesFired >= firings ? 'Expected firings reached' : null,
    timesTrimmed: Array.isArray(item.trims) ? item.trims.length : 0,
    lastTrimmed: latestDate(item.trims),
    timesAnnealed: Array.isArray(item.anneals) ? item.anneals.length : 0,
    lastAnnealed: latestDate(item.anneals),
  };
}

// Adds `date` to the list of dates under `key`; a lone value stored there before stays first.
function recordBrassWork(item, key, date) {
  if (!Array.isArray(item[key])) item[key] = item[key] == null || item[key] === '' ? [] : [item[key]];
  item[key].push(date);
}

function recordBrassTrim(item, date) {
  recordBrassWork(item, 'trims', date);
}

function recordBrassAnneal(item, date) {
  recordBrassWork(item, 'anneals', date);
}

Object.assign(globalThis, { batchChoicesForLoad, planBatch, loadBatch, removeBatch, batchesOfLoad, batchLotsText,
  addSessionFirings, removeSessionFirings, moveSessionFirings, brassLife, recordBrassTrim, recordBrassAnneal });
})();
