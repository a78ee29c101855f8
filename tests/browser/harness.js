// Opens the built page in Debian's Chromium, in browser mode (no hostApi; local storage).
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

const PAGE_PATH = process.env.BRASSNOTE_PAGE || path.join(__dirname, '../../build/page/index.html');

const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Serves the assembled page at /index.html and an empty page at /blank (to seed local storage
// on the same origin before the app starts). Extra routes: { '/path': { type, body } }.
function startServer(extraRoutes = {}) {
  const html = fs.readFileSync(PAGE_PATH);
  const server = http.createServer((req, res) => {
    const url = req.url.split('?')[0];
    if (url === '/' || url === '/index.html') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(html);
    } else if (extraRoutes[url]) {
      res.writeHead(200, { 'content-type': extraRoutes[url].type });
      res.end(extraRoutes[url].body);
    } else {
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!DOCTYPE html><title>blank</title>');
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, origin: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
}

// One test environment: a server and a browser, shared by the tests of one file.
async function setup(extraRoutes) {
  const served = await startServer(extraRoutes);
  const browser = await launchBrowser();
  return {
    origin: served.origin,
    browser,
    openApp: (options) => openApp(browser, served.origin, options),
    async close() {
      await browser.close();
      await served.close();
    },
  };
}

// Keeps every toast the page shows, { className, text }, in window.toastsShown. A toast is on
// screen for three seconds, which a busy machine (test files running side by side) can let pass
// before a test looks for it; what the test waits on is that it was shown.
function recordToasts() {
  window.toastsShown = [];
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.target.id !== 'toastContainer') continue;
      for (const node of record.addedNodes) {
        if (node.classList && node.classList.contains('toast')) {
          // Its words: the icon and the message, not the names of its buttons ("Undo").
          const words = Array.from(node.querySelectorAll('.toast-icon, .toast-message'), (part) => part.textContent).join('');
          window.toastsShown.push({ className: node.className, text: words });
        }
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

// Opens the app in a fresh context. `data`: a document (object) or raw text stored under
// brassnote_data before start; `waitFor`: text of a toast to wait for ("Data loaded" by default,
// null for none); `clock`: install Playwright's fake clock; `initScript`: run before the page. Returns { page, context, console, errors }.
async function openApp(browser, origin, options = {}) {
  const context = await browser.newContext({
    locale: options.locale || 'en-US',
    timezoneId: options.timezoneId || 'America/Denver',
    viewport: options.viewport || { width: 1280, height: 900 },
    acceptDownloads: true,
    hasTouch: !!options.hasTouch,
  });
  const page = await context.newPage();
  const consoleMessages = [];
  const errors = [];
  page.on('console', (msg) => consoleMessages.push({ type: msg.type(), text: msg.text() }));
  page.on('pageerror', (err) => errors.push(err));
  page.on('dialog', (dialog) => (options.onDialog ? options.onDialog(dialog) : dialog.dismiss()));
  // A script run before the page's own, e.g. a stand-in for the program's host bridge.
  if (options.initScript) await context.addInitScript(options.initScript);
  await context.addInitScript(recordToasts);
  // A fake clock lets tests move time on (toast lifetimes) without waiting.
  if (options.clock) await page.clock.install();
  if (options.data !== undefined) {
    await page.goto(origin + '/blank');
    const text = typeof options.data === 'string' ? options.data : JSON.stringify(options.data);
    await page.evaluate((t) => localStorage.setItem('brassnote_data', t), text);
  }
  await page.goto(origin + '/index.html');
  const waitFor = options.waitFor === undefined ? 'Data loaded' : options.waitFor;
  if (waitFor) await page.waitForFunction((text) => window.toastsShown.some((t) => t.text.includes(text)), waitFor);
  return { page, context, console: consoleMessages, errors };
}

// The toasts the page has shown so far, whether or not they are still on screen.
function toastsShown(page) {
  return page.evaluate(() => window.toastsShown);
}

// A whole document: every collection empty but those given.
function documentWith(parts) {
  return {
    firearms: [], loads: [], sessions: [],
    inventory: { powder: [], primers: [], bullets: [], brass: [], shellholders: [], dies: [], misc: [] },
    analysis: { ocwTests: [], ladderTests: [], groupTests: [], sdTests: [], tempTests: [] },
    batches: [],
    brassLots: [],
    settings: {},
    ...parts,
  };
}

// The stored document as the page last saved it.
async function storedDocument(page) {
  return JSON.parse(await page.evaluate(() => localStorage.getItem('brassnote_data')));
}

module.exports = { setup, storedDocument, documentWith, toastsShown, recordToasts, PAGE_PATH, CHROMIUM_ARGS };
