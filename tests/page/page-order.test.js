// The lint's page-order rule on small pages of its own: a script may use while it loads only what
// an earlier script defined, and no scripts use each other round a loop.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Linter } = require('eslint');

const ROOT = process.env.BRASSNOTE_SOURCE || path.join(__dirname, '../..');
const pageOrder = require(path.join(ROOT, 'tools/eslint-page-order'));
const { readGraph, cycles, PAGE_DIR } = require(path.join(ROOT, 'tools/page-graph'));

// A page whose scripts load in the order given: { 'a.js': text, ... }.
function fixturePage(scripts) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'page-order-'));
  fs.mkdirSync(path.join(dir, 'partials'));
  fs.mkdirSync(path.join(dir, 'scripts'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!-- include partials/all-scripts.html -->\n');
  fs.writeFileSync(path.join(dir, 'partials', 'all-scripts.html'),
    Object.keys(scripts).map((file) => `<script src="scripts/${file}"></script>\n`).join(''));
  for (const [file, text] of Object.entries(scripts)) fs.writeFileSync(path.join(dir, 'scripts', file), text);
  return dir;
}

// The rule's messages, as "file: message".
function lint(scripts) {
  const dir = fixturePage(scripts);
  const linter = new Linter({ configType: 'flat', cwd: dir });
  const config = [{
    languageOptions: { ecmaVersion: 2020, sourceType: 'script' },
    plugins: { page: pageOrder },
    rules: { 'page/load-order': 'error' },
  }];
  return Object.entries(scripts).flatMap(([file, text]) => linter
    .verify(text, config, { filename: path.join(dir, 'scripts', file) })
    .map((m) => `${file}: ${m.message}`));
}

const DEFINES_A = '/* exported A */\nfunction A() { return 1; }\n';
const DEFINES_B = '/* exported B */\nfunction B() { return 2; }\n';

test('a script may use while it loads only what an earlier script defined', () => {
  const cases = [
    // [what the case shows, the scripts in load order, the messages]
    ['a later script uses an earlier one at load time',
      { 'a.js': DEFINES_A, 'b.js': '/* global A */\nvar b = A();\n' }, []],
    ['an earlier script calls a later one at load time',
      { 'a.js': '/* global B */\nvar a = B();\n', 'b.js': DEFINES_B },
      ["a.js: 'B' is used while this script loads, but b.js defines it later in the page"]],
    ['an immediately called function and an array callback run at load time',
      { 'a.js': '/* global B */\n(function () { [1].forEach(function () { B(); }); })();\n', 'b.js': DEFINES_B },
      ["a.js: 'B' is used while this script loads, but b.js defines it later in the page"]],
    ['an earlier script may call a later one from a function run later',
      { 'a.js': '/* global B */\n/* exported a */\nfunction a() { return B(); }\n', 'b.js': DEFINES_B }, []],
  ];
  for (const [what, scripts, messages] of cases) assert.deepEqual(lint(scripts), messages, what);
});

test('scripts that use each other round a loop fail, each of them', () => {
  const loop = 'This script is in a loop of scripts that use each other: a.js, b.js';
  assert.deepEqual(lint({
    'a.js': '/* exported A */\n/* global B */\nfunction A() { return B(); }\n',
    'b.js': '/* exported B */\n/* global A */\nfunction B() { return A(); }\n',
    'c.js': '/* global A */\nfunction c() { return A(); }\nc();\n',
  }), [`a.js: ${loop}`, `b.js: ${loop}`]);
});

test("the page's own scripts use each other in no loop", () => {
  assert.deepEqual(cycles(readGraph(PAGE_DIR)), []);
});
