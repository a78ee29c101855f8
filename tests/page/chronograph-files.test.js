// Chronograph files: each device's layout to its readings (in fps), files of another kind and
// files without readings refused, and the hint for readings pasted without commas.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, PAGE_LIBRARIES } = require('./load-scripts');

const c = loadScripts(...PAGE_LIBRARIES, 'core/format.js', 'analysis/chronograph-files.js');
const plain = (x) => JSON.parse(JSON.stringify(x));
const read = (text) => plain(c.readChronographFile(text));

// What UTF-16 text looks like when read as UTF-8: a NUL byte after every character.
const utf16 = (text) => text.split('').join('\u0000') + '\u0000';

const GARMIN = `175 SMK 44.0 Varget
#,SPEED (FPS),Δ AVG (FPS),KE (FT-LB),POWER FACTOR (kgr⋅ft/s),TIME,CLEAN BORE,COLD BORE,SHOT NOTES
1,2712.3,2.1,2858,474.7,9:14:05 AM,,,
2,2708.0,-2.2,2849,473.9,9:14:41 AM,,,
3,2710.4,0.1,2854,474.3,9:15:20 AM,,,
-,,,
AVERAGE SPEED,2710.2
STD DEV,2.2
SPREAD,4.3
DATE,2024-03-02
`;

// German, in metres per second, from an Android phone in a comma-decimal locale: quoted
// decimals, a byte-order mark on every line, narrow no-break spaces in the times.
const GARMIN_GERMAN = ['Sitzung 3', '#,TEMPO (MPS),Δ DURCHSCHN. (MPS),ZEIT',
  '1,"826,7","0,3",09:14:05\u202FAM', '2,"826,1","-0,3",09:14:41\u202FAM', '-,,,', 'DURCHSCHNITTSGESCHWINDIGKEIT,"826,4"']
  .map((line) => '\uFEFF' + line).join('\r\n');

const LABRADAR_CARD = `sep=;
Device ID;LBR-0012345;;
;;
Series No;0007;;
Total number of shots;0003;;
;;
Units velocity;fps;;
Units distances;yd;;
;;
Stats - Average;2710.50;fps;
Stats - Std. Dev;2.20;fps;
;;
Shot ID;V0;V10;V20;Ke0;PF0;Date;Time;
0001;2712.40;2700.10;2688.00;2858;474;10-02-2019;13:03:50;
0002;2708.10;2695.90;2684.00;2849;473;10-02-2019;13:04:21;
0003;2711.00;2698.70;2686.50;2854;474;10-02-2019;13:05:02;
`;

const LABRADAR_APP = `Device ID,LBR-0012345
Series No,0002
Units velocity,m/s
Shot ID,Velocity,Energy,Date,Time
1,826.7,3620,2024-03-02,10:15:00
2,827.3,3625,2024-03-02,10:16:00
`;

const MAGNETOSPEED_V3 = `----,----,----,----
Series,1,Shots:,3
Min,2730,ft/s
Max,2760,ft/s
Mean,2744,ft/s
SD,15.1,ft/s
----,----,----,----
Series,Shot,Speed
 1, 1, 2730, ft/s
 1, 2, 2760, ft/s
 1, 3, 2742, ft/s
----,----,----,----
Series,2,Shots:,2
Min,836.0,m/s
----,----,----,----
Series,Shot,Speed
 2, 1, 836.0, m/s
 2, 2, 838.5, m/s
----,----,----,----
`;

const MAGNETOSPEED_PHONE = `Series,4
Synced on:,2024-03-02 10:15:00
Notes,175 SMK 44.0
Shot,Speed
1,2743,ft/s
2,2750,ft/s
Series,5
Synced on:,2024-03-09 09:00:00
Notes,
1,2761,ft/s
`;

