// The target group analyzer: calibrate a session photo, mark its bullet holes and measure the
// group. It works on the session dialog's photo buffer; only "Save Analysis" puts a result there,
// and only the session's Save stores it.
/* exported analyzerMode, analyzerImage, currentAnalyzerImageIndex, analyzerCalibrationPoints,
   analyzerCalibration, analyzerHoles, analyzerGroupSize, analyzerZoom, analyzerPanX, analyzerPanY,
   analyzerPanMode, analyzerDragging, analyzerLastPointer, analyzerBaseScale, analyzerView,
   openTargetAnalyzer, setupAnalyzerCanvas, applyAnalyzerTransform,
   renderAnalyzerCanvas, updateAnalyzerUI, updateAnalyzerZoomDisplay, analyzerZoomIn,
   analyzerZoomOut, analyzerResetView, toggleAnalyzerPan, analyzerFitToView,
   handleAnalyzerCanvasClick, handleAnalyzerCanvasTouch, handleAnalyzerMouseDown,
   handleAnalyzerMouseMove, handleAnalyzerMouseUp, handleAnalyzerWheel, addAnalyzerPoint,
   clearCalibrationPoints, confirmCalibration, confirmCustomCalibration, removeLastHole,
   calculateGroupSize, goBackToMarkHoles, saveAnalysisToPhoto, closeTargetAnalyzer,
   fillAnalysisResults */
/* global AnalyzerGeometry, calculateGroupCenter, formatFixed, formatShortest, openModal, closeModal, showToast, tempSessionImages,
   targetPhotoEntry, renderSessionImagePreview */

var analyzerMode = 'calibrate';
var analyzerImage = null;
var currentAnalyzerImageIndex = -1;
var analyzerCalibrationPoints = [];
var analyzerCalibration = null;
var analyzerHoles = [];
var analyzerGroupSize = null;

var analyzerZoom = 1;
var analyzerPanX = 0;
var analyzerPanY = 0;
var analyzerPanMode = false;
var analyzerDragging = false;
var analyzerLastPointer = { x: 0, y: 0 };
var analyzerBaseScale = 1;

