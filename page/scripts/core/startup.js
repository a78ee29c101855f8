// Start-up: the photo drop areas once the markup is parsed; data once the window has loaded; the
// banner of a data file changed outside whenever the host's file monitor notices one.
/* global loadData, noticeOutsideChange, requestDataLocation, setupDragDrop */

document.addEventListener('DOMContentLoaded', setupDragDrop);

window.addEventListener('load', function () {
  document.getElementById('appContainer').classList.add('visible');
  requestDataLocation();
  loadData();
});

window.addEventListener('brassnote-data-file-changed', noticeOutsideChange);
