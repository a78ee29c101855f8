// The target analyzer's drawing: the photo with its calibration points, holes and group on one
// surface, redrawn once per animation frame; and moving it: zoom, pan and the pointer handlers
// that turn taps into photo points.
/* exported analyzerView, setupAnalyzerCanvas, applyAnalyzerTransform, renderAnalyzerCanvas,
   updateAnalyzerZoomDisplay, analyzerZoomIn, analyzerZoomOut, analyzerResetView, analyzerFitToView,
   toggleAnalyzerPan, handleAnalyzerCanvasClick, handleAnalyzerCanvasTouch, handleAnalyzerMouseDown,
   handleAnalyzerMouseMove, handleAnalyzerMouseUp, handleAnalyzerWheel */
/* global AnalyzerGeometry, calculateGroupCenter, analyzerState, analyzerWatchers, addAnalyzerPoint */

// The decoded photo, the drawing of the surface, its pointer handlers and pan mode.
// The photo is decoded once per opening and kept, and redraws are gathered into the next
// animation frame, where the state of that moment is drawn: rapid taps and wheel turns end with
// one drawing of the latest state. A tap that only adds holes draws just those over what is
// shown, so that the engine repaints a hole's square and not the whole photo.
var analyzerView = (function () {
  var state = analyzerState;
  var photo = null;          // the decoded photo, or null while decoding
  var opening = 0;           // counts openings, so a late decode of an earlier photo is dropped
  var frameRequested = false;
  var shown = null;          // what the surface shows: the state drawn last, its holes as listed then

  function canvas() { return document.getElementById('analyzerCanvas'); }

  function begin() {
    opening++;
    photo = null;
    shown = null;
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
    shown = null;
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

  // Draws the holes from number `from` + 1 on; each later one over the earlier ones.
  function drawHoles(ctx, holes, from) {
    ctx.lineWidth = 3;
    ctx.strokeStyle = '#ff3333';
    ctx.font = 'bold 16px sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    holes.forEach(function (h, i) {
      if (i < from) return;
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

  function shownState(surface) {
    return { photo: photo, width: surface.width, height: surface.height, mode: state.mode,
      groupSize: state.groupSize, calibrationPoints: state.calibrationPoints.slice(), holes: state.holes.slice() };
  }

  // Whether the state differs from what `surface` shows only by holes added after the shown ones
  // (the points are replaced, never changed in place, so the same objects are the same points).
  function onlyHolesAdded(surface) {
    var now = shownState(surface);
    var same = function (a, b) { return a.length === b.length && a.every(function (p, i) { return p === b[i]; }); };
    return shown !== null && ['photo', 'width', 'height', 'mode', 'groupSize'].every(function (key) {
      return shown[key] === now[key];
    }) && same(shown.calibrationPoints, now.calibrationPoints) && now.holes.length > shown.holes.length &&
      same(shown.holes, now.holes.slice(0, shown.holes.length));
  }

  // Draws the current state in photo pixels on a surface of the photo's size.
  function draw() {
    var surface = canvas();
    if (!photo || !surface) return;
    var ctx = surface.getContext('2d');
    if (onlyHolesAdded(surface)) {
      drawHoles(ctx, state.holes, shown.holes.length);
      shown = shownState(surface);
      return;
    }
    ctx.clearRect(0, 0, surface.width, surface.height);
    ctx.drawImage(photo, 0, 0, surface.width, surface.height);
    if (state.calibrationPoints.length > 0) drawCalibrationPoints(ctx, state.calibrationPoints);
    drawHoles(ctx, state.holes, 0);
    if (state.mode === 'results' && state.holes.length >= 2 && state.groupSize) {
      drawGroup(ctx, state.holes, state.groupSize);
    }
    shown = shownState(surface);
  }

  var handlersAttached = false;

  function setPanMode(on) {
    state.panMode = on;
    state.dragging = false;
    var surface = canvas();
    if (surface) surface.classList.toggle('dragging', on);
  }

  // Back to the whole photo at 100 %, with taps marking again.
  function resetZoomAndPan() {
    state.zoom = 1;
    state.panX = 0;
    state.panY = 0;
    setPanMode(false);
    updateAnalyzerZoomDisplay();
  }

  // The scale at which the whole photo fits the wrapper as it is now.
  function fitBaseScale() {
    var wrapper = document.getElementById('analyzerCanvasWrapper');
    if (!photo || !wrapper) return;
    state.baseScale = AnalyzerGeometry.fitScale(wrapper.clientWidth, wrapper.clientHeight,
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

  // Takes the zoom and pan of `next` ({ zoom, panX, panY }) and shows them. The surface is
  // drawn in photo pixels and only moved and scaled here: its drawing stays as it is.
  function zoomTo(next) {
    state.zoom = next.zoom;
    state.panX = next.panX;
    state.panY = next.panY;
    applyAnalyzerTransform();
    updateAnalyzerZoomDisplay();
  }

  function zoomAboutCentre(zoom) {
    var wrapper = document.getElementById('analyzerCanvasWrapper');
    zoomTo(AnalyzerGeometry.zoomAbout(state, zoom, wrapper.clientWidth / 2, wrapper.clientHeight / 2));
  }

  // The photo point under a window position, from the surface as it is shown.
  function photoPoint(clientX, clientY) {
    var rect = canvas().getBoundingClientRect();
    return AnalyzerGeometry.screenToPhoto(clientX, clientY, rect.left, rect.top, state.baseScale * state.zoom);
  }

  return {
    begin: begin, isCurrent: isCurrent, load: load, end: end, request: request, canvas: canvas,
    photo: function () { return photo; },
    setPanMode: setPanMode, resetZoomAndPan: resetZoomAndPan, fitBaseScale: fitBaseScale,
    attachHandlers: attachHandlers, zoomTo: zoomTo, zoomAboutCentre: zoomAboutCentre, photoPoint: photoPoint,
  };
})();

analyzerWatchers.push(renderAnalyzerCanvas);

function setupAnalyzerCanvas() {
  analyzerView.resetZoomAndPan();
  analyzerView.attachHandlers();

  var token = analyzerView.begin();
  return analyzerView.load(analyzerState.image, token).then(function (photo) {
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
  var state = analyzerState;
  surface.style.transform = 'translate(' + state.panX + 'px, ' + state.panY + 'px) scale(' +
    (state.baseScale * state.zoom) + ')';
}

function renderAnalyzerCanvas() {
  analyzerView.request();
}

function updateAnalyzerZoomDisplay() {
  document.getElementById('analyzerZoomLevel').textContent = AnalyzerGeometry.zoomText(analyzerState.zoom);
  document.getElementById('analyzerPanBtn').classList.toggle('active', analyzerState.panMode);
}

// The buttons zoom about the middle of the view, so that what is seen there stays there.
function analyzerZoomIn() {
  analyzerView.zoomAboutCentre(AnalyzerGeometry.zoomIn(analyzerState.zoom));
}

function analyzerZoomOut() {
  analyzerView.zoomAboutCentre(AnalyzerGeometry.zoomOut(analyzerState.zoom));
}

function analyzerResetView() {
  analyzerView.zoomTo({ zoom: 1, panX: 0, panY: 0 });
}

function analyzerFitToView() {
  analyzerView.fitBaseScale();
  analyzerResetView();
}

function toggleAnalyzerPan() {
  analyzerView.setPanMode(!analyzerState.panMode);
  updateAnalyzerZoomDisplay();
}

function handleAnalyzerCanvasClick(event) {
  if (analyzerState.panMode) return;
  var p = analyzerView.photoPoint(event.clientX, event.clientY);
  addAnalyzerPoint(p.x, p.y);
}

// A finger marks a point where it lands; cancelling the default keeps a click from following
// and the web view from scrolling or zooming.
function handleAnalyzerCanvasTouch(event) {
  event.preventDefault();
  if (analyzerState.panMode || !event.touches || event.touches.length === 0) return;
  var touch = event.touches[0];
  var p = analyzerView.photoPoint(touch.clientX, touch.clientY);
  addAnalyzerPoint(p.x, p.y);
}

function handleAnalyzerMouseDown(event) {
  if (!analyzerState.panMode) return;
  event.preventDefault();
  analyzerState.dragging = true;
  analyzerState.lastPointer = { x: event.clientX, y: event.clientY };
}

function handleAnalyzerMouseMove(event) {
  var state = analyzerState;
  if (!state.dragging) return;
  state.panX += event.clientX - state.lastPointer.x;
  state.panY += event.clientY - state.lastPointer.y;
  state.lastPointer = { x: event.clientX, y: event.clientY };
  applyAnalyzerTransform();
}

function handleAnalyzerMouseUp() {
  analyzerState.dragging = false;
}

function handleAnalyzerWheel(event) {
  event.preventDefault();
  // The pointer from where the surface's corner lies without a pan (the wrapper's corner).
  var wrapper = document.getElementById('analyzerCanvasWrapper').getBoundingClientRect();
  analyzerView.zoomTo(AnalyzerGeometry.wheelZoom(analyzerState, event.deltaY,
    event.clientX - wrapper.left, event.clientY - wrapper.top));
}
