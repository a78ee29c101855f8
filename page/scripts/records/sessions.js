// Range sessions: the list with target thumbnails, the dialog with its dependent load selector,
// save and delete, which keep the firearms' round counts.
/* exported renderSessions, updateSessionLoadDropdown, showAddSessionModal, editSession, saveSession,
   deleteSession */
/* global addSessionFirings, addSessionRounds, appData, fillSessionBatch, moveSessionFirings, readSessionBatch,
   removeSessionFirings, renderInventory, updateSessionBatchDropdown, callIfPresent, closeModal, emptyState, fieldValue, fillDialogFields,
   findSession, firearmMakeModel, firearmSelectOptions, formatCalendarDate, formatFixed, indexOfId,
   loadSummaryText, memoized, moveSessionRounds, openModal, readDialogFields, recordCard, recordsById,
   recordText, removeSessionRounds, renderFirearms, replaceCards, replaceContent, saveData, setFieldValue,
   setSelectOptions, showToast, targetPhotoEntry, targetPhotoList, tempSessionImages: writable, textOrDash,
   todayISO, updateStats */

(function () {

function targetBadgeText(analysis) {
  if (!analysis || typeof analysis !== 'object') return null;
  var spread = Number(analysis.extremeSpread);
  if (analysis.extremeSpread == null || analysis.extremeSpread === '' || !isFinite(spread)) return null;
  return formatFixed(spread, 2) + '"';
}

function sessionTargetStrip(session) {
  var entries = Array.isArray(session.targetImages) ? session.targetImages : [];
  if (entries.length === 0) return null;
  var id = session.id;
  var strip = document.createElement('div');
  strip.className = 'session-targets';
  entries.forEach(function (raw, index) {
    var entry = targetPhotoEntry(raw);
    var thumb = document.createElement('div');
    thumb.className = 'session-target';
    thumb.title = 'Target ' + (index + 1);
    thumb.recordAction = function () { callIfPresent('viewSessionTarget', id, index); };
    var img = document.createElement('img');
    img.alt = 'Target ' + (index + 1);
    img.decoding = 'async';
    img.loading = 'lazy';  // lists in hidden tabs decode their photos only once they are shown
    img.src = recordText(entry.image);
    thumb.appendChild(img);
    var badge = targetBadgeText(entry.analysis);
    if (badge !== null) {
      var tag = document.createElement('span');
      tag.className = 'session-target-badge';
      tag.textContent = badge;
      thumb.appendChild(tag);
    }
    strip.appendChild(thumb);
  });
  return strip;
}

function textLine(text) {
  var line = document.createElement('div');
  line.textContent = text;
  return line;
}

// The firearm and recipe lines under the header; a dangling or empty reference leaves its line out.
function sessionReferences(firearm, load) {
  if (!firearm && !load) return null;
  var block = document.createElement('div');
  block.className = 'session-refs';
  if (firearm) block.appendChild(textLine('🔫 ' + firearmMakeModel(firearm)));
  if (load) block.appendChild(textLine('💊 ' + loadSummaryText(load)));
  return block;
}

function sessionCard(session, firearmsById, loadsById, formatDay) {
  var id = session.id;
  var firearm = session.firearmId ? firearmsById.get(session.firearmId) : null;
  var load = session.loadId ? loadsById.get(session.loadId) : null;
  return recordCard(
    formatDay(session.date),
    recordText(session.location) || 'No location',
    sessionReferences(firearm, load),
    [
      ['Rounds', recordText(session.rounds)],
      ['Distance', textOrDash(session.distance)],
      ['Group', textOrDash(session.groupSize)],
    ],
    sessionTargetStrip(session),
    [
      ['Edit', 'btn-secondary', function () { editSession(id); }],
      ['Delete', 'btn-danger', function () { deleteSession(id); }],
    ]);
}

function renderSessions() {
  var grid = document.getElementById('sessionsGrid');
  if (!grid) return;
  if (appData.sessions.length === 0) {
    replaceContent(grid, emptyState('📈', 'No Range Sessions Yet', 'Log your first range session.'));
    return;
  }
  var firearmsById = recordsById(appData.firearms);
  var loadsById = recordsById(appData.loads);
  var formatDay = memoized(formatCalendarDate);
  replaceCards(grid, appData.sessions.map(function (s) { return sessionCard(s, firearmsById, loadsById, formatDay); }));
}

// The load selector follows the chosen firearm: nothing chosen, a firearm without recipes, or
// the firearm's recipes.
function sessionLoadOptions(firearmId) {
  if (!firearmId) return [['Select firearm first...', '']];
  var options = [['Select load...', '']];
  appData.loads.forEach(function (load) {
    if (load.firearmId === firearmId) options.push([loadSummaryText(load), recordText(load.id)]);
  });
  return options.length > 1 ? options : [['No loads for this firearm', '']];
}

function updateSessionLoadDropdown() {
  setSelectOptions(document.getElementById('sessionLoad'), sessionLoadOptions(fieldValue('sessionFirearm')), '');
}

function showSessionPhotos(entries) {
  tempSessionImages = entries;
  callIfPresent('renderSessionImagePreview');
}

function showAddSessionModal() {
  document.getElementById('sessionModalTitle').textContent = 'Add Range Session';
  document.getElementById('addSessionForm').reset();
  setFieldValue('sessionId', '');
  setFieldValue('sessionDate', todayISO());
  showSessionPhotos([]);
  setSelectOptions(document.getElementById('sessionFirearm'), firearmSelectOptions(), '');
  setSelectOptions(document.getElementById('sessionLoad'), sessionLoadOptions(''), '');
  updateSessionBatchDropdown();
  openModal('addSessionModal');
}

// The session dialog's fields, in the order a session stores its keys.
var SESSION_FIELDS = [
  { key: 'id', field: 'sessionId', kind: 'id' },
  { key: 'date', field: 'sessionDate' },
  { key: 'location', field: 'sessionLocation' },
  { key: 'firearmId', field: 'sessionFirearm', kind: 'choice' },
  { key: 'loadId', field: 'sessionLoad', kind: 'choice' },
  { key: 'rounds', field: 'sessionRounds', kind: 'integer' },
  { key: 'distance', field: 'sessionDistance' },
  { key: 'groupSize', field: 'sessionGroupSize' },
  { key: 'conditions', field: 'sessionConditions' },
  { key: 'notes', field: 'sessionNotes' },
  { key: 'targetImages', read: function () { return targetPhotoList(tempSessionImages); } },
];

function editSession(id) {
  var session = findSession(id);
  if (!session) return;
  document.getElementById('sessionModalTitle').textContent = 'Edit Range Session';
  document.getElementById('addSessionForm').reset();
  fillDialogFields(SESSION_FIELDS, session);
  showSessionPhotos(targetPhotoList(session.targetImages));
  var firearmId = recordText(session.firearmId);
  setSelectOptions(document.getElementById('sessionFirearm'), firearmSelectOptions(), firearmId);
  setSelectOptions(document.getElementById('sessionLoad'), sessionLoadOptions(firearmId), recordText(session.loadId));
  fillSessionBatch(session);
  openModal('addSessionModal');
}

function refreshAfterSessionChange() {
  renderSessions();
  renderFirearms();
  renderInventory('brass');
  updateStats();
}

async function saveSession(event) {
  if (event) event.preventDefault();
  var session = readSessionBatch(readDialogFields(SESSION_FIELDS));
  var index = fieldValue('sessionId') !== '' ? indexOfId(appData.sessions, session.id) : -1;
  if (index >= 0) {
    moveSessionRounds(appData.firearms, appData.sessions[index], session);
    moveSessionFirings(appData, appData.sessions[index], session);
    appData.sessions[index] = session;
  } else {
    // A session that vanished while its dialog was open is stored again rather than lost.
    addSessionRounds(appData.firearms, session);
    addSessionFirings(appData, session);
    appData.sessions.push(session);
  }
  await saveData();
  refreshAfterSessionChange();
  closeModal('addSessionModal');
  showToast(index >= 0 ? 'Session updated' : 'Session added');
}

async function deleteSession(id) {
  if (!confirm('Delete this range session?')) return;
  var index = indexOfId(appData.sessions, id);
  if (index < 0) return;
  removeSessionRounds(appData.firearms, appData.sessions[index]);
  removeSessionFirings(appData, appData.sessions[index]);
  appData.sessions.splice(index, 1);
  await saveData();
  refreshAfterSessionChange();
  showToast('Session deleted');
}

Object.assign(globalThis, { renderSessions, updateSessionLoadDropdown, showAddSessionModal, editSession,
  saveSession, deleteSession });
})();
