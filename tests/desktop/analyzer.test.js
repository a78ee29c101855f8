'use strict';
// The target analyzer in the real program: an analysis made with pointer taps on a session photo
// reaches the data file when the session is saved.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Desktop, waitForDataLoaded } = require('./harness.js');
const { waitFor } = require('./webdriver.js');

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = desktop.session;
  await waitForDataLoaded(session);
});

after(async () => {
  if (desktop) await desktop.stop();
});

const click = (selector) => session.click(selector);

// A mouse tap at a window position, as a person makes it.
function tap(x, y) {
  return session.call('POST', '/actions', {
    actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    }],
  });
}

test('an analysis tapped on a session photo is saved with the session into the data file', async () => {
  // A 1200 x 900 target photo with a grid, made by the web view itself, in a new session.
  await session.execute(`
    const canvas = document.createElement('canvas');
    canvas.width = 1200;
    canvas.height = 900;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#f4f1e8';
    ctx.fillRect(0, 0, 1200, 900);
    ctx.strokeStyle = '#555';
    for (let i = 0; i <= 1200; i += 100) {
      ctx.beginPath(); ctx.moveTo(i, 0); ctx.lineTo(i, 900); ctx.stroke();
      ctx.beginPath(); ctx.moveTo(0, i); ctx.lineTo(1200, i); ctx.stroke();
    }
    showAddSessionModal();
    document.getElementById('sessionRounds').value = '5';
    tempSessionImages.push({ image: canvas.toDataURL('image/jpeg', 0.8), analysis: null });
    renderSessionImagePreview();`);
  await click('#sessionImagePreview .analyze');
  await waitFor(() => session.execute(`return analyzerView.photo() !== null &&
    document.getElementById('analyzerCanvas').width === 1200`), 10000, 'the photo in the analyzer');
  await click('#targetAnalyzerModal button[title="Zoom In"]');

  const view = await session.execute(`
    const canvas = document.getElementById('analyzerCanvas');
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / canvas.width };`);
  const at = (x, y) => [view.left + x * view.scale, view.top + y * view.scale];

  // Zoomed in about the middle of the view: grid lines 400 px apart about the photo's middle
  // taken as 4 inches; three holes.
  await tap(...at(300, 300));
  await tap(...at(700, 300));
  assert.equal(await session.execute("return document.getElementById('calibPointCount').textContent"), '2');
  await click('.calibration-buttons button:nth-child(4)');
  for (const [x, y] of [[500, 500], [560, 500], [530, 540]]) await tap(...at(x, y));
  await click('#calculateBtn');
  const shownSpread = await session.execute("return document.getElementById('resultES').textContent");
  await click('#saveAnalysisBtn');
  await click('#addSessionForm button[type=submit]');

  const dataFile = path.join(desktop.appDir, 'brassnote_data.json');
  const stored = await waitFor(() => fs.existsSync(dataFile) && JSON.parse(fs.readFileSync(dataFile, 'utf8')).sessions[0],
    10000, 'the saved session');
  const analysis = stored.targetImages[0].analysis;
  assert.deepEqual(Object.keys(analysis), ['extremeSpread', 'meanRadius', 'shotCount', 'calibration', 'holes']);
  assert.equal(analysis.shotCount, 3);
  assert.equal(analysis.holes.length, 3);
  // Taps land within a screen pixel of their photo points.
  const slack = 1 / view.scale;
  [[500, 500], [560, 500], [530, 540]].forEach(([x, y], i) => {
    assert.ok(Math.abs(analysis.holes[i].x - x) <= slack && Math.abs(analysis.holes[i].y - y) <= slack,
      `hole ${i + 1} at ${JSON.stringify(analysis.holes[i])}`);
  });
  assert.ok(Math.abs(analysis.calibration - 100) <= 2 * slack / 4, `calibration ${analysis.calibration}`);
  assert.ok(Math.abs(analysis.extremeSpread - 0.6) <= 0.05, `extreme spread ${analysis.extremeSpread}`);
  assert.equal(shownSpread, analysis.extremeSpread.toFixed(2) + '"');
  // The host writes the file before the page has the save's answer; the cards follow that answer.
  await click('.nav-tabs .nav-tab:nth-child(4)');
  const badge = "const b = document.querySelector('#sessionsGrid .session-target-badge'); return b ? b.textContent : null";
  await waitFor(async () => (await session.execute(badge)) !== null, 30000, 'the session card\'s group badge');
  assert.equal(await session.execute(badge), analysis.extremeSpread.toFixed(2) + '"');

  // The card's thumbnail opens the target photo view, whose photo shows with the stored figures.
  await click('#sessionsGrid .session-target');
  await waitFor(() => session.execute(`const img = document.querySelector('#sessionTargetViewerModal img');
    return !!img && img.complete && img.naturalWidth === 1200;`), 10000, 'the photo in the target photo view');
  assert.equal(await session.execute("return document.querySelector('#sessionTargetViewerModal [data-result=\"extremeSpread\"]').textContent"),
    shownSpread);
});
