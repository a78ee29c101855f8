// The host answers a first start (no data file yet) with an empty document of its own, written
// out in src/lib/store.cpp; the page completes the newer collections. Both must describe the
// same document, so that the layout cannot change on one side alone.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { loadScripts } = require('./load-scripts');

const ROOT = process.env.BRASSNOTE_SOURCE || path.join(__dirname, '../..');
const ctx = loadScripts('core/document-layout.js');

// The text of `empty_document` in the host's source: its adjacent C string literals, joined.
// Each literal escapes only quotes and backslashes, which JSON reads the same way.
function hostEmptyDocument() {
  const source = fs.readFileSync(path.join(ROOT, 'src/lib/store.cpp'), 'utf8');
  const definition = source.match(/const char\* const empty_document =((?:\s*"(?:[^"\\]|\\.)*")+)\s*;/);
  assert.ok(definition, 'store.cpp defines empty_document as string literals');
  return definition[1].match(/"(?:[^"\\]|\\.)*"/g).map((literal) => JSON.parse(literal)).join('');
}

test("the host's empty document is the layout's, without the newer collections, to the character", () => {
  const written = ctx.DOCUMENT_LAYOUT.filter((collection) => !collection.newer);
  assert.equal(hostEmptyDocument(), JSON.stringify(ctx.emptyDocumentOf(written)));
});
