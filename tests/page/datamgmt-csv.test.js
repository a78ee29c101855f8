// CSV export of record lists.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const { convertToCSV } = loadScripts('datamgmt/csv.js');

test('CSV text of record lists', () => {
  const cases = [
    // [what, records, CSV]
    ['not a list', { a: 1 }, 'No data'],
    ['an empty list', [], 'No data'],
    ['columns in order of first appearance; a missing member is an empty field',
      [{ id: '1', make: 'A' }, { id: '2', make: 'B', notes: 'n' }], 'id,make,notes\n1,A,\n2,B,n'],
    ['comma and quote: enclosed, inner quote doubled; plain text bare',
      [{ a: 'say "hi", then', b: 'plain' }], 'a,b\n"say ""hi"", then",plain'],
    ['a line feed is enclosed, a lone carriage return is not',
      [{ a: 'x\ny', b: 'x\ry' }], 'a,b\n"x\ny",x\ry'],
    ['objects and lists as compact JSON, quoted for their commas and quotes',
      [{ shots: [1, 2], photo: { w: 3 } }], 'shots,photo\n"[1,2]","{""w"":3}"'],
    ['null and missing are empty; numbers shortest; booleans as words',
      [{ a: null, b: 0.1, c: true, d: false }, { e: 1e21 }], 'a,b,c,d,e\n,0.1,true,false,\n,,,,1e+21'],
  ];
  for (const [what, records, csv] of cases) {
    assert.equal(convertToCSV(records), csv, what);
  }
});
