// web_pages.mjs: two or more builds of the browser page (or the floor
// pages: bench/bare_page.html, and "shown" for it writing a key's values
// too) against each other, in one headless chromium, one tab each, measured
// in turn so that the machine's load falls on all alike: → held for 3 s at
// 30 repeats a second, sent by the browser's input, ROUNDS rounds in each
// tab in turn, the CPU 6 and then 20 times slower (page_figures.mjs,
// holdKey; medians, of the keys lost the most). Prints one line per page
// and speed.
//
// Usage: node bench/web_pages.mjs PAGE|shown PAGE|shown... [--rounds ROUNDS]
//
// Depends on: tests/web/harness/browser.mjs (chromium through puppeteer-core),
// page_figures.mjs, bare_page.html.
import { launch, newTab, settle, waitFrames } from '../tests/web/harness/browser.mjs';
import { holdKey, medians, recorder } from './page_figures.mjs';

const args = process.argv.slice(2);
const at = args.indexOf('--rounds');
const rounds = at >= 0 ? Number(args.splice(at, 2)[1]) : 5;
const pages = args;
const bare = new URL('bare_page.html', import.meta.url).pathname;

const chromium = await launch();
try {
  const tabs = [];
  for (const page of pages) {
    const floor = page === 'shown' || page.endsWith('bare_page.html');
    const before = [recorder];
    if (page === 'shown') before.push(() => { window.bareShown = true; });
    const tab = await newTab(chromium.browser, page === 'shown' ? bare : page,
                             { beforeLoad: before });
    await tab.page.goto(tab.url + (floor ? '' : '#angle=20.0'), { waitUntil: 'load' });
    await waitFrames(tab.page, 1);
    await settle(tab.page);
    tab.session = await tab.page.createCDPSession();
    tab.isPage = !floor;
    tabs.push(tab);
  }
  for (const rate of [6, 20]) {
    for (const tab of tabs) await tab.session.send('Emulation.setCPUThrottlingRate', { rate });
    const results = tabs.map(() => []);
    for (let round = 0; round < rounds; round++) {
      for (let i = 0; i < tabs.length; i++) {
        results[i].push(await holdKey(tabs[i], tabs[i].session, 3, { angle: tabs[i].isPage }));
      }
    }
    for (let i = 0; i < tabs.length; i++) {
      const m = medians(results[i]);
      console.log(`CPU /${rate} ${pages[i]}: ${m.framesPerSecond.toFixed(1)} frames/s, ` +
        `${m.keysLost} keys lost of ${m.presses}, ${m.behindAtKeyUp} steps behind at key-up, ` +
        `${m.framesAfterKeyUp} frames after it in ${m.runOnMs.toFixed(0)} ms, ` +
        `key to frame ${m.latencyMs.toFixed(0)} ms (${m.rounds} rounds)`);
    }
  }
  for (const tab of tabs) {
    if (tab.errors.length) throw new Error('page errors: ' + tab.errors.join('; '));
  }
} finally {
  await chromium.close();
}
