// Size arithmetic of photo reduction. Touches no DOM so that it can be checked on its own.
/* exported PHOTO_JPEG_QUALITY, scaledSize, drawReducedPhoto */

(function () {

var PHOTO_JPEG_QUALITY = 0.8;

// The size a w x h image is drawn at: unchanged when it fits within maxWidth x maxHeight
// (1200 x 1200 when not given), otherwise scaled by the smaller of the two ratios, keeping its
// aspect. Never below 1 pixel, since an empty drawing surface cannot be encoded as an image.
// It names nothing outside itself: the photo worker is built from its source text.
function scaledSize(width, height, maxWidth, maxHeight) {
  // The exact quotient num / den (positive integers) rounded to the nearest whole number, halves
  // up. Done in integers so that a true half is never lost to a binary fraction such as
  // 159 * (1200 / 1696) = 112.49999999999999.
  function roundQuotientHalfUp(num, den) {
    return Math.floor((2 * num + den) / (2 * den));
  }
  var maxW = maxWidth === undefined ? 1200 : maxWidth;
  var maxH = maxHeight === undefined ? 1200 : maxHeight;
  if (width <= maxW && height <= maxH) return { width: width, height: height };
  var w, h;
  if (width * maxH >= height * maxW) {
    // The width limits: ratio = maxW / width.
    w = maxW;
    h = roundQuotientHalfUp(height * maxW, width);
  } else {
    w = roundQuotientHalfUp(width * maxH, height);
    h = maxH;
  }
  return { width: Math.max(1, w), height: Math.max(1, h) };
}

// Draws `source` (anything drawImage accepts) over all of a 2D `context` of size.width x
// size.height, on a black background: the fill makes transparent pixels black in every engine
// instead of leaving the choice to the JPEG encoder. Like scaledSize it names nothing outside
// itself, for the photo worker.
function drawReducedPhoto(context, source, size) {
  context.fillStyle = '#000000';
  context.fillRect(0, 0, size.width, size.height);
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.drawImage(source, 0, 0, size.width, size.height);
}

Object.assign(globalThis, { PHOTO_JPEG_QUALITY, scaledSize, drawReducedPhoto });
})();
