// Lint of the page's scripts, and of the hostApi script the host injects into the page
// (src/lib/host_api.js). Markup is never built from strings (see page/scripts/core/dom.js), and
// every file says at its top which globals it defines for others (/* exported */) and which it
// uses from other files (/* global */), so that a call to a name nobody defines fails here. The
// page's scripts load in dependency order and use each other in no loop (tools/eslint-page-order.js).
const globals = require('globals');
const nounsanitized = require('eslint-plugin-no-unsanitized');
const pageOrder = require('./tools/eslint-page-order');

module.exports = [
  {
    files: ['page/scripts/**/*.js', 'src/lib/host_api.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: { ...globals.browser },
    },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    plugins: { 'no-unsanitized': nounsanitized },
    rules: {
      'no-unsanitized/method': 'error',
      'no-unsanitized/property': 'error',
      'no-undef': 'error',
      'no-unused-vars': ['error', { vars: 'all', args: 'none', caughtErrors: 'none' }],
      'no-redeclare': 'error',
      // A repeated key in an object literal silently drops the first: two hooks of one kind, say.
      'no-dupe-keys': 'error',
      'no-implicit-globals': ['error', { lexicalBindings: true }],
    },
  },
  {
    files: ['page/scripts/**/*.js'],
    plugins: { page: pageOrder },
    rules: { 'page/load-order': 'error' },
  },
];
