// Each page script names at its top the globals it defines for others (/* exported */) and the ones
// it uses from other scripts (/* global */). The lint takes those lists on trust; these checks hold
// them to the page as a whole, so that a used name that no script defines, a name defined twice,
// or a handler in the markup that reaches nothing fails here.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { loadScripts, PAGE_LIBRARIES } = require('./load-scripts');

const ROOT = process.env.BRASSNOTE_SOURCE || path.join(__dirname, '../..');
const PAGE = path.join(ROOT, 'page');

function scriptFiles(dir = path.join(PAGE, 'scripts')) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return scriptFiles(full);
    return entry.name.endsWith('.js') ? [path.relative(path.join(PAGE, 'scripts'), full)] : [];
  });
}

// The names of a /* kind a, b: writable */ comment.
function listed(text, kind) {
  const match = text.match(new RegExp('/\\*\\s*' + kind + '\\s([^*]*)\\*/'));
  if (!match) return [];
  return match[1].split(',').map((n) => n.split(':')[0].trim()).filter(Boolean);
}

const scripts = scriptFiles().map((file) => {
  const text = fs.readFileSync(path.join(PAGE, 'scripts', file), 'utf8');
  return { file, text, exported: listed(text, 'exported'), uses: listed(text, 'global') };
});

const markup = [path.join(PAGE, 'index.html'),
  ...fs.readdirSync(path.join(PAGE, 'partials')).map((f) => path.join(PAGE, 'partials', f))]
  .map((f) => fs.readFileSync(f, 'utf8')).join('\n');

const definedBy = new Map();
for (const s of scripts) for (const name of s.exported) definedBy.set(name, [...(definedBy.get(name) || []), s.file]);
// The libraries from npm define their globals (Papa, jStat) as they load.
const bare = Object.keys(loadScripts());
for (const library of PAGE_LIBRARIES) {
  for (const name of Object.keys(loadScripts(library)).filter((n) => !bare.includes(n))) {
    definedBy.set(name, [...(definedBy.get(name) || []), library]);
  }
}

test('every page script is in the page and says what it defines', () => {
  const loaded = [...markup.matchAll(/<script src="scripts\/([^"]+)"/g)].map((m) => m[1]);
  assert.deepEqual(scripts.map((s) => s.file).filter((f) => !loaded.includes(f)), []);
  for (const s of scripts) assert.match(s.text, /^\/\/ \S/, `${s.file} starts with a line saying what it is`);
});

test('each name is defined by one script, and every name a script uses from others is defined', () => {
  assert.deepEqual([...definedBy].filter(([, files]) => files.length > 1), []);
  const undefinedUses = scripts.flatMap((s) => s.uses
    .filter((name) => !definedBy.has(name) || definedBy.get(name)[0] === s.file)
    .map((name) => `${s.file}: ${name}`));
  assert.deepEqual(undefinedUses, []);
});

test('the markup and calls by name reach defined functions', () => {
  const handlers = [...markup.matchAll(/\son[a-z]+="([^"]*)"/g)].map((m) => m[1]);
  const called = new Set();
  for (const code of handlers) {
    for (const m of code.matchAll(/(?<![\w$.])([A-Za-z_$][\w$]*)\s*\(/g)) called.add(m[1]);
  }
  const byName = [markup, ...scripts.map((s) => s.text)].join('\n');
  for (const pattern of [/data-close="([\w$]+)"/g, /typeof window\.([\w$]+) === 'function'/g]) {
    for (const m of byName.matchAll(pattern)) called.add(m[1]);
  }
  const reachesNothing = [...called].filter((name) => !definedBy.has(name));
  assert.deepEqual(reachesNothing, []);
  // The check sees what it should: the frame's handlers, and the dialogs' own close functions.
  for (const name of ['switchTab', 'saveLoad', 'showDataManagementModal', 'printRangeCard']) assert.ok(called.has(name), name);
});
