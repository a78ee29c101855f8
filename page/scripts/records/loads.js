// Load recipes: their description (field table, dialog, filtered list), their card, the dialog's
// caliber auto-fill, and the named functions the markup calls.
/* exported renderLoads, updateLoadFilterDropdown, showAddLoadModal, editLoad, showLoadFromModal, autoFillLoadCaliber,
   followLoadVelocitySource, saveLoad, deleteLoad */
/* global COMPONENT_ROLES, LOAD_DRAG_KEYS, batchListsOfLoads, dragModelCardText, fillLoadDragFields, fillLoadLinks, loadDragModel,
   readLoadDragFields, loadCostDetail, readLoadLinks, showBatchModal, recordOptions, appData, buildImageGallery, deleteRecord, editRecord, fieldValue, setSelectOptions, findFirearm,
   findLoad, firearmMakeModel, testLoadCaption, firearmName, firearmSelectOptions, photoList, printLoadLabelDirect, recordCard,
   recordsById, recordText, renderLoadImagePreview, renderRecords, saveRecord, setFieldValue, showRecordDialog,
   tempLoadImages: writable, textOrDash */

(function () {

function loadBcText(load) {
  var bc = recordText(load.bc);
  if (bc === '' || Number(bc) === 0) return '-';
  // BCs by velocity or the bullet's own drag curve, as the cards of the Ballistics tab name them.
  var model = loadDragModel(load);
  if (model.kind !== 'bc') return dragModelCardText(model);
  return bc + ' ' + (recordText(load.bcType) || 'G1');
}

function loadCard(load, firearmsById, batchLists) {
  var id = load.id;
  var firearm = firearmsById.get(load.firearmId);
  var weight = recordText(load.bulletWeight);
  if (weight !== '' && Number(weight) === 0) weight = '';
  var subtitle = (firearm ? firearmMakeModel(firearm) : 'No firearm') +
    ' • ' + weight + 'gr ' + recordText(load.bullet);
  var cost = loadCostDetail(load);
  var card = recordCard(
    recordText(load.caliber),
    subtitle,
    null,
    [
      ['Powder', recordText(load.powder) + ' ' + recordText(load.charge) + 'gr'],
      ['Velocity', textOrDash(load.velocity) + ' fps'],
      ['BC', loadBcText(load)],
      ['OAL', textOrDash(load.oal)],
      cost.row,
    ],
    withBatches(batchLists(load), buildImageGallery('load', load)),
    [
      ['Edit', 'btn-secondary', function () { editLoad(id); }],
      ['Load rounds…', 'btn-secondary', function () { showBatchModal(id); }],
      ['🏷️', 'btn-secondary', function () { printLoadLabelDirect(id); }, 'Print Labels'],
      ['Delete', 'btn-danger', function () { deleteLoad(id); }],
    ],
    testLoadCaption(load));
  var costValue = card.querySelectorAll('.detail-value')[4];
  costValue.title = cost.title;
  costValue.classList.add('ledger-cost');
  return card;
}

// The card's batches above its photos.
function withBatches(batches, gallery) {
  if (!batches || !gallery) return batches || gallery;
  var both = document.createDocumentFragment();
  both.append(batches, gallery);
  return both;
}

// The firearm filter above the list: "All Firearms" and each firearm, keeping its choice.
function updateLoadFilterDropdown() {
  var select = document.getElementById('loadFilterFirearm');
  if (!select) return;
  var options = recordOptions('All Firearms', appData.firearms, firearmName);
  setSelectOptions(select, options, select.value);
}

function loadFilter() {
  var select = document.getElementById('loadFilterFirearm');
  return select ? select.value : '';
}

// A stored 0 in a decimal field is shown as an empty field.
function decimalFieldText(value) {
  var text = recordText(value);
  return text !== '' && Number(text) === 0 ? '' : text;
}

// A stored bcType other than G7 shows as G1, the selector's other choice.
function bcTypeChoice(value) {
  return value === 'G7' ? 'G7' : 'G1';
}

// The load dialog's fields, in the order a load recipe stores its keys.
var LOAD_FIELDS = [
  { key: 'id', field: 'loadId', kind: 'id' },
  { key: 'firearmId', field: 'loadFirearm', kind: 'choice' },
  { key: 'caliber', field: 'loadCaliber' },
  { key: 'bullet', field: 'loadBullet' },
  { key: 'bulletWeight', field: 'loadBulletWeight', kind: 'decimal', show: decimalFieldText },
  { key: 'bulletLength', field: 'loadBulletLength', kind: 'decimal', show: decimalFieldText },
  { key: 'bulletDiameter', field: 'loadBulletDiameter', kind: 'decimal', show: decimalFieldText },
  { key: 'bc', field: 'loadBC', kind: 'decimal', show: decimalFieldText },
  { key: 'bcType', field: 'loadBCType', show: bcTypeChoice },
  { key: 'powder', field: 'loadPowder' },
  { key: 'charge', field: 'loadCharge' },
  { key: 'velocity', field: 'loadVelocity' },
  { key: 'oal', field: 'loadOAL' },
  { key: 'cbto', field: 'loadCBTO' },
  { key: 'primer', field: 'loadPrimer' },
  { key: 'brass', field: 'loadBrass' },
  { key: 'trimLength', field: 'loadTrimLength' },
  { key: 'shoulderBump', field: 'loadShoulderBump' },
  { key: 'neckTension', field: 'loadNeckTension' },
  { key: 'images', read: function () { return photoList(tempLoadImages); } },
  { key: 'notes', field: 'loadNotes' },
];

var LOAD_KIND = {
  collection: 'loads',
  fields: LOAD_FIELDS,
  modal: 'addLoadModal',
  form: 'addLoadForm',
  titleId: 'loadModalTitle',
  idField: 'loadId',
  titles: ['Add Load Recipe', 'Edit Load Recipe'],
  texts: { added: 'Load added', updated: 'Load updated', question: 'Delete this load recipe?', deleted: 'Load deleted' },
  // A new recipe is for the firearm whose loads the list shows (after "View Loads"), when it
  // shows one firearm's: that firearm is chosen, with its caliber, as if picked in the dialog.
  prepare: function (load) {
    var shown = findFirearm(loadFilter()) ? loadFilter() : '';
    setSelectOptions(document.getElementById('loadFirearm'), firearmSelectOptions(), load ? recordText(load.firearmId) : shown);
    if (!load && shown) autoFillLoadCaliber();
    if (!load) setFieldValue('loadBCType', 'G1');
    showLoadVelocitySource(null, '');
    fillLoadLinks(load || {});
    fillLoadDragFields(load);
    tempLoadImages = photoList(load && load.images);
    renderLoadImagePreview();
  },
  // The links to inventory items, chosen beside the recipe's texts, are stored only when set.
  // What the dialog does not show (a velocity trued at the range, keys written by a newer
  // version) stays on the record when it is edited, after the dialog's keys; a link the user
  // took away stays away.
  store: function (loads, load, index) {
    readLoadLinks(load);
    readLoadDragFields(load);
    if (index < 0) return;
    var links = COMPONENT_ROLES.map(function (role) { return role.link; }).concat(LOAD_DRAG_KEYS);
    Object.keys(loads[index]).forEach(function (key) {
      if (!(key in load) && links.indexOf(key) < 0) load[key] = loads[index][key];
    });
  },
  grid: 'loadsGrid',
  shown: function () {
    var filter = loadFilter();
    return filter ? appData.loads.filter(function (l) { return l.firearmId === filter; }) : appData.loads;
  },
  emptyText: function () {
    return ['📊', 'No Load Recipes',
      loadFilter() ? 'No load recipes for this firearm.' : 'Add your first load recipe to start tracking.'];
  },
  cards: function () {
    var firearmsById = recordsById(appData.firearms);
    var batchLists = batchListsOfLoads();
    return function (load) { return loadCard(load, firearmsById, batchLists); };
  },
};

function renderLoads() { renderRecords(LOAD_KIND); }
function showAddLoadModal() { showRecordDialog(LOAD_KIND, null); }
function editLoad(id) { editRecord(LOAD_KIND, id); }
function saveLoad(event) { return saveRecord(LOAD_KIND, event); }
function deleteLoad(id) { return deleteRecord(LOAD_KIND, id); }

// Under Velocity, where the velocity of a recipe made from a test came from ("2653 fps from the
// ladder test of 12 Dec 2026"); text null hides it. velocity: the field's value it speaks of.
function showLoadVelocitySource(text, velocity) {
  var line = document.getElementById('loadVelocitySource');
  if (!line) return;
  line.hidden = text === null;
  line.textContent = text === null ? '' : text;
  line.dataset.velocity = velocity;
}

// Once the user types another velocity, the line no longer speaks of the field's value.
function followLoadVelocitySource() {
  var line = document.getElementById('loadVelocitySource');
  if (line && !line.hidden && fieldValue('loadVelocity') !== line.dataset.velocity) showLoadVelocitySource(null, '');
}

// A new recipe filled from a stored one with some fields changed (a test's winning charge and
// the velocity measured at it): the dialog saves it as a new record and the original stays as it
// is. Photos stay with the original. velocitySource: what the dialog says of the velocity.
function showLoadFromModal(id, changes, velocitySource) {
  var load = findLoad(id);
  if (!load) return;
  showRecordDialog(LOAD_KIND, Object.assign({}, load, changes, { id: '', images: [] }));
  document.getElementById(LOAD_KIND.titleId).textContent = LOAD_KIND.titles[0];
  if (velocitySource) showLoadVelocitySource(velocitySource, fieldValue('loadVelocity'));
}

// Choosing a firearm in the dialog puts its caliber into Caliber, whatever that held.
function autoFillLoadCaliber() {
  var firearm = findFirearm(fieldValue('loadFirearm'));
  if (firearm && recordText(firearm.caliber) !== '') setFieldValue('loadCaliber', firearm.caliber);
}

Object.assign(globalThis, { renderLoads, updateLoadFilterDropdown, showAddLoadModal, editLoad, showLoadFromModal,
  autoFillLoadCaliber, followLoadVelocitySource, saveLoad, deleteLoad });
})();
