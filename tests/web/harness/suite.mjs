// suite.mjs: what the page's chromium test files share: the page under test
// (REFRACTION_WEB_PAGE), one headless chromium for all the tests of a file,
// a fresh tab on the page, and the checks every tab ends with.
//
// Depends on: browser.mjs (chromium through puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import zlib from 'node:zlib';
import { after, before } from 'node:test';
import { launch, messages, newTab } from './browser.mjs';

export const PAGE = process.env.REFRACTION_WEB_PAGE;
if (!PAGE || !fs.existsSync(PAGE)) {
  throw new Error('set REFRACTION_WEB_PAGE to the page (make web writes build-web/refraction.html)');
}

// The file's chromium: its browser is there from before the first test to
// after the last.
export const chromium = { browser: null };
let launched = null;
before(async () => {
  launched = await launch();
  chromium.browser = launched.browser;
});
after(async () => {
  await launched?.close();
});

// Opens the page in a new tab (newTab's options) and waits for its first frame.
export async function opened(options) {
  const tab = await newTab(chromium.browser, PAGE, options);
  await tab.open();
  return tab;
}

// What every tab must end with: nothing asked of the network but the page,
// no error on the console and no uncaught error.
export async function closeClean(tab) {
  await tab.page.close();
  assert.deepEqual(tab.blocked, [], 'requests other than the page itself');
  assert.deepEqual(messages(tab, 'error'), [], 'console errors');
  assert.deepEqual(tab.errors, [], 'uncaught page errors');
}

// Put in the page before its own script (newTab's beforeLoad): keeps the
// program the page starts as window.testProgram, so that a test reads the
// bridge as the page does.
// NOTE: the program's script defines its factory with `var Refraction`,
// which assigns through this accessor.
export function keepProgram() {
  let factory;
  Object.defineProperty(window, 'Refraction', {
    configurable: true,
    get: () => factory,
    set: (f) => {
      factory = (config) => {
        window.testProgram = config;
        return f(config);
      };
    },
  });
}

// The program's WebAssembly as the page carries it (gzip in base64 in the
// page's script), unpacked, in base64: for a second instance of the program
// in a tab (secondProgram).
let programCode = null;
export function programBase64() {
  if (programCode === null) {
    const found = /code = "(H4sI[A-Za-z0-9+/=]+)"/.exec(fs.readFileSync(PAGE, 'utf8'));
    assert.ok(found, 'the page carries no program code');
    programCode = zlib.gunzipSync(Buffer.from(found[1], 'base64')).toString('base64');
  }
  return programCode;
}

// Makes window.bridge in a tab: a second instance of the program that never
// runs, for reading the bridge as the page does at any setting.
export async function secondProgram(page) {
  await page.evaluate(async (code) => {
    const wasmBinary = Uint8Array.from(atob(code), (c) => c.charCodeAt(0));
    window.bridge ??= await Refraction({ noInitialRun: true, wasmBinary, print() {},
      printErr() {} });
  }, programBase64());
}
