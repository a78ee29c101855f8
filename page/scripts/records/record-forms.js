// Helpers shared by the record views and dialogs: stored values as text, dialog fields,
// selectors, lookups and photo buffers.

function textOrDash(value) {
  var text = recordText(value);
  return text === '' ? '-' : text;
}

function fieldValue(id) {
  return document.getElementById(id).value;
}

function setFieldValue(id, value) {
  document.getElementById(id).value = recordText(value);
}

// Replaces a selector's options ([text, value] pairs) and selects `selected` when offered,
// otherwise the first option.
function setSelectOptions(select, options, selected) {
  var fragment = document.createDocumentFragment();
  var index = 0;
  for (var i = 0; i < options.length; i++) {
    fragment.appendChild(new Option(options[i][0], options[i][1]));
    if (selected && options[i][1] === selected && index === 0) index = i;
  }
  select.replaceChildren(fragment);
  select.selectedIndex = options.length ? index : -1;
}

function firearmSelectOptions() {
  var options = [['Select firearm...', '']];
  appData.firearms.forEach(function (f) { options.push([firearmName(f), recordText(f.id)]); });
  return options;
}

// "bullet weightgr / powder chargegr", the recipe's name in the session dialog and cards.
function loadSummaryText(load) {
  return recordText(load.bullet) + ' ' + recordText(load.bulletWeight) + 'gr / ' +
    recordText(load.powder) + ' ' + recordText(load.charge) + 'gr';
}

// id -> record, built once per render so that each card looks its references up at once.
// The first record with an id wins, as in a search from the front.
function recordsById(list) {
  var map = new Map();
  for (var i = 0; i < list.length; i++) {
    var id = list[i] && list[i].id;
    if (id != null && !map.has(id)) map.set(id, list[i]);
  }
  return map;
}

// One render formats many sessions of the same day: each distinct text is formatted once.
function memoized(format) {
  var cache = new Map();
  return function (value) {
    var key = recordText(value);
    var text = cache.get(key);
    if (text === undefined) {
      text = format(value);
      cache.set(key, text);
    }
    return text;
  };
}

function indexOfId(list, id) {
  for (var i = 0; i < list.length; i++) if (list[i] && list[i].id === id) return i;
  return -1;
}

// Puts a rebuilt record in place of the stored one with its id, or appends it.
function storeRecord(list, record, editing) {
  var index = editing ? indexOfId(list, record.id) : -1;
  if (index >= 0) list[index] = record;
  else list.push(record);
}

function photoList(images) {
  return Array.isArray(images) ? images.slice() : [];
}

// A target photo entry as an object of its own; an older bare photo becomes an entry without
// analysis.
function targetPhotoEntry(entry) {
  if (typeof entry === 'string') return { image: entry, analysis: null };
  return { image: entry && entry.image, analysis: entry && entry.analysis != null ? entry.analysis : null };
}

function targetPhotoList(entries) {
  return Array.isArray(entries) ? entries.map(targetPhotoEntry) : [];
}

// The photo strip of a firearm or load card, built by the photo feature when it is present.
function cardGallery(type, record) {
  return typeof buildImageGallery === 'function' ? buildImageGallery(type, record) : null;
}


// A data card with the same nodes and classes as the shared dataCard. The lists hold thousands of
// cards and render whole on every change, so each card is a deep copy of a prepared empty card of
// its shape (detail labels and buttons), into which only the record's texts are written.
// details: [[label, value], ...]; below: an optional node under the header; extras: an optional
// node under the details; actions: [[label, buttonClass, action, title?], ...], run on click
// through the grid (replaceCards).
var cardTemplates = new Map();

function cardTemplate(details, actions) {
  var key = details.map(function (d) { return d[0]; }).join('\u0001') + '\u0002' +
    actions.map(function (a) { return a[0] + '\u0003' + a[1] + '\u0003' + (a[3] || ''); }).join('\u0001');
  var template = cardTemplates.get(key);
  if (template) return template;
  var card = document.createElement('div');
  card.className = 'data-card';
  var header = document.createElement('div');
  header.className = 'data-card-header';
  header.appendChild(document.createElement('h3'));
  var sub = document.createElement('div');
  sub.className = 'subtitle';
  header.appendChild(sub);
  card.appendChild(header);
  var list = document.createElement('div');
  list.className = 'data-card-details';
  for (var i = 0; i < details.length; i++) {
    var label = document.createElement('span');
    label.className = 'detail-label';
    label.textContent = details[i][0];
    var value = document.createElement('span');
    value.className = 'detail-value';
    list.appendChild(label);
    list.appendChild(value);
  }
  card.appendChild(list);
  var row = document.createElement('div');
  row.className = 'data-card-actions';
  for (var a = 0; a < actions.length; a++) {
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'btn btn-sm ' + actions[a][1];
    button.textContent = actions[a][0];
    if (actions[a][3]) button.title = actions[a][3];
    row.appendChild(button);
  }
  card.appendChild(row);
  cardTemplates.set(key, card);
  return card;
}

function recordCard(title, subtitle, below, details, extras, actions) {
  var card = cardTemplate(details, actions).cloneNode(true);
  var header = card.firstChild;
  header.firstChild.textContent = title;
  header.lastChild.textContent = subtitle;
  if (below) card.insertBefore(below, header.nextSibling);
  var value = card.children[below ? 2 : 1].firstChild;
  for (var i = 0; i < details.length; i++) {
    value = value.nextSibling;
    value.textContent = details[i][1];
    value = value.nextSibling;
  }
  var row = card.lastChild;
  if (extras) card.insertBefore(extras, row);
  var button = row.firstChild;
  for (var a = 0; a < actions.length; a++) {
    button.recordAction = actions[a][2];
    button = button.nextSibling;
  }
  return card;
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
