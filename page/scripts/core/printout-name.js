// The name of a printout: the print dialog offers it as the file name when printing to a file,
// "Range card - 6.5 Creedmoor 140gr - 2026-12-18". It lives in the core because the printouts
// of the print area and the ballistics tab's print window both take it. No DOM: Node tests load it.
/* exported printoutName */
/* global recordText, todayISO */

(function () {

// More loads than this are named by their number.
var NAMED_LOADS = 3;

// `what` printed ("Range card") for the load records `loads` on the local day of `now`. A name
// holds no path separators or control characters, whatever a record's caliber holds.
function printoutName(what, loads, now) {
  var names = [];
  loads.forEach(function (load) {
    var weight = recordText(load && load.bulletWeight).trim();
    var name = [recordText(load && load.caliber).trim(), weight ? weight + 'gr' : ''].filter(Boolean).join(' ');
    if (name && names.indexOf(name) < 0) names.push(name);
  });
  var parts = [what];
  if (names.length > NAMED_LOADS) parts.push(names.length + ' loads');
  else if (names.length > 0) parts.push(names.join(', '));
  parts.push(todayISO(now));
  return parts.join(' - ').replace(/[/\\\u0000-\u001f\u007f]/g, '-');
}

Object.assign(globalThis, { printoutName });
})();
