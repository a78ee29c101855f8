// Load recipes: the filtered list, the dialog with its caliber auto-fill, save and delete.
/* exported renderLoads, showAddLoadModal, editLoad, autoFillLoadCaliber, saveLoad, deleteLoad */
/* global appData, callIfPresent, cardGallery, closeModal, emptyState, fieldValue, fillDialogFields,
   findFirearm, findLoad, firearmMakeModel, firearmSelectOptions, indexOfId, openModal, photoList,
   readDialogFields, recordCard, recordsById, recordText, replaceCards, replaceContent, saveData,
   setFieldValue, setSelectOptions, showToast, storeRecord, tempLoadImages: writable, textOrDash,
   updateBallisticsLoadDropdown, updateStats */

(function () {

function loadBcText(load) {
  var bc = recordText(load.bc);
  if (bc === '' || Number(bc) === 0) return '-';
  return bc + ' ' + (recordText(load.bcType) || 'G1');
}

function loadCard(load, firearmsById) {
  var id = load.id;
  var firearm = firearmsById.get(load.firearmId);
  var weight = recordText(load.bulletWeight);
  if (weight !== '' && Number(weight) === 0) weight = '';
  var subtitle = (firearm ? firearmMakeModel(firearm) : 'No firearm') +
    ' • ' + weight + 'gr ' + recordText(load.bullet);
  return recordCard(
    recordText(load.caliber),
    subtitle,
    null,
    [
      ['Powder', recordText(load.powder) + ' ' + recordText(load.charge) + 'gr'],
      ['Velocity', textOrDash(load.velocity) + ' fps'],
      ['BC', loadBcText(load)],
      ['OAL', textOrDash(load.oal)],
    ],
    cardGallery('load', load),
    [
      ['Edit', 'btn-secondary', function () { editLoad(id); }],
      ['🏷️', 'btn-secondary', function () { callIfPresent('printLoadLabelDirect', id); }, 'Print Labels'],
      ['Delete', 'btn-danger', function () { deleteLoad(id); }],
    ]);
}

function renderLoads() {
  var grid = document.getElementById('loadsGrid');
  if (!grid) return;
  var filterSelect = document.getElementById('loadFilterFirearm');
  var filter = filterSelect ? filterSelect.value : '';
  var loads = filter ? appData.loads.filter(function (l) { return l.firearmId === filter; }) : appData.loads;
  if (loads.length === 0) {
    replaceContent(grid, emptyState('📊', 'No Load Recipes',
      filter ? 'No load recipes for this firearm.' : 'Add your first load recipe to start tracking.'));
    return;
  }
  var firearmsById = recordsById(appData.firearms);
  replaceCards(grid, loads.map(function (load) { return loadCard(load, firearmsById); }));
}

function showLoadPhotos(images) {
  tempLoadImages = images;
  callIfPresent('renderLoadImagePreview');
}

// A new recipe is for the firearm whose loads the list shows (after "View Loads"), when it
// shows one firearm's: that firearm is chosen, with its caliber, as if picked in the dialog.
function showAddLoadModal() {
  document.getElementById('loadModalTitle').textContent = 'Add Load Recipe';
  document.getElementById('addLoadForm').reset();
  setFieldValue('loadId', '');
  var filter = document.getElementById('loadFilterFirearm');
  var shown = filter && findFirearm(filter.value) ? filter.value : '';
  setSelectOptions(document.getElementById('loadFirearm'), firearmSelectOptions(), shown);
  if (shown) autoFillLoadCaliber();
  setFieldValue('loadBCType', 'G1');
  showLoadPhotos([]);
  openModal('addLoadModal');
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

function editLoad(id) {
  var load = findLoad(id);
  if (!load) return;
  document.getElementById('loadModalTitle').textContent = 'Edit Load Recipe';
  document.getElementById('addLoadForm').reset();
  setSelectOptions(document.getElementById('loadFirearm'), firearmSelectOptions(), recordText(load.firearmId));
  fillDialogFields(LOAD_FIELDS, load);
  showLoadPhotos(photoList(load.images));
  openModal('addLoadModal');
}

// Choosing a firearm in the dialog puts its caliber into Caliber, whatever that held.
function autoFillLoadCaliber() {
  var firearm = findFirearm(fieldValue('loadFirearm'));
  if (firearm && recordText(firearm.caliber) !== '') setFieldValue('loadCaliber', firearm.caliber);
}

// The load list, every selector that names recipes, the session cards that show them, and the
// dashboard.
function refreshAfterLoadChange() {
  renderLoads();
  updateBallisticsLoadDropdown();
  callIfPresent('updateTrajectoryCompareDropdowns');
  callIfPresent('updateComparisonDropdowns');
  callIfPresent('renderSessions');
  updateStats();
}

// What the dialog does not show (a velocity trued at the range, keys written by a newer version)
// stays on the record when it is edited, after the dialog's keys.
function keepUnshownKeys(load, stored) {
  if (!stored) return;
  Object.keys(stored).forEach(function (key) {
    if (!(key in load)) load[key] = stored[key];
  });
}

async function saveLoad(event) {
  if (event) event.preventDefault();
  var editing = fieldValue('loadId') !== '';
  var load = readDialogFields(LOAD_FIELDS);
  if (editing) keepUnshownKeys(load, findLoad(load.id));
  storeRecord(appData.loads, load, editing);
  await saveData();
  refreshAfterLoadChange();
  closeModal('addLoadModal');
  showToast(editing ? 'Load updated' : 'Load added');
}

async function deleteLoad(id) {
  if (!confirm('Delete this load recipe?')) return;
  var index = indexOfId(appData.loads, id);
  if (index < 0) return;
  appData.loads.splice(index, 1);
  await saveData();
  refreshAfterLoadChange();
  showToast('Load deleted');
}

Object.assign(globalThis, { renderLoads, showAddLoadModal, editLoad, autoFillLoadCaliber, saveLoad,
  deleteLoad });
})();
