// Search and undo, measured on the page's own scripts under Node (V8, the engine family of the
// browser tests; the page's DOM-free cores load as they are), each figure beside its floor:
//  - a keystroke's results over 10,000 records and tests, against a plain scan of the same
//    records' texts for the typed text (the least any search must do); and the first keystroke
//    after a change, which builds the index again;
//  - a keystroke over 2,000 records against one frame (16.7 ms);
//  - undo and redo of one change, against one save of the same document as the page makes it
//    (the history's record, the walk for photos and the serialisation), on the save bench's
//    document (2,000 records and 100 photos of about 150 KB);
//  - the memory the history of 20 changes keeps, against the document's size (its file's).
// Medians of several runs.   node bench/search-undo.bench.js
const crypto = require('node:crypto');
const v8 = require('node:v8');
const vm = require('node:vm');
const path = require('node:path');
const { loadScripts } = require(path.join(__dirname, '../tests/page/load-scripts'));

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

const ctx = loadScripts('core/format.js', 'core/document-layout.js', 'core/changes.js', 'core/undo-history.js',
  'records/captions.js', 'records/component-costs.js', 'records/brass-lots.js', 'records/batches.js',
  'search/search-index.js');

const TARGET_SCAN = 1.5;
const FRAME_MS = 1000 / 60;
const TARGET_UNDO = 1.5;
const TARGET_MEMORY = 0.10;
const WORDS = ['club', 'range', 'pressure', 'steel', 'varget', 'lot', 'wind', 'calm', 'primer', 'extraction', 'velocity'];

function text(i, n) {
  const words = [];
  for (let k = 0; k < n; k++) words.push(WORDS[(i * 7 + k * 3) % WORDS.length]);
  return words.join(' ');
}

function day(i) {
  return `20${20 + (i % 7)}-${String(1 + (i % 12)).padStart(2, '0')}-${String(1 + (i % 28)).padStart(2, '0')}`;
}