// The view: the decoded photo, the drawing of the surface, its pointer handlers and pan mode.
// The photo is decoded once per opening and kept, and redraws are gathered into the next
// animation frame, where the state of that moment is drawn: rapid taps and wheel turns end with
// one drawing of the latest state.
var analyzerView = (function () {
  var photo = null;          // the decoded photo, or null while decoding
  var opening = 0;           // counts openings, so a late decode of an earlier photo is dropped
  var frameRequested = false;

  function canvas() { return document.getElementById('analyzerCanvas'); }

  function begin() {
    opening++;
    photo = null;
    return opening;
  }

  function isCurrent(token) { return token === opening; }

  // Decodes `src` for the opening `token`; resolves to the photo, or null when it failed or the
  // analyzer has moved on meanwhile.
  function load(src, token) {
    var img = new Image();
    img.src = src;
    return img.decode().then(function () {
      if (!isCurrent(token)) return null;
      photo = img;
      return img;
    }, function (error) {
      console.error('Error loading target photo:', error);
      return null;
    });
  }

  function end() {
    opening++;
    photo = null;
    var surface = canvas();
    if (surface) {
      // A zero-size surface lets go of the old drawing's memory.
      surface.width = 1;
      surface.height = 1;
    }
  }

  function request() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(function () {
      frameRequested = false;
      draw();
    });
  }

  function circle(ctx, x, y, radius) {
    ctx.beginPath();
    ctx.arc(x, y, radius, 0, Math.PI * 2);
  }

  function drawCalibrationPoints(ctx, points) {
    ctx.strokeStyle = '#00ff00';
    ctx.fillStyle = '#00ff00';
    ctx.lineWidth = 3;
    ctx.font = 'bold 18px sans-serif';
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    points.forEach(function (p, i) {
      circle(ctx, p.x, p.y, 12);
      ctx.stroke();
      circle(ctx, p.x, p.y, 5);
      ctx.fill();
      ctx.fillText(String(i + 1), p.x + 16, p.y + 6);
    });
    if (points.length === 2) {
      ctx.setLineDash([10, 5]);
      ctx.beginPath();
      ctx.moveTo(points[0].x, points[0].y);
      ctx.lineTo(points[1].x, points[1].y);
      ctx.stroke();
      ctx.setLineDash([]);
    }
  }

  function drawHoles(ctx, holes) {
    ctx.lineWidth = 3;
    ctx.strokeStyle = '#ff3333';
    ctx.font = 'bold 16px sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    holes.forEach(function (h, i) {
      circle(ctx, h.x, h.y, 18);
      ctx.fillStyle = 'rgba(255, 51, 51, 0.3)';
      ctx.fill();
      ctx.stroke();
      ctx.fillStyle = '#ffffff';
      ctx.fillText(String(i + 1), h.x, h.y);
    });
  }

  // The spread drawn around the group centre: a circle of half the extreme spread, and the centre.
  function drawGroup(ctx, holes, result) {
    var centre = calculateGroupCenter(holes);
    ctx.strokeStyle = '#ffaa00';
    ctx.fillStyle = '#ffaa00';
    ctx.lineWidth = 3;
    ctx.setLineDash([12, 6]);
    circle(ctx, centre.x, centre.y, Number(result.extremeSpread) * Number(result.calibration) / 2);
    ctx.stroke();
    ctx.setLineDash([]);
    circle(ctx, centre.x, centre.y, 8);
    ctx.fill();
  }

  // Draws the current state in photo pixels on a surface of the photo's size.
  function draw() {
    var surface = canvas();
    if (!photo || !surface) return;
    var ctx = surface.getContext('2d');
    ctx.clearRect(0, 0, surface.width, surface.height);
    ctx.drawImage(photo, 0, 0, surface.width, surface.height);
    if (analyzerCalibrationPoints.length > 0) drawCalibrationPoints(ctx, analyzerCalibrationPoints);
    drawHoles(ctx, analyzerHoles);
    if (analyzerMode === 'results' && analyzerHoles.length >= 2 && analyzerGroupSize) {
      drawGroup(ctx, analyzerHoles, analyzerGroupSize);
    }
  }

  var handlersAttached = false;

  function setPanMode(on) {
    analyzerPanMode = on;
    analyzerDragging = false;
    var surface = canvas();
    if (surface) surface.classList.toggle('dragging', on);
  }

  // The scale at which the whole photo fits the wrapper as it is now.
  function fitBaseScale() {
    var wrapper = document.getElementById('analyzerCanvasWrapper');
    if (!photo || !wrapper) return;
    analyzerBaseScale = AnalyzerGeometry.fitScale(wrapper.clientWidth, wrapper.clientHeight,
      photo.naturalWidth, photo.naturalHeight);
  }

  // The pointer handlers stay on the surface for the page's lifetime; attaching them once keeps
  // a reopened analyzer from marking every tap twice.
  function attachHandlers() {
    var surface = canvas();
    if (handlersAttached || !surface) return;
    handlersAttached = true;
    surface.addEventListener('click', handleAnalyzerCanvasClick);
    surface.addEventListener('touchstart', handleAnalyzerCanvasTouch, { passive: false });
    surface.addEventListener('mousedown', handleAnalyzerMouseDown);
    surface.addEventListener('mousemove', handleAnalyzerMouseMove);
    surface.addEventListener('mouseup', handleAnalyzerMouseUp);
    surface.addEventListener('mouseleave', handleAnalyzerMouseUp);
    surface.addEventListener('wheel', handleAnalyzerWheel, { passive: false });
  }

  function zoomChanged() {
    applyAnalyzerTransform();
    updateAnalyzerZoomDisplay();
    renderAnalyzerCanvas();
  }

  function zoomAboutCentre(zoom) {
    var wrapper = document.getElementById('analyzerCanvasWrapper');
    var next = AnalyzerGeometry.zoomAbout({ zoom: analyzerZoom, panX: analyzerPanX, panY: analyzerPanY }, zoom,
      wrapper.clientWidth / 2, wrapper.clientHeight / 2);
    analyzerZoom = next.zoom;
    analyzerPanX = next.panX;
    analyzerPanY = next.panY;
    zoomChanged();
  }

  // The photo point under a window position, from the surface as it is shown.
  function photoPoint(clientX, clientY) {
    var rect = canvas().getBoundingClientRect();
    return AnalyzerGeometry.screenToPhoto(clientX, clientY, rect.left, rect.top, analyzerBaseScale * analyzerZoom);
  }

  return {
    begin: begin, isCurrent: isCurrent, load: load, end: end, request: request, canvas: canvas,
    photo: function () { return photo; },
    setPanMode: setPanMode, fitBaseScale: fitBaseScale, attachHandlers: attachHandlers,
    zoomChanged: zoomChanged, zoomAboutCentre: zoomAboutCentre, photoPoint: photoPoint,
  };
})();

