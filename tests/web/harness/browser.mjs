// browser.mjs: the page in headless chromium, for the browser tests, the
// frame comparison with the native program and the benchmark.
//
// Starts Debian's chromium (never a browser of puppeteer's own) with a fresh
// profile and no network services, opens the page from file://, records
// what the page asks of the network, its console and its errors, sends keys
// and taps, and reads the canvas back as RGBA bytes.
//
// Depends on: puppeteer-core (tests/web/package-lock.json), chromium, node,
// drive-page.mjs (a place on the canvas in the page).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { pagePoint } from './drive-page.mjs';

export const WIDTH = 800; // the canvas, in pixels
export const TITLE = 'Reflection/Refraction of Light';
export const HELP = [
  '[+/-] to change refractive index n',
  '[left/right] to change angle of incidence',
  'Press ESC key to close the window',
];
// The keys that have on-screen buttons, by their data-key value.
export const BUTTON_KEYS = ['+', '-', 'ArrowLeft', 'ArrowRight', '1', '2'];

// The keys that bring the start state (n 1.33, 45.0 degrees, direction 1)
// to a setting, as [key, times].
export function keysTo(n, angle, mode) {
  const keys = [];
  const dn = Math.round((n - 1.33) * 100);
  const da = Math.round((angle - 45) * 10);
  if (dn) keys.push([dn > 0 ? '+' : '-', Math.abs(dn)]);
  if (da) keys.push([da > 0 ? 'ArrowRight' : 'ArrowLeft', Math.abs(da)]);
  if (mode === 2) keys.push(['2', 1]);
  return keys;
}

// Keys, each [key, times], as the presses one after another.
export function keyPresses(keys) {
  return keys.flatMap(([key, times]) => Array(times).fill(key));
}

// What each of the program's keys does to a setting [n, angle, mode] in the
// panel's digits: the setting after it.
export const STEPS = {
  '+': ([n, a, m]) => [(Number(n) + 0.01).toFixed(2), a, m],
  '-': ([n, a, m]) => [(Number(n) - 0.01).toFixed(2), a, m],
  1: ([n, a]) => [n, a, 1],
  2: ([n, a]) => [n, a, 2],
  ArrowRight: ([n, a, m]) => [n, (Number(a) + 0.1).toFixed(1), m],
  ArrowLeft: ([n, a, m]) => [n, (Number(a) - 0.1).toFixed(1), m],
};

// A browser to run: the program the environment variable names, else the
// one of that name on PATH, else Debian's path for it.
export function programPath(variable, name) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', name);
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/' + name;
}

// A headless chromium with a profile of its own, removed again by close(),
// whose preferred languages are languages (Japanese unless given: the page
// of a Japanese browser, in Japanese and English).
// NOTE: puppeteer's own default flags are left out; these are all of them,
// and the protocol runs over a pipe, so no port is opened. Even so chromium
// looks up its account and update servers: no host name resolves here but
// the loopback address, which the tests' own web server listens on.
export async function launch({ languages = 'ja' } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    '--user-data-dir=' + profile, '--window-size=1024,900', '--accept-lang=' + languages,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: programPath('CHROMIUM', 'chromium'), ignoreDefaultArgs: true, pipe: true, args,
    defaultViewport: null,
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The page under test, as REFRACTION_WEB_PAGE names it; an error where it
// names none.
export function pageFile() {
  const file = process.env.REFRACTION_WEB_PAGE;
  if (!file || !fs.existsSync(file)) {
    throw new Error('set REFRACTION_WEB_PAGE to the page (make web writes build-web/refraction.html)');
  }
  return file;
}

// The page's file:// address.
export function pageUrl(file) {
  return pathToFileURL(path.resolve(file)).href;
}

// A new tab with recorders: log (console messages as {type, text}), errors
// (uncaught page errors), requests (every address asked for, the page's own
// included) and blocked (those refused: anything but the page itself and
// data: addresses, which carry their content in themselves; the program's
// script reads its inlined WebAssembly from one). Addresses are kept to
// their first 100 characters. touch: the tab takes touch input; beforeLoad:
// a function run in the page before its own script, or a list of them, run
// in order. Call open(fragment) to load it, at its address with the
// fragment (none by default).
export async function newTab(browser, file, { touch = false, beforeLoad = null } = {}) {
  const url = pageUrl(file);
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 900, hasTouch: touch });
  const tab = { page, url, log: [], errors: [], requests: [], blocked: [] };
  page.on('console', (m) => tab.log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => tab.errors.push(String(e && e.message ? e.message : e)));
  await page.setRequestInterception(true);
  page.on('request', (req) => {
    const address = req.url();
    tab.requests.push(address.slice(0, 100));
    // NOTE: the page's address may carry a fragment (a state in a link).
    if (address.split('#')[0] === url || address.startsWith('data:')) {
      req.continue();
    } else {
      tab.blocked.push(address.slice(0, 100));
      req.abort('blockedbyclient');
    }
  });
  for (const script of [beforeLoad].flat()) {
    if (script) await page.evaluateOnNewDocument(script);
  }
  tab.open = async (fragment = '') => {
    await page.goto(url + fragment, { waitUntil: 'load' });
    await waitFrames(page, 1);
  };
  return tab;
}

// Frames put on the canvas so far (its data-frames attribute).
export async function frames(page) {
  return page.$eval('#canvas', (c) => Number(c.getAttribute('data-frames') || 0));
}

// Waits until at least n frames have been put on the canvas.
export async function waitFrames(page, n, timeout = 20000) {
  await page.waitForFunction(
    (n) => Number(document.getElementById('canvas')?.getAttribute('data-frames') || 0) >= n,
    { timeout, polling: 'raf' }, n);
}

