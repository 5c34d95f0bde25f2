// sweep.mjs: the page's side of the sweep (sweep.py): the page in one tab of
// headless chromium, driven by lines on standard input.
//
// Each line is one command, answered by one line on standard output:
//   open           a fresh tab with the page             -> "ready"
//   keys K1 K2 ... presses the keys (DOM key values; none
//                  may be a space), waits until they are
//                  drawn and writes the canvas's pixels
//                  (800 x 600 RGBA) to OUT                 -> "frame"
// The tab's console errors, uncaught errors and refused requests, if any,
// end the run with a message.
//
// Usage: node sweep.mjs PAGE OUT
//
// Depends on: harness/browser.mjs (chromium through puppeteer-core).
import fs from 'node:fs';
import readline from 'node:readline';
import { launch, messages, newTab, readFrame, sendActions, settle } from '../harness/browser.mjs';

const [page, out] = process.argv.slice(2);
const chromium = await launch();
let tab = null;
try {
  const lines = readline.createInterface({ input: process.stdin });
  for await (const line of lines) {
    const [command, ...keys] = line.trim().split(/ +/);
    if (command === 'open') {
      if (tab) await tab.page.close();
      tab = await newTab(chromium.browser, page);
      await tab.open();
      console.log('ready');
    } else if (command === 'keys') {
      await sendActions(tab.page, keys.map((k) => ['key', k]));
      await settle(tab.page);
      fs.writeFileSync(out, await readFrame(tab.page));
      const faults = [...messages(tab, 'error'), ...tab.errors, ...tab.blocked];
      if (faults.length) throw new Error('the page reported: ' + faults.join('; '));
      console.log('frame');
    } else {
      throw new Error('unknown command: ' + line);
    }
  }
} finally {
  await chromium.close();
}