function openTargetAnalyzer(imageIndex) {
  var entry = tempSessionImages[imageIndex];
  if (entry == null) return;
  currentAnalyzerImageIndex = imageIndex;
  analyzerImage = targetPhotoEntry(entry).image;
  analyzerMode = 'calibrate';
  analyzerCalibrationPoints = [];
  analyzerCalibration = null;
  analyzerHoles = [];
  analyzerGroupSize = null;

  // Work on copies: nothing done here touches the stored analysis before "Save Analysis".
  var stored = entry && typeof entry === 'object' ? entry.analysis : null;
  if (stored && typeof stored === 'object') {
    var calibration = Number(stored.calibration);
    analyzerCalibration = calibration > 0 ? calibration : null;
    analyzerHoles = Array.isArray(stored.holes) ? AnalyzerGeometry.copyPoints(stored.holes) : [];
    if (analyzerCalibration !== null && analyzerHoles.length >= 2) {
      analyzerMode = 'results';
      analyzerGroupSize = stored;
    } else if (analyzerCalibration !== null) {
      analyzerMode = 'mark';
    }
  }

  var token = analyzerView.begin();
  updateAnalyzerUI();
  openModal('targetAnalyzerModal');
  setTimeout(function () {
    if (!analyzerView.isCurrent(token)) return;
    setupAnalyzerCanvas();
    updateAnalyzerUI();
  }, 50);  // the dialog has its size by then
}

function setupAnalyzerCanvas() {
  analyzerZoom = 1;
  analyzerPanX = 0;
  analyzerPanY = 0;
  analyzerView.setPanMode(false);
  updateAnalyzerZoomDisplay();
  analyzerView.attachHandlers();

  var token = analyzerView.begin();
  return analyzerView.load(analyzerImage, token).then(function (photo) {
    if (!photo) return;
    var surface = analyzerView.canvas();
    surface.width = photo.naturalWidth;
    surface.height = photo.naturalHeight;
    analyzerView.fitBaseScale();
    applyAnalyzerTransform();
    renderAnalyzerCanvas();
  });
}

// The surface is moved by the pan in screen pixels, then scaled about its top left corner.
function applyAnalyzerTransform() {
  var surface = analyzerView.canvas();
  if (!surface) return;
  surface.style.transform = 'translate(' + analyzerPanX + 'px, ' + analyzerPanY + 'px) scale(' +
    (analyzerBaseScale * analyzerZoom) + ')';
}

function renderAnalyzerCanvas() {
  analyzerView.request();
}

function updateAnalyzerZoomDisplay() {
  document.getElementById('analyzerZoomLevel').textContent = AnalyzerGeometry.zoomText(analyzerZoom);
  document.getElementById('analyzerPanBtn').classList.toggle('active', analyzerPanMode);
}

