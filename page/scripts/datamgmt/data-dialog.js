// The Data Management dialog: backups and restore, exports, imports, shared load recipes and
// deleting all data.
/* exported showDataManagementModal, createBackup, downloadBackupFallback, restoreBackup, exportData,
   downloadBlob, importData, shareLoad, clearAllData */
/* global appData:writable, EMPTY_DOCUMENT_TEXT, saveData, resumeSaving, completeDocument, repairRecordIds,
   renderAll, openModal, closeModal, showToast, fillSelect, convertToCSV, buildBackup, backupFileName,
   backupText, backupProblem, restoredDateText, importId, mergeImport, buildLoadRecipe, recipeFileName,
   writeDocumentFile */

(function () {

var dataManagement = (function () {
  function text(value) {
    return value === undefined || value === null ? '' : String(value);
  }

  function findById(list, id) {
    for (var i = 0; i < list.length; i++) if (list[i].id === id) return list[i];
    return undefined;
  }

  function shareLabel(load) {
    var firearm = findById(appData.firearms, load.firearmId);
    return text(load.caliber) + ' - ' + text(load.bulletWeight) + 'gr ' + text(load.bullet) + ' ' +
      (firearm ? '(' + text(firearm.make) + ' ' + text(firearm.model) + ')' : '');
  }

  function hostCanSave() {
    return typeof window.hostApi === 'object' && window.hostApi !== null &&
      typeof window.hostApi.saveFileDialog === 'function' && typeof window.hostApi.writeTextFile === 'function';
  }

  // The last component of a path the save dialog returned.
  function baseName(path) {
    return String(path).split(/[/\\]/).pop();
  }

  function prettyJSON(value) {
    return JSON.stringify(value, null, 2);
  }

  // A chosen file's text, read without holding up the window.
  function chosenFileText(input) {
    return input.files[0].text();
  }

  var exportBaseNames = {
    firearms: 'brassnote-firearms', loads: 'brassnote-loads', sessions: 'brassnote-sessions',
    inventory: 'brassnote-inventory', analysis: 'brassnote-analysis'
  };

  function errorText(error) {
    return error && typeof error.message === 'string' ? error.message : String(error);
  }

  return {
    errorText: errorText, exportBaseNames: exportBaseNames, text: text, findById: findById, shareLabel: shareLabel, hostCanSave: hostCanSave, baseName: baseName,
    prettyJSON: prettyJSON, chosenFileText: chosenFileText
  };
})();

function showDataManagementModal() {
  var options = [['-- Select Load --', '']];
  appData.loads.forEach(function (load) { options.push([dataManagement.shareLabel(load), load.id]); });
  var select = document.getElementById('shareLoadSelect');
  fillSelect(select, options);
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
  downloadBlob(new Blob([backupText(backup)], { type: 'application/json' }), filename);
  showToast('Backup created successfully');
}

async function createBackup() {
  var backup = buildBackup(appData, new Date());
  var filename = backupFileName(backup);
  if (dataManagement.hostCanSave()) {
    try {
      var path = await window.hostApi.saveFileDialog({ defaultPath: filename, filters: [{ name: 'JSON', extensions: ['json'] }] });
      if (path === null || path === undefined) return;
      // Written after the dialog: the file holds the document as it is now.
      await writeDocumentFile(path, function () { return backupText(backup); });
      showToast('Backup saved to: ' + dataManagement.baseName(path));
      return;
    } catch (error) {
      console.error('Backup through the save dialog failed, offering a download:', error);
    }
  }
  downloadBackupFallback(backup, filename);
}

async function restoreBackup(event) {
  var input = event.target;
  if (!input.files || input.files.length === 0) return;
  try {
    if (!confirm('This will replace ALL your current data with the backup. Are you sure?')) return;
    try {
      var parsed = JSON.parse(await dataManagement.chosenFileText(input));
      var problem = backupProblem(parsed);
      if (problem) throw new Error(problem);
      appData = completeDocument(parsed.data);
      // Ids become unique text, as when the data file is loaded.
      var freshIds = repairRecordIds(appData, Date.now());
      // Restoring on purpose ends a pause after a failed load.
      resumeSaving();
      await saveData();
      renderAll();
      closeModal('dataManagementModal');
      showToast('Backup restored (from ' + restoredDateText(parsed.created) + ')');
      if (freshIds > 0) showToast(freshIds + ' restored records had a missing or repeated id and got a new one', 'info');
    } catch (error) {
      console.error('Failed to restore backup:', error);
      showToast('Failed to restore backup: ' + dataManagement.errorText(error), 'error');
    }
  } finally {
    // Choosing the same file again runs the restore again.
    input.value = '';
  }
}

function exportData(dataType, format) {
  if (!Object.prototype.hasOwnProperty.call(dataManagement.exportBaseNames, dataType)) {
    showToast('Unknown data type', 'error');
    return;
  }
  var data = appData[dataType];
  if (dataType === 'loads') {
    data = data.map(function (load) {
      var firearm = dataManagement.findById(appData.firearms, load.firearmId);
      var name = firearm ? dataManagement.text(firearm.make) + ' ' + dataManagement.text(firearm.model) : '';
      return Object.assign({}, load, { firearmName: name });
    });
  }
  var blob = format === 'csv'
    ? new Blob([convertToCSV(data)], { type: 'text/csv' })
    : new Blob([dataManagement.prettyJSON(data)], { type: 'application/json' });
  downloadBlob(blob, dataManagement.exportBaseNames[dataType] + '.' + format);
  showToast(dataType + ' exported as ' + String(format).toUpperCase());
}

async function importData(event) {
  var input = event.target;
  if (!input.files || input.files.length === 0) return;
  var type = document.getElementById('importType').value;
  var result;
  try {
    var parsed = JSON.parse(await dataManagement.chosenFileText(input));
    result = mergeImport(appData, type, parsed, function () { return importId(Date.now()); });
  } catch (error) {
    console.error('Failed to import:', error);
    showToast('Failed to import: ' + dataManagement.errorText(error), 'error');
    return;
  } finally {
    input.value = '';
  }
  await saveData();
  renderAll();
  var message = 'Imported ' + result.added + ' items successfully';
  if (result.skipped > 0) message += ' (' + result.skipped + ' skipped: not records)';
  showToast(message);
}

function shareLoad() {
  var id = document.getElementById('shareLoadSelect').value;
  if (!id) {
    showToast('Please select a load to share', 'error');
    return;
  }
  var load = dataManagement.findById(appData.loads, id);
  if (!load) return;
  var recipe = buildLoadRecipe(load, dataManagement.findById(appData.firearms, load.firearmId), new Date());
  downloadBlob(new Blob([dataManagement.prettyJSON(recipe)], { type: 'application/json' }), recipeFileName(load));
  showToast('Load recipe exported for sharing');
}

async function clearAllData() {
  if (!confirm('⚠️ WARNING: This will permanently delete ALL your data including firearms, loads, sessions, ' +
    'inventory, and analysis data.\n\nThis CANNOT be undone!\n\nAre you absolutely sure?')) return;
  if (!confirm('Final confirmation: Type "DELETE" in the next prompt to confirm.')) return;
  if (prompt('Type DELETE to confirm:') !== 'DELETE') {
    showToast('Data deletion cancelled', 'info');
    return;
  }
  appData = JSON.parse(EMPTY_DOCUMENT_TEXT);
  // Deleting on purpose ends a pause after a failed load.
  resumeSaving();
  await saveData();
  renderAll();
  closeModal('dataManagementModal');
  showToast('All data has been deleted');
}

Object.assign(globalThis, { showDataManagementModal, createBackup, downloadBackupFallback, restoreBackup, exportData,
  downloadBlob, importData, shareLoad, clearAllData });
})();
