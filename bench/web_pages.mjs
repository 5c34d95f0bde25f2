// web_pages.mjs: two or more builds of the browser page (or the bare page,
// bench/bare_page.html) against each other, in one headless chromium, one
// tab each, measured in turn so that the machine's load falls on all alike.
//
// For each page: the frame (the animation-frame callback that draws and
// puts the frame on the canvas), the frame's work (from the start of that
// callback to the end of the page's work in the frame: its other callbacks
// and the microtasks after each, where the page's followers run) and key to
// frame (the key's handling and then the frame's work), as web_bench.mjs
// measures them, but as means over
// ROUNDS rounds of 30 redraws in each tab in turn, as the page's clock
// counts in steps of 0.1 ms; at the CPU's own speed, then 6 times slower.
// Prints one line per page and speed.
//
// Usage: node bench/web_pages.mjs PAGE PAGE... [--rounds ROUNDS]
//
// Depends on: tests/web/harness/browser.mjs (chromium through puppeteer-core),
// redraws.mjs.
import { launch, newTab, settle } from '../tests/web/harness/browser.mjs';
import { instrument, redraws } from './redraws.mjs';

const args = process.argv.slice(2);
const at = args.indexOf('--rounds');
const rounds = at >= 0 ? Number(args.splice(at, 2)[1]) : 20;
const pages = args;

// The mean of a list.
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

const chromium = await launch();
try {
  const tabs = [];
  for (const page of pages) {
    const tab = await newTab(chromium.browser, page, { beforeLoad: instrument });
    await tab.open();
    await settle(tab.page);
    tab.session = await tab.page.createCDPSession();
    tabs.push(tab);
  }
  for (const rate of [1, 6]) {
    for (const tab of tabs) await tab.session.send('Emulation.setCPUThrottlingRate', { rate });
    const times = tabs.map(() => ({ frames: [], works: [], keys: [] }));
    for (let round = 0; round < rounds; round++) {
      for (let i = 0; i < tabs.length; i++) {
        await tabs[i].page.bringToFront();
        const { frames, works, keys } = await redraws(tabs[i], 30);
        times[i].frames.push(...frames);
        times[i].works.push(...works);
        times[i].keys.push(...keys);
      }
    }
    for (let i = 0; i < tabs.length; i++) {
      console.log(`CPU /${rate} ${pages[i]}: frame ${mean(times[i].frames).toFixed(3)} ms, ` +
        `frame's work ${mean(times[i].works).toFixed(3)} ms, ` +
        `key to frame ${mean(times[i].keys).toFixed(3)} ms (${times[i].frames.length} redraws)`);
    }
  }
  for (const tab of tabs) {
    if (tab.errors.length) throw new Error('page errors: ' + tab.errors.join('; '));
  }
} finally {
  await chromium.close();
}
