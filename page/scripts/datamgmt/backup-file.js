// The user's backup file: building it, its default name, and the check a file must pass before
// a restore replaces anything. No DOM: Node tests load it.
/* exported buildBackup, backupFileName, backupText, parseBackupText, backupProblem, readBackupText, restoredDocument,
   restoreQuestion, restoredDateText */
/* global documentProblem, completeDocument, repairRecordIds, formatDayMonthYear, countOf, INVENTORY_CATEGORIES,
   ANALYSIS_LISTS, parseFileText */

(function () {

var BACKUP_APPLICATION = 'Brassnote';

// The backup object holds the live document, not a copy: what the file gets is the document
// at the moment it is written.
function buildBackup(data, now) {
  return { version: '1.0', created: now.toISOString(), application: BACKUP_APPLICATION, data: data };
}

// The calendar date in UTC, from the backup's own creation moment.
function backupFileName(backup) {
  return 'brassnote-backup-' + backup.created.slice(0, 10) + '.json';
}

function backupText(backup) {
  return JSON.stringify(backup, null, 2);
}

// A chosen file's text, parsed; one that does not parse is refused by what is wrong with it.
function parseBackupText(text) {
  return parseFileText(text, 'The file is not a Brassnote backup (not JSON)');
}

var COLLECTIONS = ['firearms', 'loads', 'sessions', 'inventory', 'analysis'];

// Why a parsed file cannot be restored, or null when it can. The document inside must pass the
// same shape check as the data file at start-up, so a restore never replaces the user's data by
// something the views cannot show, and it must hold at least one of the document's collections:
// a file whose data has only keys this program does not know would replace every record with
// nothing. Such keys are kept with a document that has collections, as settings is.
function backupProblem(parsed) {
  if (parsed === null || typeof parsed !== 'object' || !parsed.data || !parsed.application) {
    return 'Invalid backup file format';
  }
  if (parsed.application !== BACKUP_APPLICATION) return 'This backup is not from Brassnote';
  var problem = documentProblem(parsed.data);
  if (!problem && COLLECTIONS.every(function (name) { return parsed.data[name] === undefined; })) {
    problem = 'its data holds none of firearms, loads, sessions, inventory or analysis';
  }
  return problem ? 'Invalid backup file format: ' + problem : null;
}

// The chosen file's text as a backup that can be restored, or an Error saying why it cannot:
// what is wrong with its text, or the backup problem.
function readBackupText(text) {
  var parsed = parseBackupText(text);
  var problem = backupProblem(parsed);
  if (problem) throw new Error(problem);
  return parsed;
}

// The document a restore puts in place of the user's, from a file readBackupText accepted: the
// backup's data completed, its ids made unique text as when the data file is loaded.
// Returns { doc, freshIds }: freshIds is how many records got a new id.
function restoredDocument(parsed, now) {
  var doc = completeDocument(parsed.data);
  return { doc: doc, freshIds: repairRecordIds(doc, now) };
}

function listLength(list) {
  return Array.isArray(list) ? list.length : 0;
}

// The records of the lists `names` of an inventory or analysis object that may be missing.
function recordsIn(group, names) {
  var count = 0;
  if (group !== null && typeof group === 'object') {
    names.forEach(function (name) { count += listLength(group[name]); });
  }
  return count;
}

// The question before a restore replaces everything, naming what the file holds and when it
// was made: "Replace all your data with this backup from 15 Dec 2026 (3 firearms, 12 loads,
// 40 sessions, 9 tests)?". Inventory items, loaded batches and brass lots are named when there are any. `parsed` has passed
// backupProblem.
function restoreQuestion(parsed) {
  var data = parsed.data;
  var created = typeof parsed.created === 'string' ? new Date(parsed.created) : null;
  var when = created && !isNaN(created.getTime()) ? 'from ' + formatDayMonthYear(created) : 'of unknown date';
  var counts = [
    countOf(listLength(data.firearms), 'firearm', 'firearms'),
    countOf(listLength(data.loads), 'load', 'loads'),
    countOf(listLength(data.sessions), 'session', 'sessions'),
  ];
  var items = recordsIn(data.inventory, INVENTORY_CATEGORIES);
  if (items > 0) counts.push(countOf(items, 'inventory item', 'inventory items'));
  counts.push(countOf(recordsIn(data.analysis, ANALYSIS_LISTS), 'test', 'tests'));
  if (listLength(data.batches) > 0) counts.push(countOf(listLength(data.batches), 'loaded batch', 'loaded batches'));
  if (listLength(data.brassLots) > 0) counts.push(countOf(listLength(data.brassLots), 'brass lot', 'brass lots'));
  return 'Replace all your data with this backup ' + when + ' (' + counts.join(', ') + ')?';
}

// The creation date for the restore toast, in the user's short date form; a missing or broken
// timestamp says so instead of showing "Invalid Date".
function restoredDateText(created) {
  var date = typeof created === 'string' ? new Date(created) : null;
  if (!date || isNaN(date.getTime())) return 'unknown date';
  return date.toLocaleDateString();
}

Object.assign(globalThis, { buildBackup, backupFileName, backupText, parseBackupText, backupProblem, readBackupText,
  restoredDocument, restoreQuestion, restoredDateText });
})();
