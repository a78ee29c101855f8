// Features the page already calls but that are not part of it yet, by the global function each
// one will define. Until a feature's script defines its function, calls reach it only through
// callIfPresent (and do nothing), and a button naming it in data-feature is disabled with the
// tooltip "Coming soon". Once the script is in the page the button works with no other edit; the
// feature's line here can then go. No DOM at load: Node tests read this list.
/* exported FEATURES_TO_COME, markMissingFeatures */

var FEATURES_TO_COME = Object.freeze([
]);

// Runs once every script of the page is in. A button whose feature is missing cannot be pressed
// and says why; should its own view enable it later, it keeps the tooltip and pressing it does
// nothing.
function markMissingFeatures() {
  document.querySelectorAll('[data-feature]').forEach(function (button) {
    if (typeof window[button.getAttribute('data-feature')] === 'function') return;
    button.disabled = true;
    button.title = 'Coming soon';
  });
}
