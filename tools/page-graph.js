#!/usr/bin/env node
// The page's script graph: which script uses which, read from the scripts' headers (each names
// the globals it defines for others in /* exported */ and those it uses in /* global */) and from
// the order of the <script> lines in page/partials/*-scripts.html, as page/index.html includes
// them. The lint's page-order rule (tools/eslint-page-order.js) holds the page to it; run as a
// program it prints the graph, for a reader to see the page's structure:
//   node tools/page-graph.js          one line per script, in load order, with the scripts it uses
//   node tools/page-graph.js --dot    the same as a Graphviz digraph
const fs = require('node:fs');
const path = require('node:path');

// The names of a /* kind a, b: writable */ comment.
function listedNames(text, kind) {
  const match = text.match(new RegExp('/\\*\\s*' + kind + '\\s([^*]*)\\*/'));
  if (!match) return [];
  return match[1].split(',').map((n) => n.split(':')[0].trim()).filter(Boolean);
}

// The page's own scripts in the order the page loads them, named from page/scripts.
function scriptOrder(pageDir) {
  const index = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const partials = [...index.matchAll(/<!--\s*include\s+(partials\/[\w.-]+-scripts\.html)\s*-->/g)].map((m) => m[1]);
  return partials.flatMap((partial) => [...fs.readFileSync(path.join(pageDir, partial), 'utf8')
    .matchAll(/<script src="scripts\/([^"]+)"/g)].map((m) => m[1]));
}

// { order: [file], scripts: Map file -> { exported, uses }, definer: Map name -> file,
//   uses: Map file -> Set of the files whose names it uses }
function readGraph(pageDir) {
  const order = scriptOrder(pageDir);
  const scripts = new Map();
  const definer = new Map();
  for (const file of order) {
    const text = fs.readFileSync(path.join(pageDir, 'scripts', file), 'utf8');
    const script = { exported: listedNames(text, 'exported'), uses: listedNames(text, 'global') };
    scripts.set(file, script);
    for (const name of script.exported) if (!definer.has(name)) definer.set(name, file);
  }
  const uses = new Map(order.map((file) => [file, new Set(scripts.get(file).uses
    .map((name) => definer.get(name))
    .filter((other) => other && other !== file))]));
  return { order, scripts, definer, uses };
}

// The groups of scripts that use each other round a loop (strongly connected components of more
// than one script), each in load order.
function cycles(graph) {
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const found = [];
  let next = 0;
  function visit(file) {
    index.set(file, next);
    low.set(file, next);
    next++;
    stack.push(file);
    onStack.add(file);
    for (const other of graph.uses.get(file)) {
      if (!index.has(other)) {
        visit(other);
        low.set(file, Math.min(low.get(file), low.get(other)));
      } else if (onStack.has(other)) {
        low.set(file, Math.min(low.get(file), index.get(other)));
      }
    }
    if (low.get(file) === index.get(file)) {
      const group = [];
      let member;
      do {
        member = stack.pop();
        onStack.delete(member);
        group.push(member);
      } while (member !== file);
      if (group.length > 1) found.push(graph.order.filter((f) => group.includes(f)));
    }
  }
  for (const file of graph.order) if (!index.has(file)) visit(file);
  return found;
}

function graphText(graph) {
  return graph.order.map((file) => {
    const used = graph.order.filter((other) => graph.uses.get(file).has(other));
    return file + (used.length ? ' -> ' + used.join(', ') : '');
  }).join('\n') + '\n';
}

function graphDot(graph) {
  const lines = ['digraph page {', '  rankdir=LR;', '  node [shape=box, fontname="sans-serif", fontsize=10];'];
  for (const file of graph.order) {
    lines.push(`  "${file}";`);
    for (const other of graph.order) if (graph.uses.get(file).has(other)) lines.push(`  "${file}" -> "${other}";`);
  }
  lines.push('}');
  return lines.join('\n') + '\n';
}

const PAGE_DIR = path.join(__dirname, '..', 'page');

module.exports = { readGraph, cycles, scriptOrder, PAGE_DIR };

if (require.main === module) {
  const graph = readGraph(PAGE_DIR);
  process.stdout.write(process.argv.includes('--dot') ? graphDot(graph) : graphText(graph));
}
