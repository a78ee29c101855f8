// Load labels: the label dialog (preview, number of labels, start position) and the printing
// of Avery 5160 sheets. What a label says and where it goes is worked out in label-sheet.js.
/* exported printLoadLabel, printLoadLabelDirect, showLabelPrintModal, closeLabelPrintModal, executeLabelPrint */
/* global appData, batchSelectOptions, findRecordById, setSelectOptions, currentBallisticsLoad, findLoad, findFirearm, el, replaceContent, showToast,
   labelLines, layoutLabelSheets, readLabelRequest, printThroughPrintArea, printoutName */

(function () {

// The sheet's page for this printout; the sheets themselves start at the page's top-left
// corner inside the margins, so the print area's own padding goes.
var LABEL_PAGE_RULE = '@page { size: 8.5in 11in; margin: 0.5in 0.1875in; }\n' +
  '@media print { #printArea.print-area { padding: 0; } }';

// The labels carry the batch chosen in the dialog, when one is.
function linesOf(load) {
  var picker = document.getElementById('labelBatch');
  var batch = picker && picker.value ? findRecordById(appData.batches, picker.value) : null;
  return labelLines(load, findFirearm(load.firearmId), batch);
}

function showPreview(modal, load) {
  var lines = linesOf(load);
  modal.querySelector('.label-preview-header').textContent = lines.header;
  replaceContent(modal.querySelector('.label-preview-rows'), lines.rows.map(function (row) {
    return el('div', { className: 'label-preview-row', text: row[0] + ' ' + row[1] });
  }));
}

// A number field's text as typed. A number field reads empty when what was typed is not a
// number; that is refused like any other wrong count rather than taken for an empty field.
function typedCount(id) {
  var field = document.getElementById(id);
  if (!field) return '';
  return field.validity && field.validity.badInput ? 'not a number' : field.value;
}

function printedLabel(lines) {
  return el('div', { className: 'print-label' },
    el('div', { className: 'print-label-header', text: lines.header }),
    lines.rows.map(function (row) {
      return el('div', { className: 'print-label-row' }, el('span', { text: row[0] }), el('span', { text: row[1] }));
    }));
}

// One element per sheet; a blank position is an empty cell of the grid.
function labelSheets(lines, quantity, start) {
  var label = printedLabel(lines);
  return layoutLabelSheets(quantity, start).map(function (slots) {
    return el('div', { className: 'label-sheet' }, slots.map(function (filled) {
      return filled ? label.cloneNode(true) : el('div', { className: 'label-blank' });
    }));
  });
}

function printLoadLabel() {
  var load = typeof currentBallisticsLoad === 'undefined' ? null : currentBallisticsLoad;
  if (!load || !findLoad(load.id)) {
    showToast('Select a load first', 'error');
    return;
  }
  printLoadLabelDirect(load.id);
}

function printLoadLabelDirect(loadId) {
  var load = findLoad(loadId);
  if (load) showLabelPrintModal(load);
}

function showLabelPrintModal(load) {
  closeLabelPrintModal();
  var modal = document.getElementById('labelPrintModalTemplate').content.firstElementChild.cloneNode(true);
  var loadId = load.id;
  modal.querySelector('.label-print-button').addEventListener('click', function () { executeLabelPrint(loadId); });
  var picker = modal.querySelector('#labelBatch');
  setSelectOptions(picker, batchSelectOptions(loadId, 'No batch'), '');
  document.body.appendChild(modal);
  picker.addEventListener('change', function () { showPreview(modal, load); });
  showPreview(modal, load);
}

function closeLabelPrintModal() {
  var modal = document.getElementById('labelPrintModal');
  if (modal) modal.remove();
}

function executeLabelPrint(loadId) {
  var load = findLoad(loadId);
  if (!load) return;
  var request = readLabelRequest(typedCount('labelQuantity'), typedCount('labelStartPosition'));
  if (request.error) {
    showToast(request.error, 'error');
    return;
  }
  var lines = linesOf(load);
  closeLabelPrintModal();
  printThroughPrintArea(labelSheets(lines, request.quantity, request.start), LABEL_PAGE_RULE,
    printoutName('Load labels', [load], new Date()));
}

Object.assign(globalThis, { printLoadLabel, printLoadLabelDirect, showLabelPrintModal, closeLabelPrintModal, executeLabelPrint });
})();
