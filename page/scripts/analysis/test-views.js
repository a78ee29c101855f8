// The analysis tab's views: its sub-tabs, and the test cards of its lists: one card, bar chart,
// data table and tile builder that all five kinds of test share, and the grouping of tests by
// load. Buttons carry their action for the list's one click listener (see replaceCards).
/* exported switchAnalysisTab, testCard, barChart, dataTable, statTiles, testsByLoad, loadTitle */
/* global el, showTabPanel, testLoadCaption, recordText */

(function () {

function switchAnalysisTab(type, clickedTab) {
  showTabPanel('.analysis-tab', '.analysis-panel', 'analysis-' + type, clickedTab);
}

// An element holding a text.
function textNode(tag, className, text) {
  return el(tag, { className: className, text: text });
}

// A small button whose action the list's click listener runs; `name` says what it acts on, for
// screen readers ("Edit 308 Win - 175gr SMK, 3/1/2024").
function actionButton(label, style, action, name) {
  return el('button', { type: 'button', className: 'btn btn-sm ' + style, text: label, recordAction: action,
    attrs: { 'aria-label': name } });
}

// A card: title and subtitle, optional header buttons ({ edit, remove } actions, with the test's
// `id`, which the card carries for search to find it) and its parts (charts, tables, tiles) in
// order. The buttons of its table rows name the card's load as well.
function testCard(title, subtitle, actions, parts) {
  var card = document.createElement('div');
  card.className = 'test-card';
  if (actions && actions.id != null) card.dataset.recordId = actions.id;
  var header = document.createElement('div');
  header.className = 'test-card-header';
  var heading = document.createElement('div');
  heading.appendChild(textNode('h3', 'test-card-title', title));
  heading.appendChild(textNode('div', 'test-card-subtitle', subtitle));
  header.appendChild(heading);
  if (actions) {
    var buttons = document.createElement('div');
    buttons.className = 'test-card-actions';
    var whose = title + ', ' + subtitle;
    buttons.appendChild(actionButton('Edit', 'btn-secondary', actions.edit, 'Edit ' + whose));
    buttons.appendChild(actionButton('Delete', 'btn-danger', actions.remove, 'Delete ' + whose));
    header.appendChild(buttons);
  }
  card.appendChild(header);
  for (var i = 0; i < parts.length; i++) card.appendChild(parts[i]);
  var rowButtons = card.querySelectorAll('.test-row-actions .btn');
  for (var b = 0; b < rowButtons.length; b++) {
    rowButtons[b].setAttribute('aria-label', rowButtons[b].getAttribute('aria-label') + ', ' + title);
  }
  return card;
}

// bars: [{ value, height (px), label, best, group: { text, best } | null }]; bestClass: the class
// a best bar takes (null: best bars look plain).
function barChart(bars, bestClass) {
  var chart = document.createElement('div');
  chart.className = 'test-chart';
  var row = document.createElement('div');
  row.className = 'chart-container';
  for (var i = 0; i < bars.length; i++) {
    var b = bars[i];
    var column = document.createElement('div');
    column.className = 'chart-bar';
    // Value and bar stand in a plot of one height for all bars, so every bar starts from the
    // same axis whatever is written under it.
    var plot = document.createElement('div');
    plot.className = 'bar-plot';
    plot.appendChild(textNode('div', 'bar-value', b.value));
    var bar = document.createElement('div');
    bar.className = b.best && bestClass ? 'bar ' + bestClass : 'bar';
    bar.style.height = b.height + 'px';
    plot.appendChild(bar);
    column.appendChild(plot);
    column.appendChild(textNode('div', 'bar-label', b.label));
    if (b.group) column.appendChild(textNode('div', b.group.best ? 'bar-group highlight-best' : 'bar-group', b.group.text));
    row.appendChild(column);
  }
  chart.appendChild(row);
  return chart;
}

// headings: column headings before "Actions"; rows: [{ id, cells: [text | { text, best }], edit, remove }],
// each row carrying its test's id.
// A row's buttons are named by its first two cells ("Edit 3/1/2024, Distance 100 yds").
function cellText(cell) {
  return typeof cell === 'string' ? cell : cell.text;
}

function dataTable(headings, rows) {
  var table = document.createElement('table');
  table.className = 'test-data-table';
  var head = document.createElement('tr');
  for (var h = 0; h < headings.length; h++) head.appendChild(textNode('th', null, headings[h]));
  head.appendChild(textNode('th', null, 'Actions'));
  var thead = document.createElement('thead');
  thead.appendChild(head);
  table.appendChild(thead);
  var body = document.createElement('tbody');
  for (var r = 0; r < rows.length; r++) {
    var tr = document.createElement('tr');
    if (rows[r].id != null) tr.dataset.recordId = rows[r].id;
    var cells = rows[r].cells;
    for (var c = 0; c < cells.length; c++) {
      var cell = cells[c];
      if (typeof cell === 'string') tr.appendChild(textNode('td', null, cell));
      else tr.appendChild(textNode('td', cell.best ? 'highlight-best' : null, cell.text));
    }
    var actions = document.createElement('td');
    actions.className = 'test-row-actions';
    var row = cellText(cells[0]) + (cells.length > 1 ? ', ' + headings[1] + ' ' + cellText(cells[1]) : '');
    actions.appendChild(actionButton('Edit', 'btn-secondary', rows[r].edit, 'Edit ' + row));
    actions.appendChild(actionButton('Del', 'btn-danger', rows[r].remove, 'Del ' + row));
    tr.appendChild(actions);
    body.appendChild(tr);
  }
  table.appendChild(body);
  return table;
}

// tiles: [{ label, value, best }]
function statTiles(tiles) {
  var grid = document.createElement('div');
  grid.className = 'test-stats';
  for (var i = 0; i < tiles.length; i++) {
    var tile = document.createElement('div');
    tile.className = tiles[i].best ? 'test-stat highlight-best' : 'test-stat';
    tile.appendChild(textNode('div', 'test-stat-label', tiles[i].label));
    tile.appendChild(textNode('div', 'test-stat-value', tiles[i].value));
    grid.appendChild(tile);
  }
  return grid;
}

// The tests of each load, the loads in the order their first test is stored, tests in stored order.
function testsByLoad(tests) {
  var byLoad = new Map();
  for (var i = 0; i < tests.length; i++) {
    var key = recordText(tests[i].loadId);
    var group = byLoad.get(key);
    if (group) group.push(tests[i]);
    else byLoad.set(key, [tests[i]]);
  }
  return byLoad;
}

// The card title of a load's id: its caption, or "Unknown Load" once the load is gone.
// loadsById: a Map of the loads by id as text, made once per render.
function loadTitle(loadsById, loadId) {
  var load = loadsById.get(recordText(loadId));
  return load ? testLoadCaption(load) : 'Unknown Load';
}

Object.assign(globalThis, { switchAnalysisTab, testCard, barChart, dataTable, statTiles, testsByLoad, loadTitle });
})();
