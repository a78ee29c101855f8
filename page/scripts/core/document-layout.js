// The document's layout, said once: each collection of the app data document, in the order the
// document keeps its keys. The shape check, the completion of older documents, the id repair,
// the empty document, import, export, the backup's contents and the change table read it; code
// that works on one collection still names it. No DOM: Node tests load it.
//
// A collection is
//   { name: 'firearms',          its key in the document
//     shape: 'list',             'list' (of records), 'group' (an object of record lists, each
//                                described as below) or 'object' (settings: carried, not read)
//     caption: [one, several, a] what a record is called in messages: 'firearm', 'firearms',
//                                'a firearm'
//     fields: [...]              (import) the members a record must have to be one of this
//                                kind: the fields its dialog requires
//     exportName: 'brassnote-…'  the export file's name before ".json" or ".csv"
//     counted: 'always'          the restore question names its count even when it is 0
//     newer: true }              added after the first layout: the host's empty document and
//                                older documents lack it, and completion adds it
// and a list of a group is { name: 'powder', collection: 'inventory.powder', fields: [...] },
// `collection` being the name that saves announce its changes by (core/changes.js).
/* exported DOCUMENT_LAYOUT, documentCollection, collectionsOf, emptyDocumentOf, EMPTY_DOCUMENT_TEXT */

(function () {

var INVENTORY_ITEM_FIELDS = ['name', 'quantity'];

function inventoryList(name) {
  return { name: name, collection: 'inventory.' + name, fields: INVENTORY_ITEM_FIELDS };
}

function testList(name, fields) {
  return { name: name, collection: name, fields: fields };
}

var DOCUMENT_LAYOUT = [
  { name: 'firearms', shape: 'list', caption: ['firearm', 'firearms', 'a firearm'],
    fields: ['make', 'model', 'caliber'], exportName: 'brassnote-firearms', counted: 'always' },
  { name: 'loads', shape: 'list', caption: ['load', 'loads', 'a load'],
    fields: ['caliber', 'bullet', 'bulletWeight', 'bc', 'bcType', 'powder', 'charge'], exportName: 'brassnote-loads',
    counted: 'always' },
  { name: 'sessions', shape: 'list', caption: ['session', 'sessions', 'a session'],
    fields: ['date', 'rounds'], exportName: 'brassnote-sessions', counted: 'always' },
  { name: 'inventory', shape: 'group', caption: ['inventory item', 'inventory items', 'an inventory item'],
    lists: ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc'].map(inventoryList),
    exportName: 'brassnote-inventory' },
  { name: 'analysis', shape: 'group', caption: ['test', 'tests', 'a test'],
    lists: [
      testList('ocwTests', ['loadId', 'date', 'dataPoints']),
      testList('ladderTests', ['loadId', 'date', 'distance', 'dataPoints']),
      testList('groupTests', ['loadId', 'date', 'distance', 'shots', 'groupSize']),
      testList('sdTests', ['loadId', 'date', 'velocities']),
      testList('tempTests', ['loadId', 'date', 'temperature', 'velocity']),
    ],
    exportName: 'brassnote-analysis', counted: 'always' },
  { name: 'batches', shape: 'list', caption: ['loaded batch', 'loaded batches', 'a loaded batch'],
    exportName: 'brassnote-batches', newer: true },
  { name: 'brassLots', shape: 'list', caption: ['brass lot', 'brass lots', 'a brass lot'],
    exportName: 'brassnote-brass-lots', newer: true },
  { name: 'settings', shape: 'object' },
];

// The collection named `name`, or null (also for names every object has, such as "constructor").
function documentCollection(name) {
  for (var i = 0; i < DOCUMENT_LAYOUT.length; i++) {
    if (DOCUMENT_LAYOUT[i].name === name) return DOCUMENT_LAYOUT[i];
  }
  return null;
}

// The names that saves announce the changes of collection `name` by: a group's lists, each on
// its own, or the list itself.
function collectionsOf(name) {
  var collection = documentCollection(name);
  if (!collection) return [];
  if (collection.shape === 'group') return collection.lists.map(function (list) { return list.collection; });
  return [name];
}

// The empty document of the collections `layout` (a part of DOCUMENT_LAYOUT, in its order).
function emptyDocumentOf(layout) {
  var doc = {};
  layout.forEach(function (collection) {
    if (collection.shape === 'list') {
      doc[collection.name] = [];
    } else if (collection.shape === 'group') {
      doc[collection.name] = {};
      collection.lists.forEach(function (list) { doc[collection.name][list.name] = []; });
    } else {
      doc[collection.name] = {};
    }
  });
  return doc;
}

// The empty document with every collection: what the page starts with, what browser mode
// answers when nothing is stored, and what Delete All Data leaves. (The host's own, for a first
// start, is the one of the collections that are not newer; the page completes it.)
var EMPTY_DOCUMENT_TEXT = JSON.stringify(emptyDocumentOf(DOCUMENT_LAYOUT));

Object.assign(globalThis, { DOCUMENT_LAYOUT, documentCollection, collectionsOf, emptyDocumentOf, EMPTY_DOCUMENT_TEXT });
})();
