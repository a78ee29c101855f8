// Dialogs at the smallest window, 800 x 600: each opens at its top with the focus in its first
// field, keeps Tab and Shift+Tab inside, shows its buttons without scrolling, never scrolls
// sideways, and gives the focus back to the button that opened it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { setup, documentWith } = require('./harness');

let env;
before(async () => { env = await setup(); });
after(async () => { await env.close(); });

const SMALL = { width: 800, height: 600 };
const LONG_BULLET = 'Match King hollow point boat tail with a name far too long for any selector in a dialog';
const DOC = documentWith({
  firearms: [{ id: 'f1', make: 'Ruger', model: 'GP100 Match Champion Competition Edition', caliber: '.357 Magnum' }],
  loads: [{ id: 'l1', firearmId: 'f1', caliber: '.357 Magnum', bullet: LONG_BULLET, bulletWeight: 158,
    powder: 'H110', charge: '15', velocity: '1250', bc: 0.2, bcType: 'G1' }],
});

// tab / sub: how to reach the opening button; prepare: choices that put long texts in view.
const DIALOGS = [
  { tab: 'Firearms', button: '+ Add Firearm', dialog: 'addFirearmModal', first: 'firearmMake', primary: 'Save Firearm' },
  { tab: 'Load Data', button: '+ Add Load', dialog: 'addLoadModal', first: 'loadFirearm', primary: 'Save Load' },
  { tab: 'Range Sessions', button: '+ Add Session', dialog: 'addSessionModal', first: 'sessionDate', primary: 'Save Session',
    prepare: async (page) => {
      await page.selectOption('#sessionFirearm', 'f1');
      await page.selectOption('#sessionLoad', 'l1');
    } },
  { tab: 'Inventory', sub: 'Bullets', button: '+ Add Bullets', dialog: 'addInventoryModal', first: 'invName', primary: 'Save' },
  { tab: 'Analysis', sub: 'OCW Test', button: '+ Add OCW Test', dialog: 'addOCWTestModal', first: 'ocwLoad', primary: 'Save Test',
    prepare: (page) => page.selectOption('#ocwLoad', 'l1') },
  { tab: 'Analysis', sub: 'Ladder Test', button: '+ Add Ladder Test', dialog: 'addLadderTestModal', first: 'ladderLoad', primary: 'Save Test' },
  { tab: 'Analysis', sub: 'Group Analysis', button: '+ Add Group Data', dialog: 'addGroupTestModal', first: 'groupLoad', primary: 'Save' },
  { tab: 'Analysis', sub: 'SD/ES Tracking', button: '+ Add SD/ES Data', dialog: 'addSDTestModal', first: 'sdLoad', primary: 'Save' },
  { tab: 'Analysis', sub: 'Temp Sensitivity', button: '+ Add Temp Data', dialog: 'addTempTestModal', first: 'tempLoad', primary: 'Save' },
  { button: '📁 Data', dialog: 'dataManagementModal', firstText: '💾 Create Backup', primary: 'Close' },
];

// Where the focus is, and how the dialog lies in the window.
function dialogState(page, id, primary) {
  return page.evaluate(([dialogId, primaryText]) => {
    const dialog = document.getElementById(dialogId);
    const body = dialog.querySelector('.modal-body');
    const footer = dialog.querySelector('.modal-footer');
    const button = [...footer.querySelectorAll('button')].find((b) => b.textContent.trim() === primaryText);
    const box = button.getBoundingClientRect();
    const focused = document.activeElement;
    return {
      focusId: focused.id,
      focusText: focused.textContent.trim(),
      focusInside: dialog.contains(focused),
      bodyTop: body.scrollTop,
      bodyScrolls: body.scrollHeight > body.clientHeight,
      primaryInView: box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth,
      sideways: [dialog, dialog.querySelector('.modal-content'), body, document.scrollingElement]
        .filter((n) => n.scrollWidth > n.clientWidth).map((n) => n.className || n.tagName),
    };
  }, [id, primary]);
}

async function openFrom(page, row) {
  if (row.tab) await page.click(`.nav-tab:text-is("${row.tab}")`);
  if (row.sub) await page.click(`.content-panel.active button:text-is("${row.sub}")`);
  const opener = page.locator(`button:visible:text-is("${row.button}")`);
  await opener.click();
  return opener;
}

