// The target group analyzer in the session dialog, and the target photo view of session cards.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, storedDocument, documentWith } = require('./harness');

let env;
let PHOTO;        // 500 x 350 JPEG: small enough to be shown unscaled in a large window
let SMALL_PHOTO;  // another photo, stored as a bare string in the older form

before(async () => {
  env = await setup();
  const page = await env.browser.newPage();
  [PHOTO, SMALL_PHOTO] = await page.evaluate(() => ['#f0f0f0', '#c0d0e0'].map((colour, i) => {
    const canvas = document.createElement('canvas');
    canvas.width = i === 0 ? 500 : 120;
    canvas.height = i === 0 ? 350 : 90;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = colour;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    return canvas.toDataURL('image/jpeg', 0.9);
  }));
  await page.close();
});
after(async () => { await env.close(); });

// The worked group: 100 px per inch; holes 60 px, 60 px and 50 px apart.
const SAVED = { extremeSpread: 0.6, meanRadius: 0.307752395595469, shotCount: 3, calibration: 100,
  holes: [{ x: 100, y: 100 }, { x: 160, y: 100 }, { x: 130, y: 140 }] };

function session(id, targetImages) {
  return { id, date: '2024-06-15', location: 'Range', firearmId: '', loadId: '', rounds: 10, distance: '100 yds',
    groupSize: '', conditions: '', notes: '', targetImages };
}

async function openAnalyzer(page, sessionId, position = 0) {
  await page.evaluate((id) => editSession(id), sessionId);
  await page.locator('#sessionImagePreview .analyze').nth(position).click();
  await page.waitForFunction(() => analyzerView.photo() !== null &&
    document.getElementById('analyzerCanvas').width === analyzerView.photo().naturalWidth);
}

// The surface as shown: its corner on screen and the screen pixels per photo pixel.
function shown(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('analyzerCanvas');
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / canvas.width };
  });
}

function texts(page) {
  return page.evaluate(() => {
    const t = (id) => document.getElementById(id).textContent;
    const visible = (id) => !document.getElementById(id).hidden;
    const pill = (id) => ['active', 'complete'].filter((c) => document.getElementById(id).classList.contains(c)).join(' ');
    return {
      pills: [pill('analyzerStep1'), pill('analyzerStep2'), pill('analyzerStep3')],
      instructions: t('analyzerInstructions'),
      panels: ['calibrationPanel', 'markHolesPanel', 'resultsPanel'].filter(visible),
      calibPoints: t('calibPointCount'),
      distanceShown: visible('calibrationDistance'),
      holes: t('holesCount'),
      calculate: [t('calculateBtn'), document.getElementById('calculateBtn').disabled],
      footer: ['editHolesBtn', 'saveAnalysisBtn'].filter(visible),
      results: ['resultES', 'resultShots', 'resultMR', 'resultMM', 'resultMOA'].map(t),
      zoom: t('analyzerZoomLevel'),
    };
  });
}

// The colour of a photo pixel of the surface, as drawn.
function drawnPixel(page, x, y) {
  return page.evaluate(([px, py]) => Array.from(document.getElementById('analyzerCanvas')
    .getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3)), [x, y]);
}

const STEP1 = 'Step 1: Tap the first point of a known distance on your target grid.';
const STEP2 = 'Step 2: Tap the second point, then select the distance in inches below.';
const STEP3 = 'Select the distance between the two points below.';
const MARK = 'Tap the center of each bullet hole. Mark at least 2 shots.';
const DONE = 'Analysis complete! The orange circle shows your group extreme spread.';

