// The print area: every printout of the main window is built into #printArea and printed with
// the page; the print style sheet (styles/print.css) lets only that area reach the paper.
/* exported printThroughPrintArea */
/* global replaceContent, el */

// Replaces the print area's content by `content` (nodes) and opens the system print dialog.
// `pageRule`, when given, is style text that holds for this printout only (an @page rule): it
// goes into the area with the content, so that the next printout replaces it too.
function printThroughPrintArea(content, pageRule) {
  var area = document.getElementById('printArea');
  replaceContent(area, pageRule ? el('style', { text: pageRule }) : null, content);
  window.print();
}