// Waits until the keys sent so far are drawn: the page draws on the next
// animation frame after a key, so once data-frames has stayed the same for
// three animation frames the frame of the last key is on the canvas. Gives
// up waiting after limit milliseconds (the page may never come to rest).
export async function settle(page, limit = 10000) {
  await page.evaluate((limit) => new Promise((done) => {
    const canvas = document.getElementById('canvas');
    const end = performance.now() + limit;
    let last = canvas.getAttribute('data-frames');
    let still = 0;
    const tick = () => {
      const now = canvas.getAttribute('data-frames');
      still = now === last ? still + 1 : 0;
      last = now;
      if (still >= 3 || performance.now() > end) done();
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), limit);
}

// Reads the canvas's pixels (RGBA, top row first) inside the page and
// returns them as base64, or, with hash set, only their hash (FNV-1a over
// 32-bit words), to tell frames apart without carrying them out of the page.
function canvasPixels(page, hash) {
  return page.evaluate((hash) => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, 0, 0);
    const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
    if (hash) {
      const words = new Uint32Array(data.buffer);
      let h = 0x811c9dc5;
      for (let i = 0; i < words.length; i++) h = Math.imul(h ^ words[i], 0x01000193) >>> 0;
      return h.toString(16);
    }
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }, hash);
}

// The canvas's pixels, RGBA, top row first, as a Buffer.
export async function readFrame(page) {
  return Buffer.from(await canvasPixels(page, false), 'base64');
}

// A hash of the canvas's pixels.
export async function frameHash(page) {
  return canvasPixels(page, true);
}

// Presses each key in turn (puppeteer key names).
export async function pressKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
}

// Types keys, each [key, times], through the page's own keyboard handler,
// all in one go, and waits for their frame.
export async function typeKeys(page, keys) {
  await page.evaluate((keys) => {
    for (const [key, times] of keys) {
      for (let i = 0; i < times; i++) window.dispatchEvent(new KeyboardEvent('keydown', { key }));
    }
  }, keys);
  await settle(page);
}

// Brings the program from the start state to a setting by its keys,
// pressed one after another, and waits for their frame.
export async function pressTo(page, n, angle, mode) {
  await sendActions(page, keyPresses(keysTo(n, angle, mode)).map((key) => ['key', key]));
  await settle(page);
}

// The keys sendActions() can send, as the DOM reports them: key value, its
// code and key code (as a US keyboard gives them).
const KEY_EVENTS = {
  '+': ['Equal', 187], '-': ['Minus', 189], '=': ['Equal', 187], '1': ['Digit1', 49],
  '2': ['Digit2', 50], 'a': ['KeyA', 65], ' ': ['Space', 32], 'ArrowLeft': ['ArrowLeft', 37],
  'ArrowRight': ['ArrowRight', 39], 'ArrowUp': ['ArrowUp', 38], 'ArrowDown': ['ArrowDown', 40],
};

// Sends actions, each ["key", KEY] (a key pressed and let go) or ["tap", KEY]
// (a finger on the key's on-screen button, lifted; the tab takes touch), in
// order and quickly: the protocol's messages go out in batches, each batch
// without waiting for the page to answer message by message.
// NOTE: a batch holds actions of one kind only. Keys and touches reach the
// page by different roads, so a tap sent just before a key, unanswered, can
// arrive after it.
export async function sendActions(page, actions) {
  const session = await page.createCDPSession();
  const centres = {};
  const send = (params) => session.send(params.touchPoints ? 'Input.dispatchTouchEvent'
    : 'Input.dispatchKeyEvent', params);
  for (let i = 0; i < actions.length;) {
    let end = i + 1;
    while (end < actions.length && end - i < 32 && actions[end][0] === actions[i][0]) end++;
    const batch = actions.slice(i, end);
    i = end;
    // The buttons where they are now: keys before may have scrolled the page.
    if (batch[0][0] === 'tap') {
      for (const key of BUTTON_KEYS) centres[key] = await buttonCentre(page, key);
    }
    const sent = [];
    for (const [kind, key] of batch) {
      if (kind === 'key') {
        const [code, keyCode] = KEY_EVENTS[key];
        const text = key.length === 1 ? key : undefined;
        sent.push(send({ type: text ? 'keyDown' : 'rawKeyDown', key, code, text,
          windowsVirtualKeyCode: keyCode }));
        sent.push(send({ type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode }));
      } else {
        sent.push(send({ type: 'touchStart', touchPoints: [centres[key]] }));
        sent.push(send({ type: 'touchEnd', touchPoints: [] }));
      }
    }
    await Promise.all(sent);
  }
  await session.detach();
}

// The centre of the on-screen button for a key, in page pixels.
export async function buttonCentre(page, key) {
  const box = await (await page.$(`[data-key="${key}"]`)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Where a place on the canvas (canvas pixels) is in the page, in whole CSS
// pixels: what a pointer is moved to for it.
export function canvasPoint(page, x, y) {
  return page.evaluate(pagePoint, [x, y]);
}

// Drags the mouse from one place of the page to another (CSS pixels,
// {x, y}): pressed at one, moved in steps to the other, let go.
export async function dragMouse(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 5 });
  await page.mouse.up();
}

// Taps the on-screen button for a key with a finger (the tab takes touch).
export async function tap(page, key) {
  const { x, y } = await buttonCentre(page, key);
  await page.touchscreen.tap(x, y);
}

// Whether an element is shown: present, not hidden, and laid out.
export async function shown(page, selector) {
  return page.$eval(selector, (e) => !e.hidden && e.getClientRects().length > 0 &&
    getComputedStyle(e).visibility !== 'hidden');
}

// Console messages of the given type, as text.
export function messages(tab, type) {
  return tab.log.filter((m) => m.type === type).map((m) => m.text);
}