test('each layout gives its readings in fps, numbered and dated where the file says', () => {
  const cases = [
    ['Garmin Xero C1', GARMIN, 'Garmin Xero C1', [{ number: null, title: '175 SMK 44.0 Varget', date: '2024-03-02', readings: [2712.3, 2708, 2710.4] }]],
    ['Garmin Xero C1, German, m/s, BOM on every line', GARMIN_GERMAN, 'Garmin Xero C1', [{ number: null, title: 'Sitzung 3', date: null, readings: [2712.3, 2710.3] }]],
    ['LabRadar SD card', LABRADAR_CARD, 'LabRadar', [{ number: 7, title: '', date: '10-02-2019', readings: [2712.4, 2708.1, 2711] }]],
    ['LabRadar SD card, UTF-16 with NUL bytes', utf16(LABRADAR_CARD), 'LabRadar', [{ number: 7, title: '', date: '10-02-2019', readings: [2712.4, 2708.1, 2711] }]],
    ['LabRadar app, commas, m/s, first velocity column', LABRADAR_APP, 'LabRadar', [{ number: 2, title: '', date: '2024-03-02', readings: [2712.3, 2714.2] }]],
    ['MagnetoSpeed V3, two series', MAGNETOSPEED_V3, 'MagnetoSpeed', [
      { number: 1, title: '', date: null, readings: [2730, 2760, 2742] }, { number: 2, title: '', date: null, readings: [2742.8, 2751] }]],
    ['MagnetoSpeed phone app', MAGNETOSPEED_PHONE, 'MagnetoSpeed', [
      { number: 4, title: '', date: '2024-03-02', readings: [2743, 2750] }, { number: 5, title: '', date: '2024-03-09', readings: [2761] }]],
    ['list with commas', '2710, 2715.5, 2708', 'List', [{ number: null, title: '', date: null, readings: [2710, 2715.5, 2708] }]],
    ['list with semicolons, tabs and line breaks', '\uFEFF2710;2715\t2708\r\n2711\n', 'List', [{ number: null, title: '', date: null, readings: [2710, 2715, 2708, 2711] }]],
  ];
  for (const [name, text, device, series] of cases) assert.deepEqual(read(text), { device, series }, name);
});

test('the device summary is never read: a file with a summary but no shot rows is refused', () => {
  const summaryOnly = MAGNETOSPEED_V3.split('\n').filter((line) => !/^ \d/.test(line)).join('\n');
  assert.match(read(summaryOnly).error, /^No velocity readings in this MagnetoSpeed file: expected shot rows/);
  // The LabRadar file's own average (2710.50) and the Garmin's (2710.2) are not among the readings.
  assert.ok(!read(LABRADAR_CARD).series[0].readings.includes(2710.5));
  assert.ok(!read(GARMIN).series[0].readings.includes(2710.2));
});

test('files of another kind, and files without readings, are refused naming what was expected', () => {
  const expected = /expected a Garmin Xero C1 \(ShotView\) CSV, a LabRadar report, a MagnetoSpeed LOG.CSV or phone export, or velocities separated by commas, semicolons, tabs or line breaks$/;
  const cases = [
    ['a load export', 'Name,Caliber,Charge\nMatch,308 Win,44.0\n', /^Not a chronograph file: /],
    ['numbers separated by spaces', '2710 2715 2708', /^Not a chronograph file: /],
    ['binary junk', '\u0089PNG\r\n\u001a\n\u0000\u0000\u0000\rIHDR', /^Not a chronograph file: /],
    ['an empty file', '\uFEFF\r\n \n', /^The file is empty: /],
  ];
  for (const [name, text, message] of cases) {
    const result = read(text);
    assert.equal(result.series, undefined, name);
    assert.match(result.error, message, name);
    assert.match(result.error, expected, name);
  }
  const noReadings = [
    ['Garmin header only', GARMIN.split('\n').slice(0, 2).join('\n'), 'No velocity readings in this Garmin Xero C1 file: expected one row per shot under its "SPEED" header'],
    ['LabRadar metadata only', LABRADAR_CARD.split('Shot ID')[0], 'No velocity readings in this LabRadar file: expected shot rows under its "Shot ID;V0" header'],
    ['a list of zeros', '0, 0, 0', 'No velocity readings in this list: expected velocities above 0'],
  ];
  for (const [name, text, error] of noReadings) assert.deepEqual(read(text), { error }, name);
});

