// Loaded batches in the views: the "Load rounds…" dialog of a recipe with its choice of new
// cases or a kept brass lot, the batches on its card with their rounds left and their deletion,
// and the batch a range session shot. What a batch takes from stock and gives back, its rounds
// left and the firings of its brass are worked out in batches.js.
/* exported showBatchModal, chooseBatchItem, showBatchCost, saveBatch, deleteBatch, batchListsOfLoads, batchSelectOptions,
   updateSessionBatchDropdown, fillSessionBatch, readSessionBatch */
/* global appData, batchCaption, batchChoicesForLoad, batchDeletionQuestion, batchesOfLoad, brassLotCaption, brassLotsOf,
   closeModal, COMPONENT_ROLES, componentRole, componentUnit, componentsRoundCost, countOf, el, fieldValue, findLoad,
   findRecordById, formatAmount, formatMoney, inventoryItemOptions, itemOptionText, loadBatch, loadSummaryText, newId,
   openModal, recordOptions, recordText, removeBatch, roundsLeftOfBatches, roundsLoadedOfLots, saveChange, setFieldValue,
   setSelectOptions, showChangeToast, showToast, todayISO */

(function () {

// The brass selector's value for a kept lot; an item's id stands for new cases from it.
var LOT_CHOICE = 'lot:';

function itemField(component) {
  return 'batch' + component.name + 'Item';
}

function lotField(component) {
  return 'batch' + component.name + 'Lot';
}

function itemsOf(component) {
  var items = appData.inventory[component.category];
  return Array.isArray(items) ? items : [];
}

function wholeNumber(value) {
  var n = parseInt(recordText(value), 10);
  return isNaN(n) ? 0 : n;
}

// The brass choices: none, new cases from each brass item (with what it has in stock), or each
// kept lot loaded again (with its cases, those still in loaded rounds, and its firings). Each
// begins with what it does, which the narrow selector still shows.
function brassOptions() {
  var brass = componentRole('brass');
  var options = [['Not used', '']];
  itemsOf(brass).forEach(function (item) {
    options.push(['New: ' + itemOptionText(item) + ', ' + formatAmount('brass', item.quantity) + ' ' +
      componentUnit(brass, item) + ' in stock', recordText(item.id)]);
  });
  var loaded = roundsLoadedOfLots(appData);
  brassLotsOf(appData).forEach(function (lot) {
    var stillLoaded = loaded.get(recordText(lot.id)) || 0;
    options.push(['Reload: ' + brassLotCaption(lot) + ' (' + countOf(wholeNumber(lot.count), 'case') +
      (stillLoaded > 0 ? ', ' + stillLoaded + ' still loaded' : '') + ', fired ' +
      countOf(wholeNumber(lot.timesFired), 'time') + ')', LOT_CHOICE + recordText(lot.id)]);
  });
  return options;
}

// The brass the dialog has chosen: { itemId } for new cases, { lotId } for a kept lot.
function brassChoice() {
  var value = fieldValue(itemField(componentRole('brass')));
  return value.indexOf(LOT_CHOICE) === 0 ? { lotId: value.slice(LOT_CHOICE.length) } : { itemId: value };
}

function chosenLot() {
  var choice = brassChoice();
  return choice.lotId === undefined ? null : findRecordById(brassLotsOf(appData), choice.lotId);
}

// Under the brass choice: that new cases leave stock and make a lot, and the firings such cases
// already have from a document from before lots. A kept lot keeps its own lot number.
function showBrassChoice() {
  var brass = componentRole('brass');
  var lotNumber = document.getElementById(lotField(brass));
  var note = document.getElementById('batchBrassNote');
  var lot = chosenLot();
  var item = lot ? null : findRecordById(itemsOf(brass), brassChoice().itemId);
  lotNumber.readOnly = lot !== null;
  var text = '';
  if (item) {
    var fired = wholeNumber(item.timesFired);
    text = 'The cases leave stock and become a new brass lot' +
      (fired > 0 ? ', fired ' + countOf(fired, 'time') + ' as the item recorded' : '');
  }
  note.textContent = text;
  note.hidden = text === '';
}

// Opens the batch dialog of the recipe `loadId`: today, no count yet, the recipe's linked items
// with their lots, and its latest brass lot (or new cases of its brass).
function showBatchModal(loadId) {
  var load = findLoad(loadId);
  if (!load) return;
  document.getElementById('batchForm').reset();
  setFieldValue('batchLoadId', loadId);
  document.getElementById('batchLoadName').textContent = recordText(load.caliber) + ': ' + loadSummaryText(load);
  setFieldValue('batchDate', todayISO());
  var choices = batchChoicesForLoad(load, appData);
  COMPONENT_ROLES.forEach(function (component) {
    var choice = choices.items[component.role];
    var select = document.getElementById(itemField(component));
    if (component.role === 'brass') {
      setSelectOptions(select, brassOptions(), choice.lotId ? LOT_CHOICE + choice.lotId : choice.itemId);
    } else {
      setSelectOptions(select, inventoryItemOptions(component, 'Not used'), choice.itemId);
    }
    setFieldValue(lotField(component), choice.lotNumber);
  });
  showBrassChoice();
  showBatchRefusal('');
  showBatchCost();
  openModal('batchModal');
}

// Choosing an item puts its lot number in the lot field; a kept lot puts its own.
function chooseBatchItem(role) {
  var component = componentRole(role);
  if (role === 'brass') {
    var lot = chosenLot();
    var item = lot ? null : findRecordById(itemsOf(component), brassChoice().itemId);
    setFieldValue(lotField(component), lot ? lot.lotNumber : item ? item.lotNumber : '');
    showBrassChoice();
  } else {
    var chosen = findRecordById(itemsOf(component), fieldValue(itemField(component)));
    setFieldValue(lotField(component), chosen ? chosen.lotNumber : '');
  }
  showBatchCost();
}

// The batch as the dialog describes it, for loadBatch.
function batchRequest() {
  var items = {};
  COMPONENT_ROLES.forEach(function (component) {
    items[component.role] = { itemId: fieldValue(itemField(component)), lotNumber: fieldValue(lotField(component)) };
  });
  var brass = brassChoice();
  if (brass.lotId !== undefined) items.brass = brass;
  return {
    id: newId(),
    lotId: newId(),
    date: fieldValue('batchDate'),
    count: fieldValue('batchCount'),
    items: items,
  };
}

// What the rounds in the dialog cost, with what one round costs in the tooltip. A kept lot's
// cases are priced by the item they came from.
function showBatchCost() {
  var output = document.getElementById('batchCost');
  var load = findLoad(fieldValue('batchLoadId'));
  if (!output || !load) return;
  var itemIds = {};
  COMPONENT_ROLES.forEach(function (component) { itemIds[component.role] = fieldValue(itemField(component)); });
  var lot = chosenLot();
  if (brassChoice().lotId !== undefined) {
    itemIds.brass = lot && findRecordById(itemsOf(componentRole('brass')), recordText(lot.itemId)) ? recordText(lot.itemId) : '';
  }
  var perRound = componentsRoundCost(load.charge, itemIds, appData.inventory);
  var count = Number(fieldValue('batchCount'));
  var whole = perRound.cost !== null && Number.isInteger(count) && count > 0;
  output.textContent = whole ? formatMoney(Math.round(perRound.cost * count * 100) / 100) + ' (' + perRound.text + ')' : perRound.text;
  output.title = perRound.breakdown;
}

// Why the batch was not loaded, one reason a line, kept in the dialog while the user mends it.
function showBatchRefusal(text) {
  var refusal = document.getElementById('batchRefusal');
  refusal.textContent = text;
  refusal.hidden = text === '';
}

// What a batch changes: the batches, the brass lots, and the stock of the items it takes from.
var BATCH_CHANGES = ['batches', 'brassLots'].concat(COMPONENT_ROLES.map(function (component) {
  return 'inventory.' + component.category;
}));

// Loads the batch: its amounts leave stock, or nothing does and the reason is shown.
async function saveBatch(event) {
  if (event) event.preventDefault();
  var load = findLoad(fieldValue('batchLoadId'));
  if (!load) return;
  var result = loadBatch(appData, load, batchRequest());
  if (result.error) {
    showBatchRefusal(result.error);
    showToast('Not loaded: ' + result.error.split('\n').join('; '), 'error');
    return;
  }
  var failure = await saveChange(BATCH_CHANGES);
  closeModal('batchModal');
  showChangeToast(failure, 'Loaded ' + countOf(result.batch.count, 'round'), 'Batch');
}

async function deleteBatch(batchId) {
  var batch = findRecordById(appData.batches, batchId);
  if (!batch || !confirm(batchDeletionQuestion(appData, batch))) return;
  var removed = removeBatch(appData, batchId);
  if (!removed) return;
  var failure = await saveChange(BATCH_CHANGES);
  showChangeToast(failure, 'Batch deleted', 'Batch');
  if (removed.notReturned.length > 0) showToast('Not put back into stock: ' + removed.notReturned.join('; '), 'info');
}

// The maker of the batch lists on the recipe cards of one render: for a recipe, its loaded
// batches with their rounds left, each with its delete button, or null when it has none. The
// batches of every recipe and the rounds sessions shot of them are looked up once, not for each
// card: a thousand cards would otherwise each go through every batch and session.
function batchListsOfLoads() {
  var batchesByLoad = new Map();
  var all = Array.isArray(appData.batches) ? appData.batches : [];
  all.forEach(function (batch) {
    var loadId = batch.loadId;
    if (!batchesByLoad.has(loadId)) batchesByLoad.set(loadId, []);
    batchesByLoad.get(loadId).push(batch);
  });
  var left = roundsLeftOfBatches(appData, all);
  return function (load) {
    var batches = batchesByLoad.get(load.id);
    return batches ? batchList(batches, left) : null;
  };
}

function batchList(batches, left) {
  return el('div', { className: 'load-batches' },
    el('div', { className: 'load-batches-title', text: 'Loaded batches' }),
    el('ul', null, batches.map(function (batch) {
      var id = batch.id;
      var caption = batchCaption(batch, left.get(recordText(id)));
      var remove = el('button', { type: 'button', className: 'btn btn-sm btn-danger load-batch-delete', text: '×',
        title: 'Delete batch', attrs: { 'aria-label': 'Delete batch ' + caption } });
      remove.recordAction = function () { deleteBatch(id); };
      return el('li', { className: 'load-batch' }, el('span', { text: caption }), remove);
    })));
}

// A selector's options for the batches of the recipe `loadId`, after the one for none, each with
// its rounds left; those of the session `exceptSessionId`, being edited, count as not shot.
function batchSelectOptions(loadId, noneText, exceptSessionId) {
  var batches = loadId ? batchesOfLoad(appData, loadId) : [];
  var left = roundsLeftOfBatches(appData, batches, exceptSessionId);
  return recordOptions(batches.length ? noneText : 'No batches of this load', batches, function (batch) {
    return batchCaption(batch, left.get(recordText(batch.id)));
  });
}

// The session dialog's batch selector follows its load.
function updateSessionBatchDropdown(selected) {
  setSelectOptions(document.getElementById('sessionBatch'),
    batchSelectOptions(fieldValue('sessionLoad'), 'No batch', fieldValue('sessionId')), selected || '');
}

function fillSessionBatch(session) {
  updateSessionBatchDropdown(recordText(session.batchId));
}

// The chosen batch put into `session`; none chosen is no key, as in sessions from before batches.
function readSessionBatch(session) {
  var batchId = fieldValue('sessionBatch');
  if (batchId !== '') session.batchId = batchId;
  return session;
}

Object.assign(globalThis, { showBatchModal, chooseBatchItem, showBatchCost, saveBatch, deleteBatch, batchListsOfLoads,
  batchSelectOptions, updateSessionBatchDropdown, fillSessionBatch, readSessionBatch });
})();
