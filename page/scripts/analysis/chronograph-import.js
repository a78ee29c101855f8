// Velocities imported from a chronograph's file into the test dialogs. The SD/ES dialog takes the
// readings themselves; the temperature dialog takes their average (and their SD and ES); the
// ladder dialog takes their average on the line where the cursor is, so that one string per
// charge fills the ladder line by line. A file holding several series asks which one first.
// Each dialog has its own button, hidden file chooser and series panel, named by its prefix.
/* exported importChronograph, chronographFileChosen */
/* global el, replaceContent, showToast, formatFixed, roundHalfUp, setFieldValue, readChronographFile,
   chronographSeriesLabel, chronographReadingsText, chronographImportText, velocityStatistics, calculateSDES */

(function () {

// Where each dialog puts an imported string's readings.
var TARGETS = {
  sd: function (readings) {
    setFieldValue('sdVelocities', chronographReadingsText(readings));
    calculateSDES();
  },
  temp: function (readings) {
    var stats = velocityStatistics(readings);
    // The fields take whole feet per second for the average and the spread.
    setFieldValue('tempAvgVelocity', roundHalfUp(stats.mean));
    setFieldValue('tempSD', readings.length > 1 ? formatFixed(stats.sd, 1) : '');
    setFieldValue('tempES', readings.length > 1 ? roundHalfUp(stats.es) : '');
  },
  ladder: function (readings) {
    putLadderVelocity(roundHalfUp(velocityStatistics(readings).mean));
  },
};

// The ladder's data holds "charge,velocity,poi,group" lines: the velocity goes on the line where
// the cursor is (after its charge, in place of a velocity there), or, when that line is blank, on
// a new line in its place, where the cursor then waits at the line's start for its charge.
function putLadderVelocity(velocity) {
  var field = document.getElementById('ladderDataPoints');
  var text = field.value;
  var caret = Math.min(field.selectionStart == null ? text.length : field.selectionStart, text.length);
  var start = text.lastIndexOf('\n', caret - 1) + 1;
  var end = text.indexOf('\n', caret);
  if (end < 0) end = text.length;
  var line = text.slice(start, end);
  if (line.trim() === '') {
    var before = text.slice(0, start).replace(/\s+$/, '');
    var after = text.slice(end).replace(/^\s+/, '');
    var head = before === '' ? '' : before + '\n';
    field.value = head + ',' + velocity + (after === '' ? '' : '\n' + after);
    field.focus();
    field.setSelectionRange(head.length, head.length);
    return;
  }
  var pieces = line.split(',');
  pieces[1] = String(velocity);
  var changed = pieces.join(',');
  field.value = text.slice(0, start) + changed + text.slice(end);
  field.focus();
  field.setSelectionRange(start + changed.length, start + changed.length);
}

function seriesPanel(target) {
  return document.getElementById(target + 'ChronographSeries');
}

function hidePanel(target) {
  var panel = seriesPanel(target);
  panel.hidden = true;
  panel.replaceChildren();
}

// Once a series is chosen or the choice cancelled, the focus goes back to the import button
// rather than to the page behind the dialog (it moves before the choices go, so that it never
// rests on a removed button).
function closeChoice(target) {
  seriesPanel(target).parentNode.querySelector('button').focus();
  hidePanel(target);
}

// The toast says how many readings came in and which shot rows were left out, and why.
function useSeries(target, series) {
  closeChoice(target);
  TARGETS[target](series.readings);
  var skipped = series.skipped && series.skipped.length > 0;
  showToast(chronographImportText(series), skipped ? 'info' : 'success');
}

// Several series: one button per series under the import button, and Cancel. Buttons rather
// than a selector, so that the dialog's fields stay as they were until one is chosen.
function offerSeries(target, found) {
  var panel = seriesPanel(target);
  var buttons = found.series.map(function (series) {
    return el('button', { type: 'button', className: 'btn btn-sm btn-secondary', text: chronographSeriesLabel(series),
      onclick: function () { useSeries(target, series); } });
  });
  buttons.push(el('button', { type: 'button', className: 'btn btn-sm btn-secondary', text: 'Cancel',
    onclick: function () { closeChoice(target); } }));
  replaceContent(panel,
    el('p', { className: 'chronograph-series-question',
      text: 'This ' + found.device + ' file holds ' + found.series.length + ' series. Import which one?' }),
    el('div', { className: 'chronograph-series-choices' }, buttons));
  panel.hidden = false;
  buttons[0].focus();
}

// The button opens the dialog's file chooser (.csv and .txt).
function importChronograph(target) {
  hidePanel(target);
  document.getElementById(target + 'ChronographFile').click();
}

// A file was chosen: its readings go where the dialog takes them, or its error shows and
// nothing changes.
async function chronographFileChosen(target, event) {
  var chooser = event.target;
  var file = chooser.files && chooser.files[0];
  // The same file can be chosen again (another series of it, or after fixing it).
  chooser.value = '';
  if (!file) return;
  var text;
  try {
    text = await file.text();
  } catch (error) {
    showToast('The file could not be read: ' + (error && error.message ? error.message : String(error)), 'error');
    return;
  }
  var found = readChronographFile(text);
  if (found.error) {
    showToast(found.error, 'error');
    return;
  }
  if (found.series.length > 1) offerSeries(target, found);
  else useSeries(target, found.series[0]);
}

Object.assign(globalThis, { importChronograph, chronographFileChosen });
})();
