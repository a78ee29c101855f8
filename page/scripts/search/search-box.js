// The search field in the bar at the top: Ctrl+F or "/" reach it, results show as the user
// types, grouped by kind with their counts and the words found marked; Up and Down move through
// them, Enter opens one (a record's edit dialog; a test or a batch, its card in its tab), Escape
// clears the field and leaves it. A combobox with a listbox of grouped options, for screen
// readers; the count is told through the live region once the typing pauses.
/* exported openSearchResult */
/* global announce, appData, buildSearchIndex, collectionsOf, DOCUMENT_LAYOUT, editFirearm, editInventoryItem,
   editLoad, editSession, el, findInIndex, handleKeysFirst, markedParts, matchedField, renderLoads, showsChanges,
   switchAnalysisTab, switchInventoryTab, switchTab, topmostDialog, WHOLE_DOCUMENT */

(function () {

var SHOWN_PER_GROUP = 20;
var ANNOUNCE_PAUSE_MS = 600;
var OUTLINE_MS = 4000;

var ANALYSIS_TABS = { ocwTests: 'ocw', ladderTests: 'ladder', groupTests: 'groups', sdTests: 'sdtracking',
  tempTests: 'tempsens' };

var index = null;        // built at the first search after the document changed
var shown = [];          // the entries of the options shown, in order
var active = -1;         // the option the keys are on
var cameFrom = null;     // where the focus was before Ctrl+F or "/"
var announceTimer = 0;

function field() { return document.getElementById('searchField'); }
function popup() { return document.getElementById('searchPopup'); }
function listbox() { return document.getElementById('searchResults'); }

function searchIndex() {
  if (index === null) index = buildSearchIndex(appData);
  return index;
}

// A text with the words found in it marked: text nodes and <mark> elements, never markup.
function marked(tag, className, text, words) {
  return el(tag, { className: className }, markedParts(text, words).map(function (part) {
    return part.marked ? el('mark', { text: part.text }) : document.createTextNode(part.text);
  }));
}

function optionOf(entry, number, words) {
  var found = matchedField(entry, words);
  var second = found
    ? marked('span', 'search-result-detail', found[0] + ': ' + found[1], words)
    : marked('span', 'search-result-detail', entry.subtitle, words);
  return el('div', { className: 'search-result', id: 'searchOption' + number,
    attrs: { role: 'option', 'aria-selected': 'false' } },
  marked('span', 'search-result-caption', entry.caption, words), second);
}

function countText(count) {
  return count === 1 ? '1 result' : count + ' results';
}

function groupTitle(group) {
  var more = group.count > group.entries.length ? ', first ' + group.entries.length + ' shown' : '';
  return group.title + ' (' + group.count + more + ')';
}

// Shows the results of what the field holds; `quiet` leaves the live region alone.
function showResults(quiet) {
  var query = field().value;
  var box = popup();
  var list = listbox();
  var nothing = document.getElementById('searchNothing');
  shown = [];
  active = -1;
  field().removeAttribute('aria-activedescendant');
  if (query.trim() === '') {
    closeResults();
    return;
  }
  var result = findInIndex(searchIndex(), query, SHOWN_PER_GROUP);
  var groups = result.groups.map(function (group, g) {
    var headingId = 'searchGroup' + g;
    return el('div', { className: 'search-group', attrs: { role: 'group', 'aria-labelledby': headingId } },
      el('div', { className: 'search-group-title', id: headingId, text: groupTitle(group), attrs: { role: 'presentation' } }),
      group.entries.map(function (entry) {
        shown.push(entry);
        return optionOf(entry, shown.length - 1, result.words);
      }));
  });
  list.replaceChildren.apply(list, groups);
  list.hidden = result.total === 0;
  nothing.hidden = result.total > 0;
  nothing.textContent = result.total > 0 ? '' : 'Nothing found for “' + query.trim() + '”';
  box.hidden = false;
  field().setAttribute('aria-expanded', result.total > 0 ? 'true' : 'false');
  if (!quiet) announceCount(result.total === 0 ? nothing.textContent : countText(result.total));
}

function announceCount(text) {
  clearTimeout(announceTimer);
  announceTimer = setTimeout(function () { announce(text); }, ANNOUNCE_PAUSE_MS);
}

function closeResults() {
  var box = popup();
  if (box) box.hidden = true;
  if (field()) {
    field().setAttribute('aria-expanded', 'false');
    field().removeAttribute('aria-activedescendant');
  }
  clearTimeout(announceTimer);
  active = -1;
}

function moveTo(at) {
  var options = listbox().querySelectorAll('[role="option"]');
  if (options.length === 0) return;
  active = (at + options.length) % options.length;
  options.forEach(function (option, i) { option.setAttribute('aria-selected', i === active ? 'true' : 'false'); });
  field().setAttribute('aria-activedescendant', options[active].id);
  options[active].scrollIntoView({ block: 'nearest' });
}

// Leaves the field: empty, its results closed, the focus back where it was.
function leave() {
  field().value = '';
  closeResults();
  var back = cameFrom;
  cameFrom = null;
  if (back && back.isConnected && back !== field() && !back.closest('[inert]')) back.focus();
  else field().blur();
}

// Outlines the card (or table row) that shows record `id` in `container`, scrolled into view,
// with the keyboard on its Edit button.
function showCard(container, id) {
  var node = null;
  container.querySelectorAll('[data-record-id]').forEach(function (candidate) {
    if (node === null && candidate.dataset.recordId === id) node = candidate;
  });
  if (!node) return false;
  var card = node.closest('.test-card, .data-card') || node;
  document.querySelectorAll('.search-found').forEach(function (old) { old.classList.remove('search-found'); });
  card.classList.add('search-found');
  if (node !== card) node.classList.add('search-found');
  var edit = node.querySelector('button');
  if (edit) edit.focus({ preventScroll: true });
  node.scrollIntoView({ block: 'center' });
  setTimeout(function () {
    card.classList.remove('search-found');
    node.classList.remove('search-found');
  }, OUTLINE_MS);
  return true;
}

// Opens what a result names: a record's edit dialog in its tab; a test, its card in its tab;
// a batch, its recipe's card (where batches are listed).
function openSearchResult(entry) {
  switch (entry.group) {
    case 'firearms':
      switchTab('firearms');
      editFirearm(entry.id);
      break;
    case 'loads':
      switchTab('loads');
      editLoad(entry.id);
      break;
    case 'sessions':
      switchTab('sessions');
      editSession(entry.id);
      break;
    case 'inventory': {
      var type = entry.list.slice('inventory.'.length);
      switchTab('inventory');
      switchInventoryTab(type);
      editInventoryItem(type, entry.id);
      break;
    }
    case 'batches': {
      var batch = (appData.batches || []).find(function (b) { return b && String(b.id) === entry.id; });
      if (!batch) return;
      switchTab('loads');
      var grid = document.getElementById('loadsGrid');
      if (!showCard(grid, String(batch.loadId))) {
        // The firearm filter hides the recipe: all recipes are shown.
        document.getElementById('loadFilterFirearm').value = '';
        renderLoads();
        showCard(grid, String(batch.loadId));
      }
      break;
    }
    case 'analysis':
      switchTab('analysis');
      switchAnalysisTab(ANALYSIS_TABS[entry.list]);
      showCard(document.getElementById('analysis-' + ANALYSIS_TABS[entry.list]), entry.id);
      break;
  }
}

function openActive() {
  var at = active >= 0 ? active : 0;
  var entry = shown[at];
  if (!entry) return;
  closeResults();
  // The dialog's close gives the focus back to the field; without one, the card keeps it.
  cameFrom = null;
  openSearchResult(entry);
}

function onFieldKey(event) {
  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    event.preventDefault();
    if (popup().hidden) showResults(true);
    if (event.key === 'ArrowDown') moveTo(active + 1);
    else moveTo(active < 0 ? -1 : active - 1);
  } else if (event.key === 'Enter') {
    event.preventDefault();
    if (popup().hidden) showResults(true);
    openActive();
  } else if (event.key === 'Escape') {
    event.preventDefault();
    event.stopPropagation();
    leave();
  }
}

function isTextEntry(node) {
  if (!(node instanceof Element)) return false;
  if (node.isContentEditable || node.tagName === 'TEXTAREA' || node.tagName === 'SELECT') return true;
  return node.tagName === 'INPUT' && ['button', 'checkbox', 'radio', 'range', 'color', 'file', 'submit', 'reset']
    .indexOf(node.type) < 0;
}

// Ctrl+F anywhere, and "/" outside a text field, go to the search field (not while a dialog is
// open: what lies behind it cannot be reached).
function handleSearchKeys(event) {
  var ctrlF = event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey && event.key.toLowerCase() === 'f';
  var slash = event.key === '/' && !event.ctrlKey && !event.altKey && !event.metaKey && !isTextEntry(event.target);
  if (!ctrlF && !slash) return false;
  if (topmostDialog()) return false;
  var input = field();
  if (!input) return false;
  event.preventDefault();
  if (document.activeElement !== input) cameFrom = document.activeElement;
  input.focus();
  input.select();
  if (input.value.trim() !== '') showResults(true);
  return true;
}

function start() {
  var input = field();
  if (!input) return;
  input.addEventListener('input', function () { showResults(false); });
  input.addEventListener('keydown', onFieldKey);
  input.addEventListener('focus', function () {
    if (input.value.trim() !== '') showResults(true);
  });
  input.addEventListener('blur', function () {
    // A click on a result keeps the focus (mousedown below); anything else closes them.
    setTimeout(function () {
      if (document.activeElement !== input) closeResults();
    }, 0);
  });
  var list = listbox();
  list.addEventListener('mousedown', function (event) { event.preventDefault(); });
  list.addEventListener('click', function (event) {
    var option = event.target instanceof Element ? event.target.closest('[role="option"]') : null;
    if (!option) return;
    active = Number(option.id.slice('searchOption'.length));
    openActive();
  });
}

// The index follows the document: any change makes it stale, and open results are shown again.
var EVERY_COLLECTION = [WHOLE_DOCUMENT];
DOCUMENT_LAYOUT.forEach(function (collection) {
  EVERY_COLLECTION.push.apply(EVERY_COLLECTION, collectionsOf(collection.name));
});
showsChanges(EVERY_COLLECTION, function () {
  index = null;
  if (popup() && !popup().hidden) showResults(true);
});

handleKeysFirst(handleSearchKeys);
if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
else start();

Object.assign(globalThis, { openSearchResult });
})();
