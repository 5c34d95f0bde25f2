// drive-chromium.mjs: the page in Debian's headless chromium, for the engine
// tests (engines.test.mjs).
//
// The browser is browser.mjs's: a fresh profile, no network services, the
// protocol over a pipe; each page in a tab of its own that records its
// console, its errors and every address it asks for, and refuses all but
// the page itself and data: addresses.
//
// Depends on: browser.mjs (puppeteer-core, chromium), drive.mjs.
import { launch as launchChromium, messages, newTab } from './browser.mjs';
import { driven, puppeteerFunctions } from './drive.mjs';

// A headless chromium whose preferred languages are languages (a list, as
// an Accept-Language header has it; Japanese by default); open(file,
// fragment) gives the page driven in a new tab, opened at its address with
// the fragment (none by default).
export async function launch({ languages = 'ja' } = {}) {
  const chromium = await launchChromium({ languages });
  return {
    name: 'chromium',
    async open(file, fragment = '') {
      const tab = await newTab(chromium.browser, file);
      const { page } = tab;
      return driven({
        url: tab.url,
        ...puppeteerFunctions(page, tab.url + fragment),
        errors: () => [...tab.errors, ...messages(tab, 'error')],
        requests: () => tab.requests.slice(),
      });
    },
    close: () => chromium.close(),
  };
}