test('a whole analysis by pointer at 80 % with a pan measures the group, and the session Save stores it', async () => {
  const { page, errors } = await env.openApp({ data: documentWith({ sessions: [session('S1', [{ image: PHOTO, analysis: null }])] }) });
  await openAnalyzer(page, 'S1');
  let t = await texts(page);
  assert.deepEqual([t.pills, t.instructions, t.panels, t.calibPoints, t.distanceShown, t.footer, t.zoom],
    [['active', '', ''], STEP1, ['calibrationPanel'], '0', false, [], '100%']);

  // Zoom out once and drag the photo 37 px right and 23 px down in pan mode.
  await page.click('button:has-text("- Zoom")');
  await page.click('#analyzerPanBtn');
  assert.ok(await page.evaluate(() => analyzerCanvas.classList.contains('dragging') && analyzerPanBtn.classList.contains('active')));
  const start = await shown(page);
  await page.mouse.move(start.left + 50, start.top + 50);
  await page.mouse.down();
  await page.mouse.move(start.left + 70, start.top + 60);
  await page.mouse.move(start.left + 87, start.top + 73);
  await page.mouse.up();
  await page.mouse.click(start.left + 120, start.top + 120);  // clicks in pan mode mark nothing
  await page.click('#analyzerPanBtn');
  const view = await shown(page);
  assert.equal((await texts(page)).zoom, '80%');
  assert.ok(Math.abs(view.left - start.left - 37) < 0.01 && Math.abs(view.top - start.top - 23) < 0.01, JSON.stringify([start, view]));
  assert.ok(Math.abs(view.scale - 0.8) < 1e-9, 'the small photo is shown unscaled at 100 %');

  // Screen points for photo points: all figures depend only on differences, which are whole
  // screen pixels at 80 %, so they come out exact.
  const at = (x, y) => [Math.round(view.left + x * view.scale), Math.round(view.top + y * view.scale)];
  const [cx, cy] = at(50, 300);
  await page.mouse.click(cx, cy);
  assert.equal((await texts(page)).instructions, STEP2);
  await page.mouse.click(cx + 240, cy);
  t = await texts(page);
  assert.deepEqual([t.instructions, t.calibPoints, t.distanceShown], [STEP3, '2', true]);
  await page.mouse.click(cx + 100, cy + 30);  // a third calibration tap is ignored
  assert.equal((await texts(page)).calibPoints, '2');
  await page.click('#calibrationPanel button:has-text("Clear")');
  t = await texts(page);
  assert.deepEqual([t.calibPoints, t.instructions, t.distanceShown, t.panels], ['0', STEP1, false, ['calibrationPanel']]);
  await page.mouse.click(cx, cy);
  await page.mouse.click(cx + 240, cy);

  // "Set" with the field empty or 0 does nothing; 3 inches calibrates.
  for (const typed of ['', '0']) {
    await page.fill('#customCalibrationInches', typed);
    await page.click('.custom-calibration button');
    assert.deepEqual((await texts(page)).panels, ['calibrationPanel'], `Set with "${typed}"`);
  }
  await page.click('.calibration-buttons button:has-text("3")');
  t = await texts(page);
  assert.deepEqual([t.pills, t.instructions, t.panels, t.holes, t.calculate],
    [['complete', 'active', ''], MARK, ['markHolesPanel'], '0', ['Calculate Group Size (need 2 more)', true]]);

  const [hx, hy] = at(200, 150);
  const points = await page.evaluate(() => analyzerState.calibrationPoints);
  assert.ok(Math.abs(points[0].x - 50) < 1 && Math.abs(points[0].y - 300) < 1, 'the tap lands on its photo point');
  await page.mouse.click(hx, hy);
  assert.deepEqual((await texts(page)).calculate, ['Calculate Group Size (need 1 more)', true]);
  await page.mouse.click(hx + 48, hy);
  await page.mouse.click(hx + 24, hy + 32);
  await page.mouse.click(hx + 200, hy + 10);
  assert.equal((await texts(page)).holes, '4');
  await page.click('button:has-text("Undo Last")');
  t = await texts(page);
  assert.deepEqual([t.holes, t.calculate], ['3', ['Calculate Group Size', false]]);

  await page.click('#calculateBtn');
  t = await texts(page);
  assert.deepEqual([t.pills, t.instructions, t.panels, t.footer, t.results],
    [['complete', 'complete', 'active'], DONE, ['resultsPanel'], ['editHolesBtn', 'saveAnalysisBtn'],
      ['0.60"', '3', '0.31"', '15.2mm', '0.60']]);
  const result = await page.evaluate(() => analyzerState.groupSize);
  assert.deepEqual(result.farthestPair, [0, 1]);
  assert.ok(Math.abs(result.pixels - 60) < 1e-9 && Math.abs(result.calibration - 100) < 1e-9);
  // The centre dot is drawn in orange where the group's centre lies on the photo.
  const centre = { x: (result.holes[0].x + result.holes[1].x + result.holes[2].x) / 3, y: (result.holes[0].y + result.holes[1].y + result.holes[2].y) / 3 };
  await page.waitForFunction(([x, y]) => {
    const [r, g, b] = document.getElementById('analyzerCanvas').getContext('2d').getImageData(x, y, 1, 1).data;
    return r > 230 && g > 150 && g < 190 && b < 40;
  }, [Math.round(centre.x), Math.round(centre.y)]);

  // Taps in the results step mark nothing.
  await page.mouse.click(hx + 100, hy + 60);
  assert.equal((await texts(page)).holes, '3');

  await page.click('#saveAnalysisBtn');
  await page.locator('#toastContainer .toast', { hasText: 'Analysis kept with the photo: save the session to store it' }).waitFor();
  assert.equal(await page.isVisible('#targetAnalyzerModal'), false);
  assert.equal(await page.textContent('#sessionImagePreview .target-thumb-badge'), '0.60"');
  assert.equal((await storedDocument(page)).sessions[0].targetImages[0].analysis, null, 'nothing stored before the session is saved');

  await page.click('#addSessionForm button[type=submit]');
  await page.locator('#toastContainer .toast', { hasText: 'Session updated' }).waitFor();
  const stored = (await storedDocument(page)).sessions[0].targetImages[0];
  assert.equal(stored.image, PHOTO);
  assert.deepEqual(Object.keys(stored.analysis), ['extremeSpread', 'meanRadius', 'shotCount', 'calibration', 'holes']);
  assert.equal(stored.analysis.shotCount, 3);
  assert.ok(Math.abs(stored.analysis.extremeSpread - 0.6) < 1e-9 && Math.abs(stored.analysis.meanRadius - SAVED.meanRadius) < 1e-9);
  assert.deepEqual(stored.analysis.holes, result.holes);
  assert.deepEqual(errors, []);
});

