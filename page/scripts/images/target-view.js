// The read-only target photo view that a session card's thumbnail opens: the photo and, when it
// has one, its stored analysis. The dialog is built each time it is opened and removed on closing.
/* exported viewSessionTarget */
/* global findSession, recordText, targetPhotoEntry, fillAnalysisResults */

(function () {

function viewSessionTarget(sessionId, imageIndex) {
  var session = findSession(sessionId);
  if (!session || !Array.isArray(session.targetImages)) return;
  var entry = session.targetImages[imageIndex];
  if (entry == null) return;

  var previous = document.getElementById('sessionTargetViewerModal');
  if (previous) previous.remove();
  var template = document.getElementById('sessionTargetViewerTemplate');
  // Imported rather than cloned, so the copy belongs to the page and its photo loads.
  var modal = document.importNode(template.content.firstElementChild, true);
  // An older bare photo string reads as a photo without analysis.
  var target = targetPhotoEntry(entry);
  modal.querySelector('.session-target-photo').src = target.image;

  var analysis = target.analysis;
  var place = modal.querySelector('.target-view-analysis');
  if (analysis && typeof analysis === 'object') {
    // The analyzer's results block, without its element ids.
    var block = document.querySelector('#resultsPanel .analyzer-results').cloneNode(true);
    block.querySelectorAll('[id]').forEach(function (node) { node.removeAttribute('id'); });
    block.querySelector('[data-result="extremeSpreadLabel"]').textContent = 'Extreme Spread';
    fillAnalysisResults(block, analysis, recordText(session.distance));
    place.appendChild(block);
  } else {
    var none = document.createElement('p');
    none.className = 'target-view-empty';
    none.textContent = 'No analysis data for this photo';
    place.appendChild(none);
  }

  modal.querySelectorAll('[data-action="close"]').forEach(function (button) {
    button.addEventListener('click', function () { modal.remove(); });
  });
  document.body.appendChild(modal);
}

Object.assign(globalThis, { viewSessionTarget });
})();
