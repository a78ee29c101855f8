// Accessibility checks by axe-core at 800 x 600: every tab and sub-tab, every dialog and the photo
// viewer, filled with records of every kind, have no serious or critical violation (contrast
// below 4.5 : 1, controls without names, ...).
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { setup, documentWith } = require('./harness');

const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

// Small pictures: the checks read the page around them, not their pixels.
const photo = (n) => 'data:image/svg+xml,' + encodeURIComponent(
  `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300"><rect width="400" height="300" fill="#567"/><text y="40">${n}</text></svg>`);
const ANALYSIS = { extremeSpread: 0.6, meanRadius: 0.31, shotCount: 3, calibration: 100,
  holes: [{ x: 100, y: 100 }, { x: 160, y: 100 }, { x: 130, y: 140 }] };
const points = (rows, keys) => rows.map((row) => Object.fromEntries(keys.map((key, i) => [key, row[i]])));

const DOC = documentWith({
  firearms: [{ id: 'F1', make: 'Tikka', model: 'T3x', caliber: '308 Win', barrelLength: '24"', twistRate: '1:10',
    roundCount: 120, purchasePrice: '899', images: [photo(1), photo(2), photo(3), photo(4)] }],
  loads: [{ id: 'L1', firearmId: 'F1', caliber: '308 Win', bullet: 'Sierra MatchKing', bulletWeight: 175, bc: 0.243,
    bcType: 'G7', powder: 'Varget', charge: '44.5', velocity: '2650', oal: '2.800', primer: 'CCI BR2', brass: 'Lapua',
    images: [photo(5)] }],
  sessions: [{ id: 'S1', date: '2024-06-15', location: 'Range', firearmId: 'F1', loadId: 'L1', rounds: 20,
    distance: '100 yds', groupSize: '0.6"', conditions: 'calm', notes: '', targetImages: [{ image: photo(6), analysis: ANALYSIS }] }],
  inventory: { powder: [{ id: 'P1', name: 'Varget', manufacturer: 'Hodgdon', quantity: 8, unit: 'lbs' }],
    primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [] },
  analysis: {
    ocwTests: [{ id: 'O1', loadId: 'L1', date: '2024-03-01', notes: '',
      dataPoints: points([[41, 2650, 0.75], [41.5, 2680, 0.65], [42, 2710, 0.5]], ['charge', 'velocity', 'groupSize']) }],
    ladderTests: [{ id: 'D1', loadId: 'L1', date: '2024-03-02', distance: 300, targetType: '', notes: '',
      dataPoints: points([[41, 2650, 0, 0.75], [41.2, 2665, 0.5, 0.82], [41.4, 2675, 0.5, 0.65]], ['charge', 'velocity', 'poi', 'groupSize']) }],
    groupTests: [{ id: 'G1', loadId: 'L1', date: '2024-03-01', distance: 100, shots: 5, groupSize: 1, moa: 1 / 1.047, conditions: '', notes: '' }],
    sdTests: [{ id: 'V1', loadId: 'L1', date: '2024-03-01', velocities: [2710, 2715, 2708], avg: 2711, sd: 3.6, es: 7, temperature: 70, notes: '' }],
    tempTests: [{ id: 'T1', loadId: 'L1', date: '2024-03-01', temperature: 40, velocity: 2680, sd: 5, es: 0, notes: '' },
      { id: 'T2', loadId: 'L1', date: '2024-03-01', temperature: 100, velocity: 2745, sd: null, es: null, notes: '' }],
  },
});

// The serious and critical violations in `context` (a selector, or the whole page), one line each.
// Colours are read once their transitions are over.
async function violations(page, context) {
  await page.waitForFunction(() => document.getAnimations().every((a) => !(a instanceof CSSTransition)));
  const found = await page.evaluate(async (where) => {
    const result = await window.axe.run(where || document, { resultTypes: ['violations'] });
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ') + ' ' + (n.failureSummary || '')).join(' | ')}`);
  }, context);
  return found;
}

