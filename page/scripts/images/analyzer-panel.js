// The target analyzer's dialog: opening it on a session photo, the step panel beside the photo,
// the results with their figures, and "Save Analysis", which keeps them with the photo.
/* exported openTargetAnalyzer, updateAnalyzerUI, confirmCustomCalibration, fillAnalysisResults,
   saveAnalysisToPhoto, closeTargetAnalyzer */
/* global AnalyzerGeometry, analyzerState, analyzerWatchers, beginAnalysis, endAnalysis, confirmCalibration,
   analyzerView, setupAnalyzerCanvas, applyAnalyzerTransform, formatFixed, formatShortest, openModal,
   closeModal, showToast, tempSessionImages, targetPhotoEntry, renderSessionImagePreview,
   meanRadiusEstimate, meanRadiusText */

analyzerWatchers.push(updateAnalyzerUI);

function openTargetAnalyzer(imageIndex) {
  var entry = tempSessionImages[imageIndex];
  if (entry == null) return;
  var target = targetPhotoEntry(entry);
  beginAnalysis(imageIndex, target.image, target.analysis);

  var token = analyzerView.begin();
  updateAnalyzerUI();
  openModal('targetAnalyzerModal');
  setTimeout(function () {
    if (!analyzerView.isCurrent(token)) return;
    setupAnalyzerCanvas();
    updateAnalyzerUI();
  }, 50);  // the dialog has its size by then
}

// "Set": the custom field read as a decimal; empty or 0 does nothing.
function confirmCustomCalibration() {
  confirmCalibration(parseFloat(document.getElementById('customCalibrationInches').value));
}

function saveAnalysisToPhoto() {
  var state = analyzerState;
  if (state.imageIndex < 0 || !state.groupSize) return;
  var entry = tempSessionImages[state.imageIndex];
  if (entry == null) return;
  if (typeof entry !== 'object') {
    entry = { image: entry, analysis: null };
    tempSessionImages[state.imageIndex] = entry;
  }
  var result = state.groupSize;
  entry.analysis = {
    extremeSpread: result.extremeSpread,
    meanRadius: result.meanRadius,
    shotCount: result.shotCount,
    calibration: result.calibration,
    holes: AnalyzerGeometry.copyPoints(Array.isArray(result.holes) ? result.holes : state.holes),
  };
  renderSessionImagePreview();
  closeTargetAnalyzer();
  showToast('Analysis kept with the photo: save the session to store it');
}

function closeTargetAnalyzer() {
  closeModal('targetAnalyzerModal');
  endAnalysis();
  analyzerView.end();
  analyzerView.resetZoomAndPan();
  applyAnalyzerTransform();
}

// Writes an analysis's figures into a results block (the analyzer's, or a copy of it). A figure
// missing from a stored analysis shows as a dash. `distance` is the session's distance as typed
// ("300", "300 yds"): with one, the group is also given as angles at that distance.
function fillAnalysisResults(block, analysis, distance) {
  var hasFigure = function (value) { return value != null && value !== '' && isFinite(Number(value)); };
  var spread = hasFigure(analysis.extremeSpread) ? Number(analysis.extremeSpread) : null;
  var values = {
    extremeSpread: spread === null ? '-' : formatFixed(spread, 2) + '"',
    shotCount: hasFigure(analysis.shotCount) ? String(analysis.shotCount) : '-',
    meanRadius: hasFigure(analysis.meanRadius) ? formatFixed(Number(analysis.meanRadius), 2) + '"' : '-',
    metric: spread === null ? '-' : formatFixed(spread * 25.4, 1) + 'mm',
    // One inch at 100 yards taken as one minute of angle.
    angular: spread === null ? '-' : formatFixed(spread, 2),
  };
  var yards = parseFloat(distance);
  var angles = spread === null ? null : AnalyzerGeometry.angularSize(spread, yards);
  values.atDistance = angles ? 'At ' + formatShortest(yards) + ' yards: ' + formatFixed(angles.moa, 2) + ' MOA, ' +
    formatFixed(angles.mil, 2) + ' mil' : '';
  // The mean radius estimated from the holes, with its 90 % interval; none for an analysis
  // without calibration or with a hole that is not a point (an older or damaged one).
  var isPoint = function (h) { return h != null && typeof h.x === 'number' && isFinite(h.x) && typeof h.y === 'number' && isFinite(h.y); };
  var holes = Array.isArray(analysis.holes) ? analysis.holes : [];
  var calibration = Number(analysis.calibration);
  var estimate = calibration > 0 && holes.every(isPoint) ? meanRadiusEstimate(holes, calibration) : null;
  values.meanRadiusInterval = estimate ? meanRadiusText(estimate) : '';
  Object.keys(values).forEach(function (name) {
    var field = block.querySelector('[data-result="' + name + '"]');
    if (field) field.textContent = values[name];
  });
  var shownIf = { atDistance: angles, meanRadiusInterval: estimate };
  Object.keys(shownIf).forEach(function (name) {
    var field = block.querySelector('[data-result="' + name + '"]');
    if (field) field.hidden = !shownIf[name];
  });
}

function updateAnalyzerUI() {
  var setStepPill = function (id, active, complete) {
    var pill = document.getElementById(id);
    pill.classList.toggle('active', active);
    pill.classList.toggle('complete', !active && complete);
  };
  var calibrateTexts = [
    'Step 1: Tap the first point of a known distance on your target grid.',
    'Step 2: Tap the second point, then select the distance in inches below.',
    'Select the distance between the two points below.',
  ];
  var state = analyzerState;
  var mode = state.mode;
  var calibrated = state.calibration !== null && state.calibration !== 0;
  setStepPill('analyzerStep1', mode === 'calibrate', calibrated);
  setStepPill('analyzerStep2', mode === 'mark', mode === 'results');
  setStepPill('analyzerStep3', mode === 'results', false);

  document.getElementById('analyzerInstructions').textContent =
    mode === 'calibrate' ? calibrateTexts[state.calibrationPoints.length]
      : mode === 'mark' ? 'Tap the center of each bullet hole. Mark at least 2 shots.'
        : 'Analysis complete! The orange circle shows your group extreme spread.';

  document.getElementById('calibrationPanel').hidden = mode !== 'calibrate';
  document.getElementById('markHolesPanel').hidden = mode !== 'mark';
  document.getElementById('resultsPanel').hidden = mode !== 'results';

  document.getElementById('calibPointCount').textContent = String(state.calibrationPoints.length);
  document.getElementById('calibrationDistance').hidden = state.calibrationPoints.length !== 2;

  var holes = state.holes.length;
  document.getElementById('holesCount').textContent = String(holes);
  var calculate = document.getElementById('calculateBtn');
  calculate.disabled = holes < 2;
  calculate.textContent = holes >= 2 ? 'Calculate Group Size' : 'Calculate Group Size (need ' + (2 - holes) + ' more)';

  if (mode === 'results' && state.groupSize) {
    var distance = document.getElementById('sessionDistance');
    fillAnalysisResults(document.getElementById('resultsPanel'), state.groupSize, distance ? distance.value : '');
  }
  document.getElementById('editHolesBtn').hidden = mode !== 'results';
  document.getElementById('saveAnalysisBtn').hidden = mode !== 'results';
}