test('every dialog at 800 x 600 opens ready to type, keeps Tab inside and its buttons in view', async () => {
  // Closing a dialog whose choices were prepared drops them once the question is answered yes.
  const { page, context } = await env.openApp({ data: DOC, viewport: SMALL, onDialog: (d) => d.accept() });
  for (const row of DIALOGS) {
    const what = row.dialog;
    const opener = await openFrom(page, row);
    if (row.prepare) await row.prepare(page);
    let state = await dialogState(page, row.dialog, row.primary);
    assert.deepEqual(state.sideways, [], what + ' scrolls sideways');
    assert.ok(state.primaryInView, what + ': its primary button is out of view');

    // Tab from the first control runs through the dialog and comes round to it again; Shift+Tab
    // goes back over the close button to the last control, the primary button (or Close).
    await page.locator('#' + row.dialog + ' .modal-body').evaluate((body) => { body.scrollTop = body.scrollHeight; });
    await page.locator('#' + row.dialog + ' .modal-close').click();
    await opener.click();
    state = await dialogState(page, row.dialog, row.primary);
    assert.equal(state.bodyTop, 0, what + ' opened where it was left scrolled');
    if (row.first) assert.equal(state.focusId, row.first, what + ': focus not in its first field');
    else assert.equal(state.focusText, row.firstText, what + ': focus not on its first control');
    const start = state.focusId || state.focusText;
    let cameBack = false;
    for (let i = 0; i < 80 && !cameBack; i++) {
      await page.keyboard.press('Tab');
      state = await dialogState(page, row.dialog, row.primary);
      assert.ok(state.focusInside, what + ': Tab left the dialog');
      cameBack = (state.focusId || state.focusText) === start;
    }
    assert.ok(cameBack, what + ': Tab never came back to the first control');
    await page.keyboard.press('Shift+Tab');
    assert.equal((await dialogState(page, row.dialog, row.primary)).focusText, '×', what);
    await page.keyboard.press('Shift+Tab');
    assert.equal((await dialogState(page, row.dialog, row.primary)).focusText, row.primary, what + ': Shift+Tab at the top');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    state = await dialogState(page, row.dialog, row.primary);
    assert.equal(state.focusId || state.focusText, start, what + ': Tab at the bottom');

    // Closing hands the focus back to the opening button.
    await page.keyboard.press('Escape');
    assert.ok(await opener.evaluate((button) => document.activeElement === button), what + ': focus not back on its opener');
  }
  await context.close();
});

test('a dialog that scrolls keeps title and buttons in view; Tab stays in the top-most of two open dialogs', async () => {
  const { page, context } = await env.openApp({ data: DOC, viewport: { width: 800, height: 420 } });
  await openFrom(page, DIALOGS[1]);
  const state = await dialogState(page, 'addLoadModal', 'Save Load');
  assert.ok(state.bodyScrolls && state.primaryInView);
  assert.ok(await page.locator('#loadModalTitle').isVisible());
  // A second dialog over the first takes the keyboard; closing it returns to the first.
  await page.evaluate(() => openModal('dataManagementModal'));
  for (let i = 0; i < 25; i++) await page.keyboard.press('Shift+Tab');
  assert.ok((await dialogState(page, 'dataManagementModal', 'Close')).focusInside);
  await page.locator('#dataManagementModal .modal-close').click();
  assert.equal((await dialogState(page, 'addLoadModal', 'Save Load')).focusInside, true);
  await context.close();
});

test('the photo viewer at 800 x 600 shows the photo with close, arrows, counter and Delete inside the window', async () => {
  const picture = (w, h) => 'data:image/svg+xml,' + encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}"><rect width="${w}" height="${h}" fill="#678"/></svg>`);
  const doc = documentWith({ firearms: [{ id: 'f1', make: 'Ruger', model: 'GP100', caliber: '.357 Magnum',
    images: [picture(1200, 900), picture(900, 1200)] }] });
  const { page, context } = await env.openApp({ data: doc, viewport: SMALL });
  await page.evaluate(() => openImageViewer('firearm', 'f1', 0));
  for (const shape of ['landscape', 'portrait']) {
    await page.waitForFunction(() => document.getElementById('imageViewerImg').complete);
    const outside = await page.evaluate(() => ['#imageViewerImg', '.image-viewer-close', '.image-viewer-prev',
      '.image-viewer-next', '#imageViewerCounter', '.image-viewer-delete'].filter((selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      return !(box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight);
    }));
    assert.deepEqual(outside, [], shape);
    await page.keyboard.press('ArrowRight');
  }
  await context.close();
});

test('after saving an edit the focus is back on that card\'s Edit button, though the list was drawn anew', async () => {
  const doc = documentWith({ firearms: [{ id: 'f1', make: 'Ruger', model: 'GP100', caliber: '.357 Magnum' },
    { id: 'f2', make: 'Tikka', model: 'T3x', caliber: '.308 Win' }] });
  const { page, context } = await env.openApp({ data: doc, viewport: SMALL });
  await page.click('.nav-tab:text-is("Firearms")');
  const edit = page.locator('#firearmsGrid .data-card').nth(1).locator('button:text-is("Edit")');
  await edit.click();
  await page.keyboard.type(' CTR');
  await page.keyboard.press('Enter');
  await page.locator('.toast', { hasText: 'Firearm updated' }).waitFor();
  assert.equal(await page.evaluate(() => appData.firearms[1].make), 'Tikka CTR');
  assert.ok(await edit.evaluate((button) => document.activeElement === button));
  await context.close();
});
