// The analyzer's geometry: group figures, calibration, zoom steps and screen-to-photo mapping.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const page = loadScripts('core/format.js', 'core/angles.js', 'images/analyzer-geometry.js');
const G = page.AnalyzerGeometry;

// Objects made in the scripts' own context compare by value once copied into this one.
const plain = (value) => JSON.parse(JSON.stringify(value));
const near = (actual, expected, digits, what) =>
  assert.ok(Math.abs(actual - expected) < 0.5 * 10 ** -digits, `${what}: ${actual} is not ${expected}`);

test('a group calibrated at 100 px per inch gives the worked figures', () => {
  const calibration = G.calibrationFrom([{ x: 50, y: 400 }, { x: 350, y: 400 }], 3);
  assert.equal(calibration, 100);
  const holes = [{ x: 100, y: 100 }, { x: 160, y: 100 }, { x: 130, y: 140 }];
  const r = G.measureGroup(holes, calibration);
  assert.deepEqual(plain(r.farthestPair), [0, 1]);
  assert.equal(r.pixels, 60);
  assert.equal(page.formatFixed(r.extremeSpread, 2), '0.60');
  const centre = page.calculateGroupCenter(holes);
  assert.equal(centre.x, 130);
  near(centre.y, 113.33, 2, 'centre y');
  near(r.meanRadius * 100, 30.78, 2, 'mean radius in pixels');
  assert.equal(page.formatFixed(r.meanRadius, 2), '0.31');
  assert.equal(page.formatFixed(r.extremeSpread * 25.4, 1), '15.2');
  assert.equal(r.shotCount, 3);
  assert.equal(r.calibration, 100);
  // The result holds its own copy of the holes.
  assert.deepEqual(plain(r.holes), holes);
  holes[0].x = 0;
  assert.equal(r.holes[0].x, 100);
});

test('among equally distant pairs the first in marking order is the farthest pair', () => {
  const cases = [
    // [holes, pair, pixels]
    [[{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }, { x: 0, y: 10 }], [0, 2], Math.sqrt(200)],
    [[{ x: 0, y: 0 }, { x: 3, y: 3 }, { x: 6, y: 0 }, { x: 3, y: -3 }], [0, 2], 6],
    [[{ x: 5, y: 5 }, { x: 5, y: 5 }], [0, 1], 0],
  ];
  for (const [holes, pair, pixels] of cases) {
    const far = G.farthestPair(holes);
    assert.deepEqual(plain(far.pair), pair);
    assert.equal(far.pixels, pixels);
  }
});

test('no group is measured without two holes and a calibration above 0', () => {
  const two = [{ x: 0, y: 0 }, { x: 10, y: 0 }];
  assert.equal(G.measureGroup(two, 0), null);
  assert.equal(G.measureGroup(two, null), null);
  assert.equal(G.measureGroup([{ x: 0, y: 0 }], 100), null);
  assert.equal(page.calculateGroupCenter([]), null);
});

test('calibration needs exactly two points and a distance above 0; one pixel gives 0', () => {
  const pts = [{ x: 0, y: 0 }, { x: 30, y: 40 }];
  assert.equal(G.calibrationFrom(pts, 2), 25);
  for (const inches of [0, -1, NaN, undefined, '2']) assert.equal(G.calibrationFrom(pts, inches), null, String(inches));
  assert.equal(G.calibrationFrom([pts[0]], 2), null);
  assert.equal(G.calibrationFrom([{ x: 7, y: 7 }, { x: 7, y: 7 }], 1), 0);
});

test('the zoom buttons step by 1.25 between 50 % and 500 %', () => {
  const shown = (step, times) => {
    const seen = [];
    let zoom = 1;
    for (let i = 0; i < times; i++) seen.push(G.zoomText(zoom = step(zoom)));
    return seen;
  };
  assert.deepEqual(shown(G.zoomIn, 9), ['125%', '156%', '195%', '244%', '305%', '381%', '477%', '500%', '500%']);
  assert.deepEqual(shown(G.zoomOut, 5), ['80%', '64%', '51%', '50%', '50%']);
});

test('a wheel turn zooms about the pointer and keeps the photo point under it, also with a pan', () => {
  const cases = [
    // [view, deltaY, pointer, zoom]
    [{ zoom: 1, panX: 0, panY: 0 }, 0, [200, 100], 1.1],   // a horizontal-only movement zooms in
    [{ zoom: 1, panX: 0, panY: 0 }, -3, [200, 100], 1.1],
    [{ zoom: 2, panX: -150, panY: 40 }, 5, [300, 250], 1.8],
    [{ zoom: 4.9, panX: 20, panY: 20 }, -1, [10, 10], 5],
    [{ zoom: 0.52, panX: 0, panY: 0 }, 1, [10, 10], 0.5],
  ];
  const scale = 0.5;  // base scale
  for (const [view, deltaY, [px, py], zoom] of cases) {
    const next = G.wheelZoom(view, deltaY, px, py);
    near(next.zoom, zoom, 9, 'zoom');
    // The photo point under the pointer before and after.
    const before = G.screenToPhoto(px, py, view.panX, view.panY, scale * view.zoom);
    const after = G.screenToPhoto(px, py, next.panX, next.panY, scale * next.zoom);
    near(after.x, before.x, 9, 'photo x');
    near(after.y, before.y, 9, 'photo y');
  }
});

test('screen points map to photo pixels under zoom and pan, and a small photo is never enlarged', () => {
  // Surface shown at (40, 70) after a pan, 1200 px photo fitted into 600 px, zoomed 2x.
  const scale = G.fitScale(600, 500, 1200, 1000) * 2;
  assert.equal(scale, 1);
  assert.deepEqual(plain(G.screenToPhoto(140, 95, 40, 70, scale)), { x: 100, y: 25 });
  assert.deepEqual(plain(G.screenToPhoto(140, 95, 40, 70, 0.25)), { x: 400, y: 100 });
  assert.equal(G.fitScale(800, 600, 400, 300), 1);
  assert.equal(G.fitScale(800, 0, 1200, 800), 0.5);   // no height yet counts as 400
});

test('the zoom buttons keep the photo point at the middle of the view where it was', () => {
  const view = { zoom: 2, panX: -150, panY: 40 };
  const [cx, cy] = [270, 200];
  for (const zoom of [G.zoomIn(view.zoom), G.zoomOut(view.zoom)]) {
    const next = G.zoomAbout(view, zoom, cx, cy);
    assert.equal(next.zoom, zoom);
    const before = G.screenToPhoto(cx, cy, view.panX, view.panY, 0.5 * view.zoom);
    const after = G.screenToPhoto(cx, cy, next.panX, next.panY, 0.5 * next.zoom);
    near(after.x, before.x, 9, 'photo x');
    near(after.y, before.y, 9, 'photo y');
  }
});

test('a group is given in MOA (1.047 in at 100 yd) and mil (3.6 in at 100 yd) at its distance', () => {
  const cases = [
    // [inches, yards, MOA, mil]
    [1.047, 100, '1.00', '0.29'],
    [1.2, 300, '0.38', '0.11'],
    [3.6, 50, '6.88', '2.00'],
  ];
  for (const [inches, yards, moa, mil] of cases) {
    const angles = G.angularSize(inches, yards);
    assert.deepEqual([page.formatFixed(angles.moa, 2), page.formatFixed(angles.mil, 2)], [moa, mil], `${inches} in at ${yards} yd`);
  }
  for (const yards of [0, -100, NaN]) assert.equal(G.angularSize(1, yards), null);
});
