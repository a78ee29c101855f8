// The range card: the last calculated trajectory, its load and the conditions it was computed
// for, printed for the range on one US Letter page. Its panel, table and load rows serve the
// DOPE card as well.
/* exported printRangeCard, printCardPanel, printCardTable, printCardLoadRows */
/* global dragModelCardText, el, firearmMakeModel, formatFixed, formatShortest, loadCaption, longRangeConditions,
   printThroughPrintArea, printoutName, recordText, spinDriftCondition, upToDateTrajectory, velocityWithSource */

(function () {

function fixed(key, decimals) {
  return function (row) { return formatFixed(row[key], decimals); };
}
function shortest(key) {
  return function (row) { return formatShortest(row[key]); };
}

// [name, unit, the cell's text from a row]: the on-screen table's columns without its time.
var RANGE_CARD_COLUMNS = [
  ['Range', 'yds', shortest('range')],
  ['Drop', 'in', fixed('dropIn', 1)], ['Drop', 'MOA', fixed('dropMOA', 1)], ['Drop', 'MIL', fixed('dropMIL', 2)],
  ['Wind', 'in', fixed('windIn', 1)], ['Wind', 'MOA', fixed('windMOA', 1)], ['Wind', 'MIL', fixed('windMIL', 2)],
  ['Vel', 'fps', shortest('velocity')], ['Energy', 'ft-lb', shortest('energy')],
];
// With spin drift, its column and the windage to correct for, wind and spin drift together, as
// on screen.
var WITH_SPIN_DRIFT_COLUMNS = RANGE_CARD_COLUMNS.slice(0, 7).concat([
  ['Spin Drift', 'in', fixed('spinDriftIn', 1)],
  ['Total Wind', 'in', fixed('totalWindIn', 1)], ['Total Wind', 'MOA', fixed('totalWindMOA', 1)],
  ['Total Wind', 'MIL', fixed('totalWindMIL', 2)],
], RANGE_CARD_COLUMNS.slice(7));

// A titled box of [label, value] rows.
function printCardPanel(title, rows) {
  return el('div', { className: 'info-box' },
    el('h3', { text: title }),
    rows.map(function (row) {
      return el('div', { className: 'info-row' }, el('span', { text: row[0] }), el('span', { text: row[1] }));
    }));
}

// A table of [name, unit] columns; rows are { range, cells (texts) }, the zero range's marked.
function printCardTable(columns, rows, zeroRange) {
  var head = el('tr', null, columns.map(function (column) {
    return el('th', null, column[0], el('br'), column[1]);
  }));
  var body = rows.map(function (row) {
    return el('tr', { className: row.range === zeroRange ? 'zero-row' : null }, row.cells.map(function (text) {
      return el('td', { text: text });
    }));
  });
  return el('table', null, el('thead', null, head), el('tbody', null, body));
}

// The load's rows of a card: the load and its firearm (null when gone) as the trajectory was
// computed for them, its velocity as `velocity` (text) and the drag model it was flown with
// (loadDragModel's): its BCs by velocity, or its own drag curve, in place of the one BC.
function printCardLoadRows(load, firearm, velocity, model) {
  var drag = !model || model.kind === 'bc' ? ['BC:', recordText(load.bc) + ' (' + (recordText(load.bcType) || 'G1') + ')']
    : [model.kind === 'curve' ? 'Drag:' : 'BC:', dragModelCardText(model)];
  return [
    ['Firearm:', firearm ? firearmMakeModel(firearm) : 'Unknown'],
    ['Bullet:', recordText(load.bulletWeight) + 'gr ' + recordText(load.bullet)],
    drag,
    ['Powder:', recordText(load.powder) + ' ' + recordText(load.charge) + 'gr'],
    ['Velocity:', velocity],
    ['OAL:', recordText(load.oal) || '-'],
  ];
}

// The card's content for a trajectory (currentTrajectoryData), as printed on `today`: everything
// on it comes from the trajectory, the velocity the table was flown with included.
function rangeCardContent(trajectory, today) {
  var load = trajectory.load;
  var settings = trajectory.settings;
  var plan = trajectory.plan;
  var n = formatShortest;
  var columns = trajectory.data.length > 0 && trajectory.data[0].spinDriftIn !== undefined ? WITH_SPIN_DRIFT_COLUMNS : RANGE_CARD_COLUMNS;
  var rows = trajectory.data.map(function (row) {
    return { range: row.range, cells: columns.map(function (column) { return column[2](row); }) };
  });
  return el('div', { className: 'range-card' },
    el('h1', { text: 'RANGE CARD' }),
    el('div', { className: 'subtitle', text: loadCaption(load) }),
    el('div', { className: 'info-grid' },
      printCardPanel('LOAD DATA', printCardLoadRows(load, trajectory.firearm, velocityWithSource(plan.velocity), plan.model)),
      // The conditions as the trajectory was computed with them, defaults included.
      printCardPanel('CONDITIONS', [
        ['Zero Range:', n(settings.zeroRange) + ' yds'],
        ['Sight Height:', n(settings.sightHeight) + '"'],
        ['Altitude:', n(settings.altitude) + ' ft'],
        ['Temp:', n(settings.temperature) + '°F'],
        ['Pressure:', n(settings.pressure) + ' inHg'],
        ['Humidity:', n(settings.humidity) + '%'],
        ['Wind:', n(settings.windSpeed) + ' mph @ ' + n(settings.windAngle) + '°'],
        ['Powder Temp:', plan.settings.powderTemperature == null ? 'not entered' : n(plan.settings.powderTemperature) + '°F'],
        ['Spin Drift:', spinDriftCondition(plan.solverLoad.spin, trajectory.stability, trajectory.spinDriftNote)],
      ].concat(longRangeConditions(trajectory)))),
    printCardTable(columns, rows, settings.zeroRange),
    el('div', { className: 'footer', text: 'Generated by Brassnote - ' + today.toLocaleDateString() }));
}

function printRangeCard() {
  var trajectory = upToDateTrajectory();
  if (!trajectory) return;
  var now = new Date();
  printThroughPrintArea(rangeCardContent(trajectory, now), null, printoutName('Range card', [trajectory.load], now));
}

Object.assign(globalThis, { printRangeCard, printCardPanel, printCardTable, printCardLoadRows });
})();
