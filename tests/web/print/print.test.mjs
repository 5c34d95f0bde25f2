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
import { contrast, luminance } from '../harness/colour.mjs';
import { outOfOrder, pagePicture, raysOf, screenOf } from '../harness/screen.mjs';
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
        // The canvas, or the copy of it in ink drawn for the paper
        // (page/print.js): the picture printed once.
        pictures: ['canvas', 'print-picture'].filter((id) => seen(document.getElementById(id))),
        shown: ['readout-main', 'curves-plot', 'curves-table']
          .filter((id) => seen(document.getElementById(id))),
      };
    });
    assert.deepEqual(printed.controls, [], 'controls printed');
    assert.equal(printed.pictures.length, 1, `pictures printed: ${printed.pictures}`);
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

  // The picture in ink: water at 45 degrees from the air (a 2.8 % ray in the
  // air), n 1.22 at 20 degrees from the material (a 1 % ray in it), with the
  // labels on, printed (emulated) at twice the screen's pixels, as a
  // printer has more dots than a screen. Every ray is measured where no
  // label's text lies over it (screen.mjs): printed larger than on the
  // screen, the angles' values lie across the incident ray.
  it('prints the picture in ink, every ray of 1 % at 3 : 1, the labels over it', async (t) => {
    const rays = [];
    for (const state of ['#n=1.33&angle=45.0&mode=1&labels=1', '#n=1.22&angle=20.0&mode=2&labels=1']) {
      const tab = await opened({ fragment: state, size: { width: 1280, height: 800, deviceScaleFactor: 2 } });
      await tab.page.emulateMediaType('print');
      await settle(tab.page);
      const geometry = await tab.page.evaluate(pagePicture);
      const box = await tab.page.evaluate(() => {
        const b = document.getElementById('canvas').getBoundingClientRect();
        const l = document.getElementById('labels-layer').getBoundingClientRect();
        return { canvas: [b.left, b.top, b.width, b.height], layer: [l.left, l.top, l.width, l.height] };
      });
      // 12 x 9 cm (96 pixels an inch), the labels' layer on it.
      assert.ok(Math.abs(box.canvas[2] - 12 / 2.54 * 96) < 1 && Math.abs(box.canvas[3] - 9 / 2.54 * 96) < 1,
        `${state}: the picture ${box.canvas}`);
      box.layer.forEach((v, i) => assert.ok(Math.abs(v - box.canvas[i]) < 1, `${state}: labels ${box.layer} on ${box.canvas}`));
      const screen = screenOf(Buffer.from(await tab.page.screenshot()), geometry);
      const { air, material } = screen.halves;
      assert.ok(luminance(air) > 0.95, `${state}: the air printed [${air}]`);
      assert.ok(luminance(material) > 0.5 && contrast(air, material) >= 1.2, `${state}: the material [${material}]`);
      for (const ray of raysOf(await tab.page.$eval('#readout-en', (e) => e.textContent))) {
        const c = screen.ray(ray);
        t.diagnostic(`${state} ${ray.name} ${ray.share.toFixed(1)} % in the ${ray.half}: [${c.colour}] ` +
                     `on [${screen.halves[ray.half]}] ${c.contrast.toFixed(2)} : 1`);
        assert.ok(luminance(c.colour) < luminance(screen.halves[ray.half]), `${state} ${ray.name}: not ink`);
        if (ray.share >= 1) assert.ok(c.contrast >= 3, `${state} ${ray.name} ${ray.share} %: [${c.colour}] ${c.contrast}`);
        rays.push({ share: ray.share, contrast: c.contrast, what: `${state} ${ray.name}` });
      }
      const labels = screen.labels();
      assert.ok(labels.some((l) => l.kind === 'normal'), `${state}: no labels printed`);
      for (const l of labels) {
        assert.ok(l.contrast >= 3 && luminance(l.colour) < 0.3, `${state} ${l.kind} "${l.text}": [${l.colour}] ${l.contrast}`);
      }
      await closeClean(tab);
    }
    assert.deepEqual(outOfOrder(rays), []);
  });
});