// A document of `records` records and tests, in the proportions of years of use.
function workload(records, photos) {
  const doc = JSON.parse(ctx.EMPTY_DOCUMENT_TEXT);
  const share = (part) => Math.round(records * part);
  for (let i = 0; i < share(0.02); i++) {
    doc.firearms.push({ id: 'F' + i, make: 'Make' + i, model: 'Model', caliber: '.308 Win', serialNumber: 'SN' + i,
      roundCount: i, images: [], notes: text(i, 8) });
  }
  for (let i = 0; i < share(0.08); i++) {
    doc.inventory.powder.push({ id: 'P' + i, name: 'Varget ' + i, brand: 'Hodgdon', quantity: 8, unit: 'lbs', caliber: '',
      lotNumber: 'LOT' + (1000 + i), notes: text(i, 4) });
  }
  for (let i = 0; i < share(0.1); i++) {
    doc.loads.push({ id: 'L' + i, firearmId: 'F' + (i % share(0.02)), caliber: '.308 Win', bullet: 'ELD-M', bulletWeight: 178,
      powder: 'Varget', charge: (40 + (i % 40) / 10).toFixed(1), primer: 'CCI BR-2', brass: 'Lapua',
      powderItemId: 'P' + (i % share(0.08)), images: [], notes: text(i, 12) });
  }
  for (let i = 0; i < share(0.6); i++) {
    doc.sessions.push({ id: 'S' + i, date: day(i), location: i % 2 ? 'Club range' : 'Quarry', firearmId: 'F' + (i % share(0.02)),
      loadId: 'L' + (i % share(0.1)), rounds: 20, conditions: text(i, 3), notes: text(i, 20), targetImages: [] });
  }
  for (let i = 0; i < share(0.1); i++) {
    doc.batches.push({ id: 'B' + i, loadId: 'L' + (i % share(0.1)), date: day(i), count: 50,
      items: { powder: { itemId: 'P' + (i % share(0.08)), name: 'Varget', lotNumber: 'LOT' + (1000 + (i % share(0.08))), amount: 0.3, unit: 'lbs' } },
      cost: null });
  }
  for (let i = 0; i < share(0.1); i++) {
    doc.analysis.sdTests.push({ id: 'T' + i, loadId: 'L' + (i % share(0.1)), date: day(i), velocities: [2650, 2660, 2655],
      notes: text(i, 10) });
  }
  for (let p = 0; p < photos; p++) {
    // A photo of about 150 KB, each its own text.
    // (Read back from JSON, as a loaded document's are: a text of the heap's own.)
    const data = JSON.parse(JSON.stringify('data:image/jpeg;base64,' + crypto.randomBytes(112000).toString('base64')));
    doc.firearms[p % doc.firearms.length].images.push({ data, name: 'photo' + p + '.jpg' });
  }
  return doc;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time(run, times) {
  const taken = [];
  for (let i = 0; i < times; i++) {
    const start = process.hrtime.bigint();
    run(i);
    taken.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return median(taken);
}

// Every text of the document's records, scanned for the typed text: the floor of any search.
function plainScan(doc, typed) {
  const query = typed.toLowerCase();
  let hits = 0;
  const scan = (records) => {
    for (const record of records) {
      for (const key in record) {
        const value = record[key];
        if (typeof value === 'string' && value.length < 4096 && value.toLowerCase().includes(query)) {
          hits++;
          break;
        }
      }
    }
  };
  ctx.DOCUMENT_LAYOUT.forEach((collection) => {
    if (collection.shape === 'list') scan(doc[collection.name] || []);
    else if (collection.shape === 'group') collection.lists.forEach((list) => scan(doc[collection.name][list.name] || []));
  });
  return hits;
}

const KEYSTROKES = ['p', 'pr', 'pre', 'pres', 'press', 'pressu', 'pressur', 'pressure'];

function keystrokes(doc, runs) {
  const index = ctx.buildSearchIndex(doc);
  const search = time((i) => ctx.findInIndex(index, KEYSTROKES[i % KEYSTROKES.length], 20), runs);
  const floor = time((i) => plainScan(doc, KEYSTROKES[i % KEYSTROKES.length]), runs);
  const first = time(() => ctx.findInIndex(ctx.buildSearchIndex(doc), 'pressure', 20), Math.max(5, runs / 4));
  return { search, floor, first };
}

// One save as the page makes it: the history's record, the walk for long texts, the text sent.
function save(history, doc) {
  history.record(doc);
  const found = [];
  (function walk(value) {
    for (const key in value) {
      const item = value[key];
      if (typeof item === 'string') {
        if (item.length >= 4096) found.push(item);
      } else if (item !== null && typeof item === 'object') walk(item);
    }
  })(doc);
  return JSON.stringify(doc).length + found.length;
}

function heapUsed() {
  gc();
  gc();
  // Long texts made from buffers live outside the heap proper: both count.
  const usage = process.memoryUsage();
  return usage.heapUsed + usage.external;
}

function main() {
  const ratio = (a, b) => (a / b).toFixed(2);
  const big = workload(10000, 0);
  const k = keystrokes(big, 40);
  console.log(`search over 10,000 records and tests, medians of 40 keystrokes ("p" … "pressure")`);
  console.log(`  results of a keystroke: ${k.search.toFixed(2)} ms, floor (plain scan of the texts) ${k.floor.toFixed(2)} ms, ` +
    `ratio ${ratio(k.search, k.floor)} (target <= ${TARGET_SCAN})`);
  console.log(`  first keystroke after a change (index built again): ${k.first.toFixed(1)} ms, floor ${k.floor.toFixed(2)} ms, ` +
    `ratio ${ratio(k.first, k.floor)} (no target: once per change)`);
  const small = keystrokes(workload(2000, 0), 40);
  console.log(`  2,000 records, a keystroke: ${small.search.toFixed(2)} ms (first after a change ${small.first.toFixed(1)} ms), ` +
    `floor (one frame) ${FRAME_MS.toFixed(1)} ms, ratio ${ratio(Math.max(small.search, small.first), FRAME_MS)} (target <= 1)`);

  // Undo and redo on the save bench's document: 2,000 records and 100 photos.
  const doc = workload(2000, 100);
  const history = ctx.createUndoHistory(20);
  history.reset(doc);
  let live = doc;
  const saveTime = time(() => save(history, live), 9);
  const undoRedo = [];
  const timed = (run) => {
    const start = process.hrtime.bigint();
    live = run(live).doc;
    save(history, live);
    undoRedo.push(Number(process.hrtime.bigint() - start) / 1e6);
  };
  for (let i = 0; i < 5; i++) {
    live.loads.splice(1, 1);  // a load deleted
    save(history, live);
    timed(history.undo);
    timed(history.redo);
  }
  const undoTime = median(undoRedo);
  console.log('undo of one change (a load deleted) on 2,000 records and 100 photos, medians of 10');
  console.log(`  undo or redo and its save: ${undoTime.toFixed(1)} ms, floor (one save) ${saveTime.toFixed(1)} ms, ` +
    `ratio ${ratio(undoTime, saveTime)} (target <= ${TARGET_UNDO})`);

  // Memory: the document alone, then with a history of 20 changes of it.
  for (const [name, records, photos] of [['2,000 records and 100 photos', 2000, 100], ['10,000 records, no photos', 10000, 0]]) {
    const sizes = measureHistory(records, photos);
    console.log(`  history of 20 changes, ${name}: ${(sizes.history / 1e6).toFixed(2)} MB, floor (the document's file) ` +
      `${(sizes.document / 1e6).toFixed(1)} MB, ratio ${ratio(sizes.history, sizes.document)} (target <= ${TARGET_MEMORY})`);
  }
}

// What a history of 20 changes of a document holds (measured as what its release gives back),
// and the document's size as its file holds it.
function measureHistory(records, photos) {
  const kept = workload(records, photos);
  let history = ctx.createUndoHistory(20);
  history.reset(kept);
  for (let i = 0; i < 20; i++) {
    kept.sessions[i].notes += ' edited';
    kept.firearms[i % kept.firearms.length].roundCount += 1;
    history.record(kept);
  }
  const both = heapUsed();
  history = null;
  const documentOnly = heapUsed();
  return { history: both - documentOnly, document: JSON.stringify(kept).length };
}

main();