// The buttons zoom about the middle of the view, so that what is seen there stays there.
function analyzerZoomIn() {
  analyzerView.zoomAboutCentre(AnalyzerGeometry.zoomIn(analyzerZoom));
}

function analyzerZoomOut() {
  analyzerView.zoomAboutCentre(AnalyzerGeometry.zoomOut(analyzerZoom));
}

function analyzerResetView() {
  analyzerZoom = 1;
  analyzerPanX = 0;
  analyzerPanY = 0;
  analyzerView.zoomChanged();
}

function analyzerFitToView() {
  analyzerView.fitBaseScale();
  analyzerResetView();
}

function toggleAnalyzerPan() {
  analyzerView.setPanMode(!analyzerPanMode);
  updateAnalyzerZoomDisplay();
}

function handleAnalyzerCanvasClick(event) {
  if (analyzerPanMode) return;
  var p = analyzerView.photoPoint(event.clientX, event.clientY);
  addAnalyzerPoint(p.x, p.y);
}

// A finger marks a point where it lands; cancelling the default keeps a click from following
// and the web view from scrolling or zooming.
function handleAnalyzerCanvasTouch(event) {
  event.preventDefault();
  if (analyzerPanMode || !event.touches || event.touches.length === 0) return;
  var touch = event.touches[0];
  var p = analyzerView.photoPoint(touch.clientX, touch.clientY);
  addAnalyzerPoint(p.x, p.y);
}

function handleAnalyzerMouseDown(event) {
  if (!analyzerPanMode) return;
  event.preventDefault();
  analyzerDragging = true;
  analyzerLastPointer = { x: event.clientX, y: event.clientY };
}

function handleAnalyzerMouseMove(event) {
  if (!analyzerDragging) return;
  analyzerPanX += event.clientX - analyzerLastPointer.x;
  analyzerPanY += event.clientY - analyzerLastPointer.y;
  analyzerLastPointer = { x: event.clientX, y: event.clientY };
  applyAnalyzerTransform();
}

function handleAnalyzerMouseUp() {
  analyzerDragging = false;
}

function handleAnalyzerWheel(event) {
  event.preventDefault();
  // The pointer from where the surface's corner lies without a pan (the wrapper's corner).
  var wrapper = document.getElementById('analyzerCanvasWrapper').getBoundingClientRect();
  var next = AnalyzerGeometry.wheelZoom({ zoom: analyzerZoom, panX: analyzerPanX, panY: analyzerPanY },
    event.deltaY, event.clientX - wrapper.left, event.clientY - wrapper.top);
  analyzerZoom = next.zoom;
  analyzerPanX = next.panX;
  analyzerPanY = next.panY;
  analyzerView.zoomChanged();
}

function addAnalyzerPoint(x, y) {
  if (analyzerMode === 'calibrate') {
    if (analyzerCalibrationPoints.length >= 2) return;
    analyzerCalibrationPoints.push({ x: x, y: y });
  } else if (analyzerMode === 'mark') {
    analyzerHoles.push({ x: x, y: y });
  } else {
    return;
  }
  updateAnalyzerUI();
  renderAnalyzerCanvas();
}

function clearCalibrationPoints() {
  analyzerCalibrationPoints = [];
  updateAnalyzerUI();
  renderAnalyzerCanvas();
}

function confirmCalibration(inches) {
  var calibration = AnalyzerGeometry.calibrationFrom(analyzerCalibrationPoints, inches);
  if (calibration === null) return;
  analyzerCalibration = calibration;
  analyzerMode = 'mark';
  updateAnalyzerUI();
  renderAnalyzerCanvas();
}

// "Set": the custom field read as a decimal; empty or 0 does nothing.
function confirmCustomCalibration() {
  confirmCalibration(parseFloat(document.getElementById('customCalibrationInches').value));
}

function removeLastHole() {
  if (analyzerHoles.length === 0) return;
  analyzerHoles.pop();
  updateAnalyzerUI();
  renderAnalyzerCanvas();
}

