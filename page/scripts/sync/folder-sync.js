// Two computers, one synced data folder: another computer's version (the data file changed
// outside, or a sync tool's conflict copy beside it) is merged with the document in memory
// against the version this computer last read or wrote (sync/three-way-merge.js), both kept in
// the backup folder first, and the result saved. Without a base that belongs to this data the
// user chooses in the bar of core/outside-change.js, as before. Fields changed differently on
// both computers keep this computer's value and wait in a bar of their own for a review.
/* exported syncWithOtherComputer, otherVersionNoticed */
/* global appData:writable, brassLotName, chooseMergeBase, clearOutsideChange, collectionsOf, completeDocument, documentProblem, el,
   errorText, formatCalendarDate, invoke, loadCaption, loadFailure, mergeDocuments, mergeSummaryText,
   noticeOutsideChange, parseJSONText, renderAll, replaceContent, saveChange, saveData,
   showChangeToast, showToast, watchOutsideChange */

(function () {

var merging = false;
var again = false;
// The change outside waits for the user's choice: the merge was not possible.
var declined = false;
// Conflicts of the last merges that wait for a review: mergeDocuments' conflicts.
var conflicts = [];
var reviewing = false;

function recordIds(doc) {
  var ids = new Set();
  ['firearms', 'loads', 'sessions', 'batches', 'brassLots'].forEach(function (name) {
    if (Array.isArray(doc[name])) doc[name].forEach(function (r) { if (r && r.id !== undefined) ids.add(String(r.id)); });
  });
  ['inventory', 'analysis'].forEach(function (name) {
    var group = doc[name];
    if (!group || typeof group !== 'object') return;
    Object.keys(group).forEach(function (list) {
      if (Array.isArray(group[list])) group[list].forEach(function (r) { if (r && r.id !== undefined) ids.add(String(r.id)); });
    });
  });
  return ids;
}

// A base belongs to this data when it has no records yet, or shares a record with each side
// that has any: a file of other records put in place is for the user to choose.
function baseBelongs(base, mine, theirs) {
  var ids = recordIds(base);
  if (ids.size === 0) return true;
  return [recordIds(mine), recordIds(theirs)].every(function (side) {
    return side.size === 0 || Array.from(ids).some(function (id) { return side.has(id); });
  });
}

function parsedDocument(value) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return null;
  var doc = parseJSONText(JSON.stringify(value));
  return documentProblem(doc) ? null : completeDocument(doc);
}

// Merges what another computer brought, if anything; runs once at a time (a notice meanwhile
// runs it again afterwards).
async function syncWithOtherComputer() {
  if (loadFailure !== null) return;
  if (merging) {
    again = true;
    return;
  }
  merging = true;
  try {
    do {
      again = false;
      await mergeOnce();
    } while (again);
  } finally {
    merging = false;
  }
}

// The host's file monitor saw the data file, or a conflict copy beside it, change. After a failed
// load there is no document to merge into: the bar offers to load the file as it now is.
function otherVersionNoticed() {
  if (loadFailure !== null) {
    noticeOutsideChange();
    return;
  }
  syncWithOtherComputer();
}

function decline(offer) {
  if (offer.source !== 'data file') return;
  declined = true;
  noticeOutsideChange();
}

async function mergeOnce() {
  var offer;
  try {
    offer = JSON.parse(await invoke('read_sync_version'));
  } catch (error) {
    console.error('Reading the other computer\'s version failed:', error);
    return;
  }
  if (!offer || typeof offer !== 'object') return;
  // A version this computer wrote (a sync tool's copy of it): the document already holds it.
  if (offer.own === true) {
    await keepOwnVersion(offer);
    return;
  }
  var theirs = parsedDocument(offer.other);
  var base = chooseMergeBase(parsedDocument(offer.base), parsedDocument(offer.received), theirs);
  if (!base || !theirs || !baseBelongs(base, appData, theirs)) {
    decline(offer);
    return;
  }
  var mineText = JSON.stringify(appData);
  var result = mergeDocuments(base, appData, theirs);
  // The merged document is in memory before anything is awaited: an edit made meanwhile
  // changes it, not the document it replaced.
  appData = result.document;
  renderAll();
  try {
    await invoke('keep_unsaved_copy', { data: mineText });
    await invoke('keep_sync_version');
  } catch (error) {
    console.error('Keeping the versions before the merge failed:', error);
    showToast('Not merged: the versions before the merge could not be kept: ' + errorText(error), 'error');
    decline(offer);
    return;
  }
  if (offer.source === 'data file') clearOutsideChange();
  var saved = await saveData();
  if (!saved) return;
  tellResult(result);
}

async function keepOwnVersion(offer) {
  try {
    await invoke('keep_sync_version');
  } catch (error) {
    console.error('Keeping this computer\'s earlier version failed:', error);
    decline(offer);
    return;
  }
  if (offer.source === 'data file') {
    clearOutsideChange();
    await saveData();
  }
}

function tellResult(result) {
  result.kept.forEach(function (entry) {
    showToast('Kept ' + captionOf(entry.list, entry.record) + ': deleted on ' +
      (entry.deletedBy === 'mine' ? 'this computer' : 'the other computer') + ', changed on the other', 'info');
  });
  if (result.conflicts.length === 0) {
    var summary = mergeSummaryText(result.counts);
    showToast('Merged changes from the other computer: ' + (summary === '' ? 'nothing new' : summary));
    return;
  }
  conflicts = conflicts.concat(result.conflicts);
  showConflicts();
}

// What names a record in the review: its kind's usual caption.
function captionOf(list, record) {
  if (!record || typeof record !== 'object') return String(list);
  var kind = String(list || '').split('.')[0];
  if (kind === 'firearms') return 'Firearm ' + [record.make, record.model].filter(Boolean).join(' ');
  if (kind === 'loads') return 'Load ' + loadCaption(record);
  if (kind === 'sessions') return 'Session ' + formatCalendarDate(record.date);
  if (kind === 'inventory') return 'Inventory item ' + String(record.name || record.id);
  if (kind === 'analysis') return 'Test ' + formatCalendarDate(record.date);
  if (kind === 'brassLots') return 'Brass lot ' + brassLotName(record);
  return String(record.name || record.id);
}

function holderOf(conflict) {
  var holder = appData;
  for (var i = 0; i < conflict.path.length; i++) {
    if (!holder || typeof holder !== 'object') return null;
    holder = holder[conflict.path[i]];
  }
  if (conflict.id === null) return holder && typeof holder === 'object' ? holder : null;
  if (!Array.isArray(holder)) return null;
  return holder.find(function (record) { return record && String(record.id) === conflict.id; }) || null;
}

function conflictCaption(conflict) {
  if (conflict.id === null) return conflict.path.length ? 'Settings' : 'Document';
  return captionOf(conflict.list, holderOf(conflict));
}

function valueText(value) {
  if (value === undefined) return '(none)';
  var text = typeof value === 'string' ? value : JSON.stringify(value);
  if (text === '') return '(empty)';
  return text.length > 80 ? text.slice(0, 79) + '…' : text;
}

async function useTheirs(conflict) {
  var holder = holderOf(conflict);
  if (holder) {
    if (conflict.theirs === undefined) delete holder[conflict.field];
    else holder[conflict.field] = conflict.theirs;
  }
  conflicts = conflicts.filter(function (c) { return c !== conflict; });
  showConflicts();
  var failure = await saveChange(conflict.list ? collectionsOf(conflict.path[0]) : null);
  if (!conflict.list) renderAll();
  showChangeToast(failure, 'The other computer\'s value is used', 'Record');
}

function showConflicts() {
  var banner = document.getElementById('mergeConflictBanner');
  if (!banner) return;
  if (conflicts.length === 0) {
    reviewing = false;
    banner.hidden = true;
    banner.replaceChildren();
    return;
  }
  var count = conflicts.length === 1 ? '1 conflict' : conflicts.length + ' conflicts';
  var content = [
    el('span', { className: 'merge-conflict-text' },
      el('strong', { text: 'Merged with ' + count }),
      ' This computer\'s values were kept.'),
    el('span', { className: 'merge-conflict-actions' },
      el('button', { type: 'button', className: 'btn btn-primary btn-sm', text: reviewing ? 'Close' : 'Review',
        'aria-expanded': String(reviewing),
        onclick: function () { reviewing = !reviewing; showConflicts(); } }),
      el('button', { type: 'button', className: 'btn btn-secondary btn-sm', text: 'Keep mine',
        title: 'Keep this computer\'s values and close the list',
        onclick: function () { conflicts = []; showConflicts(); } }))];
  if (reviewing) {
    content.push(el('ul', { className: 'merge-conflict-list' }, conflicts.map(function (conflict) {
      return el('li', { className: 'merge-conflict-line' },
        el('span', { className: 'merge-conflict-what' },
          el('strong', { text: conflictCaption(conflict) }), ' · ' + conflict.field + ': ',
          'this computer ', el('code', { text: valueText(conflict.mine) }),
          ', the other ', el('code', { text: valueText(conflict.theirs) })),
        el('button', { type: 'button', className: 'btn btn-secondary btn-sm', text: 'Use theirs',
          onclick: function () { useTheirs(conflict); } }));
    })));
  }
  replaceContent(banner, content);
  banner.hidden = false;
}

// A save refused because the file changed outside notices the change: merge it.
watchOutsideChange(function (pending) {
  if (!pending) {
    declined = false;
    return;
  }
  if (!declined) syncWithOtherComputer();
});

Object.assign(globalThis, { syncWithOtherComputer, otherVersionNoticed });
})();
