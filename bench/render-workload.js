// The page-side part of the render benchmark, as a function that any page running Brassnote can
// evaluate (Chromium through Playwright here, WebKitGTK through WebDriver in the real program).
//
// It replaces appData in memory by a generated large document (nothing is saved), then times
// renderAll against a floor: the same number of cards with the same nodes, built with plain
// createElement/textContent in one loop and inserted once. Runs alternate; each figure is the best
// of its runs, since on a busy machine other work only ever adds time.
//
// Result: { renderAllMs, floorMs, ratio, cards, stepMs } (stepMs: each step of renderAll by name).
//
// In another page: evaluate this file's text (it defines renderWorkload and exports nothing outside
// Node), then e.g. through WebDriver's asynchronous script:
//   renderWorkload({ runs: 11 }).then(arguments[arguments.length - 1]);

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
  var categories = ['powder', 'primers', 'bullets', 'brass', 'shellholders', 'dies', 'misc'];
  categories.forEach(function (key) { doc.inventory[key] = []; });
  for (var n = 0; n < opts.inventory; n++) {
    doc.inventory[categories[n % 7]].push({ id: String(base + 300000 + n), name: 'Item ' + n, brand: n % 3 ? 'Brand ' + n % 9 : '',
      quantity: n % 4 + 0.5, unit: n % 2 ? 'pcs' : '', caliber: n % 5 ? '' : '.308', lotNumber: n % 6 ? '' : 'L' + n, notes: '' });
  }

  // The floor: the same cards, each built in one loop with plain DOM calls.
  function floorCard(title, subtitle, details, refs, images, buttons) {
    // The same nodes and classes as the list cards.
    var card = document.createElement('div');
    card.className = 'data-card';
    var header = document.createElement('div');
    header.className = 'data-card-header';
    var h3 = document.createElement('h3');
    h3.textContent = title;
    var sub = document.createElement('div');
    sub.className = 'subtitle';
    sub.textContent = subtitle;
    header.appendChild(h3);
    header.appendChild(sub);
    card.appendChild(header);
    if (refs) {
      var block = document.createElement('div');
      block.className = 'session-refs';
      for (var r = 0; r < refs.length; r++) {
        var line = document.createElement('div');
        line.textContent = refs[r];
        block.appendChild(line);
      }
      card.appendChild(block);
    }
    var list = document.createElement('div');
    list.className = 'data-card-details';
    for (var d = 0; d < details.length; d += 2) {
      var label = document.createElement('span');
      label.className = 'detail-label';
      label.textContent = details[d];
      var value = document.createElement('span');
      value.className = 'detail-value';
      value.textContent = details[d + 1];
      list.appendChild(label);
      list.appendChild(value);
    }
    card.appendChild(list);
    if (images && images.length) {
      var strip = document.createElement('div');
      strip.className = 'image-gallery';
      for (var i = 0; i < images.length; i++) {
        var img = document.createElement('img');
        img.className = 'image-thumb';
        img.src = images[i];
        strip.appendChild(img);
      }
      card.appendChild(strip);
    }
    var actions = document.createElement('div');
    actions.className = 'data-card-actions';
    for (var b = 0; b < buttons; b++) {
      var button = document.createElement('button');
      button.type = 'button';
      button.className = 'btn btn-sm btn-secondary';
      button.textContent = 'Edit';
      button.addEventListener('click', noop);
      actions.appendChild(button);
    }
    card.appendChild(actions);
    return card;
  }
  function noop() {}

  var host = document.createElement('div');
  host.style.display = 'none';
  document.body.appendChild(host);
  function floor() {
    var fragment = document.createDocumentFragment();
    doc.firearms.forEach(function (x) {
      fragment.appendChild(floorCard(x.make + ' ' + x.model, x.caliber, ['Barrel', x.barrelLength || '-', 'Twist', x.twistRate, 'Rounds', String(x.roundCount), 'Price', x.purchasePrice || '-'], null, x.images.slice(0, 3), 3));
    });
    doc.loads.forEach(function (x) {
      fragment.appendChild(floorCard(x.caliber, 'Make Model • ' + x.bulletWeight + 'gr ' + x.bullet, ['Powder', x.powder + ' ' + x.charge + 'gr', 'Velocity', (x.velocity || '-') + ' fps', 'BC', String(x.bc), 'OAL', x.oal || '-', 'Cost', '-'], null, x.images.slice(0, 3), 4));
    });
    doc.sessions.forEach(function (x) {
      fragment.appendChild(floorCard(x.date, x.location || 'No location', ['Rounds', String(x.rounds), 'Distance', x.distance || '-', 'Group', x.groupSize || '-'],
        x.firearmId ? ['🔫 Make Model', '💊 Bullet 150gr / Powder 42.0gr'] : null, x.targetImages.map(function (t) { return t.image; }), 2));
    });
    categories.forEach(function (key) {
      doc.inventory[key].forEach(function (x) {
        // A brass card also shows its life, with its trim and anneal buttons.
        var brass = key === 'brass';
        fragment.appendChild(floorCard(x.name, x.brand || 'No brand', ['Quantity', x.quantity + ' ' + (x.unit || 'pcs')].concat(brass ? ['Life', 'Fired 0 of 5'] : []),
          null, null, brass ? 4 : 2));
      });
    });
    host.replaceChildren(fragment);
  }

  var saved = appData;
  appData = doc;
  function time(fn) {
    var start = performance.now();
    fn();
    return performance.now() - start;
  }
  function best(list) {
    return Math.min.apply(null, list);
  }
  // Between runs: let the page settle, and collect garbage where the browser allows it, so that
  // one run's garbage is not charged to the next.
  function settle() {
    if (typeof window.gc === 'function') window.gc();
    return new Promise(function (resolve) { setTimeout(resolve, 0); });
  }
  // Each step of renderAll is timed as well, where it calls a global by name, by wrapping it.
  var steps = ['renderFirearms', 'updateLoadFilterDropdown', 'renderLoads', 'renderSessions', 'renderAllInventory',
    'renderAllAnalysis', 'updateBallisticsLoadDropdown', 'updateTrajectoryCompareDropdowns', 'updateStats'];
  var stepTimes = {};
  var originals = {};
  steps.forEach(function (name) {
    if (typeof window[name] !== 'function') return;
    originals[name] = window[name];
    stepTimes[name] = [];
    window[name] = function () {
      var start = performance.now();
      try { return originals[name].apply(this, arguments); } finally { stepTimes[name].push(performance.now() - start); }
    };
  });
  var renderTimes = [];
  var floorTimes = [];
  try {
    renderAll();
    floor();
    await settle();
    for (var run = 0; run < opts.runs; run++) {
      renderTimes.push(time(renderAll));
      await settle();
      floorTimes.push(time(floor));
      await settle();
    }
  } finally {
    Object.keys(originals).forEach(function (name) { window[name] = originals[name]; });
    host.remove();
    appData = saved;
    renderAll();
  }
  var stepMs = {};
  // A step that renderAll calls inside its own file is not reached through the global, and
  // shows only in the whole.
  Object.keys(stepTimes).forEach(function (name) {
    if (stepTimes[name].length > 1) stepMs[name] = best(stepTimes[name].slice(1));
  });
  var cards = doc.firearms.length + doc.loads.length + doc.sessions.length + opts.inventory;
  var renderAllMs = best(renderTimes);
  var floorMs = best(floorTimes);
  return { renderAllMs: renderAllMs, floorMs: floorMs, ratio: renderAllMs / floorMs, cards: cards, stepMs: stepMs };
}

// For Node: the function's source, to be evaluated in a page as `(source)(options)`.
if (typeof module !== 'undefined') module.exports = { renderWorkloadSource: renderWorkload.toString() };
