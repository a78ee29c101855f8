// Settings fixed at build time, and opening the user manual at its address. The page has no
// settings of its own beyond these.
/* exported BRASSNOTE_CONFIG, openDocumentation */
/* global showToast */

(function () {

var BRASSNOTE_CONFIG = Object.freeze({
  // The online user manual, opened by the "Docs" tab in the system browser.
  documentationUrl: 'https://brassnote.app/docs/',
});

// The manual opens in the system browser; in browser mode, in a new browser tab. A browser that
// cannot be started is said so: the click would otherwise do nothing visible.
function openDocumentation() {
  var url = BRASSNOTE_CONFIG.documentationUrl;
  if (window.hostApi && typeof window.hostApi.openUrl === 'function') {
    window.hostApi.openUrl(url).catch(function (error) {
      console.error('Could not open the user manual:', error);
      showToast('Could not open the user manual: ' + (error && error.message ? error.message : String(error)), 'error');
    });
  } else {
    window.open(url, '_blank', 'noopener');
  }
}

Object.assign(globalThis, { BRASSNOTE_CONFIG, openDocumentation });
})();
