// Photo reduction sizes: at most 1200 x 1200, aspect kept, halves rounded up.
const test = require('node:test');
const assert = require('node:assert');
const vm = require('node:vm');
const { loadScripts } = require('./load-scripts');

const { scaledSize } = loadScripts('images/size.js');
// The photo worker gets the rule as source text, in a scope with nothing else of the page.
const workerScaledSize = vm.runInContext(`(${scaledSize.toString()})`, vm.createContext({}));

test('photos are scaled to fit within 1200 x 1200, keeping their aspect, also by the worker\'s copy of the rule', () => {
  const cases = [
    // [width, height, expected width, expected height]
    [4032, 3024, 1200, 900],
    [3024, 4032, 900, 1200],
    [1500, 1000, 1200, 800],
    [800, 600, 800, 600],
    [1200, 1200, 1200, 1200],
    [1201, 1200, 1200, 1199], // 1199.0008
    [5000, 5000, 1200, 1200],
    [2400, 1001, 1200, 501], // 500.5 exactly: halves go up
    [1696, 159, 1200, 113], // 112.5 exactly, although 159 * (1200 / 1696) is a hair below
    [159, 1696, 113, 1200],
    [3000, 1001, 1200, 400], // 400.4 goes down
    [1, 1500, 1, 1200], // 0.8 rounds up to one pixel
    [5000, 1, 1200, 1], // 0.24 would leave nothing to encode: one pixel at least
  ];
  for (const [w, h, ew, eh] of cases) {
    const size = scaledSize(w, h, 1200, 1200);
    assert.deepStrictEqual({ ...size }, { width: ew, height: eh }, `${w} x ${h}`);
    assert.deepStrictEqual({ ...workerScaledSize(w, h) }, { width: ew, height: eh }, `${w} x ${h} in the worker`);
  }
});

test('the limits default to 1200 x 1200', () => {
  assert.deepStrictEqual({ ...scaledSize(4032, 3024) }, { width: 1200, height: 900 });
});
