// The target group analyzer: calibrate a session photo, mark its bullet holes and measure the
// group. It works on the session dialog's photo buffer; only "Save Analysis" puts a result there,
// and only the session's Save stores it.
// Here: its whole state in one object, and the steps that move it from mode to mode. The drawing
// (with pan and zoom) is in analyzer-view.js, the step panel, the results and the dialog in
// analyzer-panel.js; both register in `analyzerWatchers` and are told after every step.
/* exported analyzerState, analyzerWatchers, analyzerChanged, beginAnalysis, endAnalysis, addAnalyzerPoint,
   clearCalibrationPoints, confirmCalibration, removeLastHole, calculateGroupSize, goBackToMarkHoles */
/* global AnalyzerGeometry */

var analyzerState = {
  // The work on the photo.
  mode: 'calibrate',        // 'calibrate', then 'mark', then 'results'
  imageIndex: -1,           // the photo's place in the session dialog's buffer; -1 while closed
  image: null,              // the photo's data
  calibrationPoints: [],    // the two taps a known distance apart, in photo pixels
  calibration: null,        // photo pixels per inch, once calibrated
  holes: [],                // the marked holes, in photo pixels
  groupSize: null,          // the measured group, in the results mode

  // How the photo is shown.
  zoom: 1,
  panX: 0,                  // screen pixels the photo is moved by
  panY: 0,
  baseScale: 1,             // the scale at which the whole photo fits the view
  panMode: false,           // dragging moves the photo instead of marking
  dragging: false,
  lastPointer: { x: 0, y: 0 },
};

// The functions that show the state (the drawing, the step panel), each called after every step.
var analyzerWatchers = [];

function analyzerChanged() {
  analyzerWatchers.forEach(function (show) { show(); });
}

// Starts on the photo at `imageIndex` of the buffer: at its results when it has a stored analysis
// with holes, at marking when only calibrated. It works on copies: nothing done here touches the
// stored analysis before "Save Analysis".
function beginAnalysis(imageIndex, image, stored) {
  var state = analyzerState;
  state.imageIndex = imageIndex;
  state.image = image;
  state.mode = 'calibrate';
  state.calibrationPoints = [];
  state.calibration = null;
  state.holes = [];
  state.groupSize = null;
  if (!stored || typeof stored !== 'object') return;
  var calibration = Number(stored.calibration);
  state.calibration = calibration > 0 ? calibration : null;
  state.holes = Array.isArray(stored.holes) ? AnalyzerGeometry.copyPoints(stored.holes) : [];
  if (state.calibration !== null && state.holes.length >= 2) {
    state.mode = 'results';
    state.groupSize = stored;
  } else if (state.calibration !== null) {
    state.mode = 'mark';
  }
}

function endAnalysis() {
  analyzerState.imageIndex = -1;
  analyzerState.image = null;
}

// A tap: a calibration point (two at most) or a hole; in the results it marks nothing.
function addAnalyzerPoint(x, y) {
  var state = analyzerState;
  if (state.mode === 'calibrate') {
    if (state.calibrationPoints.length >= 2) return;
    state.calibrationPoints.push({ x: x, y: y });
  } else if (state.mode === 'mark') {
    state.holes.push({ x: x, y: y });
  } else {
    return;
  }
  analyzerChanged();
}

function clearCalibrationPoints() {
  analyzerState.calibrationPoints = [];
  analyzerChanged();
}

function confirmCalibration(inches) {
  var calibration = AnalyzerGeometry.calibrationFrom(analyzerState.calibrationPoints, inches);
  if (calibration === null) return;
  analyzerState.calibration = calibration;
  analyzerState.mode = 'mark';
  analyzerChanged();
}

function removeLastHole() {
  if (analyzerState.holes.length === 0) return;
  analyzerState.holes.pop();
  analyzerChanged();
}

function calculateGroupSize() {
  var result = AnalyzerGeometry.measureGroup(analyzerState.holes, analyzerState.calibration);
  if (!result) return;
  analyzerState.groupSize = result;
  analyzerState.mode = 'results';
  analyzerChanged();
}

function goBackToMarkHoles() {
  analyzerState.mode = 'mark';
  analyzerState.groupSize = null;
  analyzerChanged();
}
