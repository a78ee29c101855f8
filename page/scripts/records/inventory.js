// Component inventory: seven categories of plain items with a quantity, one shared dialog.
/* exported switchInventoryTab, renderAllInventory, renderInventory, showAddInventoryModal,
   editInventoryItem, saveInventoryItem, deleteInventoryItem */
/* global appData, brassLifeWarning, closeModal, emptyState, fillInventoryLedgerFields, inventoryLedgerActions,
   inventoryLedgerDetails, readInventoryLedgerFields, renderLoads, fieldValue, fillDialogFields, findRecordById, indexOfId,
   openModal, readDialogFields, recordCard, recordText, replaceCards, replaceContent, saveData,
   setFieldValue, showToast, storeRecord */

(function () {

var INVENTORY_TYPES = {
  powder: { name: 'Powder', icon: '🧪', unit: 'lbs', caliber: false, lot: true },
  primers: { name: 'Primers', icon: '⚡', unit: 'pcs', caliber: false, lot: true },
  bullets: { name: 'Bullets', icon: '🎯', unit: 'pcs', caliber: true, lot: true },
  brass: { name: 'Brass', icon: '🥇', unit: 'pcs', caliber: true, lot: false },
  shellholders: { name: 'Shell Holder', icon: '🔧', unit: 'pcs', caliber: true, lot: false },
  dies: { name: 'Dies', icon: '⚙️', unit: 'set', caliber: true, lot: false },
  misc: { name: 'Misc', icon: '📦', unit: 'pcs', caliber: false, lot: false },
};

// The inventory dialog's fields, in the order an item stores its keys. Every item carries all of
// them, whatever its category; a hidden field keeps what it holds.
var INVENTORY_FIELDS = [
  { key: 'id', field: 'inventoryId', kind: 'id' },
  { key: 'name', field: 'invName' },
  { key: 'brand', field: 'invBrand' },
  { key: 'quantity', field: 'invQuantity', kind: 'decimal' },
  { key: 'unit', field: 'invUnit' },
  { key: 'caliber', field: 'invCaliber' },
  { key: 'lotNumber', field: 'invLotNumber' },
  { key: 'notes', field: 'invNotes' },
];

function switchInventoryTab(type, clickedTab) {
  document.querySelectorAll('.inv-tab').forEach(function (tab) { tab.classList.remove('active'); });
  document.querySelectorAll('.inv-panel').forEach(function (panel) { panel.classList.remove('active'); });
  if (clickedTab) clickedTab.classList.add('active');
  var panel = document.getElementById('inv-' + type);
  if (panel) panel.classList.add('active');
}

function inventoryItems(type) {
  if (!Array.isArray(appData.inventory[type])) appData.inventory[type] = [];
  return appData.inventory[type];
}

function inventoryCard(type, item) {
  var category = INVENTORY_TYPES[type];
  var id = item.id;
  var details = [['Quantity', recordText(item.quantity) + ' ' + (recordText(item.unit) || category.unit)]];
  if (recordText(item.caliber) !== '') details.push(['Caliber', recordText(item.caliber)]);
  if (recordText(item.lotNumber) !== '') details.push(['Lot #', recordText(item.lotNumber)]);
  details = details.concat(inventoryLedgerDetails(type, item));
  return recordCard(recordText(item.name), recordText(item.brand) || 'No brand', null, details, brassLifeWarning(type, item), [
    ['Edit', 'btn-secondary', function () { editInventoryItem(type, id); }],
  ].concat(inventoryLedgerActions(type, id), [
    ['Delete', 'btn-danger', function () { deleteInventoryItem(type, id); }],
  ]));
}

function renderInventory(type) {
  var category = INVENTORY_TYPES[type];
  if (!category) return;
  var items = inventoryItems(type);
  var grid = document.getElementById(type + 'Grid');
  if (!grid) return;
  if (items.length === 0) {
    replaceContent(grid, emptyState(category.icon, 'No ' + category.name + ' Yet', 'Add your first item to start tracking.'));
    return;
  }
  replaceCards(grid, items.map(function (item) { return inventoryCard(type, item); }));
}

function renderAllInventory() {
  Object.keys(INVENTORY_TYPES).forEach(renderInventory);
}

function prepareInventoryDialog(type, title) {
  var category = INVENTORY_TYPES[type];
  document.getElementById('inventoryModalTitle').textContent = title + ' ' + category.name;
  document.getElementById('addInventoryForm').reset();
  setFieldValue('inventoryType', type);
  document.getElementById('invUnit').placeholder = category.unit;
  document.getElementById('invCaliberGroup').hidden = !category.caliber;
  document.getElementById('invLotGroup').hidden = !category.lot;
}

function showAddInventoryModal(type) {
  if (!INVENTORY_TYPES[type]) return;
  prepareInventoryDialog(type, 'Add');
  setFieldValue('inventoryId', '');
  fillInventoryLedgerFields(type, null);
  openModal('addInventoryModal');
}

function editInventoryItem(type, id) {
  if (!INVENTORY_TYPES[type]) return;
  var item = findRecordById(inventoryItems(type), id);
  if (!item) return;
  prepareInventoryDialog(type, 'Edit');
  fillDialogFields(INVENTORY_FIELDS, item);
  fillInventoryLedgerFields(type, item);
  openModal('addInventoryModal');
}

async function saveInventoryItem(event) {
  if (event) event.preventDefault();
  var type = fieldValue('inventoryType');
  if (!INVENTORY_TYPES[type]) return;
  var editing = fieldValue('inventoryId') !== '';
  var stored = editing ? findRecordById(inventoryItems(type), fieldValue('inventoryId')) : null;
  var item = readInventoryLedgerFields(type, readDialogFields(INVENTORY_FIELDS), stored);
  storeRecord(inventoryItems(type), item, editing);
  await saveData();
  renderInventory(type);
  renderLoads();  // their costs and links follow the items
  closeModal('addInventoryModal');
  showToast(editing ? 'Item updated' : 'Item added');
}

async function deleteInventoryItem(type, id) {
  if (!INVENTORY_TYPES[type]) return;
  if (!confirm('Delete this item?')) return;
  var items = inventoryItems(type);
  var index = indexOfId(items, id);
  if (index < 0) return;
  items.splice(index, 1);
  await saveData();
  renderInventory(type);
  renderLoads();
  showToast('Item deleted');
}

Object.assign(globalThis, { switchInventoryTab, renderAllInventory, renderInventory,
  showAddInventoryModal, editInventoryItem, saveInventoryItem, deleteInventoryItem });
})();
