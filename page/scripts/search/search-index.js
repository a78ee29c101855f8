// Finding anything: every record and test of the document read once into an index of texts,
// then each typed query matched against it. Words match in any order, anywhere in the record's
// texts, case and accents ignored; a date matches as typed ("2026-03", "Mar 2026", "3/14/2026").
// No DOM here: Node tests load this file as it is.
//
// An entry of the index is
//   { group: 'loads',         the result group it is shown in (SEARCH_GROUPS)
//     list: 'inventory.powder' the collection it comes from (as saves announce it)
//     id, caption,            the record's id and how it is named
//     subtitle,               a second line naming what it belongs to
//     fields: [[label, text]] the texts it is found by, besides the caption
//     haystack }              all of them, normalised, one per line
/* exported SEARCH_GROUPS, searchText, searchWords, buildSearchIndex, findInIndex, markedParts, matchedField */
/* global batchLotsText, COMPONENT_ROLES, DOCUMENT_LAYOUT, firearmName, formatCalendarDate, recordText,
   testLoadCaption */

(function () {

// The result groups, in the order they are shown.
var SEARCH_GROUPS = [
  { name: 'firearms', title: 'Firearms' },
  { name: 'loads', title: 'Loads' },
  { name: 'sessions', title: 'Range Sessions' },
  { name: 'inventory', title: 'Inventory' },
  { name: 'batches', title: 'Loaded Batches' },
  { name: 'analysis', title: 'Tests' },
];

var TEST_NAMES = {
  ocwTests: 'OCW test', ladderTests: 'Ladder test', groupTests: 'Group test', sdTests: 'SD/ES test',
  tempTests: 'Temperature test',
};

var MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October',
  'November', 'December'];

var NOT_ASCII = /[^\x00-\x7f]/;
var MARKS = /[\u0300-\u036f]/g;

// A text as it is matched: lower case, accents dropped ("Étienne" reads "etienne").
function searchText(text) {
  var s = recordText(text);
  if (NOT_ASCII.test(s)) s = s.normalize('NFD').replace(MARKS, '');
  return s.toLowerCase();
}

// The words of a query, normalised, each once; commas and spaces part them.
function searchWords(query) {
  var words = [];
  searchText(query).split(/[\s,]+/).forEach(function (word) {
    if (word !== '' && words.indexOf(word) < 0) words.push(word);
  });
  return words;
}

// The other ways a calendar day may be typed: "14 mar march 2026 3/14/2026 03/14/2026".
function dateForms(text) {
  var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(recordText(text).trim());
  if (!m) return '';
  var month = MONTHS[Number(m[2]) - 1];
  if (!month) return '';
  var day = String(Number(m[3]));
  var monthNumber = String(Number(m[2]));
  return [day, month.slice(0, 3), month, m[1], monthNumber + '/' + day + '/' + m[1], m[2] + '/' + m[3] + '/' + m[1]]
    .join(' ').toLowerCase();
}

// Calendar days formatted once each per index (formatting is the dearest part of reading a record).
var daysShown = new Map();

function dateText(date) {
  var key = recordText(date);
  var shown = daysShown.get(key);
  if (shown === undefined) {
    shown = formatCalendarDate(key);
    daysShown.set(key, shown);
  }
  return shown;
}

function joined(parts) {
  return parts.filter(function (part) { return part !== ''; }).join(' · ');
}

function field(label, value) {
  return [label, recordText(value)];
}

// The records of `list` by id as text (the first of a repeated id, as findRecordById finds it).
function byId(list) {
  var map = new Map();
  (Array.isArray(list) ? list : []).forEach(function (record) {
    if (!record || typeof record !== 'object') return;
    var key = recordText(record.id);
    if (!map.has(key)) map.set(key, record);
  });
  return map;
}

function lookUp(map, id) {
  return map.get(recordText(id)) || null;
}

// The inventory items a recipe names as its components, and the lots its batches used.
function loadComponentFields(load, context) {
  var fields = [];
  COMPONENT_ROLES.forEach(function (component) {
    var item = lookUp(context.items[component.category], load[component.link]);
    if (!item) return;
    fields.push(field(component.name, joined([recordText(item.name), recordText(item.brand)])));
    if (recordText(item.lotNumber) !== '') fields.push(field(component.name + ' lot', item.lotNumber));
  });
  (context.batchesByLoad.get(recordText(load.id)) || []).forEach(function (batch) {
    var lots = batchLotsText(batch);
    if (lots !== '') fields.push(field('Batch ' + dateText(batch.date), lots));
  });
  return fields;
}

// How each searched collection is read: one entry per record.
var READERS = {
  firearms: function (firearm) {
    return { group: 'firearms', caption: firearmName(firearm), subtitle: recordText(firearm.serialNumber) === '' ? '' :
      'Serial ' + recordText(firearm.serialNumber),
    fields: [field('Serial', firearm.serialNumber), field('Notes', firearm.notes)] };
  },
  loads: function (load, context) {
    var firearm = lookUp(context.firearms, load.firearmId);
    var fields = ['powder', 'primer', 'brass', 'velocity', 'oal', 'cbto', 'trimLength', 'shoulderBump', 'neckTension']
      .map(function (key) { return field(LOAD_LABELS[key], load[key]); });
    fields.push(field('Notes', load.notes));
    return { group: 'loads', caption: testLoadCaption(load), subtitle: firearm ? firearmName(firearm) : '',
      fields: fields.concat(loadComponentFields(load, context)) };
  },
  sessions: function (session, context) {
    var load = lookUp(context.loads, session.loadId);
    var firearm = lookUp(context.firearms, session.firearmId);
    return { group: 'sessions', caption: joined([dateText(session.date), recordText(session.location)]),
      subtitle: joined([load ? testLoadCaption(load) : '', firearm ? firearmName(firearm) : '']),
      dates: [session.date],
      fields: [field('Conditions', session.conditions), field('Notes', session.notes)] };
  },
  inventory: function (item) {
    return { group: 'inventory', caption: recordText(item.name),
      subtitle: joined([recordText(item.brand), recordText(item.caliber),
        recordText(item.lotNumber) === '' ? '' : 'Lot ' + recordText(item.lotNumber)]),
      fields: [field('Lot', item.lotNumber), field('Notes', item.notes)] };
  },
  batches: function (batch, context) {
    var load = lookUp(context.loads, batch.loadId);
    var items = batch.items && typeof batch.items === 'object' ? batch.items : {};
    var names = COMPONENT_ROLES.map(function (component) {
      return items[component.role] ? recordText(items[component.role].name) : '';
    });
    return { group: 'batches', caption: joined(['Batch ' + dateText(batch.date), load ? testLoadCaption(load) : '']),
      subtitle: batchLotsText(batch), dates: [batch.date],
      fields: [field('Components', joined(names))] };
  },
  analysis: function (test, context) {
    var load = lookUp(context.loads, test.loadId);
    return { group: 'analysis', caption: joined([TEST_NAMES[context.list] || 'Test', dateText(test.date)]),
      subtitle: load ? testLoadCaption(load) : 'Unknown Load', dates: [test.date],
      fields: [field('Notes', test.notes)] };
  },
};

var LOAD_LABELS = {
  powder: 'Powder', primer: 'Primer', brass: 'Brass', velocity: 'Velocity', oal: 'OAL', cbto: 'CBTO',
  trimLength: 'Trim length', shoulderBump: 'Shoulder bump', neckTension: 'Neck tension',
};

function entryOf(read, record, context) {
  var entry = read(record, context);
  var texts = [searchText(entry.caption), searchText(entry.subtitle)];
  entry.fields = entry.fields.filter(function (pair) { return pair[1].trim() !== ''; });
  entry.fields.forEach(function (pair) { texts.push(searchText(pair[1])); });
  (entry.dates || []).forEach(function (date) { texts.push(recordText(date), dateForms(date)); });
  entry.haystack = texts.join('\n');
  entry.list = context.list;
  entry.id = recordText(record.id);
  delete entry.dates;
  return entry;
}

// The index of every searched record of `doc`: its collections as the document's layout lists
// them, each read by the reader of its collection (brass lots and settings are not searched).
function buildSearchIndex(doc) {
  daysShown = new Map();
  var entries = [];
  var batchesByLoad = new Map();
  (Array.isArray(doc.batches) ? doc.batches : []).forEach(function (batch) {
    if (!batch || typeof batch !== 'object') return;
    var key = recordText(batch.loadId);
    if (!batchesByLoad.has(key)) batchesByLoad.set(key, []);
    batchesByLoad.get(key).push(batch);
  });
  // The records each reader looks up, by id, made once.
  var items = {};
  COMPONENT_ROLES.forEach(function (component) {
    items[component.category] = byId(doc.inventory && doc.inventory[component.category]);
  });
  var shared = { firearms: byId(doc.firearms), loads: byId(doc.loads), items: items, batchesByLoad: batchesByLoad };
  function add(read, records, list) {
    if (!Array.isArray(records)) return;
    var context = Object.assign({ list: list }, shared);
    for (var i = 0; i < records.length; i++) {
      if (records[i] && typeof records[i] === 'object') entries.push(entryOf(read, records[i], context));
    }
  }
  DOCUMENT_LAYOUT.forEach(function (collection) {
    var read = READERS[collection.name];
    if (!read) return;
    if (collection.shape === 'list') add(read, doc[collection.name], collection.name);
    else if (collection.shape === 'group' && doc[collection.name]) {
      collection.lists.forEach(function (list) { add(read, doc[collection.name][list.name], list.collection); });
    }
  });
  daysShown = new Map();
  return entries;
}

// The entries holding every word of `query`, by group in the order of SEARCH_GROUPS:
// { words, total, groups: [{ name, title, count, entries (at most `shown` of them) }] }.
function findInIndex(index, query, shown) {
  var words = searchWords(query);
  var limit = shown || 20;
  var groups = SEARCH_GROUPS.map(function (group) { return { name: group.name, title: group.title, count: 0, entries: [] }; });
  var byName = {};
  groups.forEach(function (group) { byName[group.name] = group; });
  var total = 0;
  if (words.length > 0) {
    for (var i = 0; i < index.length; i++) {
      var haystack = index[i].haystack;
      var found = true;
      for (var w = 0; w < words.length; w++) {
        if (haystack.indexOf(words[w]) < 0) {
          found = false;
          break;
        }
      }
      if (!found) continue;
      var group = byName[index[i].group];
      group.count++;
      total++;
      if (group.entries.length < limit) group.entries.push(index[i]);
    }
  }
  return { words: words, total: total, groups: groups.filter(function (group) { return group.count > 0; }) };
}

// `text` in parts, each { text, marked }, the parts where one of `words` (normalised) stands
// marked. Positions are found on the normalised text and mapped back to the characters typed.
function markedParts(text, words) {
  var source = recordText(text);
  var normal = '';
  var from = [];                              // from[i]: the character of `source` normal[i] came from
  var silent = new Uint8Array(source.length); // characters that read as nothing (an accent typed apart)
  for (var i = 0; i < source.length; i++) {
    var code = source.charCodeAt(i);
    var size = code >= 0xd800 && code <= 0xdbff && i + 1 < source.length ? 2 : 1;
    var n = searchText(source.slice(i, i + size));
    if (n === '') silent[i] = 1;
    for (var k = 0; k < n.length; k++) from.push(i);
    normal += n;
    if (size === 2) silent[i + 1] = 1;
    i += size - 1;
  }
  var marked = new Uint8Array(source.length);
  words.forEach(function (word) {
    if (word === '') return;
    for (var at = normal.indexOf(word); at >= 0; at = normal.indexOf(word, at + 1)) {
      var stop = from[at + word.length - 1] + 1;
      while (stop < source.length && silent[stop] === 1) stop++;
      for (var c = from[at]; c < stop; c++) marked[c] = 1;
    }
  });
  var parts = [];
  for (var p = 0; p < source.length; p++) {
    var flag = marked[p] === 1;
    if (parts.length && parts[parts.length - 1].marked === flag) parts[parts.length - 1].text += source[p];
    else parts.push({ text: source[p], marked: flag });
  }
  return parts;
}

// The first of the entry's fields where a word stands that its caption lacks, with a stretch
// of its text around that word: [label, text], or null when the caption holds every word.
function matchedField(entry, words, around) {
  var reach = around || 40;
  var caption = searchText(entry.caption);
  var missing = words.filter(function (word) { return caption.indexOf(word) < 0; });
  if (missing.length === 0) return null;
  for (var i = 0; i < entry.fields.length; i++) {
    var text = entry.fields[i][1];
    var normal = searchText(text);
    for (var w = 0; w < missing.length; w++) {
      var at = normal.indexOf(missing[w]);
      if (at < 0) continue;
      // Accents dropped may shorten the text by a character or two: near enough for a stretch.
      var start = Math.max(0, at - reach);
      var end = Math.min(text.length, at + missing[w].length + reach);
      var stretch = (start > 0 ? '…' : '') + text.slice(start, end).trim() + (end < text.length ? '…' : '');
      return [entry.fields[i][0], stretch];
    }
  }
  return null;
}

Object.assign(globalThis, { SEARCH_GROUPS, searchText, searchWords, buildSearchIndex, findInIndex, markedParts,
  matchedField });
})();
