// Range sessions: their description (field table, dialog, list with target thumbnails), their
// card, the dialog's dependent load selector, and the named functions the markup calls. Saving
// and deleting keep the firearms' round counts, and a session never shoots more rounds than its
// batch has left.
/* exported renderSessions, updateSessionLoadDropdown, showAddSessionModal, editSession, saveSession,
   deleteSession, showSessionRefusal */
/* global addSessionFirings, fillSessionBatch, moveSessionFirings, readSessionBatch, removeSessionFirings, addSessionRounds,
   appData, el, deleteRecord, editRecord, fieldValue, findSession, firearmMakeModel, firearmSelectOptions, parseIntegerField,
   sessionBatchProblem, showToast,
   formatCalendarDate, formatFixed, loadSummaryText, memoized, moveSessionRounds, recordCard, recordsById,
   recordText, removeSessionRounds, renderRecords, renderSessionImagePreview, saveRecord, setFieldValue,
   setSelectOptions, showRecordDialog, targetPhotoEntry, targetPhotoList, tempSessionImages: writable,
   textOrDash, todayISO, viewSessionTarget */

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
  return el('div', { className: 'session-targets' }, entries.map(function (raw, index) {
    var entry = targetPhotoEntry(raw);
    var badge = targetBadgeText(entry.analysis);
    return el('div', {
      className: 'session-target',
      title: 'Target ' + (index + 1),
      recordAction: function () { viewSessionTarget(id, index); },
    },
    // Lists in hidden tabs decode their photos only once they are shown.
    el('img', { alt: 'Target ' + (index + 1), decoding: 'async', loading: 'lazy', src: recordText(entry.image) }),
    badge === null ? null : el('span', { className: 'session-target-badge', text: badge }));
  }));
}

// The firearm and recipe lines under the header; a dangling or empty reference leaves its line out.
function sessionReferences(firearm, load) {
  if (!firearm && !load) return null;
  return el('div', { className: 'session-refs' },
    firearm ? el('div', { text: '🔫 ' + firearmMakeModel(firearm) }) : null,
    load ? el('div', { text: '💊 ' + loadSummaryText(load) }) : null);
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
    ],
    'session ' + formatDay(session.date) + ', ' + (recordText(session.location) || 'No location'));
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

var SESSION_KIND = {
  collection: 'sessions',
  fields: SESSION_FIELDS,
  modal: 'addSessionModal',
  form: 'addSessionForm',
  titleId: 'sessionModalTitle',
  idField: 'sessionId',
  titles: ['Add Range Session', 'Edit Range Session'],
  texts: { added: 'Session added', updated: 'Session updated', question: 'Delete this range session?',
    deleted: 'Session deleted' },
  prepare: function (session) {
    if (!session) setFieldValue('sessionDate', todayISO());
    tempSessionImages = targetPhotoList(session && session.targetImages);
    renderSessionImagePreview();
    var firearmId = session ? recordText(session.firearmId) : '';
    setSelectOptions(document.getElementById('sessionFirearm'), firearmSelectOptions(), firearmId);
    setSelectOptions(document.getElementById('sessionLoad'), sessionLoadOptions(firearmId),
      session ? recordText(session.loadId) : '');
    fillSessionBatch(session || {});
    showSessionRefusal('');
  },
  // The firearm's round count and the brass firings of the batch shot follow the session.
  store: function (sessions, session, index) {
    readSessionBatch(session);
    if (index >= 0) {
      moveSessionRounds(appData.firearms, sessions[index], session);
      moveSessionFirings(appData, sessions[index], session);
    } else {
      addSessionRounds(appData.firearms, session);
      addSessionFirings(appData, session);
    }
  },
  remove: function (session) {
    removeSessionRounds(appData.firearms, session);
    removeSessionFirings(appData, session);
  },
  grid: 'sessionsGrid',
  empty: ['📈', 'No Range Sessions Yet', 'Log your first range session.'],
  cards: function (sessions) {
    var firearmsById = recordsById(appData.firearms);
    var loadsById = recordsById(appData.loads);
    var formatDay = memoized(formatCalendarDate);
    return sessions.map(function (session) { return sessionCard(session, firearmsById, loadsById, formatDay); });
  },
};

function renderSessions() { renderRecords(SESSION_KIND); }
function showAddSessionModal() { showRecordDialog(SESSION_KIND, null); }
function editSession(id) { editRecord(SESSION_KIND, id); }

// Why the session was not saved, kept in the dialog until its rounds or batch change.
function showSessionRefusal(text) {
  var refusal = document.getElementById('sessionRefusal');
  refusal.textContent = text;
  refusal.hidden = text === '';
}

// A session that fires more rounds than its batch has left is refused inside the dialog; the
// session being edited gives its own rounds back first.
function saveSession(event) {
  var id = fieldValue('sessionId');
  var problem = sessionBatchProblem(appData, id === '' ? null : findSession(id),
    { id: id, batchId: fieldValue('sessionBatch'), rounds: parseIntegerField(fieldValue('sessionRounds')) });
  if (problem === null) return saveRecord(SESSION_KIND, event);
  if (event) event.preventDefault();
  showSessionRefusal(problem);
  showToast('Not saved: ' + problem, 'error');
  return Promise.resolve();
}

function deleteSession(id) { return deleteRecord(SESSION_KIND, id); }

Object.assign(globalThis, { renderSessions, updateSessionLoadDropdown, showAddSessionModal, editSession,
  saveSession, deleteSession, showSessionRefusal });
})();
