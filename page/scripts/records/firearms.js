// Firearms: the list, the dialog, save and delete.
/* exported renderFirearms, showAddFirearmModal, editFirearm, saveFirearm, deleteFirearm,
   viewLoadsForFirearm */
/* global appData, callIfPresent, cardGallery, closeModal, emptyState, fieldValue, fillDialogFields,
   findFirearm, firearmMakeModel, formatMoney, indexOfId, openModal, photoList, readDialogFields,
   recordCard, recordText, renderLoads, replaceCards, replaceContent, saveData, setFieldValue, showToast,
   storeRecord, switchTab, tempFirearmImages: writable, textOrDash, twistDirectionOf, updateBallisticsLoadDropdown,
   updateLoadFilterDropdown, updateStats */

(function () {

function firearmPriceText(price) {
  var text = recordText(price);
  if (text.trim() === '') return '-';
  var value = Number(text);
  return isFinite(value) ? formatMoney(value) : text;
}

function firearmCard(firearm) {
  var id = firearm.id;
  var rounds = recordText(firearm.roundCount);
  return recordCard(
    firearmMakeModel(firearm),
    recordText(firearm.caliber),
    null,
    [
      ['Barrel', textOrDash(firearm.barrelLength)],
      ['Twist', textOrDash(firearm.twistRate)],
      ['Rounds', rounds === '' ? '0' : rounds],
      ['Price', firearmPriceText(firearm.purchasePrice)],
    ],
    cardGallery('firearm', firearm),
    [
      ['View Loads', 'btn-primary', function () { viewLoadsForFirearm(id); }, 'View load recipes for this firearm'],
      ['Edit', 'btn-secondary', function () { editFirearm(id); }],
      ['Delete', 'btn-danger', function () { deleteFirearm(id); }],
    ]);
}

function renderFirearms() {
  var grid = document.getElementById('firearmsGrid');
  if (!grid) return;
  if (appData.firearms.length === 0) {
    replaceContent(grid, emptyState('🎯', 'No Firearms Yet', 'Add your first firearm to get started.'));
    return;
  }
  replaceCards(grid, appData.firearms.map(firearmCard));
}

// A round count that was never stored shows as 0, as in a new firearm's dialog.
function countOrZero(value) {
  return value == null || value === '' ? 0 : value;
}

// The firearm dialog's fields, in the order a firearm stores its keys.
var FIREARM_FIELDS = [
  { key: 'id', field: 'firearmId', kind: 'id' },
  { key: 'make', field: 'firearmMake' },
  { key: 'model', field: 'firearmModel' },
  { key: 'caliber', field: 'firearmCaliber' },
  { key: 'barrelLength', field: 'firearmBarrel' },
  { key: 'twistRate', field: 'firearmTwist' },
  { key: 'twistDirection', field: 'firearmTwistDirection' },
  { key: 'serialNumber', field: 'firearmSerial' },
  { key: 'roundCount', field: 'firearmRounds', kind: 'integer', show: countOrZero },
  { key: 'purchasePrice', field: 'firearmPrice' },
  { key: 'images', read: function () { return photoList(tempFirearmImages); } },
  { key: 'notes', field: 'firearmNotes' },
];

function showFirearmPhotos(images) {
  tempFirearmImages = images;
  callIfPresent('renderFirearmImagePreview');
}

function showAddFirearmModal() {
  document.getElementById('firearmModalTitle').textContent = 'Add Firearm';
  document.getElementById('addFirearmForm').reset();
  setFieldValue('firearmId', '');
  setFieldValue('firearmRounds', 0);
  showFirearmPhotos([]);
  openModal('addFirearmModal');
}

function editFirearm(id) {
  var firearm = findFirearm(id);
  if (!firearm) return;
  document.getElementById('firearmModalTitle').textContent = 'Edit Firearm';
  document.getElementById('addFirearmForm').reset();
  fillDialogFields(FIREARM_FIELDS, firearm);
  // A firearm stored before it had a twist direction may name a left hand in its twist rate.
  setFieldValue('firearmTwistDirection', twistDirectionOf(firearm));
  showFirearmPhotos(photoList(firearm.images));
  openModal('addFirearmModal');
}

// Views that show firearm names: the firearm list, the load filter with the load list that reads
// it, the session cards, the load selectors and the dashboard.
function refreshAfterFirearmChange() {
  renderFirearms();
  updateLoadFilterDropdown();
  callIfPresent('renderLoads');
  callIfPresent('renderSessions');
  updateBallisticsLoadDropdown();
  callIfPresent('updateTrajectoryCompareDropdowns');
  callIfPresent('updateComparisonDropdowns');
  updateStats();
}

async function saveFirearm(event) {
  if (event) event.preventDefault();
  var editing = fieldValue('firearmId') !== '';
  var firearm = readDialogFields(FIREARM_FIELDS);
  storeRecord(appData.firearms, firearm, editing);
  await saveData();
  refreshAfterFirearmChange();
  closeModal('addFirearmModal');
  showToast(editing ? 'Firearm updated' : 'Firearm added');
}

async function deleteFirearm(id) {
  if (!confirm('Delete this firearm?')) return;
  var index = indexOfId(appData.firearms, id);
  if (index < 0) return;
  appData.firearms.splice(index, 1);
  await saveData();
  refreshAfterFirearmChange();
  showToast('Firearm deleted');
}

function viewLoadsForFirearm(firearmId) {
  var tab = document.querySelector('.nav-tab[onclick*="\'loads\'"]');
  switchTab('loads', tab);
  var filter = document.getElementById('loadFilterFirearm');
  if (filter) filter.value = recordText(firearmId);
  renderLoads();
}

Object.assign(globalThis, { renderFirearms, showAddFirearmModal, editFirearm, saveFirearm, deleteFirearm,
  viewLoadsForFirearm });
})();
