// Settings fixed at build time, and opening the user manual at its address. The page has no
// settings of its own beyond these.
/* exported BRASSNOTE_CONFIG, openDocumentation */
var BRASSNOTE_CONFIG = Object.freeze({
  // The online user manual, opened by the "Docs" tab in the system browser.
  documentationUrl: 'https://brassnote.app/docs/',
});

// The manual opens in the system browser; in browser mode, in a new browser tab.
function openDocumentation() {
  var url = BRASSNOTE_CONFIG.documentationUrl;
  if (window.hostApi && typeof window.hostApi.openUrl === 'function') {
    window.hostApi.openUrl(url).catch(function () { /* a browser that fails to open is not reported */ });
  } else {
    window.open(url, '_blank', 'noopener');
  }
}
