// Start-up: the photo drop areas once the markup is parsed; data once the window has loaded, then
// what a sync tool left meanwhile; the other computer's version merged whenever the host's file
// monitor notices the data file changed outside or a conflict copy beside it.
/* global loadData, otherVersionNoticed, requestDataLocation, setupDragDrop, syncWithOtherComputer */

document.addEventListener('DOMContentLoaded', setupDragDrop);

window.addEventListener('load', function () {
  document.getElementById('appContainer').classList.add('visible');
  requestDataLocation();
  loadData().then(syncWithOtherComputer);
});

window.addEventListener('brassnote-data-file-changed', otherVersionNoticed);
