// page_figures.mjs: what the page benches (web_bench.mjs, web_pages.mjs)
// measure in a page or a floor page, as a person meets it: a key held down
// (keys sent by the browser's own input, repeating 30 times a second), the
// first frame after a navigation, the page at rest, and its size; and the
// floor page that also starts a WebAssembly module of the program's size.
//
// Every page measured here is relied on only for: the canvas #canvas, which
// counts the frames put on it in its data-frames attribute; for the page
// itself the readout #readout-main (or the address's angle=) to read the
// angle of incidence from, #curves-button, and the views' switches
// input[name=labels|projector|predict|sound].
//
// Depends on: tests/web/harness/browser.mjs (chromium through puppeteer-core), node.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { settle } from '../tests/web/harness/browser.mjs';

// The key repeat rate of a held key, per second, and the step of the angle
// of incidence one → takes the program, in degrees.
export const REPEATS_PER_SECOND = 30;
export const ANGLE_STEP = 0.1;
// The program's largest angle of incidence, degrees.
const ANGLE_MAX = 89.9;
const RIGHT = { key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 };
const LEFT = { key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37 };

// The middle value (or the mean of the two middle values).
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// Waits ms milliseconds.
export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Put in a page before its own script: every key event as the window first
// hears of it (its kind, the time the browser's input made it, the time its
// handling began), and the time of every frame (the canvas's data-frames
// changing: the end of the frame's animation-frame callback), the first
// frame's own too.
// NOTE: the listener is the window's first, in the capture phase, so it runs
// before any of the page's own; neither it nor the observer reads the page.
export function recorder() {
  window.benchKeys = [];
  window.benchFrames = [];
  window.benchFirstFrame = null;
  for (const type of ['keydown', 'keyup']) {
    window.addEventListener(type, (e) => {
      window.benchKeys.push({ type, repeat: e.repeat, made: e.timeStamp,
                              handled: performance.now() });
    }, true);
  }
  new MutationObserver(() => {
    const now = performance.now();
    window.benchFrames.push(now);
    if (window.benchFirstFrame === null) window.benchFirstFrame = now;
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-frames'] });
}

// Put in a page before its own script: counts of the animation-frame
// callbacks and timer callbacks (setTimeout, setInterval) that run, for the
// page at rest.
export function restCounter() {
  window.benchRest = { callbacks: 0, timers: 0 };
  const request = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return request.call(window, function (time) {
      window.benchRest.callbacks++;
      return callback(time);
    });
  };
  for (const name of ['setTimeout', 'setInterval']) {
    const set = window[name];
    window[name] = function (fn, delay, ...args) {
      if (typeof fn !== 'function') return set.call(window, fn, delay, ...args);
      return set.call(window, function () {
        window.benchRest.timers++;
        return fn.apply(this, args);
      }, delay);
    };
  }
}

// The page's size: its bytes, and gzipped (at the best compression).
export function pageSize(file) {
  const bytes = fs.readFileSync(file);
  return { bytes: bytes.length, gzipBytes: zlib.gzipSync(bytes, { level: 9 }).length };
}

// The program inside a page: the longest run of base64 in it (the page
// carries its WebAssembly so), decoded: { carried (its bytes), unpacked
// (the same, or their size gunzipped where they are gzip's) }.
// NOTE: floor (3) carries as many bytes as the page carries its program in,
// which is the least the page must load and decode; unpacking them is the
// page's own work.
export function programBytes(file) {
  const text = fs.readFileSync(file, 'latin1');
  let longest = '';
  for (const m of text.matchAll(/[A-Za-z0-9+/]{4096,}={0,2}/g)) {
    if (m[0].length > longest.length) longest = m[0];
  }
  const bytes = Buffer.from(longest, 'base64');
  const gzipped = bytes[0] === 0x1f && bytes[1] === 0x8b;
  return { carried: bytes.length, unpacked: gzipped ? zlib.gunzipSync(bytes).length : bytes.length };
}

// An unsigned LEB128 number, as WebAssembly writes its sizes.
function leb(n) {
  const out = [];
  do {
    let byte = n & 0x7f;
    n = Math.floor(n / 128);
    if (n > 0) byte |= 0x80;
    out.push(byte);
  } while (n > 0);
  return out;
}

// A valid WebAssembly module of size bytes or a little more: a memory and
// one data segment (of bytes that do not repeat) filling it from 0.
export function moduleOfSize(size) {
  const data = Buffer.alloc(size);
  let x = 0x9e3779b9;
  for (let i = 0; i < size; i++) {
    x ^= x << 13; x ^= x >>> 17; x ^= x << 5;
    data[i] = x & 0xff;
  }
  const pages = Math.ceil(size / 65536);
  const memory = [1, 0, ...leb(pages)];
  const segment = [1, 0, 0x41, 0, 0x0b, ...leb(size)]; // one segment, memory 0, i32.const 0
  return Buffer.concat([
    Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]),
    Buffer.from([5, ...leb(memory.length), ...memory]),
    Buffer.from([11, ...leb(segment.length + size), ...segment]), data,
  ]);
}

