// browser.mjs: the page in headless chromium, for the browser tests, the
// frame comparison with the native program and the benchmark.
//
// Starts Debian's chromium (never a browser of puppeteer's own) with a fresh
// profile and no network services, opens the page from file://, records
// what the page asks of the network, its console and its errors, sends keys
// and taps, and reads the canvas back as RGBA bytes.
//
// Depends on: puppeteer-core (tests/web/package-lock.json), chromium, node.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const WIDTH = 800;
export const HEIGHT = 600;
export const TITLE = 'Reflection/Refraction of Light';
export const HELP = [
  '[+/-] to change refractive index n',
  '[left/right] to change angle of incidence',
  'Press ESC key to close the window',
];
// The keys that have on-screen buttons, by their data-key value.
export const BUTTON_KEYS = ['+', '-', 'ArrowLeft', 'ArrowRight', '1', '2'];

// The chromium to run: $CHROMIUM, else chromium on PATH, else Debian's path.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}

// A headless chromium with a profile of its own, removed again by close().
// NOTE: puppeteer's own default flags are left out; these are all of them,
// and the protocol runs over a pipe, so no port is opened.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--user-data-dir=' + profile, '--window-size=1024,900',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), ignoreDefaultArgs: true, pipe: true, args,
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

// The page's file:// address.
export function pageUrl(file) {
  return pathToFileURL(path.resolve(file)).href;
}

// A new tab with recorders: log (console messages as {type, text}), errors
// (uncaught page errors), requests (every address asked for, the page's own
// included) and blocked (those refused: anything but the page itself).
// touch: the tab takes touch input. Call open() to load the page.
export async function newTab(browser, file, { touch = false, beforeLoad = null } = {}) {
  const url = pageUrl(file);
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 900, hasTouch: touch });
  const tab = { page, url, log: [], errors: [], requests: [], blocked: [] };
  page.on('console', (m) => tab.log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => tab.errors.push(String(e && e.message ? e.message : e)));
  await page.setRequestInterception(true);
  page.on('request', (req) => {
    tab.requests.push(req.url());
    if (req.url() === url) {
      req.continue();
    } else {
      tab.blocked.push(req.url());
      req.abort('blockedbyclient');
    }
  });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  tab.open = async () => {
    await page.goto(url, { waitUntil: 'load' });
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
// animation frame after a key, so two animation frames after the last key
// its frame is on the canvas, and data-frames no longer moves.
export async function settle(page) {
  await page.evaluate(() => new Promise((done) => {
    const canvas = document.getElementById('canvas');
    let last = canvas.getAttribute('data-frames');
    let still = 0;
    const tick = () => {
      const now = canvas.getAttribute('data-frames');
      still = now === last ? still + 1 : 0;
      last = now;
      if (still >= 3) done();
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }));
}

// The canvas's pixels, RGBA, top row first, as a Buffer.
export async function readFrame(page) {
  const b64 = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, 0, 0);
    const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// A hash of the canvas's pixels (FNV-1a over 32-bit words), to tell frames
// apart without carrying them out of the page.
export async function frameHash(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, 0, 0);
    const words = new Uint32Array(ctx.getImageData(0, 0, copy.width, copy.height).data.buffer);
    let h = 0x811c9dc5;
    for (let i = 0; i < words.length; i++) h = Math.imul(h ^ words[i], 0x01000193) >>> 0;
    return h.toString(16);
  });
}

// Presses each key in turn (puppeteer key names).
export async function pressKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
}

// The centre of the on-screen button for a key, in page pixels.
export async function buttonCentre(page, key) {
  const box = await (await page.$(`[data-key="${key}"]`)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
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
