// Random edit scripts (adds, edits, deletions and counter changes, on every collection) applied
// to two copies of one document, then merged: where the scripts touch different records the
// merge is both scripts applied; counters always sum; nothing either side holds is lost.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');
const { fc, propertyOptions } = require('./outside-documents');

const ctx = loadScripts('core/document-layout.js', 'sync/three-way-merge.js');

// Every record list of the layout, as [path, counter field or null].
const LISTS = [];
for (const collection of ctx.DOCUMENT_LAYOUT) {
  if (collection.shape === 'list') LISTS.push([[collection.name], counterOf(collection.name)]);
  if (collection.shape === 'group') {
    for (const list of collection.lists) LISTS.push([[collection.name, list.name], counterOf(collection.name + '.*')]);
  }
}
function counterOf(name) {
  return (ctx.COUNTER_FIELDS[name] || [null])[0];
}

function listAt(doc, path) {
  return path.length === 1 ? doc[path[0]] : doc[path[0]][path[1]];
}

function baseDocument(sizes) {
  const doc = JSON.parse(ctx.EMPTY_DOCUMENT_TEXT);
  LISTS.forEach(([path, counter], i) => {
    const list = listAt(doc, path);
    for (let n = 0; n < sizes[i]; n++) {
      const record = { id: 'r' + i + '-' + n, name: 'n' + n, note: '' };
      if (counter) record[counter] = 10 * n;
      list.push(record);
    }
  });
  doc.settings = { a: 1, b: 2 };
  return doc;
}

const edit = fc.record({
  op: fc.constantFrom('add', 'edit', 'delete', 'count', 'setting'),
  list: fc.nat(LISTS.length - 1),
  at: fc.nat(5),
  value: fc.oneof(fc.string({ maxLength: 3 }), fc.integer({ min: -5, max: 5 })),
  field: fc.constantFrom('name', 'note', 'extra'),
});

// Applies `script` to `doc` in place; returns the ids it touched (changed, counted or deleted),
// the counter change of each record, and what it did by id (`log`, for replay).
function apply(doc, script, side) {
  const touched = new Set();
  const deltas = new Map();
  const log = [];
  script.forEach((step, n) => {
    const [path, counter] = LISTS[step.list];
    const list = listAt(doc, path);
    const record = list.length ? list[step.at % list.length] : null;
    if (step.op === 'add') {
      const added = { id: side + n, name: String(step.value) };
      if (counter) added[counter] = 1;
      list.push(added);
      log.push({ path, op: 'add', record: structuredClone(added) });
    } else if (step.op === 'setting') {
      doc.settings[side + (n % 2)] = step.value;
      log.push({ op: 'setting', key: side + (n % 2), value: step.value });
    } else if (!record) {
      // nothing to change
    } else if (step.op === 'delete') {
      list.splice(list.indexOf(record), 1);
      touched.add(record.id);
      log.push({ path, op: 'delete', id: record.id });
    } else if (step.op === 'count' && counter && typeof record[counter] === 'number') {
      const delta = typeof step.value === 'number' ? step.value : 1;
      record[counter] += delta;
      deltas.set(record.id, (deltas.get(record.id) || 0) + delta);
      touched.add(record.id);
      log.push({ path, op: 'count', id: record.id, field: counter, delta });
    } else {
      record[step.field] = step.value;
      touched.add(record.id);
      log.push({ path, op: 'set', id: record.id, field: step.field, value: step.value });
    }
  });
  return { touched, deltas, log };
}

// Does again, on `doc`, what a script did, naming records by id.
function replay(doc, log) {
  for (const step of log) {
    if (step.op === 'setting') {
      doc.settings[step.key] = step.value;
      continue;
    }
    const list = listAt(doc, step.path);
    const record = list.find((r) => r.id === step.id);
    if (step.op === 'add') list.push(structuredClone(step.record));
    else if (step.op === 'delete') list.splice(list.indexOf(record), 1);
    else if (step.op === 'count') record[step.field] += step.delta;
    else record[step.field] = step.value;
  }
}

function byIds(doc) {
  const copy = structuredClone(doc);
  LISTS.forEach(([path]) => listAt(copy, path).sort((x, y) => (x.id < y.id ? -1 : x.id > y.id ? 1 : 0)));
  return copy;
}

function recordsOf(doc) {
  const all = new Map();
  LISTS.forEach(([path]) => listAt(doc, path).forEach((record) => all.set(record.id, record)));
  return all;
}

const scripts = fc.record({
  sizes: fc.array(fc.nat(4), { minLength: LISTS.length, maxLength: LISTS.length }),
  mine: fc.array(edit, { maxLength: 12 }),
  theirs: fc.array(edit, { maxLength: 12 }),
});

test('random edit scripts on two computers merge without losing anything', () => {
  fc.assert(fc.property(scripts, ({ sizes, mine: mineScript, theirs: theirsScript }) => {
    const base = baseDocument(sizes);
    const mine = structuredClone(base);
    const theirs = structuredClone(base);
    const a = apply(mine, mineScript, 'm');
    const b = apply(theirs, theirsScript, 't');
    const result = ctx.mergeDocuments(structuredClone(base), mine, theirs);
    const merged = JSON.parse(JSON.stringify(result.document));
    const before = recordsOf(base);
    const after = recordsOf(merged);
    const mineRecords = recordsOf(mine);
    const theirsRecords = recordsOf(theirs);

    // Nothing lost: each record of either side is in the result or was deleted by the other
    // side, which had it unchanged.
    for (const [side, records, other] of [['mine', mineRecords, theirsRecords], ['theirs', theirsRecords, mineRecords]]) {
      for (const [id, record] of records) {
        if (after.has(id)) continue;
        assert.ok(before.has(id) && !other.has(id), side + ' lost ' + id);
        assert.deepEqual(record, before.get(id), side + ' lost a change to ' + id);
      }
    }
    // A value of theirs that the result does not hold is listed as a conflict.
    for (const [id, record] of theirsRecords) {
      const kept = after.get(id);
      if (!kept) continue;
      for (const field of Object.keys(record)) {
        if (ctx.sameValue(kept[field], record[field]) || field === 'roundCount' || field === 'quantity' ||
          field === 'timesFired') continue;
        const changedThere = !before.has(id) || !ctx.sameValue(before.get(id)[field], record[field]);
        if (!changedThere) continue;
        assert.ok(result.conflicts.some((c) => c.id === id && c.field === field), 'theirs lost ' + id + '.' + field);
      }
    }
    // Counters always sum.
    LISTS.forEach(([, counter]) => {
      if (!counter) return;
      for (const [id, record] of after) {
        if (!before.has(id) || !mineRecords.has(id) || !theirsRecords.has(id)) continue;
        if (typeof record[counter] !== 'number') continue;
        assert.equal(record[counter], before.get(id)[counter] + (a.deltas.get(id) || 0) + (b.deltas.get(id) || 0));
      }
    });
    // Scripts touching different records: the merge is both scripts applied, one after the other.
    const overlap = [...a.touched].some((id) => b.touched.has(id));
    const settingsOverlap = Object.keys(mine.settings).some((key) =>
      key in theirs.settings && !ctx.sameValue(mine.settings[key], theirs.settings[key]));
    if (!overlap && !settingsOverlap) {
      const both = structuredClone(base);
      replay(both, a.log);
      replay(both, b.log);
      assert.deepEqual(JSON.parse(JSON.stringify(result.conflicts)), [], 'no conflict');
      // Records new on either side come after the others, by id, whichever side added them.
      assert.deepEqual(byIds(merged), byIds(both));
    }
  }), propertyOptions(10000));
});
