// The loading bench ledger on a large document in Chromium: the cost per round of every recipe
// (what the load cards show), a session edit moving brass firings, and loading then deleting a
// batch, each against one save's serialisation of the same document (what every change costs
// already). Best of 11 runs each, since on a busy machine other work only ever adds time. No
// target is set: the figures show what the views built on them will pay.
// Run: node bench/ledger.bench.js (BRASSNOTE_PAGE names the built page, as for the browser tests).
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { PAGE_PATH, CHROMIUM_ARGS } = require(path.join(__dirname, '../tests/browser/harness'));

function ledgerWorkload() {
  var loads = 1000;
  var itemsPerCategory = 100;
  var doc = { firearms: [], loads: [], sessions: [], inventory: {}, batches: [] };
  var categories = { powder: 'powder', primer: 'primers', bullet: 'bullets', brass: 'brass' };
  Object.keys(categories).forEach(function (role) {
    var items = doc.inventory[categories[role]] = [];
    for (var i = 0; i < itemsPerCategory; i++) {
      items.push({ id: role + i, name: role + ' ' + i, brand: 'Brand', quantity: 1e6, unit: role === 'powder' ? ['lbs', 'kg', 'gr'][i % 3] : 'pcs',
        caliber: '', lotNumber: 'L' + i, notes: '', price: 30 + i, priceQuantity: role === 'powder' ? 1 : 100 });
    }
  });
  for (var l = 0; l < loads; l++) {
    var n = l % itemsPerCategory;
    doc.loads.push({ id: 'L' + l, caliber: '.308 Winchester', charge: (40 + (l % 50) / 10).toFixed(1),
      powderItemId: 'powder' + n, primerItemId: 'primer' + n, bulletItemId: l % 10 ? 'bullet' + n : '', brassItemId: 'brass' + n });
  }
  doc.loads.forEach(function (load, i) {
    loadBatch(doc, load, Object.assign({ id: 'B' + i, lotId: 'T' + i, date: '2024-06-01', count: 100 }, batchChoicesForLoad(load, doc)));
  });
  for (var s = 0; s < 3000; s++) doc.sessions.push({ id: 'S' + s, batchId: 'B' + (s % loads), rounds: 20 });

  function elapsed(work) {
    var start = performance.now();
    work();
    return performance.now() - start;
  }
  // The figure and the floor are timed in turn, so that a busy spell of the machine hits both.
  function bestAgainstSave(work) {
    var figure = Infinity;
    var floor = Infinity;
    for (var run = 0; run < 11; run++) {
      floor = Math.min(floor, elapsed(function () { JSON.stringify(doc); }));
      figure = Math.min(figure, elapsed(work));
    }
    return { ms: figure, saveMs: floor };
  }
  function repeated(times, work) {
    return function () { for (var i = 0; i < times; i++) work(); };
  }
  var costs = bestAgainstSave(function () { doc.loads.forEach(function (load) { loadRoundCost(load, doc.inventory); }); });
  var edited = doc.sessions[5];
  var moved = Object.assign({}, edited, { batchId: 'B7' });
  var firings = bestAgainstSave(repeated(100, function () {
    moveSessionFirings(doc, edited, moved);
    moveSessionFirings(doc, moved, edited);
  }));
  var batch = bestAgainstSave(repeated(100, function () {
    loadBatch(doc, doc.loads[3], Object.assign({ id: 'Bx', lotId: 'Tx', date: '2024-06-02', count: 50 }, batchChoicesForLoad(doc.loads[3], doc)));
    removeBatch(doc, 'Bx');
  }));
  // Per operation: a session edit is one of the 200 moves, a batch one of the 100 loaded and deleted.
  return {
    costs: costs,
    firings: { ms: firings.ms / 200, saveMs: firings.saveMs },
    batch: { ms: batch.ms / 100, saveMs: batch.saveMs },
    loads: loads,
    sessions: doc.sessions.length,
  };
}

(async () => {
  const html = fs.readFileSync(PAGE_PATH);
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    res.end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
  try {
    const page = await browser.newPage({ locale: 'en-US' });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.locator('#toastContainer .toast', { hasText: 'Data loaded' }).first().waitFor();
    const r = await page.evaluate(`(${ledgerWorkload})()`);
    const line = (what, { ms, saveMs }) => `${what}: ${ms.toFixed(3)} ms, floor ${saveMs.toFixed(2)} ms, ratio ${(ms / saveMs).toFixed(3)}`;
    console.log(line(`cost per round of ${r.loads} recipes`, r.costs));
    console.log(line(`a session edit moving brass firings, ${r.sessions} sessions`, r.firings));
    console.log(line('loading a batch and deleting it again', r.batch));
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
