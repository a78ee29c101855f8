// CSV text of a list of records, for spreadsheets. No DOM: Node tests load it.
/* exported convertToCSV */

(function () {

// One CSV field: nothing for a missing or null value, compact JSON for objects and lists, the
// plain text form of anything else. Quotes are doubled, and a field holding a comma, a quote or
// a line feed is enclosed in quotes (a lone carriage return is not).
function csvField(value) {
  if (value === undefined || value === null) return '';
  var text = typeof value === 'object' ? JSON.stringify(value) : String(value);
  text = text.replace(/"/g, '""');
  return /[,"\n]/.test(text) ? '"' + text + '"' : text;
}

// Columns are every member name of every record, in order of first appearance; one line per
// record, lines joined by a single line feed, none after the last.
function convertToCSV(data) {
  if (!Array.isArray(data) || data.length === 0) return 'No data';
  var columns = [];
  var seen = new Set();
  data.forEach(function (record) {
    if (record === null || typeof record !== 'object') return;
    Object.keys(record).forEach(function (name) {
      if (!seen.has(name)) { seen.add(name); columns.push(name); }
    });
  });
  var lines = [columns.join(',')];
  data.forEach(function (record) {
    var row = record !== null && typeof record === 'object' ? record : {};
    lines.push(columns.map(function (name) { return csvField(row[name]); }).join(','));
  });
  return lines.join('\n');
}

Object.assign(globalThis, { convertToCSV });
})();
