// Loads page scripts that touch no DOM into one fresh context, as classic scripts, the way the
// page does. Top-level functions and vars become properties of the returned context.
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const ROOT = process.env.BRASSNOTE_SOURCE || path.join(__dirname, '../..');

// Files are named from page/scripts.
function loadScripts(...files) {
  const context = vm.createContext({ console });
  for (const file of files) {
    const full = path.join(ROOT, 'page/scripts', file);
    vm.runInContext(fs.readFileSync(full, 'utf8'), context, { filename: full });
  }
  return context;
}

// The npm libraries the page's script lists load (src="../node_modules/..."), named from
// page/scripts like the page's own scripts, so that tests load the very files the build inlines.
const PAGE_LIBRARIES = fs.readdirSync(path.join(ROOT, 'page/partials'))
  .filter((name) => name.endsWith('-scripts.html'))
  .flatMap((name) => [...fs.readFileSync(path.join(ROOT, 'page/partials', name), 'utf8')
    .matchAll(/<script src="(\.\.\/node_modules\/[^"]+)"/g)].map((m) => '../' + m[1]));

module.exports = { loadScripts, PAGE_LIBRARIES };