test('the view zooms by buttons and wheel about the pointer, resets, fits, and reopens with pan mode off', async () => {
  const { page } = await env.openApp({ data: documentWith({ sessions: [session('S1', [{ image: PHOTO, analysis: null }])] }) });
  await openAnalyzer(page, 'S1');
  const zoomShown = () => page.textContent('#analyzerZoomLevel');
  const seen = [];
  for (let i = 0; i < 8; i++) {
    await page.click('button:has-text("+ Zoom")');
    seen.push(await zoomShown());
  }
  assert.deepEqual(seen, ['125%', '156%', '195%', '244%', '305%', '381%', '477%', '500%']);
  await page.click('button:has-text("Reset")');
  seen.length = 0;
  for (let i = 0; i < 4; i++) {
    await page.click('button:has-text("- Zoom")');
    seen.push(await zoomShown());
  }
  assert.deepEqual(seen, ['80%', '64%', '51%', '50%']);
  await page.click('button:has-text("Reset")');

  // Pan first, then wheel: the photo point under the pointer stays under it.
  await page.click('#analyzerPanBtn');
  let v = await shown(page);
  await page.mouse.move(v.left + 100, v.top + 100);
  await page.mouse.down();
  await page.mouse.move(v.left + 40, v.top + 70);
  await page.mouse.up();
  await page.click('#analyzerPanBtn');
  v = await shown(page);
  const pointer = [Math.round(v.left + 200), Math.round(v.top + 150)];
  const under = (view) => [(pointer[0] - view.left) / view.scale, (pointer[1] - view.top) / view.scale];
  const before = under(v);
  await page.mouse.move(...pointer);
  for (const [dx, dy, zoom] of [[0, 100, '90%'], [80, 0, '99%'], [0, -100, '109%']]) {
    await page.mouse.wheel(dx, dy);
    await page.waitForFunction((z) => document.getElementById('analyzerZoomLevel').textContent === z, zoom);
    const after = under(await shown(page));
    // (the shown position is kept in layout units of 1/64 px)
    assert.ok(Math.abs(after[0] - before[0]) < 1e-3 && Math.abs(after[1] - before[1]) < 1e-3,
      `${zoom}: ${after} is not ${before}`);
  }
  assert.equal(await page.evaluate(() => window.scrollY), 0);

  // In a smaller window "Fit" shrinks the photo to the view's new size.
  await page.setViewportSize({ width: 640, height: 520 });
  await page.click('button:has-text("Fit")');
  v = await shown(page);
  const wrapper = await page.evaluate(() => {
    const w = document.getElementById('analyzerCanvasWrapper');
    const r = w.getBoundingClientRect();
    return { left: r.left, top: r.top, fit: Math.min(w.clientWidth / 500, w.clientHeight / 350, 1) };
  });
  assert.ok(wrapper.fit < 1, 'the photo no longer fits unscaled');
  assert.equal(await zoomShown(), '100%');
  assert.ok(Math.abs(v.left - wrapper.left) < 0.02 && Math.abs(v.top - wrapper.top) < 0.02 && Math.abs(v.scale - wrapper.fit) < 1e-6,
    JSON.stringify([v, wrapper]));

  // Closed while in pan mode, it opens again with pan mode off and the crosshair.
  await page.click('#analyzerPanBtn');
  await page.click('#targetAnalyzerModal .modal-footer button:has-text("Cancel")');
  await openAnalyzer(page, 'S1');
  assert.deepEqual(await page.evaluate(() => [analyzerState.panMode, analyzerCanvas.className, getComputedStyle(analyzerCanvas).cursor,
    analyzerPanBtn.classList.contains('active')]), [false, 'analyzer-canvas', 'crosshair', false]);
});

