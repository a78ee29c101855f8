// Start-up: drop areas once the markup is parsed; data once the window has loaded.
document.addEventListener('DOMContentLoaded', function () {
  callIfPresent('setupDragDrop');
});

window.addEventListener('load', function () {
  document.getElementById('appContainer').classList.add('visible');
  requestDataLocation();
  loadData();
});
