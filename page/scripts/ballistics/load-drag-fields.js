// The load dialog's drag area under the BC: up to five BCs each from a velocity up, and the
// bullet's own drag curve, pasted or imported from a CSV file and named. What cannot be flown is
// refused by the form's own checks, with the reason on the field (setCustomValidity).
/* exported LOAD_DRAG_KEYS, fillLoadDragFields, readLoadDragFields, checkLoadDragFields, importLoadDragCurve, toggleLoadDragArea */
/* global BC_BANDS_MAX, BULLET_DIAMETER_LIMITS, dragCurvePointsProblem, formatShortest, parseDragCurveText, recordText,
   revealIfOutOfSight, storedBcBands, storedDragCurve */

(function () {

// The load keys this area writes: stored only when set, and never carried over from the record
// the dialog edits when the user cleared them.
var LOAD_DRAG_KEYS = ['bcBands', 'dragCurve'];

function field(id) {
  return document.getElementById(id);
}

function bandFields(n) {
  return { velocity: field('loadBand' + n + 'Velocity'), bc: field('loadBand' + n + 'BC') };
}

// A typed number, or null when the text is not one (NaN for text that is no number).
function typedNumber(text) {
  var trimmed = text.trim();
  if (trimmed === '') return null;
  var value = Number(trimmed);
  return isFinite(value) ? value : NaN;
}

// The bands as typed: [{ velocity, bc, fields }] for each row with anything in it; a value not
// typed is null, one that is no number NaN.
function typedBands() {
  var bands = [];
  for (var n = 1; n <= BC_BANDS_MAX; n++) {
    var fields = bandFields(n);
    var velocity = typedNumber(fields.velocity.value);
    var bc = typedNumber(fields.bc.value);
    if (velocity === null && bc === null) continue;
    bands.push({ velocity: velocity, bc: bc, fields: fields });
  }
  return bands;
}

// The curve as typed: { name, points } or { name, problem }, or null when nothing is typed.
function typedCurve() {
  var name = field('loadDragCurveName').value.trim();
  var text = field('loadDragCurve').value.trim();
  if (name === '' && text === '') return null;
  if (text === '') return { name: name, problem: "paste or import the curve's Mach and Cd pairs" };
  var parsed = parseDragCurveText(text);
  return parsed.problem ? { name: name, problem: parsed.problem } : { name: name, points: parsed.points };
}

function bandVelocityProblem(band, seen) {
  if (band.velocity === null) return 'Enter the velocity this BC holds from';
  if (!(band.velocity >= 0 && band.velocity <= 10000)) return 'Enter a velocity of 0 to 10000 fps';
  return seen.has(band.velocity) ? 'Another band starts at this velocity' : '';
}

function bandBcProblem(band) {
  if (band.bc === null) return 'Enter the BC that holds from this velocity';
  return band.bc > 0 && band.bc <= 5 ? '' : 'Enter a BC above 0, up to 5';
}

// Why the curve typed cannot be flown with the bullet as typed, or ''.
function curveProblem(curve) {
  if (!curve) return '';
  if (curve.problem) return 'Drag curve refused: ' + curve.problem;
  var diameter = typedNumber(field('loadBulletDiameter').value);
  if (!(diameter >= BULLET_DIAMETER_LIMITS.min && diameter <= BULLET_DIAMETER_LIMITS.max)) {
    return 'A drag curve needs the bullet diameter (' + BULLET_DIAMETER_LIMITS.min + ' to ' + BULLET_DIAMETER_LIMITS.max + ' in)';
  }
  return '';
}

// Sets the form's own checks of the area, and the line under the curve; the dialog refuses to be
// saved while one of them fails, naming the reason on its field. (The band fields are text fields
// of decimal input: the checks of number fields' steps would replace these reasons.)
function checkLoadDragFields() {
  if (!field('loadDragCurve')) return;
  for (var n = 1; n <= BC_BANDS_MAX; n++) {
    bandFields(n).velocity.setCustomValidity('');
    bandFields(n).bc.setCustomValidity('');
  }
  var seen = new Set();
  typedBands().forEach(function (band) {
    band.fields.velocity.setCustomValidity(bandVelocityProblem(band, seen));
    band.fields.bc.setCustomValidity(bandBcProblem(band));
    seen.add(band.velocity);
  });

  var curve = typedCurve();
  var status = field('loadDragCurveStatus');
  var problem = curveProblem(curve);
  field('loadDragCurve').setCustomValidity(problem);
  field('loadDragCurveName').setCustomValidity(curve && curve.name === '' && !problem ? 'Name the drag curve' : '');
  if (!curve) status.textContent = '';
  else if (curve.problem) status.textContent = 'Refused: ' + curve.problem;
  else {
    var points = curve.points;
    status.textContent = points.length + ' points, Mach ' + formatShortest(points[0][0]) + ' to ' +
      formatShortest(points[points.length - 1][0]) + '; flown in place of the BC' + (problem ? '. ' + problem : '');
  }
}

// Fills the area from a load (null for a new one); it is open when the load has anything in it.
function fillLoadDragFields(load) {
  var bands = storedBcBands(load) || [];
  for (var n = 1; n <= BC_BANDS_MAX; n++) {
    var fields = bandFields(n);
    var band = bands[n - 1];
    fields.velocity.value = band && band.velocity != null ? recordText(band.velocity) : '';
    fields.bc.value = band && band.bc != null ? recordText(band.bc) : '';
  }
  var curve = storedDragCurve(load);
  var points = curve && Array.isArray(curve.points) ? curve.points : [];
  field('loadDragCurveName').value = curve ? recordText(curve.name) : '';
  field('loadDragCurve').value = points.map(function (point) {
    return Array.isArray(point) ? recordText(point[0]) + ', ' + recordText(point[1]) : '';
  }).join('\n');
  showDragArea(bands.length > 0 || curve !== null);
  checkLoadDragFields();
}

// The area folds under its button, open when the load has anything in it. (Hidden, its fields
// are out of the layout, so that Tab passes them by.)
function showDragArea(open) {
  field('loadDragArea').hidden = !open;
  field('loadDragToggle').setAttribute('aria-expanded', String(open));
}

// Opened, the area is scrolled into the dialog's sight: it opens under the dialog's fold.
function toggleLoadDragArea() {
  var area = field('loadDragArea');
  var opening = area.hidden;
  showDragArea(opening);
  if (opening) revealIfOutOfSight(area);
}

// Puts the area's bands (fastest first) and curve on a load read from the dialog; nothing when
// they are empty. The form's checks have passed, so what is typed is whole.
function readLoadDragFields(load) {
  var bands = typedBands().map(function (band) { return { velocity: band.velocity, bc: band.bc }; })
    .sort(function (a, b) { return b.velocity - a.velocity; });
  if (bands.length > 0) load.bcBands = bands;
  var curve = typedCurve();
  if (curve && curve.points && dragCurvePointsProblem(curve.points) === null) {
    load.dragCurve = { name: curve.name, points: curve.points };
  }
}

// A CSV file chosen for the curve: its pairs go into the text box (so that they can be checked
// and changed before saving) and its name, without the extension, into an empty name field.
function importLoadDragCurve(event) {
  var input = event.target;
  var file = input.files && input.files[0];
  input.value = '';
  if (!file) return;
  file.text().then(function (text) {
    var parsed = parseDragCurveText(text);
    field('loadDragCurve').value = parsed.points
      ? parsed.points.map(function (point) { return point[0] + ', ' + point[1]; }).join('\n') : text;
    var name = field('loadDragCurveName');
    if (name.value.trim() === '') name.value = file.name.replace(/\.[^.]*$/, '');
    checkLoadDragFields();
  }, function (error) {
    field('loadDragCurveStatus').textContent = 'Could not read ' + file.name + ': ' + (error && error.message ? error.message : String(error));
  });
}

// A check that fails on a field inside the folded area opens it, so that the reason can be shown.
document.addEventListener('invalid', function (event) {
  var area = field('loadDragArea');
  if (area && area.hidden && area.contains(event.target)) showDragArea(true);
}, true);

document.addEventListener('input', function (event) {
  var form = field('addLoadForm');
  if (form && form.contains(event.target) && event.target.type !== 'file') checkLoadDragFields();
});

Object.assign(globalThis, { LOAD_DRAG_KEYS, fillLoadDragFields, readLoadDragFields, checkLoadDragFields, importLoadDragCurve,
  toggleLoadDragArea });
})();
