// worksheet.test.mjs: the numbers for a worksheet, in headless chromium.
//
// The curves panel's CSV, downloaded, has a BOM, a header in both
// languages and the bridge's rows for every step of the angle (the
// refraction angle empty in total reflection), named with the state; copied,
// the same cells tab-separated; a refused copy is said.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test views/worksheet.test.mjs
//
// Depends on: harness/suite.mjs (chromium through puppeteer-core), node's
// test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { closeClean, opened, secondCall } from '../harness/suite.mjs';

// Catches what the page downloads and copies: each blob made into a URL, in
// window.blobs, and the clipboard's text in window.copied (refused while
// window.refuseCopy).
function catchOutput() {
  window.blobs = [];
  const make = URL.createObjectURL;
  URL.createObjectURL = (b) => { window.blobs.push(b); return make(b); };
  HTMLAnchorElement.prototype.click = function () { window.downloaded = this.download; };
  Object.defineProperty(navigator, 'clipboard', { value: {
    writeText: (t) => window.refuseCopy ? Promise.reject(new Error('no')) :
      Promise.resolve(void (window.copied = t)),
  } });
}

describe('the numbers for a worksheet', () => {
  it('CSV and copy have the bridge\'s rows, a header and a BOM', async () => {
    const tab = await opened({ fragment: '#n=1.50&angle=45.0&mode=2', beforeLoad: catchOutput });
    const { page } = tab;
    await page.click('#curves-button');
    await page.click('#csv');
    const file = await page.evaluate(async () => ({
      bytes: Array.from(new Uint8Array(await window.blobs[0].arrayBuffer()).slice(0, 3)),
      text: await window.blobs[0].text(),
      type: window.blobs[0].type,
      name: window.downloaded,
    }));
    assert.deepEqual(file.bytes, [0xef, 0xbb, 0xbf]);
    assert.match(file.type, /^text\/csv;charset=utf-8$/);
    assert.equal(file.name, 'refraction-n1.50-mode2.csv');
    const lines = file.text.replace(/^\uFEFF/, '').split('\r\n');
    assert.equal(lines.pop(), '');
    assert.equal(lines.length, 900);
    assert.match(lines[0], /^入射角 angle of incidence \(°\),屈折角 angle of refraction \(°\),R⊥.*,R∥.*,平均 mean \(%\)$/);
    const angles = await secondCall(page, 'page_angles', ['number', 'number'], [1.5, 2]);
    for (let i = 1; i <= 899; i++) {
      const o = await secondCall(page, 'page_optics', ['number', 'number', 'number'],
        [1.5, i / 10, 2]);
      const cells = lines[i].split(',');
      assert.equal(cells.length, 5, lines[i]);
      assert.equal(cells[0], (i / 10).toFixed(2));
      if (i / 10 >= angles.total_from_exact - 1e-9) assert.equal(cells[1], '', lines[i]);
      else assert.ok(Math.abs(Number(cells[1]) - o.exact.refraction) <= 0.005 + 1e-9, lines[i]);
      const want = [o.exact.perpendicular, o.exact.parallel, o.exact.mean].map((r) => r * 100);
      for (let k = 0; k < 3; k++) {
        assert.match(cells[2 + k], /^\d+\.\d\d$/);
        assert.ok(Math.abs(Number(cells[2 + k]) - want[k]) <= 0.005 + 1e-9, lines[i]);
      }
    }
    // Copied, the same cells, tab-separated, for a spreadsheet to paste.
    await page.click('#csv-copy');
    await page.waitForFunction(() => window.copied !== undefined, { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.copied),
      file.text.replace(/^\uFEFF/, '').replaceAll(',', '\t'));
    await page.evaluate(() => { window.refuseCopy = true; });
    await page.click('#csv-copy');
    await page.waitForFunction(() => /refused/.test(document.getElementById('csv-message').textContent),
                               { timeout: 5000 });
    await closeClean(tab);
  });
});
