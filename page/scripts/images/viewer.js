// The photo strip of firearm and load cards, and the full-window viewer of their photos.
/* exported currentViewerType, currentViewerId, currentImageIndex, buildImageGallery, openImageViewer,
   updateImageViewer, navigateImage, closeImageViewer, deleteCurrentImage */
/* global el, findFirearm, findLoad, handleKeysFirst, saveChange, showChangeToast */

var currentViewerType = null;
var currentViewerId = null;
var currentImageIndex = 0;

(function () {

var GALLERY_THUMBNAILS = 3;

// The card strip: the first photos as thumbnails opening the viewer, then "+n more".
// Null when the record has no photos.
function buildImageGallery(type, record) {
  var photos = recordPhotos(record);
  if (photos.length === 0) return null;
  var alt = type === 'firearm' ? 'Firearm photo' : 'Load photo';
  var gallery = el('div', { className: 'image-gallery' });
  photos.slice(0, GALLERY_THUMBNAILS).forEach(function (photo, i) {
    var open = function () { openImageViewer(type, record.id, i); };
    // Lazy: lists in hidden tabs decode their photos only once they are shown. Reached with
    // Tab, a thumbnail opens the viewer on Enter or Space as a button does.
    gallery.appendChild(el('img', {
      className: 'image-thumb', loading: 'lazy', decoding: 'async', src: photo, alt: alt,
      tabIndex: 0, attrs: { role: 'button' }, onclick: open,
      onkeydown: function (event) {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        open();
      },
    }));
  });
  if (photos.length > GALLERY_THUMBNAILS) {
    gallery.appendChild(el('span', { className: 'image-thumb-count', text: '+' + (photos.length - GALLERY_THUMBNAILS) + ' more' }));
  }
  return gallery;
}

function recordPhotos(record) {
  return record && Array.isArray(record.images) ? record.images : [];
}

// The record is looked up afresh each time: lists may have changed while the viewer was open.
function viewerRecord() {
  if (currentViewerType === null) return null;
  return currentViewerType === 'firearm' ? findFirearm(currentViewerId) : findLoad(currentViewerId);
}

function openImageViewer(type, id, start) {
  currentViewerType = type;
  currentViewerId = id;
  currentImageIndex = start || 0;
  if (recordPhotos(viewerRecord()).length === 0) return;
  updateImageViewer();
  document.getElementById('imageViewerModal').classList.add('active');
}

function updateImageViewer() {
  var photos = recordPhotos(viewerRecord());
  if (photos.length === 0) return;
  currentImageIndex = Math.min(Math.max(currentImageIndex, 0), photos.length - 1);
  document.getElementById('imageViewerImg').src = photos[currentImageIndex];
  document.getElementById('imageViewerCounter').textContent = (currentImageIndex + 1) + ' / ' + photos.length;
  var several = photos.length > 1;
  document.querySelectorAll('#imageViewerModal .image-viewer-nav').forEach(function (button) {
    button.style.display = several ? '' : 'none';
  });
}

function navigateImage(direction) {
  var count = recordPhotos(viewerRecord()).length;
  if (count === 0) return;
  currentImageIndex = (currentImageIndex + direction + count) % count;
  updateImageViewer();
}

function closeImageViewer() {
  document.getElementById('imageViewerModal').classList.remove('active');
  document.getElementById('imageViewerImg').removeAttribute('src');
  currentViewerType = null;
  currentViewerId = null;
  currentImageIndex = 0;
}

// Deletes the shown photo from its record and stores the document at once.
async function deleteCurrentImage() {
  var record = viewerRecord();
  if (recordPhotos(record).length === 0) return;
  if (!confirm('Delete this image?')) return;
  var type = currentViewerType;
  var id = currentViewerId;
  record.images.splice(currentImageIndex, 1);
  var failure = await saveChange([type === 'firearm' ? 'firearms' : 'loads']);
  // The viewer may have been closed or moved on while the document was being saved.
  if (currentViewerType === type && currentViewerId === id) {
    if (record.images.length === 0) {
      closeImageViewer();
    } else {
      currentImageIndex = Math.min(currentImageIndex, record.images.length - 1);
      updateImageViewer();
    }
  }
  showChangeToast(failure, 'Image deleted', 'Image');
}

// While the viewer is open, the arrows step through the photos and Escape closes it.
handleKeysFirst(function (event) {
  var viewer = document.getElementById('imageViewerModal');
  if (!viewer || !viewer.classList.contains('active')) return false;
  if (event.key === 'Escape') closeImageViewer();
  else if (event.key === 'ArrowLeft') navigateImage(-1);
  else if (event.key === 'ArrowRight') navigateImage(1);
  else return false;
  event.preventDefault();
  return true;
});

Object.assign(globalThis, { buildImageGallery, openImageViewer, updateImageViewer, navigateImage,
  closeImageViewer, deleteCurrentImage });
})();
