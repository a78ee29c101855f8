// Load labels on Avery 5160 sheets: what a label says, where labels go, and which counts the
// label dialog accepts. No DOM here: Node tests load this file as it is.
/* exported labelLines, layoutLabelSheets, readLabelRequest */
/* global recordText, formatCalendarDate */

(function () {

// Avery 5160: 3 columns by 10 rows of 2.625 x 1 in labels on US Letter (laid out in print.css).
var LABELS_PER_SHEET = 30;
var LABEL_QUANTITY = { fallback: 30, min: 1, max: 300, message: 'Number of labels must be between 1 and 300' };
var LABEL_START = { fallback: 1, min: 1, max: 30, message: 'Start position must be between 1 and 30' };

function isBlankValue(value) {
  return recordText(value).trim() === '';
}

// " (Lot 2231)" after a component's value when the batch noted a lot for it.
function lotSuffix(batch, role) {
  var entry = batch && batch.items && batch.items[role];
  var lot = entry ? recordText(entry.lotNumber).trim() : '';
  return lot === '' ? '' : ' (Lot ' + lot + ')';
}

// The header and the rows ([label, value]) of one load's label; `firearm` is the load's firearm
// or null when it has none (any more). With a batch of the load, the powder and primer carry
// their lots and a last row gives the day the rounds were loaded, so that a box tells what is
// in it. Preview and paper show the same lines.
function labelLines(load, firearm, batch) {
  var header = recordText(load.caliber);
  if (firearm) header += ' - ' + recordText(firearm.make) + ' ' + recordText(firearm.model);
  var rows = [
    ['Bullet:', recordText(load.bulletWeight) + 'gr ' + recordText(load.bullet)],
    ['Powder:', recordText(load.powder) + ' ' + recordText(load.charge) + 'gr' + lotSuffix(batch, 'powder')],
    ['Primer:', (isBlankValue(load.primer) ? '-' : recordText(load.primer)) + lotSuffix(batch, 'primer')],
    ['OAL:', isBlankValue(load.oal) ? '-' : recordText(load.oal)],
  ];
  if (!isBlankValue(load.velocity)) rows.push(['Vel:', recordText(load.velocity) + ' fps']);
  if (batch) rows.push(['Loaded:', formatCalendarDate(batch.date)]);
  return { header: header, rows: rows };
}

// One typed count: empty means the fallback, a fraction is dropped, anything outside the bounds
// (or not a number) is refused with the field's message.
function readLabelCount(text, field) {
  var typed = recordText(text).trim();
  if (typed === '') return { value: field.fallback };
  var value = Math.trunc(Number(typed));
  if (!(value >= field.min && value <= field.max)) return { error: field.message };
  return { value: value };
}

// The dialog's two fields as { quantity, start }, or { error } naming the field refused. The
// bounds keep the number of sheets built small (at most 11).
function readLabelRequest(quantityText, startText) {
  var quantity = readLabelCount(quantityText, LABEL_QUANTITY);
  if (quantity.error) return { error: quantity.error };
  var start = readLabelCount(startText, LABEL_START);
  if (start.error) return { error: start.error };
  return { quantity: quantity.value, start: start.value };
}

// The sheets of a print of `quantity` labels from position `start` of the first sheet: one array
// of 30 flags per sheet, in position order (left to right, then top to bottom), true where a
// label goes. Positions before the start and after the last label stay blank.
function layoutLabelSheets(quantity, start) {
  var needed = start - 1 + quantity;
  var sheetCount = Math.ceil(needed / LABELS_PER_SHEET);
  var sheets = [];
  var placed = 0;
  for (var s = 0; s < sheetCount; s++) {
    var slots = [];
    for (var i = 0; i < LABELS_PER_SHEET; i++) {
      var position = s * LABELS_PER_SHEET + i + 1;
      var filled = position >= start && placed < quantity;
      if (filled) placed++;
      slots.push(filled);
    }
    sheets.push(slots);
  }
  return sheets;
}

Object.assign(globalThis, { labelLines, layoutLabelSheets, readLabelRequest });
})();
