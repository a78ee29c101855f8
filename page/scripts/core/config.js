// Settings fixed at build time. The page has no settings of its own beyond these.
/* exported BRASSNOTE_CONFIG */
var BRASSNOTE_CONFIG = Object.freeze({
  // The online user manual, opened by the "Docs" tab in the system browser.
  documentationUrl: 'https://brassnote.app/docs/',
});
