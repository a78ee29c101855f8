// The page-side part of the analysis render benchmark, as a function that any page running
// Brassnote can evaluate (Chromium through Playwright, WebKitGTK in the real program).
//
// It replaces appData in memory by a generated document (nothing is saved): 200 loads and 1,000
// tests of each of the five kinds. It then times renderAllAnalysis against a floor: the same
// cards' nodes (charts, tables, tiles, buttons, a ladder's flattest run and steps, the new-recipe
// choosers, the five comparison selectors' options) built with plain createElement/textContent
// calls in one loop and inserted once. The floor's texts are
// prepared before timing, so it measures building the nodes alone. Runs alternate; each figure is
// the best of its runs, since on a busy machine other work only ever adds time.
//
// Result: { renderMs, floorMs, ratio, cards, nodes, floorNodes, stepMs } (nodes: the five lists'
// elements, floorNodes: the floor's; stepMs: each list's render by name).
// The runs and their figures are timeAgainstFloor's (page-timing.js).

/* global timeAgainstFloor */

async function analysisWorkload(options) {
  var opts = Object.assign({ loads: 200, tests: 1000, runs: 11 }, options || {});
  var base = 1700000000000;
  var doc = { firearms: [], loads: [], sessions: [], inventory: {}, settings: {},
    analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] } };
  for (var f = 0; f < 50; f++) doc.firearms.push({ id: String(base + f), make: 'Make ' + f, model: 'Model ' + f, caliber: '.308 Win' });
  for (var l = 0; l < opts.loads; l++) {
    doc.loads.push({ id: String(base + 1000 + l), firearmId: String(base + l % 53), caliber: ['308 Win', '6.5 Creedmoor', '223 Rem'][l % 3],
      bullet: 'Bullet ' + l, bulletWeight: 140 + l % 40, powder: 'Powder ' + l % 9, charge: (40 + l % 30 / 10).toFixed(1) });
  }
  var loadId = function (i) { return String(base + 1000 + i % (opts.loads + 5)); }; // a few tests of deleted loads
  var day = function (i) { return '2024-' + String(1 + i % 12).padStart(2, '0') + '-' + String(1 + i % 28).padStart(2, '0'); };
  for (var t = 0; t < opts.tests; t++) {
    var ocw = [];
    for (var p = 0; p < 5; p++) ocw.push({ charge: 41 + p / 2, velocity: 2650 + p * 30 + t % 7, groupSize: 0.5 + ((p * 7 + t) % 5) / 10 });
    doc.analysis.ocwTests.push({ id: String(base + 10000 + t), loadId: loadId(t), date: day(t), dataPoints: ocw, notes: '' });
    var ladder = [];
    for (var q = 0; q < 6; q++) ladder.push({ charge: 41 + q / 5, velocity: 2650 + q * 12 + (t + q) % 5, poi: q / 2, groupSize: (q + t) % 3 ? 0.5 + q / 10 : null });
    doc.analysis.ladderTests.push({ id: String(base + 20000 + t), loadId: loadId(t), date: day(t), distance: 300, targetType: 'Steel', dataPoints: ladder, notes: '' });
    var size = 0.5 + t % 9 / 10;
    doc.analysis.groupTests.push({ id: String(base + 30000 + t), loadId: loadId(t), date: day(t), distance: 100, shots: 5, groupSize: size,
      moa: size / 1.047, conditions: '', notes: '' });
    var readings = [];
    for (var r = 0; r < 10; r++) readings.push(2700 + (r * 7 + t) % 15);
    doc.analysis.sdTests.push({ id: String(base + 40000 + t), loadId: loadId(t), date: day(t), velocities: readings, avg: 2707,
      sd: 4 + t % 80 / 10, es: 14, temperature: t % 3 ? 70 : null, notes: '' });
    doc.analysis.tempTests.push({ id: String(base + 50000 + t), loadId: loadId(t), date: day(t), temperature: 20 + (t * 13) % 80,
      velocity: 2650 + (t * 13) % 80, sd: t % 2 ? 5.5 : null, es: t % 2 ? 15 : null, notes: '' });
  }

  var saved = appData;
  appData = doc;

  // The floor's plan: every text of every card, prepared with the page's own figures before timing.
  var loadsById = new Map(doc.loads.map(function (x) { return [x.id, x]; }));
  var title = function (id) { var x = loadsById.get(id); return x ? loadCaption(x) : 'Unknown Load'; };
  var byLoad = function (list) {
    var map = new Map();
    list.forEach(function (x) { if (!map.has(x.loadId)) map.set(x.loadId, []); map.get(x.loadId).push(x); });
    return Array.from(map.values());
  };
  var dateText = function (d) { return formatCalendarDate(d); };
  // The new-recipe chooser under an OCW or ladder card, as the page offers it: its charges'
  // options, its button's text and the line saying the recipe exists (none for a test whose
  // load is gone).
  var recipeChooser = function (test, suggested, testName) {
    var part = newRecipePart(loadsById, test, suggested, testName);
    if (!part) return null;
    var exists = part.querySelector('.test-card-recipe-exists');
    return { options: Array.from(part.querySelectorAll('option'), function (o) { return [o.textContent, o.value]; }),
      button: part.querySelector('button').textContent, exists: exists.textContent, existsHidden: exists.hidden };
  };
  var plan = { ocw: [], ladder: [], group: [], sd: [], temp: [] };
  doc.analysis.ocwTests.forEach(function (x) {
    var figures = ocwCardFigures(x);
    plan.ocw.push({ title: title(x.loadId), subtitle: dateText(x.date), bars: figures.bars, tiles: figures.tiles,
      recipe: recipeChooser(x, figures.bestCharge, 'OCW test') });
  });
  doc.analysis.ladderTests.forEach(function (x) {
    var figures = ladderCardFigures(x);
    // The flattest run's line and each step's change, under the chart.
    var spot = ladderFlatSpot(x, loadShotSd(x.loadId));
    var flattest = spot.flattest;
    var steps = spot.steps.map(function (step) {
      return formatAtMost(x.dataPoints[step.from].charge, 2) + '→' + formatAtMost(x.dataPoints[step.to].charge, 2) + ' gr: ' + step.text;
    });
    plan.ladder.push({ title: title(x.loadId), subtitle: dateText(x.date) + figures.subtitleTail, bars: figures.bars, tiles: figures.tiles,
      flatRun: flattest ? flattest.indexes : [], flatText: flattest ? flattest.text : null, steps: steps,
      recipe: recipeChooser(x, flattest ? (flattest.fromCharge + flattest.toCharge) / 2 : null, 'ladder test') });
  });
  byLoad(doc.analysis.groupTests).forEach(function (tests) {
    var figures = groupCardFigures(tests);
    plan.group.push({ title: title(tests[0].loadId), subtitle: figures.subtitle, head: ['Date', 'Distance', 'Shots', 'Size', 'MOA'],
      rows: figures.rows.map(function (row, i) { return [dateText(tests[i].date), row.distance, row.shots, row.size, row.moa]; }),
      tiles: [{ label: 'Avg MOA', value: figures.avgMoa }, { label: 'Best MOA', value: figures.bestMoa }] });
  });
  byLoad(doc.analysis.sdTests).forEach(function (tests) {
    var figures = sdCardFigures(tests);
    plan.sd.push({ title: title(tests[0].loadId), subtitle: figures.subtitle, head: ['Date', 'Shots', 'Avg Vel', 'SD', 'ES', 'Temp'],
      rows: figures.rows.map(function (row, i) { return [dateText(tests[i].date), row.shots, row.avg, row.sd, row.es, row.temperature]; }),
      tiles: [{ label: 'Avg SD', value: figures.avgSd }, { label: 'Avg ES', value: figures.avgEs }] });
  });
  byLoad(doc.analysis.tempTests).forEach(function (tests) {
    var figures = tempCardFigures(tests);
    plan.temp.push({ title: title(tests[0].loadId), subtitle: figures.subtitle, bars: figures.bars, head: ['Date', 'Temp', 'Velocity', 'SD', 'ES'],
      rows: figures.rows.map(function (row, i) { return [dateText(figures.sorted[i].date), row.temperature, row.velocity, row.sd, row.es]; }),
      tiles: figures.tiles });
  });
  var optionTexts = doc.loads.map(function (x) { return [loadOptionText(x), x.id]; });

  function noop() {}
  function floorCard(card, withButtons) {
    var node = document.createElement('div');
    node.className = 'test-card';
    var header = document.createElement('div');
    header.className = 'test-card-header';
    var heading = document.createElement('div');
    var h3 = document.createElement('h3');
    h3.className = 'test-card-title';
    h3.textContent = card.title;
    var sub = document.createElement('div');
    sub.className = 'test-card-subtitle';
    sub.textContent = card.subtitle;
    heading.appendChild(h3);
    heading.appendChild(sub);
    header.appendChild(heading);
    if (withButtons) {
      var buttons = document.createElement('div');
      buttons.className = 'test-card-actions';
      for (var b = 0; b < 2; b++) {
        var button = document.createElement('button');
        button.type = 'button';
        button.className = 'btn btn-sm btn-secondary';
        button.textContent = b ? 'Delete' : 'Edit';
        button.recordAction = noop;
        buttons.appendChild(button);
      }
      header.appendChild(buttons);
    }
    node.appendChild(header);
    if (card.bars) {
      var chart = document.createElement('div');
      chart.className = 'test-chart';
      var row = document.createElement('div');
      row.className = 'chart-container';
      for (var i = 0; i < card.bars.length; i++) {
        var bar = card.bars[i];
        var column = document.createElement('div');
        column.className = card.flatRun && card.flatRun.indexOf(i) >= 0 ? 'chart-bar flat-run' : 'chart-bar';
        var value = document.createElement('div');
        value.className = 'bar-value';
        value.textContent = bar.value;
        var shape = document.createElement('div');
        shape.className = bar.best ? 'bar highlight-best' : 'bar';
        shape.style.height = bar.height + 'px';
        var label = document.createElement('div');
        label.className = 'bar-label';
        label.textContent = bar.label;
        // Value and bar stand in a plot of one height, as on the page's cards.
        var plot = document.createElement('div');
        plot.className = 'bar-plot';
        plot.appendChild(value);
        plot.appendChild(shape);
        column.appendChild(plot);
        column.appendChild(label);
        if (bar.group) {
          var group = document.createElement('div');
          group.className = 'bar-group';
          group.textContent = bar.group.text;
          column.appendChild(group);
        }
        row.appendChild(column);
      }
      chart.appendChild(row);
      node.appendChild(chart);
    }
    if (card.flatText) {
      var line = document.createElement('p');
      line.className = 'ladder-flattest';
      line.textContent = card.flatText;
      node.appendChild(line);
    }
    if (card.steps && card.steps.length) {
      var list = document.createElement('ul');
      list.className = 'ladder-steps';
      list.setAttribute('aria-label', 'Velocity change of each step');
      for (var st = 0; st < card.steps.length; st++) {
        var item = document.createElement('li');
        item.textContent = card.steps[st];
        list.appendChild(item);
      }
      node.appendChild(list);
    }
    if (card.rows) {
      var table = document.createElement('table');
      table.className = 'test-data-table';
      var thead = document.createElement('thead');
      var headRow = document.createElement('tr');
      for (var h = 0; h <= card.head.length; h++) {
        var th = document.createElement('th');
        th.textContent = h < card.head.length ? card.head[h] : 'Actions';
        headRow.appendChild(th);
      }
      thead.appendChild(headRow);
      table.appendChild(thead);
      var tbody = document.createElement('tbody');
      for (var r = 0; r < card.rows.length; r++) {
        var tr = document.createElement('tr');
        for (var c = 0; c < card.rows[r].length; c++) {
          var td = document.createElement('td');
          td.textContent = card.rows[r][c];
          tr.appendChild(td);
        }
        var actions = document.createElement('td');
        actions.className = 'test-row-actions';
        for (var a = 0; a < 2; a++) {
          var small = document.createElement('button');
          small.type = 'button';
          small.className = 'btn btn-sm btn-secondary';
          small.textContent = a ? 'Del' : 'Edit';
          small.recordAction = noop;
          actions.appendChild(small);
        }
        tr.appendChild(actions);
        tbody.appendChild(tr);
      }
      table.appendChild(tbody);
      node.appendChild(table);
    }
    var tiles = document.createElement('div');
    tiles.className = 'test-stats';
    for (var s = 0; s < card.tiles.length; s++) {
      var tile = document.createElement('div');
      tile.className = 'test-stat';
      var tileLabel = document.createElement('div');
      tileLabel.className = 'test-stat-label';
      tileLabel.textContent = card.tiles[s].label;
      var tileValue = document.createElement('div');
      tileValue.className = 'test-stat-value';
      tileValue.textContent = card.tiles[s].value;
      tile.appendChild(tileLabel);
      tile.appendChild(tileValue);
      tiles.appendChild(tile);
    }
    node.appendChild(tiles);
    if (card.recipe) {
      var recipe = document.createElement('div');
      recipe.className = 'test-card-recipe';
      var chooser = document.createElement('select');
      chooser.className = 'form-control test-card-recipe-charge';
      chooser.setAttribute('aria-label', 'Charge of the new recipe (gr)');
      for (var o = 0; o < card.recipe.options.length; o++) chooser.appendChild(new Option(card.recipe.options[o][0], card.recipe.options[o][1]));
      var make = document.createElement('button');
      make.type = 'button';
      make.className = 'btn btn-sm btn-primary';
      make.textContent = card.recipe.button;
      make.recordAction = noop;
      var exists = document.createElement('p');
      exists.className = 'test-card-recipe-exists';
      exists.setAttribute('role', 'status');
      exists.hidden = card.recipe.existsHidden;
      exists.textContent = card.recipe.exists;
      recipe.appendChild(exists);
      recipe.appendChild(chooser);
      recipe.appendChild(make);
      node.appendChild(recipe);
    }
    return node;
  }

  var hosts = ['ocw', 'ladder', 'group', 'sd', 'temp'].map(function () {
    var host = document.createElement('div');
    host.style.display = 'none';
    document.body.appendChild(host);
    return host;
  });
  var selects = [0, 1, 2, 3, 4].map(function () { return document.createElement('select'); });
  function floor() {
    ['ocw', 'ladder', 'group', 'sd', 'temp'].forEach(function (kind, k) {
      var fragment = document.createDocumentFragment();
      var cards = plan[kind];
      for (var i = 0; i < cards.length; i++) fragment.appendChild(floorCard(cards[i], kind === 'ocw' || kind === 'ladder'));
      hosts[k].replaceChildren(fragment);
    });
    selects.forEach(function (select) {
      var fragment = document.createDocumentFragment();
      fragment.appendChild(new Option('-- Select Load --', ''));
      for (var i = 0; i < optionTexts.length; i++) fragment.appendChild(new Option(optionTexts[i][0], optionTexts[i][1]));
      select.replaceChildren(fragment);
    });
  }

  var steps = ['renderOCWTests', 'renderLadderTests', 'renderGroupTests', 'renderSDTests', 'renderTempTests', 'updateComparisonDropdowns'];
  var timed;
  try {
    timed = await timeAgainstFloor(renderAllAnalysis, floor, opts.runs, steps);
  } finally {
    var nodes = ['ocwTestList', 'ladderTestList', 'groupTestList', 'sdTestList', 'tempTestList'].reduce(function (sum, id) {
      return sum + document.getElementById(id).getElementsByTagName('*').length;
    }, 0);
    var floorNodes = hosts.reduce(function (sum, host) { return sum + host.getElementsByTagName('*').length; }, 0);
    hosts.forEach(function (host) { host.remove(); });
    appData = saved;
    renderAll();
  }
  var cards = plan.ocw.length + plan.ladder.length + plan.group.length + plan.sd.length + plan.temp.length;
  return { renderMs: timed.ms, floorMs: timed.floorMs, ratio: timed.ratio, cards: cards, nodes: nodes, floorNodes: floorNodes,
    stepMs: timed.stepMs };
}

// For Node: the function's source with its timing harness, to be evaluated in a page as
// `(source)(options)`.
if (typeof module !== 'undefined') {
  const { withTiming } = require('./page-timing');
  module.exports = { analysisWorkloadSource: withTiming(analysisWorkload) };
}
