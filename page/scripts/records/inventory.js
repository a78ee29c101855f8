// Component inventory: seven categories of plain items with a quantity, one shared dialog. Each
// category is a record kind of its own, with its own list and collection ('inventory.powder', ...),
// so that a change to one renders only its list.
/* exported switchInventoryTab, renderAllInventory, renderInventory, renderChangedInventory,
   showAddInventoryModal, editInventoryItem, saveInventoryItem, deleteInventoryItem */
/* global brassLifeWarning, fillInventoryLedgerFields, formatAmount, inventoryLedgerDetails, readInventoryLedgerFields,
   appData, showTabPanel, deleteRecord, editRecord, fieldValue, recordCard, recordText, renderRecords, saveRecord,
   setFieldValue, showRecordDialog, WHOLE_DOCUMENT */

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
  showTabPanel('.inv-tab', '.inv-panel', 'inv-' + type, clickedTab);
}

function inventoryItems(type) {
  if (!Array.isArray(appData.inventory[type])) appData.inventory[type] = [];
  return appData.inventory[type];
}

function inventoryCard(type, item) {
  var category = INVENTORY_TYPES[type];
  var id = item.id;
  var unit = recordText(item.unit) || category.unit;
  var details = [['Quantity', formatAmount(type, item.quantity, unit) + ' ' + unit]];
  if (recordText(item.caliber) !== '') details.push(['Caliber', recordText(item.caliber)]);
  if (recordText(item.lotNumber) !== '') details.push(['Lot #', recordText(item.lotNumber)]);
  details = details.concat(inventoryLedgerDetails(type, item));
  return recordCard(recordText(item.name), recordText(item.brand) || 'No brand', null, details, brassLifeWarning(type, item), [
    ['Edit', 'btn-secondary', function () { editInventoryItem(type, id); }],
    ['Delete', 'btn-danger', function () { deleteInventoryItem(type, id); }],
  ]);
}

// The category's description: the shared dialog, shown for this category, and its own list.
function inventoryKind(type) {
  var category = INVENTORY_TYPES[type];
  return {
    collection: 'inventory.' + type,
    list: function () { return inventoryItems(type); },
    fields: INVENTORY_FIELDS,
    modal: 'addInventoryModal',
    form: 'addInventoryForm',
    titleId: 'inventoryModalTitle',
    idField: 'inventoryId',
    titles: ['Add ' + category.name, 'Edit ' + category.name],
    texts: { added: 'Item added', updated: 'Item updated', question: 'Delete this item?', deleted: 'Item deleted' },
    prepare: function (item) {
      fillInventoryLedgerFields(type, item);
      setFieldValue('inventoryType', type);
      document.getElementById('invUnit').placeholder = category.unit;
      document.getElementById('invCaliberGroup').hidden = !category.caliber;
      document.getElementById('invLotGroup').hidden = !category.lot;
    },
    // Prices, and for brass its expected firings and the life no field shows.
    store: function (items, item, index) { readInventoryLedgerFields(type, item, index >= 0 ? items[index] : null); },
    grid: type + 'Grid',
    empty: [category.icon, 'No ' + category.name + ' Yet', 'Add your first item to start tracking.'],
    cards: function (items) { return items.map(function (item) { return inventoryCard(type, item); }); },
  };
}

var INVENTORY_KINDS = {};
Object.keys(INVENTORY_TYPES).forEach(function (type) { INVENTORY_KINDS[type] = inventoryKind(type); });

function renderInventory(type) {
  if (INVENTORY_KINDS[type]) renderRecords(INVENTORY_KINDS[type]);
}

function renderAllInventory() {
  Object.keys(INVENTORY_TYPES).forEach(renderInventory);
}

// The lists of the categories named in a change (every one after a change of the whole document).
function renderChangedInventory(changed) {
  Object.keys(INVENTORY_TYPES).forEach(function (type) {
    if (changed.indexOf('inventory.' + type) >= 0 || changed.indexOf(WHOLE_DOCUMENT) >= 0) renderInventory(type);
  });
}

function showAddInventoryModal(type) {
  if (INVENTORY_KINDS[type]) showRecordDialog(INVENTORY_KINDS[type], null);
}

function editInventoryItem(type, id) {
  if (INVENTORY_KINDS[type]) editRecord(INVENTORY_KINDS[type], id);
}

function saveInventoryItem(event) {
  var kind = INVENTORY_KINDS[fieldValue('inventoryType')];
  if (kind) return saveRecord(kind, event);
  if (event) event.preventDefault();
  return Promise.resolve();
}

function deleteInventoryItem(type, id) {
  if (INVENTORY_KINDS[type]) return deleteRecord(INVENTORY_KINDS[type], id);
  return Promise.resolve();
}

Object.assign(globalThis, { switchInventoryTab, renderAllInventory, renderInventory, renderChangedInventory,
  showAddInventoryModal, editInventoryItem, saveInventoryItem, deleteInventoryItem });
})();
