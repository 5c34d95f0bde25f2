// frames.mjs: the page's frames after given keys and taps, for the
// comparison with the native program (picture/compare_test.py).
//
// Reads a JSON list of cases, each {"name", "actions"}, an action being
// ["key", KEY] (a DOM key value) or ["tap", KEY] (the on-screen button with
// that data-key, tapped with a finger). Each case runs in a fresh tab of
// one headless chromium; when its last frame is on the canvas, the canvas's
// pixels go to OUT_DIR/NAME.rgba (800 x 600 x RGBA, top row first). Prints
// one JSON line per case: its name, the frames drawn, and the console errors,
// uncaught errors and refused requests seen (all of which should be empty).
//
// Usage: node harness/frames.mjs PAGE CASES.json OUT_DIR
//
// Depends on: browser.mjs (chromium through puppeteer-core).
import fs from 'node:fs';
import path from 'node:path';
import { frames, launch, messages, newTab, readFrame, sendActions, settle } from './browser.mjs';

const [page, casesFile, outDir] = process.argv.slice(2);
const cases = JSON.parse(fs.readFileSync(casesFile, 'utf8'));
fs.mkdirSync(outDir, { recursive: true });

const chromium = await launch();
try {
  for (const { name, actions } of cases) {
    const tab = await newTab(chromium.browser, page, { touch: true });
    // NOTE: a window the whole page fits in: keys the program ignores
    // (↑, ↓, Page Up and Down, Space) scroll a page that is taller than its
    // window, and the taps go where the buttons were.
    await tab.page.setViewport({ width: 1280, height: 1024, hasTouch: true });
    await tab.open();
    await sendActions(tab.page, actions);
    await settle(tab.page);
    fs.writeFileSync(path.join(outDir, name + '.rgba'), await readFrame(tab.page));
    const report = {
      name, frames: await frames(tab.page), consoleErrors: messages(tab, 'error'),
      errors: tab.errors, blocked: tab.blocked,
    };
    await tab.page.close();
    console.log(JSON.stringify(report));
  }
} finally {
  await chromium.close();
}
