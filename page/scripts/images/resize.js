// Reading and reducing photos: every stored photo is a JPEG data URL of at most
// PHOTO_MAX_WIDTH x PHOTO_MAX_HEIGHT pixels, re-encoded here whatever its source format.
/* exported resizeImage, fileToBase64 */
/* global PHOTO_JPEG_QUALITY, drawReducedPhoto, scaledSize */

(function () {

function fileToBase64(file) {
  return new Promise(function (resolve, reject) {
    var reader = new FileReader();
    reader.onload = function () { resolve(reader.result); };
    reader.onerror = function () { reject(reader.error || new Error('The file could not be read')); };
    reader.readAsDataURL(file);
  });
}

// Decodes a data URL (or any image address) into an element with its natural size.
function decodeImageAddress(address) {
  var image = new Image();
  var loaded = new Promise(function (resolve, reject) {
    image.onload = function () { resolve(image); };
    image.onerror = function () { reject(new Error('The image could not be decoded')); };
  });
  image.src = address;
  return loaded;
}

// Draws `source` (anything drawImage accepts) at its scaled size on a black background and
// encodes it.
function encodeReducedPhoto(source, width, height, maxWidth, maxHeight, quality) {
  if (!(width > 0 && height > 0)) throw new Error('The image has no size');
  var size = scaledSize(width, height, maxWidth, maxHeight);
  var canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  drawReducedPhoto(canvas.getContext('2d'), source, size);
  var result = canvas.toDataURL('image/jpeg', quality === undefined ? PHOTO_JPEG_QUALITY : quality);
  if (result.indexOf('data:image/jpeg') !== 0) throw new Error('The image could not be encoded as JPEG');
  return result;
}

// Reduces an image given as a data URL, or as a File or Blob, and yields the JPEG data URL.
// A file is decoded straight from an object URL: the same decoder as for a data URL (so that
// camera orientation is applied alike) without the detour through Base64 text.
async function resizeImage(source, maxWidth, maxHeight, quality) {
  var blobUrl = typeof source === 'string' ? null : URL.createObjectURL(source);
  try {
    var image = await decodeImageAddress(blobUrl || source);
    return encodeReducedPhoto(image, image.naturalWidth, image.naturalHeight, maxWidth, maxHeight, quality);
  } finally {
    if (blobUrl) URL.revokeObjectURL(blobUrl);
  }
}

Object.assign(globalThis, { resizeImage, fileToBase64 });
})();
