// screenshot-labels.mjs: the README's picture of the labelled angles, as
// headless chromium shows the page in a browser window of 960 x 800 pixels,
// for n 1.50 from the air at 40 degrees.
//
// Usage: node tests/web/tools/screenshot-labels.mjs PAGE PNG
// (make web-screenshot writes docs/web-labels.png)
//
// Depends on: harness/browser.mjs (chromium through puppeteer-core).
import { launch, newTab, settle } from '../harness/browser.mjs';

const [page, png] = process.argv.slice(2);
const chromium = await launch();
try {
  const tab = await newTab(chromium.browser, page);
  await tab.page.setViewport({ width: 960, height: 800 });
  await tab.open();
  await tab.page.evaluate(() => {
    location.hash = '#n=1.50&angle=40.0&mode=1&labels=1';
  });
  await settle(tab.page);
  await tab.page.screenshot({ path: png });
  if (tab.errors.length || tab.blocked.length) {
    throw new Error('the page went wrong: ' + tab.errors.concat(tab.blocked).join('; '));
  }
} finally {
  await chromium.close();
}
