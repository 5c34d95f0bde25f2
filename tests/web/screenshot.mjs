// screenshot.mjs: the README's picture of the browser page, as headless
// chromium shows it at the start, in a browser window of 960 x 800 pixels.
//
// Usage: node screenshot.mjs PAGE PNG   (make web-screenshot writes docs/web.png)
//
// Depends on: browser.mjs (chromium through puppeteer-core).
import { launch, newTab } from './browser.mjs';

const [page, png] = process.argv.slice(2);
const chromium = await launch();
try {
  const tab = await newTab(chromium.browser, page);
  await tab.page.setViewport({ width: 960, height: 800 });
  await tab.open();
  await tab.page.screenshot({ path: png });
  if (tab.errors.length || tab.blocked.length) {
    throw new Error('the page went wrong: ' + tab.errors.concat(tab.blocked).join('; '));
  }
} finally {
  await chromium.close();
}
