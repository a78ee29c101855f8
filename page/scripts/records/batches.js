// Batches of loaded rounds: what loading a batch takes from stock and gives back when it is
// deleted, the lots that went into it, the rounds range sessions have shot from it, and the
// firings of its brass lot as they do. No DOM here: Node tests load this file as it is.
//
// A batch record, one element of the document's `batches`, keys in this order:
//   id, loadId, date (YYYY-MM-DD), count (rounds loaded),
//   items: { powder, primer, bullet, brass }, only the components used, each
//     { itemId, name, lotNumber, amount, unit }: the item's name and the lot as they were when
//     the batch was loaded, and the amount taken from the item's stock in `unit`. The brass
//     entry also names its brass lot (`lotId`, see brass-lots.js): new cases taken from stock
//     (amount: the count) make a lot, a lot loaded again takes nothing (amount 0). Batches from
//     before lots name none; their firings stay on the brass item, as they were counted then.
//   cost: the batch's cost in dollars, to the cent, or null when it is not known.
//
// Stock amounts are kept to a billionth of their unit, so that taking an amount and giving it
// back returns the quantity that was there, not one a rounding error away from it.
/* exported batchChoicesForLoad, planBatch, loadBatch, removeBatch, batchesOfLoad, batchLotsText, batchesOfLot,
   roundsLeftOfBatches, roundsLoadedOfLots, batchCaption, sessionBatchProblem, addSessionFirings, removeSessionFirings, moveSessionFirings,
   brassLotDeletionQuestion, removeBrassLot, batchDeletionQuestion */
/* global amountDecimals, brassLotCaption, brassLotsOf, COMPONENT_ROLES, componentLabel, componentRole,
   componentsRoundCost, componentUnit, countOf, findRecordById, formatAtMost, formatCalendarDate, grainsPerUnit,
   indexOfId, makeBrassLot, powderUnitGrains, recordText, storedNumber */

