// The load comparison: its five load selectors and the side-by-side table, computed afresh on
// every selector change.
/* exported updateComparisonDropdowns, updateComparison, refreshShownComparison, renderAllAnalysis */
/* global recordOptions, setSelectOptions, appData, el, renderGroupTests, renderLadderTests, renderOCWTests, renderSDTests,
   renderTempTests, findRecordById, loadOptionText, comparisonColumn, comparisonFigures, comparisonVerdicts, editLoad */

(function () {

var COMPARE_SELECTORS = ['compareLoad1', 'compareLoad2', 'compareLoad3', 'compareLoad4', 'compareLoad5'];

// Every selector gets "-- Select Load --" and the loads again, and so loses its choice; the table
// shown stays until a selector changes.
function updateComparisonDropdowns() {
  var options = recordOptions('-- Select Load --', appData.loads, loadOptionText);
  COMPARE_SELECTORS.forEach(function (id) {
    var select = document.getElementById(id);
    if (select) setSelectOptions(select, options, '');
  });
}

// A cell's text, with the figures behind a verdict on a line under it, and for the best load a
// way to its recipe.
function comparisonCell(cell) {
  var loadId = cell.recipe;
  return el('td', { className: cell.best ? 'highlight-best' : null, text: cell.text },
    cell.detail ? el('div', { className: 'comparison-detail', text: cell.detail }) : null,
    loadId ? el('button', { type: 'button', className: 'btn btn-sm btn-secondary comparison-recipe', text: 'Open recipe',
      onclick: function () { editLoad(loadId); } }) : null);
}

// A load's header: caliber and bullet, which may wrap in a narrow column, over its charge and
// powder, which stay on one line so that they are always read whole.
function loadHeader(lines) {
  var cell = el('th', { className: 'load-header', text: lines[0] });
  cell.appendChild(document.createElement('br'));
  cell.appendChild(document.createTextNode(lines[1]));
  if (lines[2]) {
    cell.appendChild(document.createElement('br'));
    cell.appendChild(el('span', { className: 'load-header-charge', text: lines[2] }));
  }
  return cell;
}

function comparisonTable(figures) {
  var table = document.createElement('table');
  table.className = 'comparison-table';
  var head = document.createElement('tr');
  head.appendChild(el('th', { text: 'Attribute' }));
  figures.headers.forEach(function (lines) { head.appendChild(loadHeader(lines)); });
  var thead = document.createElement('thead');
  thead.appendChild(head);
  table.appendChild(thead);
  var body = document.createElement('tbody');
  figures.rows.forEach(function (row) {
    var tr = document.createElement('tr');
    if (row.section) {
      var section = el('td', { className: 'comparison-section', text: row.label });
      section.colSpan = figures.headers.length + 1;
      tr.appendChild(section);
    } else {
      tr.appendChild(el('td', { className: 'comparison-label', text: row.label }));
      row.cells.forEach(function (cell) { tr.appendChild(comparisonCell(cell)); });
    }
    body.appendChild(tr);
  });
  table.appendChild(body);
  return table;
}

function updateComparison() {
  var container = document.getElementById('comparisonResults');
  var columns = [];
  var loads = [];
  COMPARE_SELECTORS.forEach(function (id) {
    var select = document.getElementById(id);
    var loadId = select ? select.value : '';
    if (!loadId) return;
    var load = findRecordById(appData.loads, loadId);
    if (!load) return;
    loads.push(load);
    columns.push(comparisonColumn(load, findRecordById(appData.firearms, load.firearmId), appData.analysis || {}));
  });
  if (!columns.length) {
    container.replaceChildren(el('p', { className: 'comparison-empty', text: 'Select at least one load to compare.' }));
    return;
  }
  var figures = comparisonFigures(columns);
  figures.rows = figures.rows.concat(comparisonVerdicts(loads, (appData.analysis || {}).sdTests).rows);
  container.replaceChildren(comparisonTable(figures));
}

// A comparison shown is worked out again (its selectors, filled afresh, have lost their choice).
function refreshShownComparison() {
  var compared = document.getElementById('comparisonResults');
  if (compared && compared.hasChildNodes()) updateComparison();
}

// The analysis tab as a whole: the five lists, the comparison's selectors and the comparison shown.
function renderAllAnalysis() {
  if (!appData.analysis || typeof appData.analysis !== 'object') {
    appData.analysis = { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] };
  }
  renderOCWTests();
  renderLadderTests();
  renderGroupTests();
  renderSDTests();
  renderTempTests();
  updateComparisonDropdowns();
  refreshShownComparison();
}

Object.assign(globalThis, { updateComparisonDropdowns, updateComparison, refreshShownComparison, renderAllAnalysis });
})();