// Floor (3) for the first frame: bench/bare_page.html, showing a key's
// values as the page does, with a WebAssembly module of programSize bytes
// put in as the page puts in its own (a base64 data: address in a script),
// which it compiles and instantiates before its first frame. Written to a
// directory of its own; returns its path.
export function floorWithModule(programSize) {
  const bare = fs.readFileSync(new URL('bare_page.html', import.meta.url), 'utf8');
  const module = moduleOfSize(programSize).toString('base64');
  const script = '<script>\nvar bareShown = true;\n' +
    'var bareModule = "data:application/octet-stream;base64,' + module + '";\n</script>';
  if (!bare.includes('<!-- MODULE -->')) throw new Error('bare_page.html has no MODULE line');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-floor-'));
  const file = path.join(dir, 'bare_page_module.html');
  fs.writeFileSync(file, bare.replace('<!-- MODULE -->', script));
  return file;
}

// The angle of incidence the page shows: from its readout (the first number
// with one decimal before a degree sign, whatever the language's decimal
// sign), else from its address (angle=); null if neither has it.
export async function shownAngle(page) {
  return page.evaluate(() => {
    const readout = document.getElementById('readout-main');
    const m = readout && /(\d+)[.,٫](\d)\s*°/.exec(readout.textContent);
    if (m) return Number(m[1] + '.' + m[2]);
    const a = /[#&]angle=([0-9.]+)/.exec(location.hash);
    return a ? Number(a[1]) : null;
  });
}

// The angle of incidence the page shows once it has stayed the same for a
// second (the readout or the address may follow the frames a while later),
// or what it shows after ten seconds.
export async function settledAngle(page) {
  let angle = await shownAngle(page);
  let since = performance.now();
  const end = since + 10000;
  while (performance.now() < end && performance.now() - since < 1000) {
    await sleep(250);
    const now = await shownAngle(page);
    if (now !== angle) {
      angle = now;
      since = performance.now();
    }
  }
  return angle;
}

// Throws unless the tab's page is the one shown (a hidden tab gets no
// animation frames, and its timers are slowed).
async function mustBeShown(page) {
  const state = await page.evaluate(() => document.visibilityState);
  if (state !== 'visible') throw new Error('the tab is not shown: ' + state);
}

// Holds → down for seconds in a tab (opened, with recorder() in it, its CPU
// throttled as wanted), as a person does: the browser's input sends the key
// down, then repeats of it (autoRepeat) 30 times a second, then the key up,
// each at its time, without waiting for the page. With angle set, the angle
// the page shows is read before and after; where → has no room left for
// all its steps below the program's largest angle, ← is held instead.
// Returns { key (the one held), presses, keysReached (keydowns the window
// heard), stepsTaken (from the angle, or null), keysLost (presses less the
// steps taken, or less the keys heard without angle), framesPerSecond
// (frames put on the canvas from the key down to the key up, per second),
// framesPerPress, behindAtKeyUp (presses not yet on the canvas when the key
// went up), framesAfterKeyUp, runOnMs (from the key up to the last frame, 0
// if none came after), latencyMs (the median from a key's making to the
// first frame after its handling) }.
export async function holdKey(tab, session, seconds, { angle = false } = {}) {
  const page = tab.page;
  await page.bringToFront();
  await settle(page);
  await mustBeShown(page);
  const before = angle ? await settledAngle(page) : null;
  await page.evaluate(() => {
    window.benchKeys = [];
    window.benchFrames = [];
  });
  const presses = Math.round(seconds * REPEATS_PER_SECOND);
  const down = before !== null && before + (presses + 1) * ANGLE_STEP > ANGLE_MAX;
  const key = down ? LEFT : RIGHT;
  const interval = 1000 / REPEATS_PER_SECOND;
  const sent = [];
  const start = performance.now();
  for (let i = 0; i <= presses; i++) {
    const wait = start + i * interval - performance.now();
    if (wait > 0) await sleep(wait);
    const event = i === presses ? { type: 'keyUp', ...key }
      : { type: 'rawKeyDown', autoRepeat: i > 0, ...key };
    sent.push(session.send('Input.dispatchKeyEvent', event));
  }
  await Promise.all(sent);
  // The picture runs on until the keys queued are drawn: the key up heard,
  // then no new frame for three animation frames, and none for 300 ms more.
  await page.waitForFunction(() => window.benchKeys.some((k) => k.type === 'keyup'),
    { timeout: 60000, polling: 50 });
  for (;;) {
    await settle(page, 30000);
    const count = await page.evaluate(() => window.benchFrames.length);
    await sleep(300);
    if (await page.evaluate(() => window.benchFrames.length) === count) break;
  }
  const { keys, frames } = await page.evaluate(() => ({ keys: window.benchKeys,
                                                         frames: window.benchFrames }));
  const after = angle ? await settledAngle(page) : null;
  const downs = keys.filter((k) => k.type === 'keydown');
  const up = keys.find((k) => k.type === 'keyup');
  const first = downs.length ? downs[0].made : up.made;
  const during = frames.filter((t) => t >= first && t <= up.made);
  const lastBefore = during.length ? during[during.length - 1] : -Infinity;
  const shown = downs.filter((k) => k.handled < lastBefore).length;
  const afterUp = frames.filter((t) => t > up.made);
  const steps = angle && before !== null && after !== null
    ? Math.round((after - before) / ANGLE_STEP) * (down ? -1 : 1) : null;
  if (angle && steps === null) throw new Error('the page shows no angle of incidence');
  const latencies = downs.map((k) => {
    const frame = frames.find((t) => t > k.handled);
    return frame === undefined ? Infinity : frame - k.made;
  });
  return {
    key: key.key,
    presses,
    keysReached: downs.length,
    stepsTaken: steps,
    keysLost: presses - (angle ? steps : downs.length),
    angleBefore: before,
    angleAfter: after,
    framesPerSecond: during.length / ((up.made - first) / 1000),
    framesPerPress: during.length / presses,
    behindAtKeyUp: presses - shown,
    framesAfterKeyUp: afterUp.length,
    runOnMs: afterUp.length ? afterUp[afterUp.length - 1] - up.made : 0,
    latencyMs: median(latencies),
  };
}

// The medians, field by field, of a list of holdKey() results; of the keys
// lost the most, as every key counts.
export function medians(results) {
  const out = {};
  for (const name of Object.keys(results[0])) {
    const values = results.map((r) => r[name]);
    if (name === 'keysLost') out[name] = Math.max(...values);
    else out[name] = values.every((v) => typeof v === 'number') ? median(values) : values[0];
  }
  out.rounds = results.length;
  return out;
}

// The first frame after a navigation in a fresh browser (a profile of its
// own, nothing cached) and again after a second load of the same page (the
// browser warm), opened at a fragment, the CPU throttled rate times: milliseconds from the start
// of the navigation to the first frame on the canvas (data-frames turning 1).
export async function firstFrames(launch, newTab, file, fragment, rate) {
  const chromium = await launch();
  try {
    const tab = await newTab(chromium.browser, file, { beforeLoad: recorder });
    const session = await tab.page.createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', { rate });
    const times = [];
    for (const load of ['fresh', 'warm']) {
      const wait = { waitUntil: 'load', timeout: 120000 };
      if (load === 'fresh') await tab.page.goto(tab.url + fragment, wait);
      else await tab.page.reload(wait);
      await tab.page.waitForFunction(() => window.benchFirstFrame !== null,
        { timeout: 120000, polling: 50 });
      times.push(await tab.page.evaluate(() => window.benchFirstFrame));
    }
    if (tab.errors.length) throw new Error('page errors: ' + tab.errors.join('; '));
    return { fresh: times[0], warm: times[1] };
  } finally {
    await chromium.close();
  }
}

// The page at rest, after it has settled (its frames stopped, then settleMs
// more): the animation-frame callbacks, the frames drawn and the timer
// callbacks that run in the next restMs, in a tab opened with
// restCounter() and recorder() in it.
export async function atRest(tab, settleMs, restMs) {
  const page = tab.page;
  await page.bringToFront();
  await settle(page, 30000);
  await sleep(settleMs);
  await mustBeShown(page);
  const take = () => page.evaluate(() => ({ callbacks: window.benchRest.callbacks,
    timers: window.benchRest.timers, frames: window.benchFrames.length }));
  const start = await take();
  await sleep(restMs);
  const end = await take();
  return { callbacks: end.callbacks - start.callbacks, frames: end.frames - start.frames,
           timers: end.timers - start.timers, seconds: restMs / 1000 };
}
