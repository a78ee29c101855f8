// Random documents, most of them damaged, through the checks a data file passes at load: the
// shape check refuses exactly the documents whose parts are of a wrong kind or that nest too
// deeply, and changes nothing; an accepted one, completed and its ids repaired, keeps every
// record and every key, and its ids are unique text.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');
const D = require('./outside-documents');

const ctx = loadScripts('core/document-layout.js', 'core/document-shape.js');

test('a document is refused by name or taken in whole, with unique ids', () => {
  D.fc.assert(D.fc.property(D.documentText, (text) => {
    const doc = ctx.parseJSONText(text);
    const problem = ctx.documentProblem(doc);
    assert.equal(JSON.stringify(doc), text, 'the check changes nothing');
    const original = JSON.parse(text);
    assert.equal(problem !== null, D.mustRefuse(original), 'refused: ' + problem);
    if (problem !== null) {
      assert.equal(typeof problem, 'string');
      return;
    }
    const done = ctx.completeDocument(doc);
    D.assertTakenIn(ctx, original, done, ctx.repairRecordIds(done, D.NOW));
  }), D.propertyOptions(1500));
});
