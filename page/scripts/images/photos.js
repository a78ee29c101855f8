// Photo buffers of the record dialogs, their upload areas (file choice and drag and drop) and
// their previews, and the photo lists of records as buffers and back. Uploads change only the
// buffer; the record's Save stores it.
/* exported tempFirearmImages, tempLoadImages, tempSessionImages, photoList, targetPhotoEntry, targetPhotoList,
   handleFirearmImageUpload, handleLoadImageUpload, handleSessionImageUpload, renderFirearmImagePreview,
   renderLoadImagePreview, renderSessionImagePreview, removeFirearmImage, removeLoadImage, removeSessionImage,
   setupDragDrop */
/* global el, formatFixed, reducePhotoFile, replaceContent */

var tempFirearmImages = [], tempLoadImages = [], tempSessionImages = [];

(function () {

// A record's photos as a list of its own (none when it has no list): a dialog's buffer, or the
// buffer stored into the record.
function photoList(images) {
  return Array.isArray(images) ? images.slice() : [];
}

// A target photo entry as an object of its own; an older bare photo becomes an entry without
// analysis.
function targetPhotoEntry(entry) {
  if (typeof entry === 'string') return { image: entry, analysis: null };
  return { image: entry && entry.image, analysis: entry && entry.analysis != null ? entry.analysis : null };
}

function targetPhotoList(entries) {
  return Array.isArray(entries) ? entries.map(targetPhotoEntry) : [];
}

// The three upload areas. Buffers are read by name each time, because the dialogs replace them
// when they open.
var PHOTO_AREAS = {
  firearm: {
    area: 'firearmImageUpload', input: 'firearmImageInput', progress: 'firearmImageProgress',
    grid: 'firearmImagePreview',
    buffer: function () { return tempFirearmImages; },
    entry: function (photo) { return photo; },
    item: function (photo, i) { return photoPreviewItem(photo, i, removeFirearmImage); },
  },
  load: {
    area: 'loadImageUpload', input: 'loadImageInput', progress: 'loadImageProgress',
    grid: 'loadImagePreview',
    buffer: function () { return tempLoadImages; },
    entry: function (photo) { return photo; },
    item: function (photo, i) { return photoPreviewItem(photo, i, removeLoadImage); },
  },
  session: {
    area: 'sessionImageUpload', input: 'sessionImageInput', progress: 'sessionImageProgress',
    grid: 'sessionImagePreview',
    buffer: function () { return tempSessionImages; },
    entry: function (photo) { return { image: photo, analysis: null }; },
    item: function (entry, i) { return sessionPreviewItem(entry, i); },
  },
};

function isImageFile(file) {
  return typeof file.type === 'string' && file.type.indexOf('image/') === 0;
}

// Each area adds its photos one at a time, batch after batch in the order they came, and counts
// them for its progress line: { queue: the last batch's promise, done, total }.
var areaWork = {};

// The progress line under an area, shown only while the dialog still holds the buffer being
// filled (a dialog opened meanwhile for another record is not told about photos not its own).
function showProgress(kind, buffer, text) {
  var line = document.getElementById(PHOTO_AREAS[kind].progress);
  if (line) line.textContent = PHOTO_AREAS[kind].buffer() === buffer ? text : '';
}

// Shows the buffer's newest photo in its dialog's preview grid, as a redraw of the whole grid
// would, while that dialog still holds the buffer. One preview at a time: a redraw sets every
// preview's source anew, several milliseconds each for a photo's data URL.
function appendNewestPreview(kind, buffer) {
  var area = PHOTO_AREAS[kind];
  var grid = document.getElementById(area.grid);
  if (!grid || area.buffer() !== buffer) return;
  if (grid.children.length === buffer.length - 1) grid.appendChild(area.item(buffer[buffer.length - 1], buffer.length - 1));
  else replaceContent(grid, buffer.map(area.item));
}

// Reduces the image files among `files` one after another, in their order, and appends them to
// the buffer that was open when they were chosen (so photos never slip into a dialog opened
// meanwhile for another record), each shown as it comes. A file that fails is logged and
// skipped; the rest go on.
function addPhotoFiles(kind, files, failureMessage) {
  var area = PHOTO_AREAS[kind];
  var buffer = area.buffer();
  var images = Array.prototype.filter.call(files || [], isImageFile);
  var work = areaWork[kind] || (areaWork[kind] = { queue: Promise.resolve(), done: 0, total: 0 });
  work.total += images.length;
  var batch = work.queue.then(async function () {
    for (var i = 0; i < images.length; i++) {
      showProgress(kind, buffer, 'Adding photo ' + (work.done + 1) + ' of ' + work.total + '\u2026');
      try {
        buffer.push(area.entry(await reducePhotoFile(images[i])));
        appendNewestPreview(kind, buffer);
      } catch (error) {
        console.error(failureMessage, error);
      }
      work.done++;
    }
    if (work.done === work.total) {
      work.done = work.total = 0;
      showProgress(kind, buffer, '');
    }
  });
  // A batch that failed (it can only fail in showing its previews) does not stop the next.
  work.queue = batch.catch(function () {});
  return batch;
}

// A file input's choice: its files are taken, then the input is cleared so that choosing the
// same file again adds it again.
function addChosenPhotos(kind, event) {
  var input = event.target;
  var files = Array.prototype.slice.call(input.files || []);
  input.value = '';
  return addPhotoFiles(kind, files, 'Error processing image:');
}

function handleFirearmImageUpload(event) { return addChosenPhotos('firearm', event); }
function handleLoadImageUpload(event) { return addChosenPhotos('load', event); }
function handleSessionImageUpload(event) { return addChosenPhotos('session', event); }

function previewRemoveButton(position, remove) {
  return el('button', {
    type: 'button', className: 'image-preview-remove', text: '×',
    title: 'Remove photo', attrs: { 'aria-label': 'Remove photo ' + (position + 1) },
    onclick: function () { remove(position); },
  });
}

// Previews decode off the main thread (decoding: 'async'): a 1200 x 900 photo takes tens of
// milliseconds to decode, and a dialog may show many.
function photoPreviewItem(photo, i, remove) {
  return el('div', { className: 'image-preview-item' },
    el('img', { src: photo, alt: 'Photo ' + (i + 1), decoding: 'async' }),
    previewRemoveButton(i, remove));
}

function renderPhotoPreview(kind) {
  var area = PHOTO_AREAS[kind];
  var grid = document.getElementById(area.grid);
  if (grid) replaceContent(grid, area.buffer().map(area.item));
}

function renderFirearmImagePreview() { renderPhotoPreview('firearm'); }
function renderLoadImagePreview() { renderPhotoPreview('load'); }
function renderSessionImagePreview() { renderPhotoPreview('session'); }

// Entries stored in the older form are bare photo strings.
function targetPhotoOf(entry) {
  return typeof entry === 'string' ? entry : (entry && entry.image) || '';
}

function targetAnalysisOf(entry) {
  return entry && typeof entry === 'object' ? entry.analysis || null : null;
}

function targetBadge(analysis) {
  return el('span', { className: 'target-thumb-badge', text: formatFixed(Number(analysis.extremeSpread), 2) + '"' });
}

function analyzeTargetPhoto(position) {
  // The analyzer is an optional part of the page.
  if (typeof window.openTargetAnalyzer === 'function') window.openTargetAnalyzer(position);
}

function sessionPreviewItem(entry, i) {
  var analysis = targetAnalysisOf(entry);
  return el('div', { className: 'image-preview-item session-preview-item' },
    el('div', { className: 'image-preview-thumb' },
      el('img', { src: targetPhotoOf(entry), alt: 'Target ' + (i + 1), decoding: 'async' }),
      analysis ? targetBadge(analysis) : null),
    el('button', { type: 'button', className: 'image-preview-btn analyze', text: 'Analyze',
      onclick: function () { analyzeTargetPhoto(i); } }),
    el('button', { type: 'button', className: 'image-preview-btn delete', text: 'Delete',
      onclick: function () { removeSessionImage(i); } }));
}

function removeFirearmImage(idx) {
  tempFirearmImages.splice(idx, 1);
  renderFirearmImagePreview();
}

function removeLoadImage(idx) {
  tempLoadImages.splice(idx, 1);
  renderLoadImagePreview();
}

function removeSessionImage(idx) {
  tempSessionImages.splice(idx, 1);
  renderSessionImagePreview();
}

// Drop and key handling for the upload areas present in the page; attached once. A click on an
// area opens its file chooser unless the markup already wires that itself.
function setupDragDrop() {
  Object.keys(PHOTO_AREAS).forEach(function (kind) {
    var area = document.getElementById(PHOTO_AREAS[kind].area);
    if (!area || area.dataset.dropReady) return;
    area.dataset.dropReady = 'true';
    area.addEventListener('dragover', function (event) {
      event.preventDefault();
      area.classList.add('dragover');
    });
    area.addEventListener('dragleave', function () {
      area.classList.remove('dragover');
    });
    area.addEventListener('drop', function (event) {
      event.preventDefault();
      area.classList.remove('dragover');
      var files = event.dataTransfer ? Array.prototype.slice.call(event.dataTransfer.files) : [];
      addPhotoFiles(kind, files, 'Error processing dropped image:');
    });
    // Reached with Tab, the area opens its chooser on Enter or Space as a button does.
    area.addEventListener('keydown', function (event) {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      area.click();
    });
    if (!area.hasAttribute('onclick')) {
      area.addEventListener('click', function (event) {
        var input = document.getElementById(PHOTO_AREAS[kind].input);
        if (input && event.target !== input) input.click();
      });
    }
  });
}

Object.assign(globalThis, { photoList, targetPhotoEntry, targetPhotoList, handleFirearmImageUpload,
  handleLoadImageUpload, handleSessionImageUpload, renderFirearmImagePreview, renderLoadImagePreview,
  renderSessionImagePreview, removeFirearmImage, removeLoadImage, removeSessionImage, setupDragDrop });
})();
