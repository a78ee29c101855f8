// The page-side part of the render benchmark, as a function that any page running Brassnote can
// evaluate (Chromium through Playwright here, WebKitGTK through WebDriver in the real program).
//
// It replaces appData in memory by a generated large document (nothing is saved), then times
// renderAll against a floor: the same cards with the same nodes and texts, built as a careful
// plain page would (copies of a cached template, one delegated listener) and inserted once. The
// runs and their figures are timeAgainstFloor's (page-timing.js).
//
// Result: { renderAllMs, floorMs, ratio, cards, stepMs } (stepMs: each step of renderAll by name).
//
// In another page: evaluate this file's text (it defines renderWorkload and exports nothing outside
// Node), then e.g. through WebDriver's asynchronous script:
//   renderWorkload({ runs: 11 }).then(arguments[arguments.length - 1]);

/* global timeAgainstFloor */

async function renderWorkload(options) {
  var opts = Object.assign({ firearms: 100, loads: 1000, sessions: 3000, inventory: 700, photos: 40, runs: 11 }, options || {});

  function photo(i) {
    var canvas = document.createElement('canvas');
    canvas.width = 64;
    canvas.height = 48;
    var g = canvas.getContext('2d');
    g.fillStyle = 'hsl(' + (i * 37 % 360) + ', 60%, 50%)';
    g.fillRect(0, 0, 64, 48);
    g.fillStyle = '#fff';
    g.fillRect(10 + i % 30, 10, 8, 8);
    return canvas.toDataURL('image/jpeg', 0.8);
  }

  // Photos: a quarter on firearms (two each), a quarter on loads, half on sessions as targets.
  var photos = [];
  for (var p = 0; p < opts.photos; p++) photos.push(photo(p));
  var firearmPhotos = Math.floor(opts.photos / 4);
  var loadPhotos = Math.floor(opts.photos / 4);
  var sessionPhotos = opts.photos - firearmPhotos - loadPhotos;

  var doc = { firearms: [], loads: [], sessions: [], inventory: {}, analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] }, settings: {} };
  var base = 1700000000000;
  for (var f = 0; f < opts.firearms; f++) {
    doc.firearms.push({ id: String(base + f), make: 'Make ' + f, model: 'Model ' + f, caliber: ['.308 Winchester', '6.5 Creedmoor', '.223 Remington'][f % 3],
      barrelLength: f % 4 ? '24"' : '', twistRate: '1:' + (7 + f % 5), serialNumber: 'SN' + f, roundCount: f * 13,
      purchasePrice: f % 5 ? String(899 + f + 0.99) : '', images: f * 2 < firearmPhotos ? photos.slice(f * 2, f * 2 + 2) : [], notes: '' });
  }
  for (var l = 0; l < opts.loads; l++) {
    doc.loads.push({ id: String(base + 100000 + l), firearmId: String(base + l % (opts.firearms + 3)), caliber: '.308 Winchester',
      bullet: 'Bullet ' + l, bulletWeight: 150 + l % 40, bc: l % 9 ? 0.4 + (l % 100) / 1000 : 0, bcType: l % 2 ? 'G7' : 'G1',
      powder: 'Powder ' + (l % 12), charge: (40 + (l % 50) / 10).toFixed(1), velocity: l % 3 ? String(2600 + l % 200) : '',
      oal: l % 2 ? '2.800"' : '', cbto: '', primer: 'Primer', brass: 'Brass', trimLength: '', shoulderBump: '', neckTension: '',
      images: l < loadPhotos ? [photos[firearmPhotos + l]] : [], notes: '' });
  }
  for (var s = 0; s < opts.sessions; s++) {
    var target = s < sessionPhotos ? [{ image: photos[firearmPhotos + loadPhotos + s], analysis: s % 2 ? { extremeSpread: 0.5 + s / 100 } : null }] : [];
    doc.sessions.push({ id: String(base + 200000 + s), date: '2024-' + String(1 + s % 12).padStart(2, '0') + '-' + String(1 + s % 28).padStart(2, '0'),
      location: s % 5 ? 'Range ' + (s % 17) : '', firearmId: s % 7 ? String(base + s % opts.firearms) : '',
      loadId: s % 3 ? String(base + 100000 + s % (opts.loads + 10)) : '', rounds: 5 + s % 50, distance: '100 yds', groupSize: s % 2 ? '0.75 MOA' : '',
      conditions: '', notes: '', targetImages: target });
  }
  ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc'].forEach(function (key) { doc.inventory[key] = []; });
  var kinds = Object.keys(doc.inventory);
  for (var n = 0; n < opts.inventory; n++) {
    doc.inventory[kinds[n % 7]].push({ id: String(base + 300000 + n), name: 'Item ' + n, brand: n % 3 ? 'Brand ' + n % 9 : '',
      quantity: n % 4 + 0.5, unit: n % 2 ? 'pcs' : '', caliber: n % 5 ? '' : '.308', lotNumber: n % 6 ? '' : 'L' + n, notes: '' });
  }

  // The floor: the same cards as a careful plain page builds them. Each card is a copy of a
  // template made once (one per number of buttons), its texts filled in from the record as the
  // lists show them (names looked up by id, dates formatted once each), and one listener on the
  // list answers every button through the card's data attributes.
  function text(value) { return value == null ? '' : String(value); }
  function dash(value) { var t = text(value); return t === '' ? '-' : t; }
  var money = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD' });
  function makeModel(firearm) { return text(firearm.make) + ' ' + text(firearm.model); }
  function loadSummary(load) {
    return text(load.caliber) + ' - ' + text(load.bulletWeight) + 'gr ' + text(load.bullet) + ' - ' +
      text(load.charge) + 'gr ' + text(load.powder);
  }
  var templates = {};
  function template(buttons) {
    if (templates[buttons]) return templates[buttons];
    var card = document.createElement('div');
    card.className = 'data-card';
    var header = card.appendChild(document.createElement('div'));
    header.className = 'data-card-header';
    header.appendChild(document.createElement('h3'));
    header.appendChild(document.createElement('div')).className = 'subtitle';
    card.appendChild(document.createElement('div')).className = 'data-card-details';
    var actions = card.appendChild(document.createElement('div'));
    actions.className = 'data-card-actions';
    for (var b = 0; b < buttons; b++) {
      var button = actions.appendChild(document.createElement('button'));
      button.type = 'button';
      button.className = 'btn btn-sm btn-secondary';
    }
    templates[buttons] = card;
    return card;
  }
  function floorCard(id, title, subtitle, details, refs, images, actions) {
    var card = template(actions.length).cloneNode(true);
    card.dataset.id = id;
    var header = card.firstChild;
    header.firstChild.textContent = title;
    header.lastChild.textContent = subtitle;
    var list = header.nextSibling;
    for (var d = 0; d < details.length; d++) {
      var label = list.appendChild(document.createElement('span'));
      label.className = 'detail-label';
      label.textContent = details[d][0];
      var value = list.appendChild(document.createElement('span'));
      value.className = 'detail-value';
      value.textContent = details[d][1];
    }
    if (refs.length) {
      var block = document.createElement('div');
      block.className = 'session-refs';
      for (var r = 0; r < refs.length; r++) block.appendChild(document.createElement('div')).textContent = refs[r];
      card.insertBefore(block, list);
    }
    if (images.length) {
      var strip = document.createElement('div');
      strip.className = 'image-gallery';
      for (var i = 0; i < images.length; i++) {
        var img = strip.appendChild(document.createElement('img'));
        img.className = 'image-thumb';
        img.src = images[i];
      }
      card.insertBefore(strip, list.nextSibling);
    }
    var buttons = card.lastChild.children;
    for (var b = 0; b < actions.length; b++) {
      buttons[b].textContent = actions[b];
      buttons[b].dataset.action = actions[b];
    }
    return card;
  }

  var host = document.createElement('div');
  host.style.display = 'none';
  var clicked = null;
  host.addEventListener('click', function (event) {
    var button = event.target.closest('button[data-action]');
    if (button) clicked = { action: button.dataset.action, id: button.closest('.data-card').dataset.id };
  });
  document.body.appendChild(host);
  var categories = ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc'];
  function floor() {
    var firearmsById = new Map(doc.firearms.map(function (x) { return [x.id, x]; }));
    var loadsById = new Map(doc.loads.map(function (x) { return [x.id, x]; }));
    var days = new Map();
    var day = function (d) {
      if (!days.has(d)) days.set(d, formatCalendarDate(d));
      return days.get(d);
    };
    var fragment = document.createDocumentFragment();
    doc.firearms.forEach(function (x) {
      var price = text(x.purchasePrice);
      fragment.appendChild(floorCard(x.id, makeModel(x), text(x.caliber),
        [['Barrel', dash(x.barrelLength)], ['Twist', dash(x.twistRate)], ['Rounds', text(x.roundCount) || '0'],
          ['Price', price === '' ? '-' : money.format(Number(price))]],
        [], x.images.slice(0, 3), ['View Loads', 'Edit', 'Delete']));
    });
    doc.loads.forEach(function (x) {
      var firearm = firearmsById.get(x.firearmId);
      fragment.appendChild(floorCard(x.id, text(x.caliber),
        (firearm ? makeModel(firearm) : 'No firearm') + ' • ' + text(x.bulletWeight) + 'gr ' + text(x.bullet),
        [['Powder', text(x.powder) + ' ' + text(x.charge) + 'gr'], ['Velocity', dash(x.velocity) + ' fps'],
          ['BC', x.bc ? x.bc + ' ' + x.bcType : '-'], ['OAL', dash(x.oal)], ['Cost', '-']],
        [], x.images.slice(0, 3), ['Load rounds…', 'Edit', '🏷️', 'Delete']));
    });
    doc.sessions.forEach(function (x) {
      var firearm = x.firearmId ? firearmsById.get(x.firearmId) : null;
      var load = x.loadId ? loadsById.get(x.loadId) : null;
      var refs = [];
      if (firearm) refs.push('🔫 ' + makeModel(firearm));
      if (load) refs.push('💊 ' + loadSummary(load));
      fragment.appendChild(floorCard(x.id, day(x.date), text(x.location) || 'No location',
        [['Rounds', text(x.rounds)], ['Distance', dash(x.distance)], ['Group', dash(x.groupSize)]],
        refs, x.targetImages.map(function (t) { return t.image; }), ['Edit', 'Delete']));
    });
    categories.forEach(function (key) {
      doc.inventory[key].forEach(function (x) {
        // A brass card also shows its life, with its trim and anneal buttons.
        var brass = key === 'brass';
        fragment.appendChild(floorCard(x.id, text(x.name), text(x.brand) || 'No brand',
          [['Quantity', text(x.quantity) + ' ' + (text(x.unit) || 'pcs')]].concat(brass ? [['Life', 'Fired 0 of 5']] : []),
          [], [], brass ? ['Trimmed', 'Annealed', 'Edit', 'Delete'] : ['Edit', 'Delete']));
      });
    });
    host.replaceChildren(fragment);
  }

  var saved = appData;
  appData = doc;
  // Each step of renderAll is timed on its own as well.
  var steps = ['renderFirearms', 'updateLoadFilterDropdown', 'renderLoads', 'renderSessions', 'renderAllInventory',
    'renderAllAnalysis', 'updateBallisticsLoadDropdown', 'updateTrajectoryCompareDropdowns', 'updateStats'];
  // renderAll draws the shown tab's views and leaves the others to catch up when their tab is
  // shown: timed here with every tab caught up, the whole document drawn as the floor draws it.
  var panels = Array.from(document.querySelectorAll('.content-panel'), function (panel) { return panel.id; });
  function renderEveryTab() {
    renderAll();
    panels.forEach(refreshShownPanel);
  }
  var timed;
  try {
    timed = await timeAgainstFloor(renderEveryTab, floor, opts.runs, steps);
    // The floor's one listener answers for every card: a click on a button names its record.
    host.querySelector('.data-card:last-child button').click();
    if (!clicked || clicked.id !== doc.inventory.misc[doc.inventory.misc.length - 1].id)
      throw new Error('the floor\'s buttons do not answer');
  } finally {
    host.remove();
    appData = saved;
    renderAll();
  }
  var cards = doc.firearms.length + doc.loads.length + doc.sessions.length + opts.inventory;
  return { renderAllMs: timed.ms, floorMs: timed.floorMs, ratio: timed.ratio, cards: cards, stepMs: timed.stepMs };
}

// For Node: the function's source with its timing harness, to be evaluated in a page as
// `(source)(options)`.
if (typeof module !== 'undefined') {
  const { withTiming } = require('./page-timing');
  module.exports = { renderWorkloadSource: withTiming(renderWorkload) };
}
