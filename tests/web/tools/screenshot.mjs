// screenshot.mjs: the README's pictures of the browser page, as headless
// chromium shows them: at the start, in a browser window of 960 x 800
// pixels; and, given a second file, with the reflectance curves open beside
// the picture in a window of 1280 x 800, for n 1.50 from the material into
// the air at 30 degrees (Brewster's and the critical angle both marked).
//
// Usage: node tests/web/tools/screenshot.mjs PAGE PNG [CURVES_PNG]
// (make web-screenshot writes docs/web.png and docs/web-curves.png)
//
// Depends on: harness/browser.mjs (chromium through puppeteer-core).
import { launch, newTab, settle } from '../harness/browser.mjs';

const [page, png, curvesPng] = process.argv.slice(2);
const chromium = await launch();
try {
  const tab = await newTab(chromium.browser, page);
  await tab.page.setViewport({ width: 960, height: 800 });
  await tab.open();
  await tab.page.screenshot({ path: png });
  if (curvesPng) {
    await tab.page.setViewport({ width: 1280, height: 800 });
    await tab.page.evaluate(() => {
      location.hash = '#n=1.50&angle=30.0&mode=2';
    });
    await tab.page.click('#curves-button');
    await settle(tab.page);
    await tab.page.screenshot({ path: curvesPng });
  }
  if (tab.errors.length || tab.blocked.length) {
    throw new Error('the page went wrong: ' + tab.errors.concat(tab.blocked).join('; '));
  }
} finally {
  await chromium.close();
}