test('every tab and sub-tab has no serious or critical accessibility violation', async () => {
  const { page, context } = await env.openApp({ data: DOC, viewport: { width: 800, height: 600 } });
  await page.addScriptTag({ content: AXE_SOURCE });
  const found = {};
  const check = async (name) => {
    const list = await violations(page);
    if (list.length) found[name] = list;
  };
  for (const tab of ['Dashboard', 'Firearms', 'Load Data', 'Range Sessions', 'Ballistics', 'Inventory']) {
    await page.click(`.nav-tab:text-is("${tab}")`);
    if (tab === 'Ballistics') {
      await page.selectOption('#ballisticsLoad', 'L1');
      await page.click('button:text-is("Calculate Trajectory")');
      await page.click('button:text-is("Calculate MPBR")');
    }
    await check(tab);
  }
  await page.click('.nav-tab:text-is("Analysis")');
  for (const sub of ['OCW Test', 'Ladder Test', 'Group Analysis', 'SD/ES Tracking', 'Temp Sensitivity', 'Load Comparison']) {
    await page.click(`.analysis-tab:text-is("${sub}")`);
    if (sub === 'Load Comparison') await page.selectOption('#compareLoad1', 'L1');
    await check('Analysis / ' + sub);
  }
  // The first start of an empty document, with its hint on where to begin.
  await page.evaluate(() => { appData.firearms = []; appData.loads = []; appData.sessions = []; renderAll(); });
  await page.click('.nav-tab:text-is("Dashboard")');
  await check('empty Dashboard');
  assert.deepEqual(found, {});
  await context.close();
});

test('every dialog and the photo viewer have no serious or critical accessibility violation', async () => {
  const { page, context } = await env.openApp({ data: DOC, viewport: { width: 800, height: 600 } });
  await page.addScriptTag({ content: AXE_SOURCE });
  const found = {};
  const check = async (name, selector) => {
    const list = await violations(page, selector);
    if (list.length) found[name] = list;
  };
  const DIALOGS = [
    ['editFirearm("F1")', '#addFirearmModal'],
    ['editLoad("L1")', '#addLoadModal'],
    ['editSession("S1")', '#addSessionModal'],
    ['editInventoryItem("powder", "P1")', '#addInventoryModal'],
    ['showBatchModal("L1")', '#batchModal'],
    ['editOCWTest("O1")', '#addOCWTestModal'],
    ['editLadderTest("D1")', '#addLadderTestModal'],
    ['editGroupTest("G1")', '#addGroupTestModal'],
    ['editSDTest("V1")', '#addSDTestModal'],
    ['editTempTest("T1")', '#addTempTestModal'],
    ['showDataManagementModal()', '#dataManagementModal'],
    ['viewSessionTarget("S1", 0)', '#sessionTargetViewerModal'],
  ];
  for (const [open, selector] of DIALOGS) {
    await page.evaluate(open);
    await page.locator(selector).waitFor();
    await check(open, selector);
    await page.keyboard.press('Escape');
  }
  // The analyzer over the session dialog, at its results.
  await page.evaluate(() => editSession('S1'));
  await page.locator('#sessionImagePreview .analyze').first().click();
  await page.locator('#targetAnalyzerModal.active').waitFor();
  await check('target analyzer', '#targetAnalyzerModal');
  await page.keyboard.press('Escape');
  // The label print dialog after a calculation.
  await page.click('.nav-tab:text-is("Ballistics")');
  await page.selectOption('#ballisticsLoad', 'L1');
  await page.click('button:text-is("Calculate Trajectory")');
  await page.click('#printLoadLabelBtn');
  await page.locator('#labelPrintModal').waitFor();
  await check('label print', '#labelPrintModal');
  await page.keyboard.press('Escape');
  // The viewer over the firearm list.
  await page.click('.nav-tab:text-is("Firearms")');
  await page.locator('#firearmsGrid .image-thumb').nth(1).click();
  await page.locator('#imageViewerModal.active').waitFor();
  await check('photo viewer', '#imageViewerModal');
  assert.deepEqual(found, {});
  await context.close();
});

// Text drawn see-through: by its colour's alpha or an opacity on it or around it, once what fades
// in has faded in. Only what is shown counts.
function translucentText(page) {
  return page.evaluate(async () => {
    await Promise.all(document.getAnimations().filter((a) => isFinite(a.effect.getComputedTiming().endTime)).map((a) => a.finished));
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      const node = text.parentElement;
      if (!text.textContent.trim() || !node.getClientRects().length) continue;
      let opacity = 1;
      for (let n = node; n; n = n.parentElement) opacity *= Number(getComputedStyle(n).opacity);
      const alpha = /rgba\(.*,\s*([\d.]+)\)$/.exec(getComputedStyle(node).color);
      if (opacity < 1 || (alpha && Number(alpha[1]) < 1)) found.push(text.textContent.trim().slice(0, 30));
    }
    return found;
  });
}

