// Geometry of the target group analyzer: the group's figures from marked holes, the calibration,
// the zoom steps and the mapping between screen and photo pixels. No DOM here: Node tests load
// this file as it is.
/* exported calculateGroupCenter, AnalyzerGeometry */
/* global INCHES_PER_MIL, INCHES_PER_MOA */

// The centre of a group: the mean x and the mean y of its points. Null for no points.
function calculateGroupCenter(points) {
  if (!points || points.length === 0) return null;
  var sumX = 0, sumY = 0;
  for (var i = 0; i < points.length; i++) {
    sumX += points[i].x;
    sumY += points[i].y;
  }
  return { x: sumX / points.length, y: sumY / points.length };
}

var AnalyzerGeometry = (function () {
  var MIN_ZOOM = 0.5;
  var MAX_ZOOM = 5;
  var ZOOM_STEP = 1.25;

  function distance(a, b) {
    var dx = b.x - a.x, dy = b.y - a.y;
    return Math.sqrt(dx * dx + dy * dy);
  }

  // The two holes farthest apart, in pixels. Pairs are visited in marking order and a later pair
  // wins only when strictly farther, so among equal distances the first pair found stays.
  function farthestPair(holes) {
    var best = { pair: [0, 1], pixels: 0 };
    for (var i = 0; i < holes.length; i++) {
      for (var j = i + 1; j < holes.length; j++) {
        var d = distance(holes[i], holes[j]);
        if (d > best.pixels) best = { pair: [i, j], pixels: d };
      }
    }
    return best;
  }

  // Pixels per inch from two points `inches` apart; null unless there are exactly two points and
  // a distance above 0. Two points on the same pixel give 0.
  function calibrationFrom(points, inches) {
    if (!points || points.length !== 2) return null;
    if (typeof inches !== 'number' || !(inches > 0)) return null;
    return distance(points[0], points[1]) / inches;
  }

  // The group's figures, or null with fewer than two holes or without a calibration above 0.
  function measureGroup(holes, calibration) {
    if (!holes || holes.length < 2 || !(calibration > 0)) return null;
    var far = farthestPair(holes);
    var centre = calculateGroupCenter(holes);
    var radiusSum = 0;
    for (var i = 0; i < holes.length; i++) radiusSum += distance(holes[i], centre);
    return {
      extremeSpread: far.pixels / calibration,
      meanRadius: radiusSum / holes.length / calibration,
      pixels: far.pixels,
      farthestPair: far.pair,
      shotCount: holes.length,
      calibration: calibration,
      holes: copyPoints(holes),
    };
  }

  function copyPoints(points) {
    return points.map(function (p) { return { x: p.x, y: p.y }; });
  }

  function zoomIn(zoom) { return Math.min(zoom * ZOOM_STEP, MAX_ZOOM); }
  function zoomOut(zoom) { return Math.max(zoom / ZOOM_STEP, MIN_ZOOM); }
  function zoomText(zoom) { return Math.round(zoom * 100) + '%'; }

  // The scale at which the whole photo fits the view; never above 1, so a small photo is not
  // enlarged. A view without height yet counts as 400 pixels high.
  function fitScale(viewWidth, viewHeight, photoWidth, photoHeight) {
    return Math.min(viewWidth / photoWidth, (viewHeight || 400) / photoHeight, 1);
  }

  // A screen point as a photo point. `left` and `top` are the edges of the surface as shown
  // (moved and scaled), `scale` the shown pixels per photo pixel.
  function screenToPhoto(screenX, screenY, left, top, scale) {
    return { x: (screenX - left) / scale, y: (screenY - top) / scale };
  }

  // The view ({ zoom, panX, panY }) at another zoom, with the photo point at (px, py) kept where
  // it is. (px, py) is relative to where the surface's top left corner lies without a pan.
  function zoomAbout(view, zoom, px, py) {
    var r = zoom / view.zoom;
    return {
      zoom: zoom,
      panX: px - (px - view.panX) * r,
      panY: py - (py - view.panY) * r,
    };
  }

  // One wheel turn: in for a vertical movement of 0 or less, out for a positive one, about the
  // pointer, so the photo point under it stays under it whatever the pan.
  function wheelZoom(view, deltaY, px, py) {
    var factor = deltaY > 0 ? 0.9 : 1.1;
    return zoomAbout(view, Math.min(Math.max(view.zoom * factor, MIN_ZOOM), MAX_ZOOM), px, py);
  }

  // A group of `inches` seen from `yards` away, as angles (core/angles.js). Null without a
  // distance above 0.
  function angularSize(inches, yards) {
    if (!(yards > 0) || !isFinite(inches)) return null;
    return { moa: inches / (INCHES_PER_MOA * yards / 100), mil: inches / (INCHES_PER_MIL * yards / 100) };
  }

  return {
    MIN_ZOOM: MIN_ZOOM, MAX_ZOOM: MAX_ZOOM,
    distance: distance, farthestPair: farthestPair, calibrationFrom: calibrationFrom,
    measureGroup: measureGroup, copyPoints: copyPoints,
    zoomIn: zoomIn, zoomOut: zoomOut, zoomText: zoomText, fitScale: fitScale,
    screenToPhoto: screenToPhoto, zoomAbout: zoomAbout, wheelZoom: wheelZoom, angularSize: angularSize,
  };
})();
