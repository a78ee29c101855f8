// Loads page scripts that touch no DOM into one fresh context, as classic scripts, the way the
// page does. Top-level functions and vars become properties of the returned context.
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const ROOT = process.env.BRASSNOTE_SOURCE || path.join(__dirname, '../..');

function loadScripts(...files) {
  const context = vm.createContext({ console });
  for (const file of files) {
    const full = path.join(ROOT, 'page/scripts', file);
    vm.runInContext(fs.readFileSync(full, 'utf8'), context, { filename: full });
  }
  return context;
}

module.exports = { loadScripts };
