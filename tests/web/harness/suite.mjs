// suite.mjs: what the page's chromium test files share: the page under test
// (REFRACTION_WEB_PAGE), one headless chromium for all the tests of a file,
// a fresh tab on the page (at a link, a window size, a browser's languages),
// the checks every tab ends with, the program's numbers read through the
// bridge as the page reads them, the frame keys leave, and a field typed
// into and a message read.
//
// Depends on: browser.mjs (chromium through puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import zlib from 'node:zlib';
import { after, before } from 'node:test';
import { frameHash, launch, messages, newTab, pageFile, settle, typeKeys } from './browser.mjs';

export const PAGE = pageFile();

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

// Browser windows, in CSS pixels (puppeteer's viewports): touch ones have a
// coarse pointer.
export const WINDOWS = {
  desktop: { width: 1024, height: 900 },
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  tablet: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  projector: { width: 1920, height: 1080 },
};

// Opens the page in a new tab, with its program kept (keepProgram), and
// waits for its first frame and until it rests. fragment: the link's
// fragment it is opened at (none by default); size: its window (puppeteer's
// viewport; one with touch makes the tab take touch); languages: the
// browser's preferred languages for the tab (an Accept-Language list; the
// browser's own, Japanese, by default); curves: the curves panel opened by
// its button; touch and beforeLoad: newTab's.
export async function opened({ fragment = '', size = null, languages = null, curves = false,
  touch = !!size?.hasTouch, beforeLoad = null } = {}) {
  const tab = await newTab(chromium.browser, PAGE,
    { touch, beforeLoad: [keepProgram, ...[beforeLoad].flat()] });
  if (size) await tab.page.setViewport({ hasTouch: touch, ...size });
  if (languages) {
    const session = await tab.page.createCDPSession();
    await session.send('Emulation.setUserAgentOverride',
      { userAgent: await chromium.browser.userAgent(), acceptLanguage: languages });
  }
  await tab.open(fragment);
  if (curves) await tab.page.click('#curves-button');
  await settle(tab.page);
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

// The hash of the frame keys (each [key, times]) leave from the start
// state, typed through the page's own keyboard handler in a tab of their
// own (each worked out once a file).
const keyHashes = new Map();
export async function keysHash(keys) {
  const name = JSON.stringify(keys);
  if (!keyHashes.has(name)) {
    const tab = await opened();
    await typeKeys(tab.page, keys);
    keyHashes.set(name, await frameHash(tab.page));
    await closeClean(tab);
  }
  return keyHashes.get(name);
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

// The program's current settings and their numbers (page_state), read
// through the bridge as the page reads them, in a tab opened().
export function programState(page) {
  return page.evaluate(() => JSON.parse(window.testProgram.ccall('page_state', 'string', [], [])));
}

// The program's own values the page is given (page_limits: the keys' ranges
// and steps, the point of incidence ...), in a tab opened().
export function programLimits(page) {
  return page.evaluate(() => JSON.parse(window.testProgram.ccall('page_limits', 'string', [], [])));
}

// The program's setting [n, angle, mode] in the panel's digits, through the
// bridge, once the keys sent so far are drawn, in a tab opened().
export async function programSetting(page) {
  await settle(page);
  const s = await programState(page);
  return [s.n, s.angle, s.mode];
}

// Waits until the ended notice is shown (after a quit key).
export function waitEnded(page) {
  return page.waitForFunction(() => !document.getElementById('ended').hidden,
    { timeout: 10000 });
}

// Replaces what a field holds with text, typed.
export async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
}

// A message of the page (a field's, the link's): its own language's text
// and the English beside it, marked as such (empty where there is none).
export function messageOf(page, selector) {
  return page.$eval(selector, (e) => ({
    ja: e.firstChild?.textContent || '', en: e.querySelector('[lang="en"]')?.textContent || '',
  }));
}

// The program's WebAssembly as the page carries it (gzip in base64 in the
// page's script), unpacked, in base64: for a second instance of the program
// in a tab (secondProgram).
let programCode = null;
export function programBase64() {
  if (programCode === null) {
    const found = /id="program-code">\s*(H4sI[A-Za-z0-9+/=]+)/.exec(fs.readFileSync(PAGE, 'utf8'));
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

// A bridge call's JSON (the call's name, its arguments' types and its
// arguments) in a tab, from its second program (secondProgram, made the
// first time): the program's numbers of any setting, as the page reads them.
export async function secondCall(page, name, types, args) {
  await secondProgram(page);
  return page.evaluate((name, types, args) =>
    JSON.parse(window.bridge.ccall(name, 'string', types, args)), name, types, args);
}