(function () {

function roundAmount(value) {
  return Number(value.toFixed(9));
}

function wholeNumber(value) {
  var n = parseInt(recordText(value), 10);
  return isNaN(n) ? 0 : n;
}

// Two amounts of one item for a message, "0.59 lbs needed, 0.5 lbs in stock", each to the
// precision stock is shown with; more decimals when that would show a shortage as no difference.
function amountsText(component, first, second) {
  var decimals = amountDecimals(component.category, first.unit);
  if (decimals === null) decimals = 4;
  if (formatAtMost(first.value, decimals) === formatAtMost(second.value, decimals)) decimals = Math.max(decimals, 4);
  return [first, second].map(function (amount) {
    return formatAtMost(amount.value, decimals) + ' ' + amount.unit + ' ' + amount.what;
  }).join(', ');
}

// One amount for a message, to the precision stock is shown with.
function amountText(component, value, unit) {
  var decimals = amountDecimals(component.category, unit);
  return formatAtMost(value, decimals === null ? 4 : decimals) + ' ' + unit;
}

function itemsOf(doc, component) {
  var items = doc.inventory && doc.inventory[component.category];
  return Array.isArray(items) ? items : [];
}

function batchesOf(doc) {
  return Array.isArray(doc.batches) ? doc.batches : [];
}

function sessionsOf(doc) {
  return Array.isArray(doc.sessions) ? doc.sessions : [];
}

function brassEntry(batch) {
  var entries = batch && batch.items && typeof batch.items === 'object' ? batch.items : {};
  return entries.brass && typeof entries.brass === 'object' ? entries.brass : null;
}

// The brass lot a batch's cases belong to: its id, or '' for a batch without one.
function lotIdOfBatch(batch) {
  var entry = brassEntry(batch);
  return entry ? recordText(entry.lotId) : '';
}

// Writes a new quantity in the kind the item keeps it in: a number stays a number, the text of
// a number stays text.
function setQuantity(item, value) {
  item.quantity = typeof item.quantity === 'string' ? String(value) : value;
}

// What the batch dialog starts with for `load`: each linked component that is still in the
// inventory, with the item's lot number. Brass starts as the lot the recipe's latest batch was
// loaded on, when it is still kept and all its rounds were shot: reloading the same cases for the
// same load is the usual round. Else new cases from the linked brass item.
function batchChoicesForLoad(load, doc) {
  var items = {};
  COMPONENT_ROLES.forEach(function (component) {
    var list = itemsOf(doc, component);
    var item = load[component.link] ? findRecordById(list, recordText(load[component.link])) : null;
    items[component.role] = { itemId: item ? item.id : '', lotNumber: item ? recordText(item.lotNumber) : '' };
  });
  var ofLoad = batchesOfLoad(doc, recordText(load.id));
  for (var i = ofLoad.length - 1; i >= 0; i--) {
    var lotId = lotIdOfBatch(ofLoad[i]);
    if (lotId === '') continue;
    var lot = findRecordById(brassLotsOf(doc), lotId);
    if (lot && !roundsLoadedOfLots(doc).get(lot.id)) items.brass = { lotId: lot.id, lotNumber: recordText(lot.lotNumber) };
    break;
  }
  return { items: items };
}

// The amount of `item` that `count` rounds take, in the item's unit, or { error }.
function amountTaken(component, item, count, charge) {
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
  return 'Not enough ' + componentLabel(component, item) + ': ' +
    amountsText(component, { value: amount, unit: unit, what: 'needed' }, { value: quantity, unit: unit, what: 'in stock' });
}

// The brass entry of a batch that loads `count` rounds on the kept lot `lotId`, or { error }.
function reloadedLot(doc, lotId, count) {
  var lot = findRecordById(brassLotsOf(doc), lotId);
  if (!lot) return { error: 'The chosen brass lot is no longer kept' };
  var cases = wholeNumber(lot.count);
  if (count > cases) {
    return { error: 'Not enough cases in brass lot "' + brassLotCaption(lot) + '": ' + count + ' needed, ' + cases + ' in the lot' };
  }
  var brass = componentRole('brass');
  return {
    entry: { itemId: recordText(lot.itemId), name: recordText(lot.name), lotNumber: recordText(lot.lotNumber), amount: 0,
      unit: brass.unit, lotId: lot.id },
    // The cases are priced by the item they came from, while it is kept.
    costItemId: findRecordById(itemsOf(doc, brass), recordText(lot.itemId)) ? recordText(lot.itemId) : '',
  };
}

// The batch record that loading `request.count` rounds of `load` would make, checked against the
// stock of `doc`; nothing is changed. `request` is
//   { id, lotId, date, count, items: { powder: { itemId, lotNumber }, ..., brass } }
// where an empty or missing itemId leaves the component out and a missing lotNumber takes the
// item's. Brass is either new cases from stock ({ itemId, lotNumber }), which become the lot
// `request.lotId`, or a kept lot loaded again ({ lotId }). Returns { batch, lot: the lot made or
// null } or { error } with every reason, one per line.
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
  var lot = null;
  COMPONENT_ROLES.forEach(function (component) {
    var choice = chosen[component.role] || {};
    if (component.role === 'brass' && recordText(choice.lotId) !== '') {
      var reload = reloadedLot(doc, recordText(choice.lotId), count);
      if (reload.error) {
        problems.push(reload.error);
        return;
      }
      itemIds.brass = reload.costItemId;
      items.brass = reload.entry;
      return;
    }
    var id = recordText(choice.itemId);
    if (id === '') return;
    var item = findRecordById(itemsOf(doc, component), id);
    if (!item) {
      problems.push('The chosen ' + component.role + ' is no longer in the inventory');
      return;
    }
    var taken = amountTaken(component, item, count, charge);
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
    if (component.role === 'brass') {
      lot = makeBrassLot(request.lotId, item, items.brass.lotNumber, request.date, count);
      items.brass.lotId = lot.id;
    }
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
  }, lot: lot };
}

// Loads a batch: plans it (planBatch), takes its amounts from the items' stock, appends it to
// `doc.batches` and the lot its new cases make to `doc.brassLots` (each made when missing).
// Returns { batch, lot }, or { error } with nothing changed.
function loadBatch(doc, load, request) {
  if (doc.batches != null && !Array.isArray(doc.batches)) return { error: 'The document\'s batches are not a list' };
  if (doc.brassLots != null && !Array.isArray(doc.brassLots)) return { error: 'The document\'s brass lots are not a list' };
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
  if (planned.lot) {
    if (doc.brassLots == null) doc.brassLots = [];
    doc.brassLots.push(planned.lot);
  }
  return planned;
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

function firesBatch(session, batchId) {
  return !!session && recordText(session.batchId) === batchId && wholeNumber(session.rounds) > 0;
}

// Whether the lot that `batch` made is still just the new cases it took: no session fires the
// batch, no other batch loads the lot, nothing was done to it. Only then can the cases go back.
function lotAsMade(doc, lot, batch) {
  if (lot.trims != null && lot.trims.length > 0) return false;
  if (lot.anneals != null && lot.anneals.length > 0) return false;
  var batchId = recordText(batch.id);
  if (sessionsOf(doc).some(function (session) { return firesBatch(session, batchId); })) return false;
  return !batchesOf(doc).some(function (other) { return other !== batch && lotIdOfBatch(other) === lot.id; });
}

// Deletes the batch `batchId` from `doc.batches` and puts its amounts back into stock. New cases
// go back only while their lot is as the batch made it, and the lot goes with them; cases that
// were fired, worked on or loaded again stay in their lot. Returns null when there is no such
// batch, else { batch, notReturned: texts naming each amount that did not go back (its item is
// gone, its quantity or unit cannot take it, or its cases stay in their lot) }.
function removeBatch(doc, batchId) {
  var batches = batchesOf(doc);
  var index = indexOfId(batches, batchId);
  if (index < 0) return null;
  var batch = batches[index];
  var notReturned = [];
  var lotToRemove = null;
  var entries = batch.items && typeof batch.items === 'object' ? batch.items : {};
  COMPONENT_ROLES.forEach(function (component) {
    var entry = entries[component.role];
    if (!entry || !storedNumber(entry.amount)) return;
    var what = amountText(component, storedNumber(entry.amount), recordText(entry.unit)) + ' of ' +
      component.name + ' "' + recordText(entry.name) + '"';
    var lot = null;
    if (component.role === 'brass' && recordText(entry.lotId) !== '') {
      lot = findRecordById(brassLotsOf(doc), recordText(entry.lotId));
      if (!lot) {
        notReturned.push(what + ': their brass lot was deleted');
        return;
      }
      if (!lotAsMade(doc, lot, batch)) {
        notReturned.push(what + ': the cases stay in brass lot "' + brassLotCaption(lot) + '"');
        return;
      }
    }
    var stays = lot ? '; the cases stay in brass lot "' + brassLotCaption(lot) + '"' : '';
    var item = findRecordById(itemsOf(doc, component), recordText(entry.itemId));
    if (!item) {
      notReturned.push(what + ': the item is no longer in the inventory' + stays);
      return;
    }
    var amount = amountInItemUnit(component, entry, item);
    var quantity = storedNumber(item.quantity);
    if (amount === null || quantity === null) {
      notReturned.push(what + ': ' + (amount === null ? 'its unit is unknown' : 'its quantity is not a number') + stays);
      return;
    }
    setQuantity(item, roundAmount(quantity + amount));
    lotToRemove = lot;
  });
  batches.splice(index, 1);
  if (lotToRemove) brassLotsOf(doc).splice(brassLotsOf(doc).indexOf(lotToRemove), 1);
  return { batch: batch, notReturned: notReturned };
}

// The question before the batch is deleted, saying what happens to its cases when they do not
// simply go back into stock.
function batchDeletionQuestion(doc, batch) {
  var question = 'Delete this batch? What it took goes back into stock';
  var entry = brassEntry(batch);
  var lot = entry && recordText(entry.lotId) !== '' ? findRecordById(brassLotsOf(doc), recordText(entry.lotId)) : null;
  if (!lot) return question + '.';
  if (!storedNumber(entry.amount)) return question + '; brass lot "' + brassLotCaption(lot) + '" keeps its cases and firings.';
  if (lotAsMade(doc, lot, batch)) return question + ', its new cases too.';
  return question + ', but its cases stay in brass lot "' + brassLotCaption(lot) +
    '", which has been fired, loaded again or worked on since.';
}

// The batches of one recipe, in stored order.
function batchesOfLoad(doc, loadId) {
  return batchesOf(doc).filter(function (batch) { return batch.loadId === loadId; });
}

// The batches loaded on the cases of one brass lot, in stored order.
function batchesOfLot(doc, lotId) {
  return batchesOf(doc).filter(function (batch) { return lotIdOfBatch(batch) === lotId; });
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

// Rounds left of each of `batches`: a Map from batch id to { count, left }, where left is the
// count less the rounds every session that shoots the batch logged (none below 0). The session
// `exceptSessionId` is left out: the one being edited, whose rounds go back first.
function roundsLeftOfBatches(doc, batches, exceptSessionId) {
  var left = new Map();
  batches.forEach(function (batch) {
    var count = wholeNumber(batch.count);
    left.set(recordText(batch.id), { count: count, left: count });
  });
  if (left.size === 0) return left;
  var except = recordText(exceptSessionId);
  sessionsOf(doc).forEach(function (session) {
    var rounds = left.get(recordText(session.batchId));
    if (rounds && (except === '' || recordText(session.id) !== except)) {
      rounds.left = Math.max(0, rounds.left - wholeNumber(session.rounds));
    }
  });
  return left;
}

// The rounds still loaded on the cases of each lot: a Map from lot id to the rounds its batches
// have left, for the lots of batches only.
function roundsLoadedOfLots(doc) {
  var all = batchesOf(doc);
  var left = roundsLeftOfBatches(doc, all);
  var loaded = new Map();
  all.forEach(function (batch) {
    var lotId = lotIdOfBatch(batch);
    if (lotId !== '') loaded.set(lotId, (loaded.get(lotId) || 0) + left.get(recordText(batch.id)).left);
  });
  return loaded;
}

// "6/1/2024 · 30 of 50 left · Powder lot 2231, Primer lot A44": a batch in lists and
// selectors, with its rounds left (from roundsLeftOfBatches).
function batchCaption(batch, rounds) {
  var parts = [formatCalendarDate(batch.date), formatAtMost(rounds.left, 0) + ' of ' + formatAtMost(rounds.count, 0) + ' left'];
  var lots = batchLotsText(batch);
  if (lots !== '') parts.push(lots);
  return parts.join(' · ');
}

// Why `newSession` cannot shoot the batch it names, or null: it fires more rounds than the batch
// has left once the session it replaces (`oldSession`, null for a new one) has given its rounds
// back. An edit that takes no more rounds of its batch than before is never refused, so that a
// session saved before this check stays savable.
function sessionBatchProblem(doc, oldSession, newSession) {
  var batchId = recordText(newSession.batchId);
  if (batchId === '') return null;
  var batch = findRecordById(batchesOf(doc), batchId);
  if (!batch) return null;
  var rounds = wholeNumber(newSession.rounds);
  if (oldSession && recordText(oldSession.batchId) === batchId && rounds <= wholeNumber(oldSession.rounds)) return null;
  var left = roundsLeftOfBatches(doc, [batch], newSession.id).get(batchId);
  if (rounds <= left.left) return null;
  var lots = batchLotsText(batch);
  return 'The batch loaded ' + formatCalendarDate(batch.date) + (lots === '' ? '' : ' (' + lots + ')') + ' has ' +
    left.left + ' of its ' + left.count + ' rounds left; this session fires ' + rounds;
}

// Brass firings. Every case of a batch is fired once when its rounds are shot, however many
// sessions that takes: a batch counts as one firing of its lot as soon as a session logs rounds
// from it, and stops counting when no session does any more. The changes below are worked out
// from the other sessions of the document (all but the one with the session's id), so they may
// be made before or after the session list itself is changed.

// What a batch's firings are counted on: its brass lot (null when that was deleted), or, for a
// batch from before lots, the brass item, as then.
function firingsOfBatch(doc, batchId) {
  var batch = findRecordById(batchesOf(doc), batchId);
  var entry = brassEntry(batch);
  if (!entry) return null;
  if (recordText(entry.lotId) !== '') return findRecordById(brassLotsOf(doc), recordText(entry.lotId));
  return findRecordById(itemsOf(doc, componentRole('brass')), recordText(entry.itemId));
}

// A session changed from `oldSession` to `newSession` (either may be null: added, deleted): the
// lot of each batch it names moves by the firing that batch gains or loses, never below 0.
function moveSessionFirings(doc, oldSession, newSession) {
  var sessionId = recordText((newSession || oldSession || {}).id);
  var others = sessionsOf(doc).filter(function (s) {
    return recordText(s.id) !== sessionId;
  });
  var batchIds = [oldSession, newSession].map(function (s) { return s ? recordText(s.batchId) : ''; });
  batchIds.forEach(function (batchId, i) {
    if (batchId === '' || (i === 1 && batchId === batchIds[0])) return;
    var firedByOthers = others.some(function (s) { return firesBatch(s, batchId); });
    if (firedByOthers) return;
    var change = (firesBatch(newSession, batchId) ? 1 : 0) - (firesBatch(oldSession, batchId) ? 1 : 0);
    var fired = change === 0 ? null : firingsOfBatch(doc, batchId);
    if (fired) fired.timesFired = Math.max(0, wholeNumber(fired.timesFired) + change);
  });
}

function addSessionFirings(doc, session) {
  moveSessionFirings(doc, null, session);
}

function removeSessionFirings(doc, session) {
  moveSessionFirings(doc, session, null);
}

// The question before a lot is deleted: what is forgotten, and the batches that still name it.
function brassLotDeletionQuestion(doc, lot) {
  var question = 'Delete brass lot "' + brassLotCaption(lot) + '" (' + countOf(wholeNumber(lot.count), 'case') +
    ', fired ' + countOf(wholeNumber(lot.timesFired), 'time') + ')?';
  var named = batchesOfLot(doc, recordText(lot.id)).length;
  if (named > 0) {
    question += ' ' + countOf(named, 'batch', 'batches') + ' still ' + (named === 1 ? 'names' : 'name') +
      ' it: sessions that shoot ' + (named === 1 ? 'it' : 'them') + ' will no longer count firings of these cases.';
  }
  return question;
}

// Deletes the lot `lotId`; its cases do not go back into stock, which holds new cases only.
// Batches that name it keep their rounds. Returns the lot, or null when there is none.
function removeBrassLot(doc, lotId) {
  var lots = brassLotsOf(doc);
  var index = indexOfId(lots, lotId);
  return index < 0 ? null : lots.splice(index, 1)[0];
}

Object.assign(globalThis, { batchChoicesForLoad, planBatch, loadBatch, removeBatch, batchesOfLoad, batchLotsText,
  batchesOfLot, roundsLeftOfBatches, roundsLoadedOfLots, batchCaption, sessionBatchProblem, addSessionFirings, removeSessionFirings,
  moveSessionFirings, brassLotDeletionQuestion, removeBrassLot, batchDeletionQuestion });
})();
