// The print area: every printout of the main window is built into #printArea and printed with
// the page; the print style sheet (styles/print.css) lets only that area reach the paper.
/* exported printThroughPrintArea */
/* global replaceContent, el */

// While printing, only the print area is laid out, the page shrinks to it and the window's
// scroll position falls to the top: the user is brought back to where they were.
(function () {
var before = null;

function keep() {
  if (before === null) before = { x: window.scrollX, y: window.scrollY };
}

function restore() {
  var position = before;
  if (!position) return;
  window.scrollTo(position.x, position.y);
  // The engine may lay the page out for the screen again only after this turn.
  requestAnimationFrame(function () {
    window.scrollTo(position.x, position.y);
    if (before === position) before = null;
  });
}

window.addEventListener('beforeprint', keep);
window.addEventListener('afterprint', restore);

// Replaces the print area's content by `content` (nodes) and opens the system print dialog.
// `pageRule`, when given, is style text that holds for this printout only (an @page rule): it
// goes into the area with the content, so that the next printout replaces it too. `name` (see
// printoutName) is offered as the file's name when the user prints to a file.
function printThroughPrintArea(content, pageRule, name) {
var area = document.getElementById('printArea');
replaceContent(area, pageRule ? el('style', { text: pageRule }) : null, content);
var title = document.title;
if (name) {
  // In a browser the title names the PDF a print is saved as; inside the program the host is told.
  document.title = name;
  if (typeof window.hostApi === 'object' && window.hostApi !== null && window.hostApi.printName) {
    window.hostApi.printName(name).catch(function (error) { console.error('The printout could not be named:', error); });
  }
}
keep();
try {
  window.print();
} finally {
  document.title = title;
  restore();
}
}

Object.assign(globalThis, { printThroughPrintArea });
})();
