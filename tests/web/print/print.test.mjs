// print.test.mjs: the page printed for a worksheet, in headless chromium.
//
// Printed, the page is one portrait page of A4 or Letter: the picture, the
// numbers and the curves (glass from the material into the air, where the
// total reflection range and all three marked angles are in them), without
// a control, on white, the curves and their table in dark ink.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test print/print.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/colour.mjs, node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { pressTo, settle } from '../harness/browser.mjs';
import { luminance } from '../harness/colour.mjs';
import { closeClean, opened } from '../harness/suite.mjs';

describe('the printout', () => {
  it('is one portrait page of A4 or Letter: picture, numbers, curves, no controls', async () => {
    const tab = await opened({ size: { width: 1280, height: 800 }, curves: true });
    // Glass from the material into the air: the total reflection range and
    // all three marked angles are in the curves.
    await pressTo(tab.page, 1.5, 30, 2);
    await tab.page.emulateMediaType('print');
    await settle(tab.page);
    const printed = await tab.page.evaluate(() => {
      const seen = (e) => e.getClientRects().length > 0 &&
        getComputedStyle(e).visibility !== 'hidden';
      const controls = [...document.querySelectorAll('button, input, select, textarea')]
        .filter(seen)
        .map((e) => e.id || e.getAttribute('data-key') || e.getAttribute('data-n') || e.tagName);
      const texts = [...document.querySelectorAll('#curves-plot text, #curves-plot tspan')]
        .map((e) => ({ text: e.textContent, fill: getComputedStyle(e).fill }));
      const table = [...document.querySelectorAll('#curves-table th, #curves-table td, caption')]
        .map((e) => getComputedStyle(e).color);
      const backgrounds = ['body', '#readout', '#curves', '#curves-table tbody tr']
        .map((s) => getComputedStyle(document.querySelector(s)).backgroundColor);
      return {
        controls, texts, table, backgrounds,
        body: getComputedStyle(document.body).backgroundColor,
        picture: seen(document.getElementById('canvas')),
        shown: ['readout-main', 'curves-plot', 'curves-table']
          .filter((id) => seen(document.getElementById(id))),
      };
    });
    assert.deepEqual(printed.controls, [], 'controls printed');
    assert.equal(printed.picture, true);
    assert.deepEqual(printed.shown, ['readout-main', 'curves-plot', 'curves-table']);
    assert.ok(luminance(printed.body) > 0.99, `the page printed on ${printed.body}`);
    for (const background of printed.backgrounds) {
      assert.ok(/rgba\(0, 0, 0, 0\)/.test(background) || luminance(background) > 0.8, background);
    }
    assert.ok(printed.texts.length > 20, 'the plot has no text');
    for (const { text, fill } of printed.texts) {
      assert.ok(luminance(fill) < 0.2, `"${text}" printed in ${fill}`);
    }
    for (const colour of printed.table) {
      assert.ok(luminance(colour) < 0.2, `the table printed in ${colour}`);
    }
    for (const format of ['A4', 'Letter']) {
      const pdf = Buffer.from(await tab.page.pdf({ format })).toString('latin1');
      const pages = pdf.match(/\/Type\s*\/Page(?!s)/g) || [];
      assert.equal(pages.length, 1, `${pages.length} pages on ${format}`);
      const box = /\/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)/;
      const [, , , width, height] = pdf.match(box).map(Number);
      assert.ok(height > width, `${format} printed ${width} x ${height}`);
    }
    await closeClean(tab);
  });
});
