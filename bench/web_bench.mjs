// web_bench.mjs: the browser page's figures for run_bench.py, measured in
// one headless chromium that is already running.
//
// - first frame: milliseconds from the start of the navigation to the end of
//   the animation frame that put the first frame on the canvas (the canvas's
//   data-frames attribute turning 1), for LOADS loads of the page; median.
// - frame: microseconds of one redraw, display to canvas: the animation-frame
//   callback that runs the program's display (raster, glFlush and the copy
//   onto the canvas), timed inside the page for FRAMES redraws asked for by
//   keys dispatched in the page ("+" and "-" in turn); median.
// - key to frame: milliseconds of the page's work from a key to its frame on
//   the canvas, for the same redraws: the key's handling (the program's key
//   and the page's listeners) and then the frame's work: from the start of
//   the frame's callback to the end of the page's work in that animation
//   frame (its other callbacks, and the microtasks after each, where the
//   page's followers, the readout among them, run); the wait for the
//   display's next refresh between them is left out, as a real screen sets
//   it; median.
// - the first frame and key to frame again with the CPU throttled 6 times
//   (the DevTools protocol's Emulation.setCPUThrottlingRate), as on an old
//   laptop.
// - key to frame at 6 times slower again, in the page and in the bare page
//   (bench/bare_page.html, which only puts a prepared frame on a canvas for
//   a key: the least a page can do), and in the bare page that also shows
//   the key's new values as the page does beside its picture (a number
//   field, a slider and two lines of text), in turn: BARE_ROUNDS rounds of
//   30 redraws in each, so that the machine's load falls on all alike;
//   medians.
// - key to frame at 6 times slower again with the labels and the sound on.
// Prints one JSON line: {"bytes", "first_frame_ms", "first_frame_6x_ms", "loads",
// "frame_us", "key_to_frame_ms", "key_to_frame_6x_ms", "page_in_turn_6x_ms",
// "bare_in_turn_6x_ms", "bare_shown_in_turn_6x_ms", "key_to_frame_views_6x_ms",
// "frames"}.
//
// Usage: node bench/web_bench.mjs PAGE [LOADS] [FRAMES]
//
// Depends on: tests/web/harness/browser.mjs (chromium through puppeteer-core),
// redraws.mjs.
import fs from 'node:fs';
import { launch, newTab, settle } from '../tests/web/harness/browser.mjs';
import { instrument, redraws } from './redraws.mjs';

const page = process.argv[2];
const loads = Number(process.argv[3] || 15);
const frameCount = Number(process.argv[4] || 300);
const bare = new URL('bare_page.html', import.meta.url).pathname;
const BARE_ROUNDS = 20;

// The middle value (or the mean of the two middle values).
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// Reloads the page loads times; the median time to its first frame.
async function firstFrame(tab) {
  const firsts = [];
  for (let i = 0; i < loads; i++) {
    await tab.page.reload({ waitUntil: 'load' });
    await tab.page.waitForFunction(() => window.benchFirstFrame !== null, { timeout: 20000 });
    firsts.push(await tab.page.evaluate(() => window.benchFirstFrame));
  }
  await settle(tab.page);
  return median(firsts);
}

// The medians of redraws(tab, frameCount).
async function redrawTimes(tab) {
  const { frames, keys } = await redraws(tab, frameCount);
  return { frame: median(frames), key: median(keys) };
}

// Key to frame in several tabs, 30 redraws in each in turn for BARE_ROUNDS
// rounds; the medians.
async function inTurn(tabs) {
  const keys = tabs.map(() => []);
  for (let round = 0; round < BARE_ROUNDS; round++) {
    for (let i = 0; i < tabs.length; i++) {
      await tabs[i].page.bringToFront();
      keys[i].push(...(await redraws(tabs[i], 30)).keys);
    }
  }
  return keys.map(median);
}

const chromium = await launch();
try {
  const tab = await newTab(chromium.browser, page, { beforeLoad: instrument });
  await tab.open(); // a first load, so that the browser is warm
  const first = await firstFrame(tab);
  const times = await redrawTimes(tab);
  const session = await tab.page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', { rate: 6 });
  const slowFirst = await firstFrame(tab);
  const slowTimes = await redrawTimes(tab);
  const bareTabs = [];
  for (const shown of [false, true]) {
    const bareTab = await newTab(chromium.browser, bare, { beforeLoad: instrument });
    if (shown) await bareTab.page.evaluateOnNewDocument(() => { window.bareShown = true; });
    await bareTab.open();
    await settle(bareTab.page);
    const bareSession = await bareTab.page.createCDPSession();
    await bareSession.send('Emulation.setCPUThrottlingRate', { rate: 6 });
    bareTabs.push(bareTab);
  }
  const [pageInTurn, bareInTurn, bareShownInTurn] = await inTurn([tab, ...bareTabs]);
  await tab.page.bringToFront();
  // The same with the views that follow every frame on: the labels over
  // the picture and the sound of the reflectance (a click on each switch,
  // as a person turns them on).
  await tab.page.click('#labels');
  await tab.page.click('#sound');
  const viewsTimes = await redrawTimes(tab);
  await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  if (tab.errors.length) throw new Error('page errors: ' + tab.errors.join('; '));
  console.log(JSON.stringify({
    bytes: fs.statSync(page).size, first_frame_ms: first, first_frame_6x_ms: slowFirst, loads,
    frame_us: times.frame * 1000, key_to_frame_ms: times.key, key_to_frame_6x_ms: slowTimes.key,
    page_in_turn_6x_ms: pageInTurn, bare_in_turn_6x_ms: bareInTurn,
    bare_shown_in_turn_6x_ms: bareShownInTurn, key_to_frame_views_6x_ms: viewsTimes.key, frames: frameCount,
  }));
} finally {
  await chromium.close();
}
