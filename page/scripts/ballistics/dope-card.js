// The DOPE card: for each range from 100 to 1000 yd in 50-yd steps, the range card's columns and
// what a shooter dials or holds there: the come-up rounded to the turret's clicks, the wind hold
// for a 1 and a 10 mph full-value wind, and the spin drift correction; with the conditions the
// card was computed for.
// No DOM here: Node tests load this file as it is.
/* exported CLICK_VALUES, DOPE_RANGES, clickValue, roundToClick, dopeCard, longRangeConditions */
/* global coriolisPlaceText, formatFixed, formatShortest, solveTrajectory, spinDriftCondition */

(function () {

// Turret clicks a card can be rounded to; `decimals` shows every multiple of the click exactly.
var CLICK_VALUES = [
  { value: 'moa-0.25', unit: 'moa', click: 0.25, label: '1/4 MOA', decimals: 2 },
  { value: 'moa-0.125', unit: 'moa', click: 0.125, label: '1/8 MOA', decimals: 3 },
  { value: 'mil-0.1', unit: 'mil', click: 0.1, label: '0.1 mil', decimals: 1 },
  { value: 'mil-0.05', unit: 'mil', click: 0.05, label: '0.05 mil', decimals: 2 },
];

var DOPE_RANGES = { first: 100, last: 1000, step: 50 };

// One of CLICK_VALUES by its value; 1/4 MOA for anything else.
function clickValue(value) {
  for (var i = 0; i < CLICK_VALUES.length; i++) if (CLICK_VALUES[i].value === value) return CLICK_VALUES[i];
  return CLICK_VALUES[0];
}

// `value` as a whole number of clicks, an exact half going away from zero (0.125 MOA is 0.25 at
// 1/4 MOA, -0.125 is -0.25), so that a correction and its mirror round alike. The count of clicks
// is read to 9 decimals first: 1.05 mil is 10.499999999999998 tenths in binary, and is a half.
function roundToClick(value, click) {
  var clicks = Math.floor(Number((Math.abs(value) / click).toFixed(9)) + 0.5);
  if (clicks === 0) return 0;
  return (value < 0 ? -1 : 1) * Number((clicks * click).toFixed(9));
}

// The conditions a card adds for a trajectory flown with the earth's rotation or the aerodynamic
// jump: [label, value] pairs, none without. result: solveTrajectory's.
function longRangeConditions(result) {
  var rows = [];
  if (result.coriolis) rows.push(['Coriolis:', coriolisPlaceText(result.coriolis)]);
  if (result.jump) rows.push(['Aero Jump:', result.jump.text.replace(/^Aerodynamic jump:? /, '')]);
  return rows;
}

// The card for a plan (planTrajectory) in the chosen clicks (a CLICK_VALUES value).
// Three flights: the plan's own conditions (drop, come-up, the wind of the plan, spin drift,
// velocity, energy) and the same with a 1 mph and a 10 mph wind at 90 degrees (the holds).
// Returns { click (the CLICK_VALUES entry), columns ([name, unit] pairs), rows, conditions
// ([label, value] pairs), conditionsText, stability, spinDriftNote }. A row holds the trajectory
// row's fields and comeUp (dial up, in the click unit, rounded), windHold1 (unrounded) and
// windHold10 (rounded) as positive holds into the wind, spinCorrection (rounded, positive to the
// left, null without spin drift) and `cells`, the texts of the columns in order.
function dopeCard(plan, clickChoice) {
  var click = clickValue(clickChoice);
  var unit = click.unit === 'mil' ? 'MIL' : 'MOA';
  var settings = Object.assign({}, plan.settings, { maxRange: DOPE_RANGES.last, increment: DOPE_RANGES.step });
  var shot = solveTrajectory(plan.solverLoad, settings);
  // The holds are the wind's alone: no spin drift, no earth's rotation, no jump.
  var plainLoad = Object.assign({}, plan.solverLoad, { spin: null });
  var holdSettings = Object.assign({}, settings, { windAngle: 90, latitude: null, fireAzimuth: null, aerodynamicJump: false });
  var oneMph = solveTrajectory(plainLoad, Object.assign({}, holdSettings, { windSpeed: 1 })).rows;
  var tenMph = solveTrajectory(plainLoad, Object.assign({}, holdSettings, { windSpeed: 10 })).rows;
  var spinKnown = shot.stability !== null;

  function holdAt(rows, range) {
    for (var i = 0; i < rows.length; i++) if (rows[i].range === range) return Math.abs(rows[i]['wind' + unit]);
    return null;
  }
  function sideText(correction) {
    var text = formatFixed(Math.abs(correction), click.decimals);
    if (correction > 0) return 'L ' + text;
    if (correction < 0) return 'R ' + text;
    return text;
  }

  var columns = [
    ['Range', 'yds'], ['Drop', 'in'], ['Drop', 'MOA'], ['Drop', 'MIL'], ['Wind', 'in'], ['Wind', 'MOA'], ['Wind', 'MIL'],
    ['Vel', 'fps'], ['Energy', 'ft-lb'], ['Come-up', unit], ['Wind 1 mph', unit], ['Wind 10 mph', unit],
  ];
  if (spinKnown) columns.push(['Spin drift', unit]);

  var rows = [];
  shot.rows.forEach(function (row) {
    if (row.range < DOPE_RANGES.first) return;
    var card = Object.assign({}, row);
    card.comeUp = roundToClick(-row['drop' + unit], click.click);
    card.windHold1 = holdAt(oneMph, row.range);
    var ten = holdAt(tenMph, row.range);
    card.windHold10 = ten === null ? null : roundToClick(ten, click.click);
    // The correction goes against the drift: a drift to the right is dialled left.
    card.spinCorrection = spinKnown ? roundToClick(-row['spinDrift' + unit], click.click) : null;
    card.cells = [
      formatShortest(row.range), formatFixed(row.dropIn, 1), formatFixed(row.dropMOA, 1), formatFixed(row.dropMIL, 2),
      formatFixed(row.windIn, 1), formatFixed(row.windMOA, 1), formatFixed(row.windMIL, 2),
      formatShortest(row.velocity), formatShortest(row.energy),
      formatFixed(card.comeUp, click.decimals),
      card.windHold1 === null ? '-' : formatFixed(card.windHold1, 2),
      card.windHold10 === null ? '-' : formatFixed(card.windHold10, click.decimals),
    ];
    if (spinKnown) card.cells.push(sideText(card.spinCorrection));
    rows.push(card);
  });

  var s = plan.settings;
  var n = formatShortest;
  var conditions = [
    ['Velocity:', plan.velocity.text],
    ['Powder Temp:', s.powderTemperature == null ? 'not entered' : n(s.powderTemperature) + '°F'],
    ['Zero Range:', n(s.zeroRange) + ' yds'],
    ['Sight Height:', n(s.sightHeight) + '"'],
    ['Atmosphere:', n(s.temperature) + '°F, ' + n(s.pressure) + ' inHg, ' + n(s.humidity) + '% humidity, altitude ' + n(s.altitude) + ' ft'],
    ['Wind:', n(s.windSpeed) + ' mph @ ' + n(s.windAngle) + '°'],
    ['Clicks:', click.label],
    ['Spin Drift:', spinDriftCondition(plan.solverLoad.spin, shot.stability, shot.spinDriftNote)],
  ].concat(longRangeConditions(shot));
  return {
    click: click,
    columns: columns,
    rows: rows,
    conditions: conditions,
    conditionsText: conditions.map(function (pair) { return pair[0] + ' ' + pair[1]; }).join('; '),
    stability: shot.stability,
    spinDriftNote: shot.spinDriftNote,
  };
}

Object.assign(globalThis, { CLICK_VALUES, DOPE_RANGES, clickValue, roundToClick, dopeCard, longRangeConditions });
})();
