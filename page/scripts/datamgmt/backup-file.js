// The user's backup file: building it, its default name, and the check a file must pass before
// a restore replaces anything. No DOM: Node tests load it.
/* exported buildBackup, backupFileName, backupText, backupProblem, restoredDateText */
/* global documentProblem */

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

// Why a parsed file cannot be restored, or null when it can. The document inside must pass the
// same shape check as the data file at start-up, so a restore never replaces the user's data by
// something the views cannot show.
function backupProblem(parsed) {
  if (parsed === null || typeof parsed !== 'object' || !parsed.data || !parsed.application) {
    return 'Invalid backup file format';
  }
  if (parsed.application !== BACKUP_APPLICATION) return 'This backup is not from Brassnote';
  var problem = documentProblem(parsed.data);
  return problem ? 'Invalid backup file format: ' + problem : null;
}

// The creation date for the restore toast, in the user's short date form; a missing or broken
// timestamp says so instead of showing "Invalid Date".
function restoredDateText(created) {
  var date = typeof created === 'string' ? new Date(created) : null;
  if (!date || isNaN(date.getTime())) return 'unknown date';
  return date.toLocaleDateString();
}

Object.assign(globalThis, { buildBackup, backupFileName, backupText, backupProblem, restoredDateText });
})();
