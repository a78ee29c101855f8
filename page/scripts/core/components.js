// Shared visual components of the record and test views.
/* exported emptyState, recordCard, cardDetailValue, replaceCards */
/* global el */

(function () {

function emptyState(icon, title, text) {
  return el('div', { className: 'empty-state' },
    el('div', { className: 'empty-state-icon', text: icon }),
    el('h3', { text: title }),
    el('p', { text: text }));
}

// A data card (header, details, extras, actions: see styles/components.css). The lists hold thousands of
// cards and render whole on every change, so each card is a deep copy of a prepared empty card of
// its shape (detail labels and buttons), into which only the record's texts are written.
// details: [[label, value], ...]; below: an optional node under the header; extras: an optional
// node under the details; actions: [[label, buttonClass, action, title?], ...], run on click
// through the grid (replaceCards); name: what the record is called (the title when left out).
// The details are a list of terms and values, a block per row, so that screen readers find
// their text; each button's accessible name says whose it is ("Edit Tikka T3x"), its visible
// text (or, for an icon, its title) first.
var cardTemplates = new Map();

function cardTemplate(details, actions) {
  var key = details.map(function (d) { return d[0]; }).join('\u0001') + '\u0002' +
    actions.map(function (a) { return a[0] + '\u0003' + a[1] + '\u0003' + (a[3] || ''); }).join('\u0001');
  var template = cardTemplates.get(key);
  if (template) return template;
  var card = el('div', { className: 'data-card' },
    el('div', { className: 'data-card-header' }, el('h3'), el('div', { className: 'subtitle' })),
    el('dl', { className: 'data-card-details' }, details.map(function (detail) {
      return el('div', { className: 'detail-row' },
        el('dt', { className: 'detail-label', text: detail[0] }), el('dd', { className: 'detail-value' }));
    })),
    el('div', { className: 'data-card-actions' }, actions.map(function (action) {
      return el('button', { type: 'button', className: 'btn btn-sm ' + action[1], text: action[0], title: action[3] || null });
    })));
  cardTemplates.set(key, card);
  return card;
}

// A button's visible words: its text, or for a picture alone (an emoji) its title.
function buttonWords(action) {
  return /[\p{L}\p{N}]/u.test(action[0]) || !action[3] ? action[0].replace(/…$/, '') : action[3];
}

function recordCard(title, subtitle, below, details, extras, actions, name) {
  var card = cardTemplate(details, actions).cloneNode(true);
  var header = card.firstChild;
  header.firstChild.textContent = title;
  header.lastChild.textContent = subtitle;
  if (below) card.insertBefore(below, header.nextSibling);
  var row = card.children[below ? 2 : 1].firstChild;
  for (var i = 0; i < details.length; i++) {
    row.lastChild.textContent = details[i][1];
    row = row.nextSibling;
  }
  var buttons = card.lastChild;
  if (extras) card.insertBefore(extras, buttons);
  var whose = name == null || name === '' ? title : name;
  var button = buttons.firstChild;
  for (var a = 0; a < actions.length; a++) {
    button.recordAction = actions[a][2];
    button.setAttribute('aria-label', buttonWords(actions[a]) + ' ' + whose);
    button = button.nextSibling;
  }
  return card;
}

// The value of a card's detail row named `label` ("Cost"), or null when it has none.
function cardDetailValue(card, label) {
  var rows = card.querySelectorAll('.detail-row');
  for (var i = 0; i < rows.length; i++) {
    if (rows[i].firstChild.textContent === label) return rows[i].lastChild;
  }
  return null;
}

// Clicks in a list grid: one listener per grid runs the action of the clicked card element
// (its recordAction), rather than one listener per button of thousands of cards.
function runRecordAction(event) {
  for (var node = event.target; node && node !== event.currentTarget; node = node.parentNode) {
    if (typeof node.recordAction === 'function') {
      node.recordAction(event);
      return;
    }
  }
}

// Swaps a grid's content for a list of cards at once.
function replaceCards(grid, cards) {
  if (grid.onclick !== runRecordAction) grid.onclick = runRecordAction;
  var fragment = document.createDocumentFragment();
  for (var i = 0; i < cards.length; i++) fragment.appendChild(cards[i]);
  grid.replaceChildren(fragment);
}

Object.assign(globalThis, { emptyState, recordCard, cardDetailValue, replaceCards });
})();
