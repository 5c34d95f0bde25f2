// print-firefox.test.mjs: the picture printed in ink by firefox-esr, from
// the PDF it prints (WebDriver BiDi's print; firefox takes no emulated print
// media, so the PDF is what can be read of its printout).
//
// Firefox lays the picture into the PDF as an image, the ink's filter
// applied: read from that image, the air prints white, the material light
// grey, and every ray darker than its half; one A4 page; every ray of 1 %
// at 3 : 1, a brighter ray never fainter on paper than a dimmer one. (Under
// the ink as a CSS filter firefox drew the picture at 72 dots an inch, 341
// x 256 for 12 x 9 cm, where a ray of three of the frame's pixels blends
// with the paper: the 100 % incident ray printed 6.5 : 1 against 8.5 : 1
// for a 99 % one; page/print.js prints a copy of the frame in ink
// instead.) Once printed, the page keeps no copy of the frame.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html REFRACTION_ENGINE=firefox \
//        node --test print/print-firefox.test.mjs
//
// Depends on: harness/engine.mjs (firefox through puppeteer-core),
// harness/drive-page.mjs (the page's frames), harness/screen.mjs (the rays),
// harness/colour.mjs, node's zlib and test runner.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { after, before, describe, it } from 'node:test';
import { contrast, luminance } from '../harness/colour.mjs';
import { DRIVERS, PAGE } from '../harness/engine.mjs';
import { pageFramesAbove, pageSettle } from '../harness/drive-page.mjs';
import { outOfOrder, raysOf, screenOf } from '../harness/screen.mjs';

const STATES = ['#n=1.33&angle=45.0&mode=1&labels=1', '#n=1.22&angle=20.0&mode=2&labels=1'];

// A PDF's streams, inflated where they are compressed, and its images
// (8-bit RGB ones) as { width, height, rgba }.
function pdfParts(pdf) {
  const text = pdf.toString('latin1');
  const streams = [];
  const images = [];
  for (const m of text.matchAll(/<<((?:[^<>]|<<[^<>]*>>)*)>>\s*stream\r?\n/g)) {
    const start = m.index + m[0].length;
    const data = pdf.subarray(start, text.indexOf('endstream', start));
    const inflated = /\/FlateDecode/.test(m[1])
      ? zlib.inflateSync(data, { finishFlush: zlib.constants.Z_SYNC_FLUSH }) : data;
    streams.push(inflated.toString('latin1'));
    if (/\/Subtype\s*\/Image/.test(m[1]) && /\/DeviceRGB/.test(m[1]) && /\/BitsPerComponent 8/.test(m[1])) {
      const width = Number(/\/Width (\d+)/.exec(m[1])[1]);
      const height = Number(/\/Height (\d+)/.exec(m[1])[1]);
      const rgba = Buffer.alloc(width * height * 4, 255);
      for (let i = 0; i < width * height; i++) inflated.copy(rgba, i * 4, i * 3, i * 3 + 3);
      images.push({ width, height, rgba });
    }
  }
  return { text: [text, ...streams].join('\n'), images };
}

describe('the printout in firefox', () => {
  let engine = null;
  const printed = [];
  before(async () => {
    engine = await DRIVERS.firefox.launch();
    for (const state of STATES) {
      const page = await engine.browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e && e.message ? e.message : e)));
      await page.goto(new URL('file://' + PAGE).href + state, { waitUntil: 'load' });
      await page.waitForFunction(pageFramesAbove, { timeout: 20000, polling: 50 }, 0);
      await page.evaluate(pageSettle, 10000);
      const readout = await page.$eval('#readout-en', (e) => e.textContent);
      const pdf = pdfParts(Buffer.from(await page.pdf({ format: 'A4' })));
      const kept = await page.$eval('#print-picture', (c) => c.width * c.height);
      await page.close();
      printed.push({ state, readout, pdf, errors, kept });
    }
  });
  after(async () => {
    await engine?.close();
  });

  // The picture: the one image of the frame's proportions, read as the
  // frame.
  const pictureOf = ({ state, pdf }) => {
    const pictures = pdf.images.filter((i) => Math.abs(i.width / i.height - 4 / 3) < 0.02);
    assert.equal(pictures.length, 1, `${state}: pictures in the PDF`);
    const image = pictures[0];
    return Object.assign(screenOf(image, { left: 0, top: 0, scale: image.width / 800, ratio: 1, shapes: [] }),
                         { dots: `${image.width} x ${image.height}` });
  };

  it('prints one A4 page, the picture in ink: the air white, the material light grey, the rays darker', () => {
    for (const { state, readout, pdf, errors, kept } of printed) {
      assert.deepEqual(errors, [], state);
      assert.equal(kept, 0, `${state}: pixels of the printed copy kept after the print`);
      assert.equal((pdf.text.match(/\/Type\s*\/Page(?!s)/g) || []).length, 1, `${state}: pages`);
      const picture = pictureOf({ state, pdf });
      const { air, material } = picture.halves;
      assert.ok(luminance(air) > 0.95, `${state}: the air printed [${air}]`);
      assert.ok(luminance(material) > 0.5 && contrast(air, material) >= 1.2, `${state}: the material [${material}]`);
      for (const ray of raysOf(readout)) {
        const c = picture.ray(ray);
        assert.ok(luminance(c.colour) < luminance(picture.halves[ray.half]) && c.contrast >= 2,
          `${state} ${ray.name}: [${c.colour}] on [${picture.halves[ray.half]}] ${c.contrast}`);
      }
    }
  });

  it('prints every ray of 1 % at 3 : 1, a ray of more light no fainter', (t) => {
    const rays = [];
    for (const { state, readout, pdf } of printed) {
      const picture = pictureOf({ state, pdf });
      t.diagnostic(`${state}: the picture printed at ${picture.dots} dots`);
      for (const ray of raysOf(readout)) {
        const c = picture.ray(ray);
        t.diagnostic(`${state} ${ray.name} ${ray.share.toFixed(1)} % in the ${ray.half}: [${c.colour}] ` +
                     `${c.contrast.toFixed(2)} : 1`);
        if (ray.share >= 1) assert.ok(c.contrast >= 3, `${state} ${ray.name}: [${c.colour}] ${c.contrast}`);
        rays.push({ share: ray.share, contrast: c.contrast, what: `${state} ${ray.name}` });
      }
    }
    assert.deepEqual(outOfOrder(rays), []);
  });
});