test('holes tapped one by one draw what a whole redraw draws; zooming keeps the drawing, a hole taken back leaves the photo', async () => {
  const { page } = await env.openApp({ data: documentWith({ sessions: [session('S1', [{ image: PHOTO, analysis: null }])] }) });
  await openAnalyzer(page, 'S1');
  const frames = (n) => page.evaluate(async (count) => {
    for (let i = 0; i < count; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
  }, n);
  await page.evaluate(() => { addAnalyzerPoint(50, 50); addAnalyzerPoint(150, 50); confirmCalibration(1); });
  // Overlapping holes, each drawn in a frame of its own: the later one's fill lies over the earlier one's.
  for (const [x, y] of [[200, 150], [220, 160], [240, 150], [400, 300]]) {
    await page.evaluate(([px, py]) => addAnalyzerPoint(px, py), [x, y]);
    await frames(2);
  }
  const surface = () => page.evaluate(() => {
    const canvas = document.getElementById('analyzerCanvas');
    return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
  });
  const stepByStep = await surface();
  await page.click('button:has-text("+ Zoom")');
  await page.mouse.move(300, 300);
  await page.mouse.wheel(0, 100);
  await frames(2);
  assert.deepEqual(await surface(), stepByStep, 'a zoom changes the drawing');
  // The same holes listed anew: the surface is drawn whole.
  await page.evaluate(() => { analyzerState.holes = analyzerState.holes.slice(); renderAnalyzerCanvas(); });
  await frames(2);
  assert.deepEqual(await surface(), stepByStep, 'the holes drawn one by one differ from the whole drawing');

  assert.notDeepEqual(await drawnPixel(page, 418, 300), await drawnPixel(page, 450, 200));
  await page.evaluate(() => removeLastHole());
  await frames(2);
  assert.deepEqual(await drawnPixel(page, 418, 300), await drawnPixel(page, 450, 200));
});

test('a saved analysis reopens at its results without calibration points; edits then Cancel leave it unchanged', async () => {
  const data = documentWith({ sessions: [session('S1', [{ image: PHOTO, analysis: structuredClone(SAVED) }])] });
  const { page } = await env.openApp({ data });
  await openAnalyzer(page, 'S1');
  let t = await texts(page);
  assert.deepEqual([t.pills, t.panels, t.footer, t.results],
    [['complete', 'complete', 'active'], ['resultsPanel'], ['editHolesBtn', 'saveAnalysisBtn'], ['0.60"', '3', '0.31"', '15.2mm', '0.60']]);
  assert.deepEqual(await page.evaluate(() => analyzerState.calibrationPoints.length), 0);
  // The holes and the group are drawn: red over a hole's rim, the orange centre at (130, 113.33).
  await page.waitForFunction(() => {
    const ctx = document.getElementById('analyzerCanvas').getContext('2d');
    const [r, g, b] = ctx.getImageData(130, 113, 1, 1).data;
    const [r2, g2] = ctx.getImageData(100, 118, 1, 1).data;
    return r > 230 && g > 150 && g < 190 && b < 40 && r2 > 230 && g2 < 80;
  });

  await page.click('#editHolesBtn');
  t = await texts(page);
  assert.deepEqual([t.panels, t.holes, t.footer], [['markHolesPanel'], '3', []]);
  const v = await shown(page);
  await page.mouse.click(v.left + 300 * v.scale, v.top + 200 * v.scale);
  await page.mouse.click(v.left + 320 * v.scale, v.top + 220 * v.scale);
  await page.click('#calculateBtn');
  assert.equal((await texts(page)).results[1], '5');
  await page.click('#targetAnalyzerModal .modal-footer button:has-text("Cancel")');
  assert.deepEqual(await page.evaluate(() => tempSessionImages[0].analysis), SAVED);
  assert.deepEqual(await page.evaluate(() => appData.sessions[0].targetImages[0].analysis), SAVED);
});

test('an analysis kept with a photo is dropped with the session dialog only after yes to "Discard changes?"', async () => {
  const data = documentWith({ sessions: [session('S1', [{ image: PHOTO, analysis: null }, { image: PHOTO, analysis: null }])] });
  const questions = [];
  const replies = [false, true, true];
  const { page } = await env.openApp({ data, clock: true, onDialog: (dialog) => {
    questions.push(dialog.message());
    return replies.shift() ? dialog.accept() : dialog.dismiss();
  } });
  const analyse = async (position) => {
    await openAnalyzer(page, 'S1', position);
    await page.evaluate(() => {
      addAnalyzerPoint(0, 0);
      addAnalyzerPoint(100, 0);
      confirmCalibration(1);
      addAnalyzerPoint(10, 10);
      addAnalyzerPoint(20, 10);
      calculateGroupSize();
    });
  };
  const kept = () => page.evaluate(() => tempSessionImages.map((e) => e.analysis !== null));
  await analyse(0);
  await page.click('#saveAnalysisBtn');
  const cancel = '#addSessionModal .modal-footer button:has-text("Cancel")';
  await page.click(cancel);
  assert.deepEqual(await kept(), [true, false]);
  assert.equal(await page.locator('#addSessionModal.active').count(), 1);
  await page.click(cancel);
  assert.equal(await page.locator('#addSessionModal.active').count(), 0);
  assert.equal(await page.evaluate(() => appData.sessions[0].targetImages[0].analysis), null);

  // Escape closes the analyzer, then asks before the session dialog below it drops the kept analysis.
  await analyse(1);
  await page.click('#saveAnalysisBtn');
  await page.locator('#sessionImagePreview .analyze').nth(0).click();
  await page.locator('#targetAnalyzerModal.active').waitFor();
  assert.deepEqual(await kept(), [false, true]);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.modal.active').count(), 0);
  assert.equal(await page.evaluate(() => analyzerState.imageIndex), -1);
  assert.deepEqual(questions, ['Discard changes?', 'Discard changes?', 'Discard changes?']);
  assert.deepEqual(await page.evaluate(() => appData.sessions[0].targetImages.map((e) => e.analysis)), [null, null]);
  assert.equal((await storedDocument(page)).sessions[0].targetImages[1].analysis, null);
});

test('a finger tap marks one point and no click follows it', async () => {
  const { page } = await env.openApp({ data: documentWith({ sessions: [session('S1', [{ image: PHOTO, analysis: null }])] }), hasTouch: true });
  await openAnalyzer(page, 'S1');
  const v = await shown(page);
  await page.touchscreen.tap(v.left + 100, v.top + 80);
  await page.waitForTimeout(100);
  const points = await page.evaluate(() => analyzerState.calibrationPoints);
  assert.equal(points.length, 1);
  assert.ok(Math.abs(points[0].x - 100) <= 1 && Math.abs(points[0].y - 80) <= 1, JSON.stringify(points));
  assert.equal(await page.evaluate(() => getComputedStyle(analyzerCanvas).touchAction), 'none');
});

test('the results give the mean radius estimated from the holes with its 90 % interval, in the analyzer and the photo view', async () => {
  const data = documentWith({ sessions: [session('S1', [{ image: PHOTO, analysis: structuredClone(SAVED) }, { image: PHOTO, analysis: { extremeSpread: 1.237 } }])] });
  const { page, errors } = await env.openApp({ data });
  const interval = (selector) => page.evaluate((s) => {
    const line = document.querySelector(s + ' [data-result="meanRadiusInterval"]');
    return line.hidden ? null : line.textContent;
  }, selector);

  // The worked group: sigma² = 0.2867 in² over 4 degrees of freedom, so 0.34" = 1.2533 sigma.
  await page.click('.nav-tab:has-text("Range Sessions")');
  const thumbs = page.locator('#sessionsGrid .session-target');
  for (const [index, expected] of [[0, 'Mean radius 0.34" (0.22–0.80", n = 3)'], [1, null]]) {
    await thumbs.nth(index).click();
    assert.equal(await interval('#sessionTargetViewerModal'), expected, `photo ${index}`);
    await page.keyboard.press('Escape');
  }

  await openAnalyzer(page, 'S1');
  assert.equal(await interval('#resultsPanel'), 'Mean radius 0.34" (0.22–0.80", n = 3)');
  // Two shots give the estimate without an interval.
  await page.click('#editHolesBtn');
  await page.click('button:has-text("Undo Last")');
  await page.click('#calculateBtn');
  assert.equal(await interval('#resultsPanel'), 'Mean radius 0.38" (n = 2)');
  assert.deepEqual(errors, []);
});

test('a target thumbnail opens the photo view with the stored analysis, or says there is none', async () => {
  const data = documentWith({ sessions: [session('S1', [{ image: PHOTO, analysis: SAVED }, { image: PHOTO, analysis: null }, SMALL_PHOTO,
    { image: PHOTO, analysis: { extremeSpread: 1.237 } }])] });
  const { page, errors } = await env.openApp({ data });
  await page.click('.nav-tab:has-text("Range Sessions")');
  const view = () => page.evaluate(() => {
    const modal = document.getElementById('sessionTargetViewerModal');
    if (!modal) return null;
    return {
      count: document.querySelectorAll('#sessionTargetViewerModal').length,
      title: modal.querySelector('.modal-header h2').textContent,
      photo: modal.querySelector('img').getAttribute('src'),
      values: Array.from(modal.querySelectorAll('.result-card')).map((c) => c.querySelector('.result-value').textContent + ' ' + c.querySelector('.result-label').textContent),
      note: (modal.querySelector('.moa-note') || {}).textContent,
      empty: (modal.querySelector('.target-view-empty') || {}).textContent,
      ids: modal.querySelectorAll('[id]').length,
    };
  });
  const thumbs = page.locator('#sessionsGrid .session-target');
  await thumbs.nth(0).click();
  await page.waitForFunction(() => document.querySelector('#sessionTargetViewerModal img').naturalWidth === 500);
  assert.deepEqual(await view(), { count: 1, title: '🎯 Target Photo', photo: PHOTO,
    values: ['0.60" Extreme Spread', '3 Shots', '0.31" Mean Radius', '15.2mm ES (metric)'],
    // The session's 100 yds in true minutes of angle (1.047 in) and in mil.
    note: '💡 At 100 yards ≈ 0.60 MOAAt 100 yards: 0.57 MOA, 0.17 mil', empty: undefined, ids: 0 });
  await page.click('#sessionTargetViewerModal .modal-close');
  assert.equal(await view(), null);

  for (const [index, photo] of [[1, PHOTO], [2, SMALL_PHOTO]]) {
    await thumbs.nth(index).click();
    const shownView = await view();
    assert.deepEqual([shownView.photo, shownView.values, shownView.empty], [photo, [], 'No analysis data for this photo']);
    await page.click('#sessionTargetViewerModal .modal-footer button:has-text("Close")');
    assert.equal(await view(), null);
  }
  // Figures missing from a stored analysis show as dashes.
  await thumbs.nth(3).click();
  assert.deepEqual((await view()).values, ['1.24" Extreme Spread', '- Shots', '- Mean Radius', '31.4mm ES (metric)']);
  await page.keyboard.press('Escape');
  assert.equal(await view(), null);

  await thumbs.nth(0).click();
  await page.keyboard.press('Escape');
  assert.equal(await view(), null);
  assert.deepEqual(errors, []);
});
