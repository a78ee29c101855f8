// Brass lots: the cases taken from stock for a batch, kept together while they are fired,
// trimmed, annealed and loaded again. The inventory item they came from counts new cases only.
// No DOM here: Node tests load this file as it is.
//
// A brass lot, one element of the document's `brassLots`, keys in this order:
//   id, itemId (the brass item the cases came from), name and lotNumber (that item's name and the
//   cases' lot as they were when taken), date (YYYY-MM-DD, when taken), count (cases),
//   timesFired, trims and anneals (the days each was done, YYYY-MM-DD).
//
// Documents from before lots kept firings, trims and anneals on the brass item itself. Those stay
// where they are and are shown on the item; cases taken from such an item start with its firings.
/* exported makeBrassLot, brassLotName, brassLotCaption, brassLotsOf, brassLotsOfItem, olderBrassLife, brassLife,
   recordBrassTrim, recordBrassAnneal */
/* global expectedFirings, formatCalendarDate, formatShortest, recordText */

(function () {

function wholeNumber(value) {
  var n = parseInt(recordText(value), 10);
  return isNaN(n) ? 0 : n;
}

// The lot that `count` cases taken from the brass `item` on `date` make. They have been fired as
// often as the item says its cases were, in a document from before lots; else never.
function makeBrassLot(id, item, lotNumber, date, count) {
  return {
    id: recordText(id),
    itemId: recordText(item.id),
    name: recordText(item.name),
    lotNumber: recordText(lotNumber),
    date: recordText(date),
    count: count,
    timesFired: wholeNumber(item.timesFired),
    trims: [],
    anneals: [],
  };
}

// "Lapua .308 · lot 2231": the cases' name and lot.
function brassLotName(lot) {
  var lotNumber = recordText(lot.lotNumber).trim();
  return recordText(lot.name) + (lotNumber === '' ? '' : ' · lot ' + lotNumber);
}

// "Lapua .308 · lot 2231 · 6/1/2024": a lot in selectors and messages, told apart from another
// lot of the same cases by the day they were taken.
function brassLotCaption(lot) {
  return brassLotName(lot) + ' · ' + formatCalendarDate(lot.date);
}

// The document's lots; none in a document from before them.
function brassLotsOf(doc) {
  return Array.isArray(doc.brassLots) ? doc.brassLots : [];
}

function brassLotsOfItem(doc, itemId) {
  return brassLotsOf(doc).filter(function (lot) { return recordText(lot.itemId) === itemId; });
}

function hasEntries(value) {
  return Array.isArray(value) ? value.length > 0 : value != null && value !== '';
}

// Whether a brass item carries a life of its own, kept from a document from before lots: its
// times fired, trims or anneals.
function olderBrassLife(item) {
  return hasEntries(item.timesFired) || hasEntries(item.trims) || hasEntries(item.anneals);
}

function latestDate(dates) {
  if (!Array.isArray(dates)) return recordText(dates);
  return dates.reduce(function (latest, date) {
    var text = recordText(date);
    return text > latest ? text : latest;
  }, '');
}

function timesDone(dates) {
  if (Array.isArray(dates)) return dates.length;
  return hasEntries(dates) ? 1 : 0;
}

// How far a lot (or an older brass item) is through its life: { timesFired, firings,
// text: "Fired 4 of 5", warning: "Expected firings reached" or null, timesTrimmed, lastTrimmed,
// timesAnnealed, lastAnnealed } with the last dates as YYYY-MM-DD, empty when never done. The
// firings expected are those of `source`, the item the cases came from (the record itself when
// it is an item), 5 when it names none.
function brassLife(record, source) {
  var timesFired = wholeNumber(record.timesFired);
  var firings = expectedFirings(source === undefined ? record : source);
  return {
    timesFired: timesFired,
    firings: firings,
    text: 'Fired ' + timesFired + ' of ' + formatShortest(firings),
    warning: timesFired >= firings ? 'Expected firings reached' : null,
    timesTrimmed: timesDone(record.trims),
    lastTrimmed: latestDate(record.trims),
    timesAnnealed: timesDone(record.anneals),
    lastAnnealed: latestDate(record.anneals),
  };
}

// Adds `date` to the list of dates under `key`; a lone value stored there before stays first.
function recordBrassWork(record, key, date) {
  if (!Array.isArray(record[key])) record[key] = record[key] == null || record[key] === '' ? [] : [record[key]];
  record[key].push(date);
}

function recordBrassTrim(record, date) {
  recordBrassWork(record, 'trims', date);
}

function recordBrassAnneal(record, date) {
  recordBrassWork(record, 'anneals', date);
}

Object.assign(globalThis, { makeBrassLot, brassLotName, brassLotCaption, brassLotsOf, brassLotsOfItem, olderBrassLife,
  brassLife, recordBrassTrim, recordBrassAnneal });
})();
