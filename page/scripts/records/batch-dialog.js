// Loaded batches in the views: the "Load rounds…" dialog of a recipe, the batches on its card
// with their deletion, and the batch a range session shot. What a batch takes from stock and
// gives back, and the firings of its brass, are worked out in batches.js.
/* exported showBatchModal, chooseBatchItem, showBatchCost, saveBatch, deleteBatch, batchListOfLoad, batchOptionText,
   batchSelectOptions, updateSessionBatchDropdown, fillSessionBatch, readSessionBatch */
/* global appData, batchChoicesForLoad, batchesOfLoad, batchLotsText, closeModal, COMPONENT_ROLES, componentRole,
   componentsRoundCost, countOf, el, fieldValue, findLoad, findRecordById, formatCalendarDate, formatMoney,
   inventoryItemOptions, loadBatch, loadSummaryText, newId, openModal, recordOptions, recordText, removeBatch, saveChange,
   setFieldValue, setSelectOptions, showChangeToast, showToast, todayISO */

(function () {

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

// Opens the batch dialog of the recipe `loadId`: today, no count yet, the recipe's linked items
// with their lots, brass already fired.
function showBatchModal(loadId) {
  var load = findLoad(loadId);
  if (!load) return;
  document.getElementById('batchForm').reset();
  setFieldValue('batchLoadId', loadId);
  document.getElementById('batchLoadName').textContent = recordText(load.caliber) + ': ' + loadSummaryText(load);
  setFieldValue('batchDate', todayISO());
  var choices = batchChoicesForLoad(load, appData.inventory);
  COMPONENT_ROLES.forEach(function (component) {
    var choice = choices.items[component.role];
    setSelectOptions(document.getElementById(itemField(component)), inventoryItemOptions(component, 'Not used'), choice.itemId);
    setFieldValue(lotField(component), choice.lotNumber);
  });
  document.getElementById('batchNewBrass').checked = choices.newBrass;
  showBatchRefusal('');
  showBatchCost();
  openModal('batchModal');
}

// Choosing an item puts its lot number in the lot field.
function chooseBatchItem(role) {
  var component = componentRole(role);
  var item = findRecordById(itemsOf(component), fieldValue(itemField(component)));
  setFieldValue(lotField(component), item ? item.lotNumber : '');
  showBatchCost();
}

// The batch as the dialog describes it, for loadBatch.
function batchRequest() {
  var items = {};
  COMPONENT_ROLES.forEach(function (component) {
    items[component.role] = { itemId: fieldValue(itemField(component)), lotNumber: fieldValue(lotField(component)) };
  });
  return {
    id: newId(),
    date: fieldValue('batchDate'),
    count: fieldValue('batchCount'),
    items: items,
    newBrass: document.getElementById('batchNewBrass').checked,
  };
}

// What the rounds in the dialog cost, with what one round costs in the tooltip.
function showBatchCost() {
  var output = document.getElementById('batchCost');
  var load = findLoad(fieldValue('batchLoadId'));
  if (!output || !load) return;
  var itemIds = {};
  COMPONENT_ROLES.forEach(function (component) { itemIds[component.role] = fieldValue(itemField(component)); });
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

// What a batch changes: the batches, and the stock of the items it takes from.
var BATCH_CHANGES = ['batches'].concat(COMPONENT_ROLES.map(function (component) { return 'inventory.' + component.category; }));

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
  if (!confirm('Delete this batch? What it took goes back into stock.')) return;
  var removed = removeBatch(appData, batchId);
  if (!removed) return;
  var failure = await saveChange(BATCH_CHANGES);
  showChangeToast(failure, 'Batch deleted', 'Batch');
  if (removed.notReturned.length > 0) showToast('Not put back into stock: ' + removed.notReturned.join('; '), 'info');
}

// "6/1/2024 · 100 rounds · Powder lot 2231, Primer lot A44": a batch in lists and selectors.
function batchOptionText(batch) {
  var parts = [formatCalendarDate(batch.date), countOf(Number(batch.count) || 0, 'round')];
  var lots = batchLotsText(batch);
  if (lots !== '') parts.push(lots);
  return parts.join(' · ');
}

// The loaded batches on a recipe's card, each with its delete button; null when there are none.
function batchListOfLoad(load) {
  var batches = batchesOfLoad(appData, load.id);
  if (batches.length === 0) return null;
  return el('div', { className: 'load-batches' },
    el('div', { className: 'load-batches-title', text: 'Loaded batches' }),
    el('ul', null, batches.map(function (batch) {
      var id = batch.id;
      var remove = el('button', { type: 'button', className: 'btn btn-sm btn-danger load-batch-delete', text: '×',
        title: 'Delete batch', attrs: { 'aria-label': 'Delete batch ' + batchOptionText(batch) } });
      remove.recordAction = function () { deleteBatch(id); };
      return el('li', { className: 'load-batch' }, el('span', { text: batchOptionText(batch) }), remove);
    })));
}

// A selector's options for the batches of the recipe `loadId`, after the one for none.
function batchSelectOptions(loadId, noneText) {
  var batches = loadId ? batchesOfLoad(appData, loadId) : [];
  return recordOptions(batches.length ? noneText : 'No batches of this load', batches, batchOptionText);
}

// The session dialog's batch selector follows its load.
function updateSessionBatchDropdown(selected) {
  setSelectOptions(document.getElementById('sessionBatch'), batchSelectOptions(fieldValue('sessionLoad'), 'No batch'),
    selected || '');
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

Object.assign(globalThis, { showBatchModal, chooseBatchItem, showBatchCost, saveBatch, deleteBatch, batchListOfLoad,
  batchOptionText, batchSelectOptions, updateSessionBatchDropdown, fillSessionBatch, readSessionBatch });
})();
