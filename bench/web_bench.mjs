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
// Prints one JSON line: {"bytes", "first_frame_ms", "loads", "frame_us", "frames"}.
//
// Usage: node bench/web_bench.mjs PAGE [LOADS] [FRAMES]
//
// Depends on: tests/web/browser.mjs (chromium through puppeteer-core).
import fs from 'node:fs';
import { launch, newTab, settle } from '../tests/web/browser.mjs';

const page = process.argv[2];
const loads = Number(process.argv[3] || 15);
const redraws = Number(process.argv[4] || 300);

// Put in the page before its own script: the time of the first frame, and
// the duration of every animation-frame callback.
function instrument() {
  window.benchFirstFrame = null;
  window.benchCallbacks = [];
  new MutationObserver(() => {
    const canvas = document.getElementById('canvas');
    if (window.benchFirstFrame === null && canvas?.getAttribute('data-frames') === '1') {
      window.benchFirstFrame = performance.now();
    }
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-frames'] });
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const t0 = performance.now();
    callback(time);
    window.benchCallbacks.push(performance.now() - t0);
  });
}

// The middle value (or the mean of the two middle values).
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

const chromium = await launch();
try {
  const tab = await newTab(chromium.browser, page, { beforeLoad: instrument });
  await tab.open(); // a first load, so that the browser is warm
  const firsts = [];
  for (let i = 0; i < loads; i++) {
    await tab.page.reload({ waitUntil: 'load' });
    await tab.page.waitForFunction(() => window.benchFirstFrame !== null, { timeout: 20000 });
    firsts.push(await tab.page.evaluate(() => window.benchFirstFrame));
  }
  await settle(tab.page);
  const times = await tab.page.evaluate(async (redraws) => {
    const canvas = document.getElementById('canvas');
    const times = [];
    for (let i = 0; i < redraws; i++) {
      const before = Number(canvas.getAttribute('data-frames'));
      const key = i % 2 ? '-' : '+';
      window.benchCallbacks = [];
      window.dispatchEvent(new KeyboardEvent('keydown', { key }));
      await new Promise((done) => requestAnimationFrame(done));
      if (Number(canvas.getAttribute('data-frames')) !== before + 1) {
        throw new Error('a key did not make exactly one frame');
      }
      // The program's callback was asked for first, so it ran first.
      times.push(window.benchCallbacks[0]);
    }
    return times;
  }, redraws);
  if (tab.errors.length) throw new Error('page errors: ' + tab.errors.join('; '));
  console.log(JSON.stringify({
    bytes: fs.statSync(page).size, first_frame_ms: median(firsts), loads,
    frame_us: median(times) * 1000, frames: redraws,
  }));
} finally {
  await chromium.close();
}
