// Brass lots in the Inventory's brass category, under the brass items: each lot's cases, firings,
// trims and anneals, the buttons that record a trim or an anneal today, and its deletion. Lots
// are made by loading a batch on new cases (batch-dialog.js); sessions fire them (batches.js).
/* exported renderBrassLots, recordBrassLotWork, deleteBrassLot */
/* global appData, brassLife, brassLotDeletionQuestion, brassLotName, brassLotsOf, countOf, el, findRecordById,
   formatCalendarDate, lastDoneText, lifeWarning, recordBrassAnneal, recordBrassTrim, recordCard, recordsById,
   recordText, removeBrassLot, replaceCards, replaceContent, saveChange, showChangeToast, todayISO */

(function () {

function wholeNumber(value) {
  var n = parseInt(recordText(value), 10);
  return isNaN(n) ? 0 : n;
}

// A lot's card. Its expected firings are those of the brass item it came from (5 once that is
// gone).
function brassLotCard(lot, brassById) {
  var id = lot.id;
  var life = brassLife(lot, brassById.get(recordText(lot.itemId)) || null);
  var details = [['Cases', countOf(wholeNumber(lot.count), 'case')], ['Life', life.text]];
  if (life.timesTrimmed > 0) details.push(['Trimmed', lastDoneText(life.timesTrimmed, life.lastTrimmed)]);
  if (life.timesAnnealed > 0) details.push(['Annealed', lastDoneText(life.timesAnnealed, life.lastAnnealed)]);
  return recordCard(brassLotName(lot), 'Taken from stock ' + formatCalendarDate(lot.date), null, details,
    life.warning ? lifeWarning(life.warning) : null, [
      ['Trimmed', 'btn-secondary', function () { recordBrassLotWork(id, 'trim'); }, 'Record a trim today'],
      ['Annealed', 'btn-secondary', function () { recordBrassLotWork(id, 'anneal'); }, 'Record an anneal today'],
      ['Delete', 'btn-danger', function () { deleteBrassLot(id); }],
    ]);
}

function renderBrassLots() {
  var grid = document.getElementById('brassLotsGrid');
  if (!grid) return;
  var lots = brassLotsOf(appData);
  if (lots.length === 0) {
    replaceContent(grid, el('p', { className: 'brass-lots-empty',
      text: 'New cases taken from stock for a batch become a lot here, with their own firings, trims and anneals.' }));
    return;
  }
  var brassById = recordsById(Array.isArray(appData.inventory.brass) ? appData.inventory.brass : []);
  replaceCards(grid, lots.map(function (lot) { return brassLotCard(lot, brassById); }));
}

async function recordBrassLotWork(id, work) {
  var lot = findRecordById(brassLotsOf(appData), id);
  if (!lot) return;
  var today = todayISO();
  if (work === 'trim') recordBrassTrim(lot, today);
  else recordBrassAnneal(lot, today);
  var failure = await saveChange(['brassLots']);
  showChangeToast(failure, (work === 'trim' ? 'Trim' : 'Anneal') + ' recorded for ' + brassLotName(lot) + ' (' +
    formatCalendarDate(today) + ')', 'Brass lot');
}

// Its cases do not go back into stock; the question names the batches that still load it.
async function deleteBrassLot(id) {
  var lot = findRecordById(brassLotsOf(appData), id);
  if (!lot || !confirm(brassLotDeletionQuestion(appData, lot))) return;
  if (!removeBrassLot(appData, id)) return;
  var failure = await saveChange(['brassLots']);
  showChangeToast(failure, 'Brass lot deleted', 'Brass lot');
}

Object.assign(globalThis, { renderBrassLots, recordBrassLotWork, deleteBrassLot });
})();