function calculateGroupSize() {
  var result = AnalyzerGeometry.measureGroup(analyzerHoles, analyzerCalibration);
  if (!result) return;
  analyzerGroupSize = result;
  analyzerMode = 'results';
  updateAnalyzerUI();
  renderAnalyzerCanvas();
}

function goBackToMarkHoles() {
  analyzerMode = 'mark';
  analyzerGroupSize = null;
  updateAnalyzerUI();
  renderAnalyzerCanvas();
}

function saveAnalysisToPhoto() {
  if (currentAnalyzerImageIndex < 0 || !analyzerGroupSize) return;
  var entry = tempSessionImages[currentAnalyzerImageIndex];
  if (entry == null) return;
  if (typeof entry !== 'object') {
    entry = { image: entry, analysis: null };
    tempSessionImages[currentAnalyzerImageIndex] = entry;
  }
  var result = analyzerGroupSize;
  entry.analysis = {
    extremeSpread: result.extremeSpread,
    meanRadius: result.meanRadius,
    shotCount: result.shotCount,
    calibration: result.calibration,
    holes: AnalyzerGeometry.copyPoints(Array.isArray(result.holes) ? result.holes : analyzerHoles),
  };
  renderSessionImagePreview();
  closeTargetAnalyzer();
  showToast('Analysis kept with the photo: save the session to store it');
}

function closeTargetAnalyzer() {
  closeModal('targetAnalyzerModal');
  currentAnalyzerImageIndex = -1;
  analyzerImage = null;
  analyzerView.end();
  analyzerZoom = 1;
  analyzerPanX = 0;
  analyzerPanY = 0;
  analyzerView.setPanMode(false);
  applyAnalyzerTransform();
  updateAnalyzerZoomDisplay();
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
  Object.keys(values).forEach(function (name) {
    var field = block.querySelector('[data-result="' + name + '"]');
    if (field) field.textContent = values[name];
  });
  var atDistance = block.querySelector('[data-result="atDistance"]');
  if (atDistance) atDistance.hidden = !angles;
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
  var mode = analyzerMode;
  var calibrated = analyzerCalibration !== null && analyzerCalibration !== 0;
  setStepPill('analyzerStep1', mode === 'calibrate', calibrated);
  setStepPill('analyzerStep2', mode === 'mark', mode === 'results');
  setStepPill('analyzerStep3', mode === 'results', false);

  document.getElementById('analyzerInstructions').textContent =
    mode === 'calibrate' ? calibrateTexts[analyzerCalibrationPoints.length]
      : mode === 'mark' ? 'Tap the center of each bullet hole. Mark at least 2 shots.'
        : 'Analysis complete! The orange circle shows your group extreme spread.';

  document.getElementById('calibrationPanel').hidden = mode !== 'calibrate';
  document.getElementById('markHolesPanel').hidden = mode !== 'mark';
  document.getElementById('resultsPanel').hidden = mode !== 'results';

  document.getElementById('calibPointCount').textContent = String(analyzerCalibrationPoints.length);
  document.getElementById('calibrationDistance').hidden = analyzerCalibrationPoints.length !== 2;

  var holes = analyzerHoles.length;
  document.getElementById('holesCount').textContent = String(holes);
  var calculate = document.getElementById('calculateBtn');
  calculate.disabled = holes < 2;
  calculate.textContent = holes >= 2 ? 'Calculate Group Size' : 'Calculate Group Size (need ' + (2 - holes) + ' more)';

  if (mode === 'results' && analyzerGroupSize) {
    var distance = document.getElementById('sessionDistance');
    fillAnalysisResults(document.getElementById('resultsPanel'), analyzerGroupSize, distance ? distance.value : '');
  }
  document.getElementById('editHolesBtn').hidden = mode !== 'results';
  document.getElementById('saveAnalysisBtn').hidden = mode !== 'results';
}
