// Chronograph files: the velocity readings in the files that chronographs and their phone apps
// write (Garmin Xero C1 ShotView CSV, LabRadar reports, MagnetoSpeed logs) or in a plain list of
// numbers, and the hint for readings typed or pasted without commas. Every figure is computed
// later from these readings: a device's own summary rows are never read, since devices differ
// (one divides by n, another by n - 1).
// No DOM here: Node tests load this file as it is.
/* exported readChronographFile, chronographSeriesLabel, chronographReadingsText, chronographImportText,
   readingsSeparatorHint */
/* global Papa, formatShortest, countOf */

(function () {

var FEET_PER_METRE = 3.28084;

var EXPECTED = 'a Garmin Xero C1 (ShotView) CSV, a LabRadar report, a MagnetoSpeed LOG.CSV or phone export, ' +
  'or velocities separated by commas, semicolons, tabs or line breaks';

// Byte-order marks may stand at the start of any line, UTF-16 files read as UTF-8 leave NUL bytes
// between the characters, and times may hold (narrow) no-break spaces.
function cleanText(text) {
  return String(text == null ? '' : text)
    .replace(/[\u0000\uFEFF]/g, '')
    .replace(/[\u00A0\u202F]/g, ' ');
}

// A cell as a number: "2743", "2743.5", or a decimal comma ("474,1", quoted in comma-separated
// files). Null for anything else.
function cellNumber(cell) {
  var text = String(cell == null ? '' : cell).trim();
  if (!/^[-+]?(\d+([.,]\d*)?|[.,]\d+)$/.test(text)) return null;
  return Number(text.replace(',', '.'));
}

function isWholeNumber(cell) {
  return /^\d+$/.test(String(cell == null ? '' : cell).trim());
}

function isMetric(unitText) {
  return /m\/s|mps/i.test(unitText);
}

// Feet per second as read, or metres per second converted and rounded to one decimal.
function toFps(value, metric) {
  return metric ? Math.round(value * FEET_PER_METRE * 10) / 10 : value;
}

// The calendar date a cell begins with (2024-03-02, 10-02-2019, 3/2/2024, 02.03.2024), as
// written: day and month orders differ between devices, so it is not reread.
function cellDate(cell) {
  var m = /^(\d{4}-\d{1,2}-\d{1,2}|\d{1,2}[/.-]\d{1,2}[/.-](?:\d{4}|\d{2}))(?:[ T,].*)?$/.exec(String(cell).trim());
  return m ? m[1] : null;
}

function firstDate(rows) {
  for (var i = 0; i < rows.length; i++) {
    for (var j = 0; j < rows[i].length; j++) {
      var date = cellDate(rows[i][j]);
      if (date) return date;
    }
  }
  return null;
}

function parseRows(text, delimiter) {
  return Papa.parse(text, { delimiter: delimiter, skipEmptyLines: false }).data.map(function (row) {
    return row.map(function (cell) { return String(cell).trim(); });
  });
}

function firstCell(row) {
  return (row[0] || '').toLowerCase();
}

// Readings kept: positive velocities only (a missed shot may be written as 0 or left empty).
// A shot whose speed is not kept is noted in the series' skipped list, where it is and why, so
// that the import can say so. at: { row } (its line in the file, counted as the user sees the
// file) or, in a plain list, { value } (the how-manieth value).
function pushReading(series, value, metric, at) {
  if (value !== null && value > 0) {
    series.readings.push(toFps(value, metric));
    return;
  }
  if (!series.skipped) series.skipped = [];
  series.skipped.push(Object.assign({}, at, { reason: value === null ? 'not a number' : 'not above 0' }));
}

// LabRadar, from the device's SD card ("SRnnnn Report.csv") or the phone app: ";"-separated
// (or comma-separated when the header row has no ";"), metadata rows ("Series No;0001",
// "Units velocity;fps;"), then "Shot ID;V0;V10;...;Date;Time" and one row per shot, each row
// perhaps ending with ";". The muzzle velocity is the V0 column, else the first velocity column.
function looksLikeLabRadar(lines) {
  return lines.some(function (line) { return /^\s*"?(shot id|device id|series no)\b/i.test(line); });
}

function readLabRadar(text, lines, delimiter, lineOf) {
  var header = lines.filter(function (line) { return /^\s*"?shot id\b/i.test(line); })[0] || '';
  var rows = parseRows(text, delimiter || (header.indexOf(';') >= 0 || header === '' ? ';' : ','));
  var series = { number: null, title: '', date: null, readings: [] };
  var metric = false;
  var column = -1;
  var headerRow = -1;
  rows.forEach(function (row, r) {
    var name = firstCell(row);
    if (name === 'series no' && isWholeNumber(row[1])) series.number = Number(row[1]);
    if (name === 'units velocity') metric = isMetric(row[1] || '');
    if (name === 'shot id' && headerRow < 0) {
      headerRow = r;
      var names = row.map(function (cell) { return cell.toLowerCase(); });
      column = names.indexOf('v0');
      if (column < 0) column = names.findIndex(function (cell) { return /^v\d+\b|velocity|speed/.test(cell); });
      if (column >= 0 && /m\/s|mps/.test(names[column])) metric = true;
      return;
    }
    if (headerRow >= 0 && column >= 0 && isWholeNumber(row[0])) pushReading(series, cellNumber(row[column]), metric, { row: lineOf(r) });
  });
  series.date = firstDate(rows.slice(headerRow + 1));
  return { device: 'LabRadar', series: [series], expected: 'shot rows under its "Shot ID;V0" header' };
}

// Garmin Xero C1, ShotView export: the session title, a header row whose speed column reads
// "SPEED (FPS)" or "SPEED (MPS)" (translated in other languages, the unit stays), one row per
// shot numbered in the "#" column, a row starting with "-", then a summary block.
var SPEED_UNIT = /\((fps|mps|ft\/s|m\/s)\)/i;

function garminHeader(rows) {
  for (var r = 0; r < Math.min(rows.length, 5); r++) {
    if (rows[r][0] !== '#') continue;
    var column = rows[r].findIndex(function (cell) { return SPEED_UNIT.test(cell); });
    if (column > 0) return { row: r, column: column, metric: isMetric(SPEED_UNIT.exec(rows[r][column])[1]) };
  }
  return null;
}

function readGarmin(rows, header, lineOf) {
  var title = rows.slice(0, header.row).map(function (row) {
    return row.filter(function (cell) { return cell !== ''; }).join(', ');
  }).filter(Boolean).join(' ');
  var series = { number: null, title: title, date: firstDate(rows), readings: [] };
  for (var r = header.row + 1; r < rows.length; r++) {
    if (rows[r][0].charAt(0) === '-') break;
    if (isWholeNumber(rows[r][0])) pushReading(series, cellNumber(rows[r][header.column]), header.metric, { row: lineOf(r) });
  }
  return {
    device: 'Garmin Xero C1',
    series: [series],
    expected: 'one row per shot under its "SPEED" header',
  };
}

// MagnetoSpeed: the V3's LOG.CSV holds several series, each starting "Series,<n>,Shots:,<k>",
// with summary rows, a header "Series,Shot,Speed" and shot rows " 1, 1, 2743, ft/s", ended by
// "----,----,----,----". The phone app's export has "Synced on:" and "Notes," rows and shot rows
// "1,2743,ft/s" under each series.
var SPEED_UNITS = /^(ft\/s|fps|m\/s|mps)$/i;

function looksLikeMagnetoSpeed(rows) {
  return rows.some(function (row) { return firstCell(row) === 'series' || /^-{4,}$/.test(row[0]); });
}

function readMagnetoSpeed(rows, lineOf) {
  var list = [];
  var byNumber = {};
  var current = null;
  var leading = [];
  var seriesNumbered = function (number) {
    if (!byNumber[number]) {
      byNumber[number] = { number: number, title: '', date: null, readings: [], rows: [] };
      list.push(byNumber[number]);
    }
    return byNumber[number];
  };
  rows.forEach(function (row, r) {
    var cells = row.slice();
    while (cells.length && cells[cells.length - 1] === '') cells.pop();
    if (firstCell(cells) === 'series' && isWholeNumber(cells[1])) {
      current = seriesNumbered(Number(cells[1]));
      return;
    }
    var metric = false;
    if (cells.length && SPEED_UNITS.test(cells[cells.length - 1])) metric = isMetric(cells.pop());
    var shot = cells.length === 3 && isWholeNumber(cells[0]) && isWholeNumber(cells[1]) ? seriesNumbered(Number(cells[0]))
      : cells.length === 2 && isWholeNumber(cells[0]) ? current || seriesNumbered(1)
        : null;
    if (shot) pushReading(shot, cellNumber(cells[cells.length - 1]), metric, { row: lineOf(r) });
    else (current ? current.rows : leading).push(row);
  });
  list.forEach(function (series) {
    series.date = firstDate(series.rows) || firstDate(leading);
    delete series.rows;
  });
  return { device: 'MagnetoSpeed', series: list, expected: 'shot rows such as "1, 1, 2743, ft/s"' };
}

// A plain list: numbers only, separated by commas, semicolons, tabs or line breaks. Its values
// are counted in order where a device file's rows are counted by line.
function readPlainList(text) {
  var pieces = text.split(/[,;\t\r\n]/).map(function (piece) { return piece.trim(); }).filter(Boolean);
  var numbers = pieces.map(cellNumber);
  if (pieces.length === 0 || numbers.indexOf(null) >= 0) return null;
  var series = { number: null, title: '', date: null, readings: [] };
  numbers.forEach(function (n, i) { pushReading(series, n, false, { value: i + 1 }); });
  return { device: 'List', series: [series], expected: 'velocities above 0' };
}

// The readings of a chronograph file's text. Returns { device, series } with each series
// { number, title, date, readings, skipped } (readings in fps, in the order fired; number null
// where the file has one unnumbered series; only series holding readings; skipped, present only
// when shots were left out: [{ row or value, reason }], see pushReading), or { error }.
// A first line "sep=;" names the delimiter of the lines after it, as spreadsheets write it.
function readChronographFile(text) {
  var lines = [];
  var lineNumbers = [];
  cleanText(text).split(/\r\n|\r|\n/).forEach(function (line, index) {
    if (line.trim() === '') return;
    lines.push(line);
    lineNumbers.push(index + 1);
  });
  if (lines.length === 0) return { error: 'The file is empty: expected ' + EXPECTED };
  var sep = /^\s*sep=(.)\s*$/i.exec(lines[0]);
  if (sep) {
    lines = lines.slice(1);
    lineNumbers = lineNumbers.slice(1);
  }
  var body = lines.join('\n');
  // Parsed rows are the non-blank lines in order (a quoted cell never spans lines in these files).
  var lineOf = function (r) { return r < lineNumbers.length ? lineNumbers[r] : r + 1; };
  var found = null;
  if (looksLikeLabRadar(lines)) {
    found = readLabRadar(body, lines, sep && sep[1], lineOf);
  } else {
    var rows = parseRows(body, sep ? sep[1] : ',');
    var header = garminHeader(rows);
    if (header) found = readGarmin(rows, header, lineOf);
    else if (looksLikeMagnetoSpeed(rows)) found = readMagnetoSpeed(rows, lineOf);
    else found = readPlainList(body);
  }
  if (found === null) return { error: 'Not a chronograph file: expected ' + EXPECTED };
  var series = found.series.filter(function (s) { return s.readings.length > 0; });
  if (series.length === 0) {
    var kind = found.device === 'List' ? 'list' : found.device + ' file';
    var skipped = [].concat.apply([], found.series.map(function (s) { return s.skipped || []; }));
    // A device file whose shot rows all lack a speed says which rows it found (a list's
    // expectation already says why its values were not taken).
    var why = found.device !== 'List' && skipped.length ? '; ' + skippedText(skipped) : '';
    return { error: 'No velocity readings in this ' + kind + ': expected ' + found.expected + why };
  }
  return { device: found.device, series: series };
}

// At most this many rows are named for one reason; the rest are counted.
var MOST_NAMED = 5;

// "rows 4 and 7", "row 9", "rows 4, 5, 6, 7, 8 and 3 more".
function numbersText(unit, numbers) {
  var words = numbers.map(String);
  if (words.length > MOST_NAMED + 1) words = words.slice(0, MOST_NAMED).concat([(numbers.length - MOST_NAMED) + ' more']);
  var list = words.length === 1 ? words[0] : words.slice(0, -1).join(', ') + ' and ' + words[words.length - 1];
  return (numbers.length === 1 ? unit : unit + 's') + ' ' + list;
}

// "2 rows skipped (rows 4 and 7: not a number)", the rows grouped by reason in file order; a
// list's values are named as values.
function skippedText(skipped) {
  var unit = 'row' in skipped[0] ? 'row' : 'value';
  var reasons = [];
  var rowsOf = {};
  skipped.forEach(function (s) {
    if (!rowsOf[s.reason]) {
      rowsOf[s.reason] = [];
      reasons.push(s.reason);
    }
    rowsOf[s.reason].push(s[unit]);
  });
  return countOf(skipped.length, unit) + ' skipped (' + reasons.map(function (reason) {
    return numbersText(unit, rowsOf[reason]) + ': ' + reason;
  }).join('; ') + ')';
}

// What an import says once a series is taken: "8 readings imported", and what it left out,
// "8 readings imported; 2 rows skipped (rows 4 and 7: not a number)".
function chronographImportText(series) {
  var imported = countOf(series.readings.length, 'reading') + ' imported';
  return series.skipped && series.skipped.length ? imported + '; ' + skippedText(series.skipped) : imported;
}

// How a series is offered when a file holds several: "Series 2 (10 shots, 2024-03-02)".
function chronographSeriesLabel(series) {
  var count = series.readings.length;
  var parts = [count + (count === 1 ? ' shot' : ' shots')];
  if (series.date) parts.push(series.date);
  var name = series.number !== null ? 'Series ' + series.number : series.title || 'Readings';
  return name + ' (' + parts.join(', ') + ')';
}

// Readings as the readings field holds them: "2710, 2715.5, 2708".
function chronographReadingsText(readings) {
  return readings.map(formatShortest).join(', ');
}

// Readings typed or pasted with line breaks, tabs or semicolons between them (a column copied
// from a spreadsheet) count as one reading, since only commas separate readings. For such text
// (two numbers or more, no comma), the hint to show and the text rewritten with commas; else null.
function readingsSeparatorHint(text) {
  var source = String(text == null ? '' : text);
  if (source.indexOf(',') >= 0 || !/[;\t\r\n]/.test(source.trim())) return null;
  var pieces = source.split(/[;\t\r\n]/).map(function (piece) { return piece.trim(); }).filter(Boolean);
  if (pieces.length < 2 || pieces.some(function (piece) { return cellNumber(piece) === null; })) return null;
  return {
    hint: 'Only commas separate readings: as typed, these ' + pieces.length + ' numbers count as one reading.',
    action: 'Separate with commas',
    text: pieces.join(', '),
  };
}

Object.assign(globalThis, { readChronographFile, chronographSeriesLabel, chronographReadingsText, chronographImportText,
  readingsSeparatorHint });
})();