test('with more contrast asked for, no text is see-through, borders are solid and light, the focus ring is 3 px, and axe finds nothing', async () => {
  const seen = {};
  for (const contrast of ['no-preference', 'more']) {
    const { page, context } = await env.openApp({ data: DOC, viewport: { width: 800, height: 600 } });
    await page.emulateMedia({ contrast });
    await page.addScriptTag({ content: AXE_SOURCE });
    const found = [];
    // Cards and their details, an empty list (its icon), a stale result, disabled buttons.
    await page.click('.nav-tab:text-is("Firearms")');
    found.push(...await translucentText(page));
    await page.click('.nav-tab:text-is("Inventory")');
    await page.click('.inv-tab:text-is("Primers")');
    found.push(...await translucentText(page));
    await page.click('.nav-tab:text-is("Ballistics")');
    await page.selectOption('#ballisticsLoad', 'L1');
    await page.click('button:text-is("Calculate Trajectory")');
    await page.fill('#zeroRange', '200');
    found.push(...await translucentText(page));
    seen[contrast] = found;
    if (contrast === 'more') {
      await page.click('.nav-tab:text-is("Firearms")');
      const card = await page.$eval('#firearmsGrid .data-card', (c) => {
        const style = getComputedStyle(c);
        return [style.borderTopStyle, style.borderTopColor, getComputedStyle(c.querySelector('.detail-label')).color];
      });
      assert.deepEqual(card, ['solid', 'rgb(214, 211, 209)', 'rgb(231, 229, 228)']);
      for (let i = 0; i < 4; i++) {
        await page.keyboard.press('Tab');
        const ring = await page.evaluate(() => [document.activeElement.textContent.trim(), getComputedStyle(document.activeElement).outlineWidth]);
        assert.ok(parseFloat(ring[1]) >= 3, `the focus ring on ${ring[0]}: ${ring[1]}`);
      }
      assert.deepEqual(await violations(page), []);
    }
    await context.close();
  }
  assert.ok(seen['no-preference'].length > 0, 'the plain theme has see-through text to compare with');
  assert.deepEqual(seen.more, []);
});

// Elements (and their ::before and ::after) that would move: a transition or an animation.
function moving(page) {
  return page.evaluate(() => {
    const found = new Set();
    for (const node of document.querySelectorAll('*')) {
      for (const part of [null, '::before', '::after']) {
        const style = getComputedStyle(node, part);
        const lasts = (list) => list.split(',').some((d) => parseFloat(d) > 0);
        if (lasts(style.transitionDuration) || (style.animationName !== 'none' && lasts(style.animationDuration))) {
          found.add(node.className || node.tagName);
        }
      }
    }
    return [...found];
  });
}

test('with reduced motion asked for, nothing slides, lifts, fades or grows', async () => {
  for (const reducedMotion of ['no-preference', 'reduce']) {
    const { page, context } = await env.openApp({ data: DOC, viewport: { width: 800, height: 600 } });
    await page.emulateMedia({ reducedMotion });
    await page.click('.nav-tab:text-is("Firearms")');
    await page.hover('#firearmsGrid .data-card');
    // Counted as the toast appears, before a busy machine lets its slide end.
    const running = await page.evaluate(() => { showToast('Firearm updated'); return document.getAnimations().length; });
    const lifted = await page.$eval('#firearmsGrid .data-card', (c) => getComputedStyle(c).transform);
    const parts = await moving(page);
    if (reducedMotion === 'reduce') {
      assert.deepEqual({ lifted, running, parts }, { lifted: 'none', running: 0, parts: [] });
    } else {
      // What the preference stops: the toast slides in, the card lifts, buttons and bars ease.
      assert.notEqual(lifted, 'none');
      assert.ok(running > 0 && parts.includes('toast success') && parts.includes('data-card'), parts.join(', '));
    }
    await context.close();
  }
});

test('the banners at the top are spoken once as they appear or change, without their buttons', async () => {
  const { page, context } = await env.openApp({ data: DOC });
  // What the assertive live region is given, kept as it comes (each line leaves after 3 s).
  await page.evaluate(() => {
    window.spoken = [];
    new MutationObserver((records) => records.forEach((r) => r.addedNodes.forEach((n) => window.spoken.push(n.textContent))))
      .observe(document.getElementById('liveAssertive'), { childList: true });
    // Local storage refuses every write, as a full disk would.
    Storage.prototype.setItem = () => { throw new Error('No space left on device'); };
  });
  const saveFirearm = async () => {
    await page.evaluate(() => editFirearm('F1'));
    await page.click('#addFirearmModal button[type=submit]');
    await page.locator('#addFirearmModal').waitFor({ state: 'hidden' });
  };
  await saveFirearm();
  await page.waitForFunction(() => window.spoken.length >= 2);
  // The same state again: only the action's own toast is spoken.
  await saveFirearm();
  await page.waitForFunction(() => window.spoken.length >= 3);
  await page.evaluate(() => noticeOutsideChange());
  await page.waitForFunction(() => window.spoken.length >= 4);
  assert.deepEqual(await page.evaluate(() => window.spoken.slice().sort()), [
    'The data file was changed outside Brassnote. Nothing is saved until you choose.',
    'Firearm changed but not saved: No space left on device',
    'Firearm changed but not saved: No space left on device',
    'Not saved: No space left on device',
  ].sort());
  await context.close();
});
