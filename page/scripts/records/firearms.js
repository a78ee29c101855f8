// Firearms: their description (field table, dialog, list), their card, and the named functions
// the markup calls.
/* exported renderFirearms, showAddFirearmModal, editFirearm, saveFirearm, deleteFirearm,
   viewLoadsForFirearm */
/* global buildImageGallery, deleteRecord, editRecord, firearmMakeModel, formatMoney, photoList, recordCard,
   recordText, renderFirearmImagePreview, renderLoads, updateLoadFilterDropdown, renderRecords, saveRecord, setFieldValue,
   showRecordDialog, switchTab, tempFirearmImages: writable, textOrDash, twistDirectionOf */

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
    buildImageGallery('firearm', firearm),
    [
      ['View Loads', 'btn-primary', function () { viewLoadsForFirearm(id); }, 'View load recipes for this firearm'],
      ['Edit', 'btn-secondary', function () { editFirearm(id); }],
      ['Delete', 'btn-danger', function () { deleteFirearm(id); }],
    ]);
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

var FIREARM_KIND = {
  collection: 'firearms',
  fields: FIREARM_FIELDS,
  modal: 'addFirearmModal',
  form: 'addFirearmForm',
  titleId: 'firearmModalTitle',
  idField: 'firearmId',
  titles: ['Add Firearm', 'Edit Firearm'],
  texts: { added: 'Firearm added', updated: 'Firearm updated', question: 'Delete this firearm?', deleted: 'Firearm deleted' },
  prepare: function (firearm) {
    if (!firearm) setFieldValue('firearmRounds', 0);
    // A firearm stored before it had a twist direction may name a left hand in its twist rate.
    setFieldValue('firearmTwistDirection', twistDirectionOf(firearm));
    tempFirearmImages = photoList(firearm && firearm.images);
    renderFirearmImagePreview();
  },
  grid: 'firearmsGrid',
  empty: ['🎯', 'No Firearms Yet', 'Add your first firearm to get started.'],
  cards: function (firearms) { return firearms.map(firearmCard); },
};

function renderFirearms() { renderRecords(FIREARM_KIND); }
function showAddFirearmModal() { showRecordDialog(FIREARM_KIND, null); }
function editFirearm(id) { editRecord(FIREARM_KIND, id); }
function saveFirearm(event) { return saveRecord(FIREARM_KIND, event); }
function deleteFirearm(id) { return deleteRecord(FIREARM_KIND, id); }

// The filter is chosen before the tab is shown, so that a list that missed changes while its tab
// was hidden is drawn once, already filtered.
function viewLoadsForFirearm(firearmId) {
  updateLoadFilterDropdown();
  var filter = document.getElementById('loadFilterFirearm');
  if (filter) filter.value = recordText(firearmId);
  var tab = document.querySelector('.nav-tab[onclick*="\'loads\'"]');
  if (!switchTab('loads', tab)) renderLoads();
}

Object.assign(globalThis, { renderFirearms, showAddFirearmModal, editFirearm, saveFirearm, deleteFirearm,
  viewLoadsForFirearm });
})();
