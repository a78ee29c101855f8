// The user's backup file: building it, its default name, and the check a file must pass before
// a restore replaces anything. No DOM: Node tests load it.
/* exported buildBackup, backupFileName, backupText, parseBackupText, backupProblem, readBackupText, restoredDocument,
   restoreQuestion, restoredDateText */
/* global documentProblem, completeDocument, repairRecordIds, formatDayMonthYear, countOf, DOCUMENT_LAYOUT,
   parseFileText */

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

// The collections of records, in the document's order.
var RECORD_COLLECTIONS = DOCUMENT_LAYOUT.filter(function (collection) { return collection.shape !== 'object'; });

// The collections that every Brassnote document has had.
var FIRST_COLLECTIONS = RECORD_COLLECTIONS.filter(function (collection) { return !collection.newer; })
  .map(function (collection) { return collection.name; });

// "firearms, loads, sessions, inventory or analysis"
var FIRST_COLLECTIONS_TEXT = FIRST_COLLECTIONS.slice(0, -1).join(', ') + ' or ' +
  FIRST_COLLECTIONS[FIRST_COLLECTIONS.length - 1];

// Why a parsed file cannot be restored, or null when it can. The document inside must pass the
// same shape check as the data file at start-up, so a restore never replaces the user's data by
// something the views cannot show, and it must hold at least one of the collections every
// Brassnote document has had: a file whose data has only keys this program does not know would
// replace every record with nothing. Such keys are kept with a document that has collections, as
// settings is.
function backupProblem(parsed) {
  if (parsed === null || typeof parsed !== 'object' || !parsed.data || !parsed.application) {
    return 'Invalid backup file format';
  }
  if (parsed.application !== BACKUP_APPLICATION) return 'This backup is not from Brassnote';
  var problem = documentProblem(parsed.data);
  if (!problem && FIRST_COLLECTIONS.every(function (name) { return parsed.data[name] === undefined; })) {
    problem = 'its data holds none of ' + FIRST_COLLECTIONS_TEXT;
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

// The records of a collection of the backup's data, which may be missing (a group: those of
// its lists).
function recordsOf(data, collection) {
  var part = data[collection.name];
  if (collection.shape === 'list') return listLength(part);
  var count = 0;
  if (part !== null && typeof part === 'object') {
    collection.lists.forEach(function (list) { count += listLength(part[list.name]); });
  }
  return count;
}

// The question before a restore replaces everything, naming what the file holds and when it
// was made: "Replace all your data with this backup from 15 Dec 2026 (3 firearms, 12 loads,
// 40 sessions, 9 tests)?". A collection that the layout does not count always (inventory items,
// loaded batches, brass lots) is named when there are any. `parsed` has passed backupProblem.
function restoreQuestion(parsed) {
  var created = typeof parsed.created === 'string' ? new Date(parsed.created) : null;
  var when = created && !isNaN(created.getTime()) ? 'from ' + formatDayMonthYear(created) : 'of unknown date';
  var counts = [];
  RECORD_COLLECTIONS.forEach(function (collection) {
    var count = recordsOf(parsed.data, collection);
    if (count > 0 || collection.counted === 'always') counts.push(countOf(count, collection.caption[0], collection.caption[1]));
  });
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
