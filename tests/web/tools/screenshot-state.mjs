// screenshot-state.mjs: one of the README's pictures of the page in a
// state, as headless chromium shows it in a browser window of a size: the
// labelled angles (960 x 800, n 1.50 from the air at 40 degrees) and the
// projector view on a 1280 x 720 projector (water at 45 degrees, labels on).
//
// Usage: node tests/web/tools/screenshot-state.mjs PAGE PNG WIDTH HEIGHT FRAGMENT
// (make web-screenshot writes docs/web-labels.png and docs/web-projector.png)
//
// Depends on: harness/browser.mjs (chromium through puppeteer-core).
import { launch, newTab, settle } from '../harness/browser.mjs';

const [page, png, width, height, fragment] = process.argv.slice(2);
const chromium = await launch();
try {
  const tab = await newTab(chromium.browser, page);
  await tab.page.setViewport({ width: Number(width), height: Number(height) });
  await tab.open();
  await tab.page.evaluate((hash) => {
    location.hash = hash;
  }, fragment);
  await settle(tab.page);
  await tab.page.screenshot({ path: png });
  if (tab.errors.length || tab.blocked.length) {
    throw new Error('the page went wrong: ' + tab.errors.concat(tab.blocked).join('; '));
  }
} finally {
  await chromium.close();
}
