// screenshot-projector.mjs: the README's picture of the projector view, as
// headless chromium shows the page in a browser window of a 1280 x 720
// projector, for water from the air at 45 degrees with the labels on.
//
// Usage: node tests/web/tools/screenshot-projector.mjs PAGE PNG
// (make web-screenshot writes docs/web-projector.png)
//
// Depends on: harness/browser.mjs (chromium through puppeteer-core).
import { launch, newTab, settle } from '../harness/browser.mjs';

const [page, png] = process.argv.slice(2);
const chromium = await launch();
try {
  const tab = await newTab(chromium.browser, page);
  await tab.page.setViewport({ width: 1280, height: 720 });
  await tab.open();
  await tab.page.evaluate(() => {
    location.hash = '#lang=en&n=1.33&angle=45.0&mode=1&labels=1&view=projector';
  });
  await settle(tab.page);
  await tab.page.screenshot({ path: png });
  if (tab.errors.length || tab.blocked.length) {
    throw new Error('the page went wrong: ' + tab.errors.concat(tab.blocked).join('; '));
  }
} finally {
  await chromium.close();
}
