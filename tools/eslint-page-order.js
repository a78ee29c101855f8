// The lint's rule for the page's script graph (see tools/page-graph.js), for each page script:
// - what it uses while it loads (outside any function, or in a function run then: an immediately
//   called one, or a callback of an array method such as forEach) is defined by an earlier
//   script, since a later one has not run yet;
// - it is in no loop of scripts that use each other. Views are refreshed through the change
//   table (core/changes.js, core/views.js), which is loaded after them and so closes no loop.
const path = require('node:path');
const { readGraph, cycles } = require('./page-graph');

// Array methods that call their callback before they return.
const CALLS_NOW = new Set(['forEach', 'map', 'filter', 'some', 'every', 'find', 'findIndex', 'reduce', 'flatMap', 'sort']);

function runsNow(fn) {
  if (fn.type === 'FunctionDeclaration') return false;
  const parent = fn.parent;
  if (!parent || (parent.type !== 'CallExpression' && parent.type !== 'NewExpression')) return false;
  if (parent.callee === fn) return true;
  const callee = parent.callee;
  return callee.type === 'MemberExpression' && !callee.computed && CALLS_NOW.has(callee.property.name) &&
    parent.arguments.includes(fn);
}

function atLoadTime(scope) {
  for (let s = scope; s; s = s.upper) {
    if (s.type === 'function' && !runsNow(s.block)) return false;
  }
  return true;
}

// The page folder of a script file (the folder holding its scripts/), or null.
function pageDirOf(filename) {
  const parts = path.resolve(filename).split(path.sep);
  const at = parts.lastIndexOf('scripts');
  return at > 0 ? parts.slice(0, at).join(path.sep) : null;
}

const graphs = new Map();  // page folder -> { graph, loops }: read once per lint run

function pageGraph(pageDir) {
  if (!graphs.has(pageDir)) {
    const graph = readGraph(pageDir);
    graphs.set(pageDir, { graph, loops: cycles(graph) });
  }
  return graphs.get(pageDir);
}

const loadOrder = {
  meta: {
    type: 'problem',
    docs: { description: 'page scripts use at load time only what earlier scripts define, and use each other in no loop' },
    schema: [],
    messages: {
      later: "'{{name}}' is used while this script loads, but {{definer}} defines it later in the page",
      loop: 'This script is in a loop of scripts that use each other: {{loop}}',
    },
  },
  create(context) {
    const filename = context.filename || context.getFilename();
    const pageDir = pageDirOf(filename);
    if (!pageDir) return {};
    let page;
    try {
      page = pageGraph(pageDir);
    } catch (error) {
      return {};  // not a page (no index.html with script lists)
    }
    const file = path.relative(path.join(pageDir, 'scripts'), path.resolve(filename)).split(path.sep).join('/');
    const position = page.graph.order.indexOf(file);
    if (position < 0) return {};
    return {
      'Program:exit'(program) {
        const sourceCode = context.sourceCode || context.getSourceCode();
        // Names of other scripts: unresolved, or resolved to what a /* global */ comment declares.
        const globalScope = sourceCode.scopeManager.globalScope;
        const references = globalScope.through.concat(...globalScope.variables
          .filter((variable) => variable.defs.length === 0).map((variable) => variable.references));
        for (const reference of references) {
          const name = reference.identifier.name;
          const definer = page.graph.definer.get(name);
          if (!definer || definer === file || page.graph.order.indexOf(definer) < position) continue;
          if (atLoadTime(reference.from)) context.report({ node: reference.identifier, messageId: 'later', data: { name, definer } });
        }
        const loop = page.loops.find((group) => group.includes(file));
        if (loop) context.report({ node: program, loc: { line: 1, column: 0 }, messageId: 'loop', data: { loop: loop.join(', ') } });
      },
    };
  },
};

module.exports = { rules: { 'load-order': loadOrder } };
