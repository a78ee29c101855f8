// Lint of the page's scripts: markup is never built from strings (see page/scripts/core/dom.js).
const nounsanitized = require('eslint-plugin-no-unsanitized');

module.exports = [
  {
    files: ['page/scripts/**/*.js'],
    languageOptions: { ecmaVersion: 2020, sourceType: 'script' },
    plugins: { 'no-unsanitized': nounsanitized },
    rules: {
      'no-unsanitized/method': 'error',
      'no-unsanitized/property': 'error',
    },
  },
];