test('series are offered by number, shot count and date; readings go to the field with commas', () => {
  const [first, second] = c.readChronographFile(MAGNETOSPEED_PHONE).series;
  assert.equal(c.chronographSeriesLabel(first), 'Series 4 (2 shots, 2024-03-02)');
  assert.equal(c.chronographSeriesLabel(second), 'Series 5 (1 shot, 2024-03-09)');
  assert.equal(c.chronographSeriesLabel(c.readChronographFile(GARMIN).series[0]), '175 SMK 44.0 Varget (3 shots, 2024-03-02)');
  assert.equal(c.chronographSeriesLabel(c.readChronographFile('2710, 2715').series[0]), 'Readings (2 shots)');
  assert.equal(c.chronographReadingsText([2712.3, 2708, 2710.4]), '2712.3, 2708, 2710.4');
});

test('readings separated only by line breaks, tabs or semicolons get the hint and are rewritten with commas', () => {
  const cases = [
    ['2710\n2715\n2708', '2710, 2715, 2708'],
    ['  2710.5\r\n2715\r\n\r\n', '2710.5, 2715'],
    ['2710\t2715', '2710, 2715'],
    ['2710; 2715;', '2710, 2715'],
    ['2710, 2715', null],
    ['2710\n2715, 2708', null],
    ['2710\n', null],
    ['2710\nabc', null],
    ['2710 2715', null],
    ['', null],
  ];
  for (const [text, rewritten] of cases) {
    const hint = plain(c.readingsSeparatorHint(text));
    assert.equal(hint && hint.text, rewritten, JSON.stringify(text));
  }
  assert.deepEqual(plain(c.readingsSeparatorHint('2710\n2715\n2708')), {
    hint: 'Only commas separate readings: as typed, these 3 numbers count as one reading.',
    action: 'Separate with commas',
    text: '2710, 2715, 2708',
  });
});

test('shot rows whose speed is not kept are counted and named by their row in the file', () => {
  // Ten shots, rows 4 and 7 without a speed: 8 readings.
  const garmin = GARMIN.split('\n').slice(0, 2).concat(
    ['2712.3', 'ERR', '2710.4', '2718.9', '', '2709.1', '2711.0', '2713.5', '2707.7', '2714.2']
      .map((speed, i) => `${i + 1},${speed},,,,9:14:05 AM,,,`),
    ['-,,,', 'AVERAGE SPEED,2711.9']).join('\n');
  // A blank line and the "sep=" line count as rows, as the user sees the file.
  const labradar = LABRADAR_CARD.replace('0002;2708.10', '\n0002;0.00');
  const magneto = MAGNETOSPEED_V3.replace(' 1, 2, 2760, ft/s', ' 1, 2, ---, ft/s');
  const many = '#,SPEED (FPS)\n' + Array.from({ length: 12 }, (_, i) => `${i + 1},${i < 9 ? 'n/a' : 2710 + i}`).join('\n');
  const cases = [
    // [what, text, the import's words for the first series]
    ['Garmin, two rows without a number', garmin, '8 readings imported; 2 rows skipped (rows 4 and 7: not a number)'],
    ['LabRadar, a speed of 0 after a blank line', labradar, '2 readings imported; 1 row skipped (row 16: not above 0)'],
    ['MagnetoSpeed, one row of a series', magneto, '2 readings imported; 1 row skipped (row 10: not a number)'],
    ['more rows than are named', many, '3 readings imported; 9 rows skipped (rows 2, 3, 4, 5, 6 and 4 more: not a number)'],
    ['a list with a 0', '2710, 0, 2715', '2 readings imported; 1 value skipped (value 2: not above 0)'],
    ['nothing skipped', GARMIN, '3 readings imported'],
    ['one reading', '2710', '1 reading imported'],
  ];
  for (const [what, text, said] of cases) {
    assert.equal(c.chronographImportText(c.readChronographFile(text).series[0]), said, what);
  }
  // A file whose every shot row lacks a speed says which rows it found.
  assert.equal(read(GARMIN.replace(/^(\d),[\d.]+,/gm, '$1,,')).error, 'No velocity readings in this Garmin Xero C1 file: ' +
    'expected one row per shot under its "SPEED" header; 3 rows skipped (rows 3, 4 and 5: not a number)');
});
