// drive-chromium.mjs: the page in Debian's headless chromium, for the engine
// tests (engines.test.mjs), and the frames the other engines must match.
//
// The browser is browser.mjs's: a fresh profile, no network services, the
// protocol over a pipe; each page in a tab of its own that records its
// console, its errors and every address it asks for, and refuses all but
// the page itself and data: addresses.
//
// Depends on: browser.mjs (puppeteer-core, chromium), drive.mjs.
import { launch as launchChromium, messages, newTab } from './browser.mjs';
import { WAIT, driven } from './drive.mjs';

// A headless chromium; open(file) gives the page driven in a new tab.
export async function launch() {
  const chromium = await launchChromium();
  return {
    name: 'chromium',
    async open(file) {
      const tab = await newTab(chromium.browser, file);
      const { page } = tab;
      return driven({
        url: tab.url,
        load: () => page.goto(tab.url, { waitUntil: 'load', timeout: WAIT }),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitFor: (fn, arg, timeout) => page.waitForFunction(fn, { timeout, polling: 50 }, arg),
        press: (key) => page.keyboard.press(key),
        click: (selector) => page.click(selector),
        title: () => page.title(),
        errors: () => [...tab.errors, ...messages(tab, 'error')],
        requests: () => tab.requests.slice(),
        close: () => page.close(),
      });
    },
    close: () => chromium.close(),
  };
}
