// The Data Management dialog: backups and restore, exports, imports, shared load recipes and
// deleting all data.
/* exported showDataManagementModal, createBackup, downloadBackupFallback, restoreBackup, exportData,
   downloadBlob, importData, shareLoad, clearAllData */
/* global recordOptions, appData:writable, loadFailure, EMPTY_DOCUMENT_TEXT, saveFailure, resumeSaving, pauseSaving,
   keepUnsavedState, putBackUnsavedState, undoOffer,
   renderAll, openModal, closeModal, showToast, setSelectOptions, convertToCSV, buildBackup,
   backupFileName, backupText, readBackupText, restoredDocument, restoreQuestion, restoredDateText, importId, readImportText, mergeImport,
   importedMessage, IMPORT_NEEDS_JSON, buildLoadRecipe, recipeFileName, startProgress, writeDocumentFile,
   findRecordById, firearmMakeModel, loadOptionText, documentCollection, errorText */

(function () {

var dataManagement = (function () {
  function hostCanSave() {
    return typeof window.hostApi === 'object' && window.hostApi !== null &&
      typeof window.hostApi.saveFileDialog === 'function' && typeof window.hostApi.writeTextFile === 'function';
  }

  function prettyJSON(value) {
    return JSON.stringify(value, null, 2);
  }

  // A chosen file's text, read without holding up the window; `progress` learns how far.
  function chosenFileText(file, progress) {
    return new Promise(function (resolve, reject) {
      var reader = new FileReader();
      reader.onprogress = function (event) {
        if (event.lengthComputable) progress.bytes(event.loaded, event.total);
      };
      reader.onload = function () { resolve(reader.result); };
      reader.onerror = function () { reject(reader.error || new Error('The file could not be read')); };
      reader.readAsText(file);
    });
  }

  // The text after an operation's own prefix when its change could not be saved.
  function notSaved(failure, state) {
    return 'the change could not be saved (' + failure + '); ' + state;
  }

  // One restore, import or deletion at a time: each replaces or extends the document that
  // another would be working on.
  var busy = false;
  function oneAtATime(run) {
    return async function () {
      if (busy) {
        showToast('Another data operation is still running', 'info');
        // A file chooser must be able to take the same file again afterwards.
        var chooser = arguments[0] && arguments[0].target;
        if (chooser) chooser.value = '';
        return;
      }
      busy = true;
      try {
        await run.apply(null, arguments);
      } finally {
        busy = false;
      }
    };
  }

  return {
    hostCanSave: hostCanSave, prettyJSON: prettyJSON, chosenFileText: chosenFileText, notSaved: notSaved,
    oneAtATime: oneAtATime
  };
})();

// Downloads inside the program: the host says where each one went once it is written (the
// name the page offered, the path it got with the home folder as "~", or why it failed), and
// the toast waits for that so that it can name the folder. In a browser, which shows its own
// downloads, the toast comes at once.
var downloadToasts = (function () {
  var waiting = [];  // { name, message } in the order offered

  window.addEventListener('brassnote-download', function (event) {
    var detail = event.detail || {};
    var index = waiting.findIndex(function (entry) { return entry.name === detail.name; });
    if (index < 0) return;
    var entry = waiting.splice(index, 1)[0];
    if (typeof detail.error === 'string') showToast('Failed to save ' + entry.name + ': ' + detail.error, 'error');
    else showToast(entry.message + ': ' + detail.shown);
  });

  function offer(blob, filename, message) {
    var host = typeof window.hostApi === 'object' && window.hostApi !== null;
    if (host) waiting.push({ name: filename, message: message });
    downloadBlob(blob, filename);
    if (!host) showToast(message);
  }

  return { offer: offer };
})();

function showDataManagementModal() {
  var options = recordOptions('-- Select Load --', appData.loads, loadOptionText);
  var select = document.getElementById('shareLoadSelect');
  setSelectOptions(select, options, select.value);
  select.value = '';
  openModal('dataManagementModal');
}

function downloadBlob(blob, filename) {
  var url = URL.createObjectURL(blob);
  var link = document.createElement('a');
  link.href = url;
  link.download = filename;
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}

function downloadBackupFallback(backup, filename) {
  downloadToasts.offer(new Blob([backupText(backup)], { type: 'application/json' }), filename,
    'Backup created successfully');
}

async function createBackup() {
  var backup = buildBackup(appData, new Date());
  var filename = backupFileName(backup);
  if (dataManagement.hostCanSave()) {
    var progress = null;
    try {
      var path = await window.hostApi.saveFileDialog({ defaultPath: filename, filters: [{ name: 'JSON', extensions: ['json'] }] });
      if (path === null || path === undefined) return;
      // Written after the dialog: the file holds the document as it is now.
      progress = startProgress('Writing backup…');
      var shown = await writeDocumentFile(path, function () { return backupText(backup); });
      progress.end();
      // The host answers with the path as the user knows it, the home folder as "~".
      showToast('Backup saved to: ' + (typeof shown === 'string' && shown ? shown : path));
      return;
    } catch (error) {
      if (progress) progress.end();
      console.error('Backup through the save dialog failed, offering a download:', error);
    }
  }
  downloadBackupFallback(backup, filename);
}

var restoreBackup = dataManagement.oneAtATime(async function (event) {
  var input = event.target;
  if (!input.files || input.files.length === 0) return;
  var file = input.files[0];
  var progress = startProgress('Reading backup…');
  try {
    // The file is read and checked before the question, so that the question can say what it
    // holds and a file that cannot be restored changes nothing.
    var text = await dataManagement.chosenFileText(file, progress);
    await progress.step('Checking…');
    var parsed = readBackupText(text);
    await progress.end();
    if (!confirm(restoreQuestion(parsed))) return;

    progress = startProgress('Saving…');
    var before = { data: appData, loadFailure: loadFailure, unsaved: keepUnsavedState() };
    var restored = restoredDocument(parsed, Date.now());
    appData = restored.doc;
    var freshIds = restored.freshIds;
    // Restoring on purpose ends a pause after a failed load.
    resumeSaving();
    var failure = await saveFailure();
    if (failure !== null) {
      // Nothing was shown from the backup yet: the document and the pause are all there is to put back.
      appData = before.data;
      if (before.loadFailure !== null) pauseSaving(before.loadFailure);
      putBackUnsavedState(before.unsaved);
      throw new Error(dataManagement.notSaved(failure, 'your data is as it was'));
    }
    await progress.step('Showing your data…');
    renderAll();
    closeModal('dataManagementModal');
    showToast('Backup restored (from ' + restoredDateText(parsed.created) + ')', 'success', undoOffer('Backup restored'));
    if (freshIds > 0) showToast(freshIds + ' restored records had a missing or repeated id and got a new one', 'info');
  } catch (error) {
    console.error('Failed to restore backup:', error);
    showToast('Failed to restore backup: ' + errorText(error), 'error');
  } finally {
    progress.end();
    // Choosing the same file again runs the restore again.
    input.value = '';
  }
});

function exportData(dataType, format) {
  var collection = documentCollection(dataType);
  if (!collection || !collection.exportName) {
    showToast('Unknown data type', 'error');
    return;
  }
  var data = appData[dataType];
  if (dataType === 'loads') {
    data = data.map(function (load) {
      var firearm = findRecordById(appData.firearms, load.firearmId);
      var name = firearm ? firearmMakeModel(firearm) : '';
      return Object.assign({}, load, { firearmName: name });
    });
  }
  var blob = format === 'csv'
    ? new Blob([convertToCSV(data)], { type: 'text/csv' })
    : new Blob([dataManagement.prettyJSON(data)], { type: 'application/json' });
  downloadToasts.offer(blob, collection.exportName + '.' + format,
    dataType + ' exported as ' + String(format).toUpperCase());
}

var importData = dataManagement.oneAtATime(async function (event) {
  var input = event.target;
  if (!input.files || input.files.length === 0) return;
  var file = input.files[0];
  var type = document.getElementById('importType').value;
  var progress = startProgress('Reading file…');
  try {
    var text = await dataManagement.chosenFileText(file, progress);
    await progress.step('Checking…');
    var result = mergeImport(appData, type, readImportText(text), function () { return importId(Date.now()); });
    await progress.step('Saving…');
    var unsavedBefore = keepUnsavedState();
    var failure = await saveFailure();
    if (failure !== null) {
      result.undo();
      putBackUnsavedState(unsavedBefore);
      throw new Error(dataManagement.notSaved(failure, 'nothing was added'));
    }
    await progress.step('Showing your data…');
    renderAll();
    // A file of another kind of record added nothing: no success to report.
    var imported = importedMessage(type, result);
    showToast(imported, result.added === 0 && result.skipped > 0 ? 'info' : 'success', undoOffer(imported));
  } catch (error) {
    console.error('Failed to import:', error);
    var message = errorText(error);
    // A file that is not JSON at all gets a sentence of its own.
    showToast(message === IMPORT_NEEDS_JSON ? message : 'Failed to import: ' + message, 'error');
  } finally {
    progress.end();
    input.value = '';
  }
});

function shareLoad() {
  var id = document.getElementById('shareLoadSelect').value;
  if (!id) {
    showToast('Please select a load to share', 'error');
    return;
  }
  var load = findRecordById(appData.loads, id);
  if (!load) return;
  var recipe = buildLoadRecipe(load, findRecordById(appData.firearms, load.firearmId), new Date());
  downloadToasts.offer(new Blob([dataManagement.prettyJSON(recipe)], { type: 'application/json' }),
    recipeFileName(load), 'Load recipe exported for sharing');
}

var clearAllData = dataManagement.oneAtATime(async function () {
  if (!confirm('⚠️ WARNING: This will permanently delete ALL your data including firearms, loads, sessions, ' +
    'inventory, and analysis data.\n\nThis CANNOT be undone!\n\nAre you absolutely sure?')) return;
  if (!confirm('Final confirmation: Type "DELETE" in the next prompt to confirm.')) return;
  if (prompt('Type DELETE to confirm:') !== 'DELETE') {
    showToast('Data deletion cancelled', 'info');
    return;
  }
  var progress = startProgress('Saving…');
  var before = { data: appData, loadFailure: loadFailure, unsaved: keepUnsavedState() };
  appData = JSON.parse(EMPTY_DOCUMENT_TEXT);
  // Deleting on purpose ends a pause after a failed load.
  resumeSaving();
  var failure = await saveFailure();
  progress.end();
  if (failure !== null) {
    appData = before.data;
    if (before.loadFailure !== null) pauseSaving(before.loadFailure);
    putBackUnsavedState(before.unsaved);
    showToast('Failed to delete all data: ' + dataManagement.notSaved(failure, 'nothing was deleted'), 'error');
    return;
  }
  renderAll();
  closeModal('dataManagementModal');
  showToast('All data has been deleted', 'success', undoOffer('All data deleted'));
});

Object.assign(globalThis, { showDataManagementModal, createBackup, downloadBackupFallback, restoreBackup, exportData,
  downloadBlob, importData, shareLoad, clearAllData });
})();
