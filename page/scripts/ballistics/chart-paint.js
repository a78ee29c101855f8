// Painting of the trajectory comparison chart onto a given 2-D context, for the screen and for
// print. Touches no document: it only draws on the context it is handed (Node tests pass a
// recording stand-in). Needs comparison.js and format.js.
/* exported CHART_FONT_FAMILY, PRINT_FONT_FAMILY, SCREEN_CHART_LOOK, PRINT_CHART_LOOK, paintTrajectoryChart */
/* global chartBounds, chartUnitTitle, chartValueLabel, formatShortest */

(function () {

var CHART_FONT_FAMILY = '-apple-system, BlinkMacSystemFont, sans-serif';
// Printouts name the font the program brings, as the print styles do, so that the printed chart
// looks the same on every machine.
var PRINT_FONT_FAMILY = '"Liberation Sans", Arial, sans-serif';

var SCREEN_CHART_LOOK = {
  margin: { top: 40, right: 30, bottom: 50, left: 70 },
  title: null,
  gridColor: 'rgba(255, 255, 255, 0.1)',
  labelFont: '11px ' + CHART_FONT_FAMILY,
  labelColor: 'rgba(255, 255, 255, 0.5)',
  valueLabelGap: 8,
  valueLabelDrop: 4,
  rangeLabelDrop: 20,
  zeroDash: [8, 4],
  zeroColor: 'rgba(255, 255, 255, 0.3)',
  glowWidth: 3,
  glowBlur: 15,
  lineWidth: 2.5,
  markerGlow: 6,
  markerGlowBlur: 10,
  markerRadius: 5,
  markerCentre: 2,
  axisFont: '12px ' + CHART_FONT_FAMILY,
  axisColor: 'rgba(255, 255, 255, 0.7)',
  rangeTitleRise: 10,
  unitTitleInset: 15,
};

var PRINT_CHART_LOOK = {
  margin: { top: 60, right: 40, bottom: 80, left: 100 },
  title: { text: 'Trajectory Comparison', font: 'bold 24px ' + PRINT_FONT_FAMILY, color: '#d4a574', baseline: 35 },
  gridColor: 'rgba(255, 255, 255, 0.15)',
  labelFont: '14px ' + PRINT_FONT_FAMILY,
  labelColor: 'rgba(255, 255, 255, 0.6)',
  valueLabelGap: 12,
  valueLabelDrop: 5,
  rangeLabelDrop: 25,
  zeroDash: [10, 5],
  zeroColor: 'rgba(255, 255, 255, 0.4)',
  glowWidth: 4,
  glowBlur: 20,
  lineWidth: 3,
  markerGlow: 8,
  markerGlowBlur: 12,
  markerRadius: 7,
  markerCentre: 3,
  axisFont: '16px ' + PRINT_FONT_FAMILY,
  axisColor: 'rgba(255, 255, 255, 0.8)',
  rangeTitleRise: 30,
  unitTitleInset: 25,
};

// Draws the chart over the whole width x height of ctx (in its current units). trajectories:
// [{ points: [{ range, dropIn, dropMOA, dropMIL }], color }]. Returns the scale used.
function paintTrajectoryChart(ctx, width, height, trajectories, displayUnit, look) {
  var m = look.margin;
  var plotWidth = width - m.left - m.right;
  var plotHeight = height - m.top - m.bottom;
  var bounds = chartBounds(trajectories, displayUnit);
  var span = bounds.greatest - bounds.least;
  function xAt(range) { return m.left + range / bounds.rangeScale * plotWidth; }
  function yAt(value) { return m.top + plotHeight - (value - bounds.least) / span * plotHeight; }

  var background = ctx.createLinearGradient(0, 0, 0, height);
  background.addColorStop(0, '#1a1f2e');
  background.addColorStop(1, '#0f1419');
  ctx.fillStyle = background;
  ctx.fillRect(0, 0, width, height);

  if (look.title) {
    ctx.font = look.title.font;
    ctx.fillStyle = look.title.color;
    ctx.textAlign = 'center';
    ctx.fillText(look.title.text, width / 2, look.title.baseline);
  }

  ctx.lineWidth = 1;
  ctx.strokeStyle = look.gridColor;
  ctx.font = look.labelFont;
  ctx.fillStyle = look.labelColor;
  ctx.textAlign = 'right';
  for (var i = 0; i <= 8; i++) {
    var value = bounds.least + i * span / 8;
    var y = yAt(value);
    ctx.beginPath();
    ctx.moveTo(m.left, y);
    ctx.lineTo(m.left + plotWidth, y);
    ctx.stroke();
    ctx.fillText(chartValueLabel(value, displayUnit), m.left - look.valueLabelGap, y + look.valueLabelDrop);
  }
  ctx.textAlign = 'center';
  for (var j = 0; j <= 10; j++) {
    var range = j * bounds.rangeScale / 10;
    var x = xAt(range);
    ctx.beginPath();
    ctx.moveTo(x, m.top);
    ctx.lineTo(x, m.top + plotHeight);
    ctx.stroke();
    ctx.fillText(formatShortest(range), x, m.top + plotHeight + look.rangeLabelDrop);
  }

  var zeroY = yAt(0);
  ctx.setLineDash(look.zeroDash);
  ctx.lineWidth = 2;
  ctx.strokeStyle = look.zeroColor;
  ctx.beginPath();
  ctx.moveTo(m.left, zeroY);
  ctx.lineTo(m.left + plotWidth, zeroY);
  ctx.stroke();
  ctx.setLineDash([]);

  for (var c = 0; c < trajectories.length; c++) {
    paintCurve(ctx, trajectories[c], bounds.key, xAt, yAt, look);
  }

  ctx.font = look.axisFont;
  ctx.fillStyle = look.axisColor;
  ctx.textAlign = 'center';
  ctx.fillText('Range (yards)', width / 2, height - look.rangeTitleRise);
  ctx.save();
  ctx.translate(look.unitTitleInset, height / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.fillText(chartUnitTitle(displayUnit), 0, 0);
  ctx.restore();
  return bounds;
}

function traceCurve(ctx, points, key, xAt, yAt) {
  ctx.beginPath();
  for (var i = 0; i < points.length; i++) {
    var x = xAt(points[i].range);
    var y = yAt(points[i][key]);
    if (i === 0) ctx.moveTo(x, y);
    else ctx.lineTo(x, y);
  }
}

function fillDisc(ctx, x, y, radius) {
  ctx.beginPath();
  ctx.arc(x, y, radius, 0, Math.PI * 2);
  ctx.fill();
}

// A glowing stroke, the sharp line over it, and three-disc markers every 100 yd.
function paintCurve(ctx, trajectory, key, xAt, yAt, look) {
  var color = trajectory.color;
  var points = trajectory.points;
  ctx.strokeStyle = color;
  ctx.lineJoin = 'round';
  ctx.shadowColor = color;
  ctx.shadowBlur = look.glowBlur;
  ctx.lineWidth = look.glowWidth;
  traceCurve(ctx, points, key, xAt, yAt);
  ctx.stroke();
  ctx.shadowBlur = 0;
  ctx.lineWidth = look.lineWidth;
  traceCurve(ctx, points, key, xAt, yAt);
  ctx.stroke();

  for (var i = 0; i < points.length; i++) {
    if (points[i].range % 100 !== 0) continue;
    var x = xAt(points[i].range);
    var y = yAt(points[i][key]);
    ctx.fillStyle = color;
    ctx.shadowColor = color;
    ctx.shadowBlur = look.markerGlowBlur;
    fillDisc(ctx, x, y, look.markerGlow);
    ctx.shadowBlur = 0;
    fillDisc(ctx, x, y, look.markerRadius);
    ctx.fillStyle = '#ffffff';
    fillDisc(ctx, x, y, look.markerCentre);
  }
  ctx.shadowColor = 'transparent';
}

Object.assign(globalThis, { CHART_FONT_FAMILY, PRINT_FONT_FAMILY, SCREEN_CHART_LOOK, PRINT_CHART_LOOK, paintTrajectoryChart });
})();
