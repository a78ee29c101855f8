// Drag coefficient lookup, speed of sound, air density and drag deceleration.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts } = require('./load-scripts');

const ctx = loadScripts('core/format.js', 'ballistics/drag-tables.js', 'ballistics/drag-model.js');

test('the drag tables hold 78 G1 and 85 G7 entries in ascending Mach order from 0 to 5', () => {
  for (const [table, count] of [[ctx.G1_DRAG_TABLE, 78], [ctx.G7_DRAG_TABLE, 85]]) {
    assert.equal(table.length, count);
    assert.equal(table[0].mach, 0);
    assert.equal(table[count - 1].mach, 5);
    for (let i = 1; i < count; i++) assert.ok(table[i].mach > table[i - 1].mach, `entry ${i}`);
  }
});

test('drag coefficient: clamped at the table ends, interpolated between entries, G7 only for exactly "G7"', () => {
  const cases = [
    // mach, bcType, expected Cd
    [0, 'G1', 0.2629],
    [-3, 'G1', 0.2629],
    [0, 'G7', 0.1198],
    [-0.5, 'G7', 0.1198],
    [5, 'G1', 0.4032],
    [9, 'G1', 0.4032],
    [5, 'G7', 0.2632],
    [12, 'G7', 0.2632],
    [0.9125, 'G1', 0.30415],
    [2.507548208268706, 'G1', 0.49883],
    [1.0, 'G7', 0.3803],
    [1.45, 'G7', (0.3584 + 0.3450) / 2],
    [1.0, 'g7', 0.4412],
    [1.0, '', 0.4412],
    [1.0, undefined, 0.4412],
    [NaN, 'G1', 0.2629],
  ];
  for (const [mach, bcType, expected] of cases) {
    assert.ok(Math.abs(ctx.getDragCoefficient(mach, bcType) - expected) < 5e-6, `${mach} ${bcType}`);
  }
});

test('drag coefficient equals a scan from the start, to the last bit, whatever the lookup order', () => {
  // The reference: the first pair i, i+1 with mach(i) <= m <= mach(i+1), as a plain scan finds it.
  function scan(table, m) {
    if (m <= table[0].mach) return table[0].cd;
    if (m >= table[table.length - 1].mach) return table[table.length - 1].cd;
    for (let i = 0; i < table.length - 1; i++) {
      if (table[i].mach <= m && m <= table[i + 1].mach) {
        const f = (m - table[i].mach) / (table[i + 1].mach - table[i].mach);
        return table[i].cd + f * (table[i + 1].cd - table[i].cd);
      }
    }
    return table[0].cd;
  }
  // Exact entries, midpoints, a falling sweep (as in flight) and jumps across the table.
  for (const [table, type] of [[ctx.G1_DRAG_TABLE, 'G1'], [ctx.G7_DRAG_TABLE, 'G7']]) {
    const probes = [];
    for (const e of table) probes.push(e.mach, e.mach + 0.0125, e.mach - 1e-12);
    for (let m = 3.2; m > 0.3; m -= 0.0007) probes.push(m);
    for (let i = 0; i < 200; i++) probes.push(((i * 7919) % 500) / 100);
    for (const m of probes) assert.equal(ctx.getDragCoefficient(m, type), scan(table, m), `${type} ${m}`);
  }
});

test('speed of sound in fps from the temperature in F', () => {
  for (const [tempF, fps] of [[59, '1116.63'], [0, '1051.20'], [100, '1159.92']]) {
    assert.equal(ctx.formatFixed(ctx.getSpeedOfSound(tempF), 2), fps);
  }
});

test('air density ratio: pressure and temperature matter, humidity a little, altitude not at all', () => {
  const cases = [
    // altitude, tempF, inHg, humidity %, expected ratio (5 decimals)
    [0, 59, 29.92, 50, '0.99998'],
    [0, 59, 29.92, 0, '1.00000'],
    [0, 100, 29.92, 100, '0.92639'],
    [0, 100, 29.92, 0, '0.92674'],
    [0, 59, 25.0, 50, '0.83554'],
    [10000, 59, 25.0, 50, '0.83554'],
  ];
  for (const [alt, t, p, h, expected] of cases) {
    assert.equal(ctx.formatFixed(ctx.getAirDensityRatio(alt, t, p, h), 5), expected, `${alt} ${t} ${p} ${h}`);
  }
  assert.equal(ctx.getAirDensityRatio(0, 40, 28, 30), ctx.getAirDensityRatio(10000, 40, 28, 30));
});

test('drag deceleration of 2800 fps, BC 0.5 G1 in standard air is 1632.9 ft/s2', () => {
  const a = ctx.getSpeedOfSound(59);
  assert.equal(ctx.formatFixed(2800 / a, 4), '2.5075');
  assert.equal(ctx.formatFixed(ctx.getRetardation(2800, 0.5, 'G1', a, 1), 1), '1632.9');
  // It scales with the density ratio and inversely with the BC.
  assert.ok(Math.abs(ctx.getRetardation(2800, 0.25, 'G1', a, 0.5) - ctx.getRetardation(2800, 0.5, 'G1', a, 1)) < 1e-9);
});
