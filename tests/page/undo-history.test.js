// The history of changes: undo puts back exactly the document from before each kind of change,
// redo applies it again, a new change ends what could be redone, and records a change did not
// touch stay the very objects they were.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/document-layout.js', 'core/changes.js', 'core/undo-history.js');

const PHOTO = 'data:image/jpeg;base64,' + 'A'.repeat(5000);

function documentOf() {
  const doc = JSON.parse(ctx.EMPTY_DOCUMENT_TEXT);
  doc.firearms.push({ id: 'F1', make: 'Tikka', roundCount: 100, images: [{ data: PHOTO, name: 'a.jpg' }] });
  doc.loads.push({ id: 'L1', firearmId: 'F1', caliber: '.308 Win', charge: '42.5' },
    { id: 'L2', firearmId: 'F1', caliber: '6.5 CM', charge: '41' });
  doc.inventory.powder.push({ id: 'P1', name: 'Varget', quantity: 8 });
  doc.sessions.push({ id: 'S1', loadId: 'L1', rounds: 20 });
  doc.settings = { own: true };
  doc.extra = ['a key of its own'];
  return doc;
}

// Each change as the page makes it: in place, on the document the page holds.
const CHANGES = [
  ['a record edited (replaced whole)', (doc) => { doc.loads[0] = { ...doc.loads[0], charge: '43.0' }; return doc; }, ['loads']],
  ['a record deleted in the middle', (doc) => { doc.loads.splice(0, 1); return doc; }, ['loads']],
  ['a record added', (doc) => { doc.sessions.push({ id: 'S2', loadId: 'L2', rounds: 5 }); return doc; }, ['sessions']],
  ['a batch loaded: stock taken, a lot made', (doc) => {
    doc.inventory.powder[0].quantity -= 0.3;
    doc.batches.push({ id: 'B1', loadId: 'L1', count: 50 });
    doc.brassLots.push({ id: 'BL1', firings: 0 });
    return doc;
  }, ['inventory.powder', 'batches', 'brassLots']],
  ['a session saved: the firearm fires its rounds', (doc) => {
    doc.firearms[0].roundCount += 20;
    doc.sessions[0].rounds = 40;
    return doc;
  }, ['firearms', 'sessions']],
  ['a photo deleted', (doc) => { doc.firearms[0].images.splice(0, 1); return doc; }, ['firearms']],
  ['a restore: the document replaced', () => ({ ...JSON.parse(ctx.EMPTY_DOCUMENT_TEXT), firearms: [{ id: 'X' }] }),
    [ctx.WHOLE_DOCUMENT]],
  ['Delete All Data', () => JSON.parse(ctx.EMPTY_DOCUMENT_TEXT), [ctx.WHOLE_DOCUMENT]],
];

test('undo puts back exactly the document from before each kind of change, and redo the one after', () => {
  for (const [name, change, collections] of CHANGES) {
    const history = ctx.createUndoHistory(20);
    const doc = documentOf();
    const before = JSON.stringify(doc);
    history.reset(doc);
    const changed = change(doc);
    const after = JSON.stringify(changed);
    assert.ok(history.record(changed), name);
    assert.equal(history.name('Done'), history.last(), name);
    const undone = history.undo(changed);
    assert.equal(JSON.stringify(undone.doc), before, name);
    assert.deepEqual([...undone.changed], collections, name);
    assert.equal(undone.name, 'Done');
    // The document put back is the one the next change is measured from: nothing more to record.
    assert.equal(history.record(undone.doc), null, name);
    const redone = history.redo(undone.doc);
    assert.equal(JSON.stringify(redone.doc), after, name);
    assert.equal(history.redo(redone.doc), null, name);
  }
});

test('records a change did not touch stay the objects the page holds, and snapshots none of them', () => {
  const history = ctx.createUndoHistory(20);
  const doc = documentOf();
  history.reset(doc);
  const kept = doc.loads[1];
  const firearms = doc.firearms;
  doc.loads[0].charge = '44.0';
  history.record(doc);
  const undone = history.undo(doc).doc;
  assert.equal(undone.loads[1], kept);
  assert.equal(undone.firearms, firearms);
  assert.equal(undone.loads[0].charge, '42.5');
  // The snapshots hold no object of the document, whose later changes must not reach them.
  undone.loads[1].charge = '50';
  assert.equal(history.record(undone).before.loads[1].charge, '41');
});

test('a new change ends redo; at most the last `limit` changes are kept; an unchanged save is no change', () => {
  const history = ctx.createUndoHistory(3);
  let doc = documentOf();
  history.reset(doc);
  assert.equal(history.record(doc), null);
  for (let i = 1; i <= 5; i++) {
    doc.firearms[0].roundCount = 100 + i;
    history.record(doc);
  }
  doc = history.undo(doc).doc;
  assert.equal(history.canRedo(), true);
  doc.loads.pop();
  history.record(doc);
  assert.equal(history.canRedo(), false);
  const counts = [];
  for (let r = history.undo(doc); r; r = history.undo(doc)) {
    doc = r.doc;
    counts.push([doc.firearms[0].roundCount, doc.loads.length]);
  }
  assert.deepEqual(counts, [[104, 2], [103, 2], [102, 2]]);
});

test('a change taken back after its save failed is no change to undo; before a document, nothing is recorded', () => {
  const history = ctx.createUndoHistory(20);
  const doc = documentOf();
  assert.equal(history.record(doc), null);  // the document could not be read: this only starts the history
  doc.loads.pop();
  assert.ok(history.record(doc));
  const restored = { ...JSON.parse(ctx.EMPTY_DOCUMENT_TEXT) };
  history.record(restored);
  history.takeBack(doc);  // the restore's save failed; the document is put back
  assert.equal(JSON.stringify(history.undo(doc).doc.loads.map((l) => l.id)), '["L1","L2"]');
  assert.equal(history.canUndo(), false);
});
