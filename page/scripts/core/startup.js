// Start-up: drop areas and the buttons of missing features once the markup is parsed; data once
// the window has loaded.
/* global callIfPresent, loadData, markMissingFeatures, requestDataLocation */

document.addEventListener('DOMContentLoaded', function () {
  callIfPresent('setupDragDrop');
  markMissingFeatures();
});

window.addEventListener('load', function () {
  document.getElementById('appContainer').classList.add('visible');
  requestDataLocation();
  loadData();
});
