'use strict';
// A small W3C WebDriver client over HTTP, enough for driving the program through
// WebKitWebDriver.

class WebDriverError extends Error {
  constructor(error, message) {
    super(`${error}: ${message}`);
    this.error = error;
  }
}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  const json = text ? JSON.parse(text) : {};
  const value = json.value;
  if (!response.ok || (value && typeof value === 'object' && typeof value.error === 'string')) {
    throw new WebDriverError(value && value.error || String(response.status), value && value.message || text);
  }
  return value;
}

// The key under which WebDriver names an element in its answers.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
    this.path = `/session/${id}`;
  }

  static async create(base, capabilities) {
    const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    return new Session(base, value.sessionId);
  }

  call(method, path, body) {
    return request(this.base, method, this.path + path, body);
  }

  // Runs `script` as a function body in the page; `arguments` holds `args`.
  execute(script, ...args) {
    return this.call('POST', '/execute/sync', { script, args });
  }

  // Like execute, for a script that returns a promise: its settled value comes back,
  // a rejection as {rejected: reason}.
  executePromise(script, ...args) {
    const wrapped = `const done = arguments[arguments.length - 1];
      Promise.resolve((async function () { ${script} }).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value: value === undefined ? null : value }),
              (reason) => done({ rejected: reason, type: typeof reason }));`;
    return this.call('POST', '/execute/async', { script: wrapped, args });
  }

  // The id of the first element matching a CSS selector.
  async element(selector) {
    const found = await this.call('POST', '/element', { using: 'css selector', value: selector });
    return found[ELEMENT];
  }

  async click(selector) {
    return this.call('POST', `/element/${await this.element(selector)}/click`, {});
  }

  // Types `text` into an element as keys; for a file input, `text` is the file's path.
  async sendKeys(selector, text) {
    return this.call('POST', `/element/${await this.element(selector)}/value`, { text });
  }

  url() { return this.call('GET', '/url'); }
  navigate(url) { return this.call('POST', '/url', { url }); }
  windowRect() { return this.call('GET', '/window/rect'); }
  setScriptTimeout(ms) { return this.call('POST', '/timeouts', { script: ms }); }
  delete() { return this.call('DELETE', ''); }
}

// Polls `check` until it returns a truthy value or `ms` pass.
async function waitFor(check, ms = 10000, what = 'condition') {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`Timed out waiting for ${what} (last: ${last})`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

module.exports = { Session, WebDriverError, request, waitFor };
