// A load's drag model: the G1 or G7 table with the load's one BC, with BCs by velocity band
// (each from its velocity up; the load's own BC below the slowest band), or the bullet's own drag
// curve (Mach and drag coefficient pairs, as from Doppler radar), which replaces the table and the
// BC. How such a curve is read from CSV or pasted text, why a curve or a set of bands is refused,
// and how each model is named. No DOM: Node tests load this file.
/* exported BC_BANDS_MAX, DRAG_CURVE_MIN_POINTS, DRAG_CURVE_MAX_POINTS, dragCurvePointsProblem, parseDragCurveText,
   bcBandsProblem, loadDragModel, sectionalDensity, dragModelLabel, dragModelLine, dragModelCardText, dragCurveChecksum,
   storedDragCurve, storedBcBands */
/* global BULLET_DIAMETER_LIMITS, Papa, formatFixed, formatShortest */

(function () {

var BC_BANDS_MAX = 5;
var DRAG_CURVE_MIN_POINTS = 10;
// A measured curve has a few hundred points at most; far more is a wrong file.
var DRAG_CURVE_MAX_POINTS = 1000;
// Mach numbers a bullet meets; a value beyond is a wrong column.
var DRAG_CURVE_MAX_MACH = 10;

// The stored curve of a load: { name, points: [[mach, cd], ...] }, or null when it has none.
function storedDragCurve(load) {
  var curve = load ? load.dragCurve : null;
  return curve !== null && typeof curve === 'object' && !Array.isArray(curve) ? curve : null;
}

// The stored bands of a load (a list with at least one entry), or null when it has none.
function storedBcBands(load) {
  var bands = load ? load.bcBands : null;
  return Array.isArray(bands) && bands.length > 0 ? bands : null;
}

// Why a list of [mach, cd] points cannot be a drag curve ("too few points (7; at least 10)"), or
// null. Points are counted from 1.
function dragCurvePointsProblem(points) {
  if (!Array.isArray(points) || points.length < DRAG_CURVE_MIN_POINTS) {
    return 'too few points (' + (Array.isArray(points) ? points.length : 0) + '; at least ' + DRAG_CURVE_MIN_POINTS + ')';
  }
  if (points.length > DRAG_CURVE_MAX_POINTS) return 'more than ' + DRAG_CURVE_MAX_POINTS + ' points';
  for (var i = 0; i < points.length; i++) {
    var point = points[i];
    var n = i + 1;
    if (!Array.isArray(point) || typeof point[0] !== 'number' || typeof point[1] !== 'number' ||
        !isFinite(point[0]) || !isFinite(point[1])) {
      return 'point ' + n + ' is not a Mach number and a Cd';
    }
    if (point[0] < 0 || point[0] > DRAG_CURVE_MAX_MACH) {
      return 'Mach ' + formatShortest(point[0]) + ' at point ' + n + ' out of range (0 to ' + DRAG_CURVE_MAX_MACH + ')';
    }
    if (i > 0 && !(point[0] > points[i - 1][0])) {
      return 'Mach not rising at point ' + n + ' (' + formatShortest(point[0]) + ' after ' + formatShortest(points[i - 1][0]) + ')';
    }
    if (!(point[1] > 0)) return 'Cd not positive at point ' + n + ' (' + formatShortest(point[1]) + ')';
  }
  return null;
}

// A cell as a number, or null when it is not one.
function cellNumber(cell) {
  var text = String(cell == null ? '' : cell).trim();
  if (text === '') return null;
  var value = Number(text);
  return isFinite(value) ? value : null;
}

// The columns of Mach and Cd named by a header row ("Mach", "Cd" or "Drag coefficient"), or null.
function headerColumns(cells) {
  var mach = -1;
  var cd = -1;
  cells.forEach(function (cell, i) {
    var name = String(cell).trim().toLowerCase();
    if (mach < 0 && /^mach\b/.test(name)) mach = i;
    else if (cd < 0 && (/^c\s*d\b/.test(name) || /^drag\b/.test(name))) cd = i;
  });
  return mach >= 0 && cd >= 0 ? [mach, cd] : null;
}

// A drag curve from CSV or pasted text: lines of a Mach number and a drag coefficient, separated by
// a comma, semicolon, tab or spaces. Lines before the first pair are headings, and a heading that
// names "Mach" and "Cd" columns picks them; otherwise the first two columns are taken. Empty lines
// are passed over. Returns { points } or { problem } (why the text is refused).
function parseDragCurveText(text) {
  var rows = Papa.parse(String(text == null ? '' : text).trim(), { skipEmptyLines: false }).data;
  var columns = [0, 1];
  var points = [];
  for (var line = 0; line < rows.length; line++) {
    var cells = rows[line];
    if (cells.length === 1) cells = String(cells[0]).trim().split(/\s+/);
    if (cells.length === 1 && cells[0] === '') continue;
    var mach = cellNumber(cells[columns[0]]);
    var cd = cellNumber(cells[columns[1]]);
    if (mach === null || cd === null) {
      if (points.length === 0) {
        columns = headerColumns(cells) || columns;
        continue;
      }
      return { problem: 'line ' + (line + 1) + ' is not a Mach number and a Cd' };
    }
    points.push([mach, cd]);
  }
  // Text of headings alone is no curve with too few points: nothing in it reads as a pair.
  if (points.length === 0 && rows.length > 0 && String(text == null ? '' : text).trim() !== '') {
    return { problem: 'no line holds a Mach number and a Cd' };
  }
  var problem = dragCurvePointsProblem(points);
  return problem ? { problem: problem } : { points: points };
}

// Why a load's bands cannot be flown ("band 2 has no BC"), or null. Bands are counted from 1 as
// stored.
function bcBandsProblem(bands) {
  if (!Array.isArray(bands)) return 'not a list';
  if (bands.length > BC_BANDS_MAX) return 'more than ' + BC_BANDS_MAX + ' bands';
  var seen = new Set();
  for (var i = 0; i < bands.length; i++) {
    var band = bands[i];
    var n = i + 1;
    var velocity = band && typeof band === 'object' ? band.velocity : undefined;
    var bc = band && typeof band === 'object' ? band.bc : undefined;
    if (!(typeof velocity === 'number' && isFinite(velocity) && velocity >= 0 && velocity <= 10000)) {
      return 'band ' + n + ' has no velocity of 0 to 10000 fps';
    }
    if (!(typeof bc === 'number' && isFinite(bc) && bc > 0 && bc <= 5)) return 'band ' + n + ' has no BC above 0';
    if (seen.has(velocity)) return 'two bands from ' + formatShortest(velocity) + ' fps';
    seen.add(velocity);
  }
  return null;
}

// Sectional density in lb/in^2 of a bullet of `weight` grains and `diameter` inches.
function sectionalDensity(weight, diameter) {
  return weight / 7000 / (diameter * diameter);
}

// What a load is flown with. Returns { kind: 'bc' | 'bands' | 'curve', bc, bcType, bands, curve,
// problem }: bc is the BC of the flight (the load's, the one below the slowest band, or for a
// curve the bullet's sectional density, its form factor being 1 by definition); bands are the
// load's, fastest first ([{ velocity, bc }], null without); curve is { name, points } or null.
// problem says why a curve or bands stored on the load cannot be flown, or is null. A curve, when
// the load holds one, replaces the table and the BCs.
function loadDragModel(load) {
  var bcType = load.bcType === 'G7' ? 'G7' : 'G1';
  var model = { kind: 'bc', bc: Number(load.bc), bcType: bcType, bands: null, curve: null, problem: null };
  var curve = storedDragCurve(load);
  if (curve) {
    var name = String(curve.name == null ? '' : curve.name).trim();
    var refused = 'Drag curve "' + name + '" refused: ';
    var problem = dragCurvePointsProblem(curve.points);
    var weight = Number(load.bulletWeight);
    var diameterText = String(load.bulletDiameter == null ? '' : load.bulletDiameter).trim();
    var diameter = Number(diameterText);
    if (problem) model.problem = refused + problem;
    else if (diameterText === '' || diameter === 0) model.problem = refused + 'no bullet diameter';
    else if (!(diameter >= BULLET_DIAMETER_LIMITS.min && diameter <= BULLET_DIAMETER_LIMITS.max)) {
      model.problem = refused + 'bullet diameter "' + diameterText + '" out of range (' + BULLET_DIAMETER_LIMITS.min + ' to ' +
        BULLET_DIAMETER_LIMITS.max + ' in)';
    } else if (!(weight > 0 && isFinite(weight))) model.problem = refused + 'no bullet weight';
    if (model.problem) return model;
    model.kind = 'curve';
    model.curve = { name: name, points: curve.points };
    model.bc = sectionalDensity(weight, diameter);
    return model;
  }
  var bands = storedBcBands(load);
  if (bands) {
    var bandProblem = bcBandsProblem(bands);
    if (bandProblem) {
      model.problem = 'BCs by velocity refused: ' + bandProblem;
      return model;
    }
    model.kind = 'bands';
    model.bands = bands.map(function (band) { return { velocity: band.velocity, bc: band.bc }; })
      .sort(function (a, b) { return b.velocity - a.velocity; });
  }
  return model;
}

// The BCs of a banded model by speed, fastest first, each with the speed it holds from; the
// load's own BC below the slowest band unless that band starts at 0.
function bandSegments(model) {
  var segments = model.bands.slice();
  if (segments[segments.length - 1].velocity > 0) segments.push({ velocity: 0, bc: model.bc });
  return segments;
}

// "0.505 above 2000 fps, 0.496 above 1600 fps, 0.485 below 1600 fps"
function bandsText(model) {
  var segments = bandSegments(model);
  if (segments.length === 1) return formatShortest(segments[0].bc) + ' at every velocity';
  return segments.map(function (segment, i) {
    return formatShortest(segment.bc) + (i < segments.length - 1 ? ' above ' + formatShortest(segment.velocity)
      : ' below ' + formatShortest(segments[i - 1].velocity)) + ' fps';
  }).join(', ');
}

// '"Berger 175 OTM" (42 points, Mach 0.5 to 3)'
function curveText(curve) {
  var points = curve.points;
  return '"' + curve.name + '" (' + points.length + ' points, Mach ' + formatShortest(points[0][0]) + ' to ' +
    formatShortest(points[points.length - 1][0]) + ')';
}

// The model's short name, as the toast and the line over the table give it: "G1", "G7",
// "G7, BCs by velocity", 'drag curve "Berger 175 OTM"'.
function dragModelLabel(model) {
  if (model.kind === 'curve') return 'drag curve "' + model.curve.name + '"';
  return model.kind === 'bands' ? model.bcType + ', BCs by velocity' : model.bcType;
}

// The line under a trajectory flown with BCs by velocity or a drag curve, or null for one BC:
// "Drag model: G7, BC 0.243 above 2000 fps, 0.236 below 2000 fps" or 'Drag model: the bullet's own
// drag curve "X" (42 points, Mach 0.5 to 3), form factor 1, sectional density 0.264'.
function dragModelLine(model) {
  if (model.kind === 'bands') return 'Drag model: ' + model.bcType + ', BC ' + bandsText(model);
  if (model.kind === 'curve') {
    return "Drag model: the bullet's own drag curve " + curveText(model.curve) + ', form factor 1, sectional density ' +
      formatFixed(model.bc, 3);
  }
  return null;
}

// What a card prints after "BC:": "0.505 (G1)", "0.505 above 2000 fps, 0.496 below 2000 fps (G1)",
// or 'drag curve "X" (42 points, Mach 0.5 to 3)'.
function dragModelCardText(model) {
  if (model.kind === 'curve') return 'drag curve ' + curveText(model.curve);
  return (model.kind === 'bands' ? bandsText(model) : formatShortest(model.bc)) + ' (' + model.bcType + ')';
}

// A short fingerprint of a curve's points (FNV-1a of their text), so that a record made with the
// curve can tell when its points changed under the same name.
function dragCurveChecksum(points) {
  var text = JSON.stringify(points);
  var hash = 0x811c9dc5;
  for (var i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193);
  }
  return (hash >>> 0).toString(16);
}

Object.assign(globalThis, { BC_BANDS_MAX, DRAG_CURVE_MIN_POINTS, DRAG_CURVE_MAX_POINTS, dragCurvePointsProblem,
  parseDragCurveText, bcBandsProblem, loadDragModel, sectionalDensity, dragModelLabel, dragModelLine, dragModelCardText,
  dragCurveChecksum, storedDragCurve, storedBcBands });
})();
