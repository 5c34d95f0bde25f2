// layout.test.mjs: the picture as a class meets it, in headless chromium:
// on a laptop, a projector, a phone and a zoomed page; the readout under
// it; the pressed keys in a high-contrast theme; the text at the user's
// size.
//
// Every one-pixel line of the frame shows at any size (smoothed below the
// frame's own size in device pixels, sharp from it up); a small or zoomed
// window gives the picture its whole width; the readout sits right under the
// picture, curves open or not; in forced colours a pressed key differs from
// the others; the readout and the bar follow the user's font size, and at
// 200 % zoom the picture keeps its size and nothing scrolls sideways.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test picture/layout.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/png.mjs (screenshots), node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { settle } from '../harness/browser.mjs';
import { shot } from '../harness/png.mjs';
import { closeClean, opened } from '../harness/suite.mjs';

// Opens the page in a window of a size (puppeteer's viewport), with the
// curves open if asked.
const openedAt = (size, { curves = false } = {}) => opened({ size, curves });

// The picture's box in CSS pixels: the canvas's box with the 800 x 600
// frame contained in it, proportions kept.
function pictureBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const scale = Math.min(box.width / 800, box.height / 600);
    const width = 800 * scale;
    const height = 600 * scale;
    return {
      x: box.x + (box.width - width) / 2, y: box.y + (box.height - height) / 2, width, height,
    };
  });
}

// Puts a pattern of one-pixel white lines on black on the canvas, as the
// program would put a frame there: every eighth column (or row) from phase
// on, the rest black. Waits for it to be shown.
async function drawLines(page, across, phase) {
  await page.evaluate((across, phase) => new Promise((done) => {
    const canvas = document.getElementById('canvas');
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = '#fff';
    for (let i = phase; i < (across ? canvas.width : canvas.height); i += 8) {
      if (across) ctx.fillRect(i, 0, 1, canvas.height);
      else ctx.fillRect(0, i, canvas.width, 1);
    }
    requestAnimationFrame(() => requestAnimationFrame(done));
  }), across, phase);
}

describe('the picture', () => {
  // Windows a class meets: below the frame's own size in device pixels
  // (smoothed), and at or above it (sharp): a projector, and a laptop whose
  // screen has two device pixels to a CSS pixel.
  const WINDOWS = [
    { name: 'a 1280 x 720 projector', size: { width: 1280, height: 720 }, sharp: false },
    { name: 'a 1024 x 768 projector', size: { width: 1024, height: 768 }, sharp: false },
    {
      name: 'a 1366 x 768 laptop with the curves open', size: { width: 1366, height: 768 },
      curves: true, sharp: false,
    },
    { name: 'a 1920 x 1080 projector', size: { width: 1920, height: 1080 }, sharp: true },
    {
      name: 'a 1280 x 720 window on a screen of pixel ratio 2',
      size: { width: 1280, height: 720, deviceScaleFactor: 2 }, sharp: true,
    },
  ];
  for (const { name, size, curves, sharp } of WINDOWS) {
    it(`shows every column and row of the frame on ${name}`, async () => {
      const tab = await openedAt(size, { curves });
      const box = await pictureBox(tab.page);
      const scale = (box.width * (size.deviceScaleFactor || 1)) / 800;
      assert.equal(scale >= 1, sharp, `the picture at ${scale.toFixed(3)} of the frame`);
      for (const across of [true, false]) {
        const lost = [];
        for (let phase = 0; phase < 8; phase++) {
          await drawLines(tab.page, across, phase);
          const seen = await shot(tab.page, box);
          const profile = across ? seen.columns : seen.rows;
          const ratio = profile.length / (across ? 800 : 600);
          for (let i = phase; i < (across ? 800 : 600); i += 8) {
            // The device pixels the frame's line i covers, and one each side.
            const from = Math.max(0, Math.floor(i * ratio) - 1);
            const to = Math.min(profile.length, Math.ceil((i + 1) * ratio) + 1);
            // NOTE: a dropped line leaves black; smoothed to 0.8 of the frame
            // it still keeps over a third of its light.
            if (Math.max(...profile.slice(from, to)) < 48) lost.push(i);
          }
          // Sharp, a frame pixel is whole device pixels: no grey between.
          if (sharp) assert.equal(seen.grey, 0, `${seen.grey} grey pixels: smoothed`);
        }
        assert.deepEqual(lost, [], `${across ? 'columns' : 'rows'} of the frame not shown`);
      }
      await closeClean(tab);
    });
  }

  // A window small in CSS pixels: zoomed in (the same window in CSS pixels
  // of twice or four times the size), or a phone held either way.
  const SMALL = [
    {
      name: 'a 1280 x 900 window at 200 % zoom',
      size: { width: 640, height: 450, deviceScaleFactor: 2 },
    },
    {
      name: 'a 1280 x 900 window at 400 % zoom',
      size: { width: 320, height: 225, deviceScaleFactor: 4 },
    },
    {
      name: 'a phone held upright',
      size: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    },
    {
      name: 'a phone held sideways',
      size: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    },
  ];
  for (const { name, size } of SMALL) {
    it(`takes the whole width it can on ${name}, and the page scrolls on`, async () => {
      const tab = await openedAt(size);
      const box = await pictureBox(tab.page);
      const room = await tab.page.evaluate(() => ({
        width: document.documentElement.clientWidth,
        height: window.innerHeight,
        scrolls: document.documentElement.scrollHeight > window.innerHeight,
        sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
      }));
      // The whole width, or as wide as the window's height lets it be.
      const full = Math.min(room.width, (room.height * 4) / 3);
      assert.ok(box.width >= full - 1,
        `${box.width} x ${box.height} in a ${room.width} x ${room.height} window`);
      assert.equal(room.sideways, false, 'the page scrolls sideways');
      assert.equal(room.scrolls, true, 'the readout and the keys are not under the picture');
      await closeClean(tab);
    });
  }

  // The readout right under the picture: at its foot, across its middle.
  const LAYOUTS = [
    { width: 1280, height: 720 },
    { width: 1024, height: 768 },
    { width: 1366, height: 768 },
    { width: 1920, height: 1080 },
    { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    { width: 640, height: 450, deviceScaleFactor: 2 },
  ];
  for (const size of LAYOUTS) {
    for (const curves of [false, true]) {
      const name = `${size.width} x ${size.height}${curves ? ' with the curves open' : ''}`;
      it(`has the readout right under it in ${name}`, async () => {
        const tab = await openedAt(size, { curves });
        const picture = await pictureBox(tab.page);
        const readout = await tab.page.$eval('#readout', (e) => {
          const r = e.getBoundingClientRect();
          return { x: r.x, y: r.y, width: r.width };
        });
        const bottom = picture.y + picture.height;
        assert.ok(Math.abs(readout.y - bottom) <= 1,
          `the readout at y ${readout.y}, the picture's foot at ${bottom}`);
        const middle = picture.x + picture.width / 2;
        assert.ok(Math.abs(readout.x + readout.width / 2 - middle) <= picture.width / 4,
          `the readout from x ${readout.x} (${readout.width} wide), ` +
          `the picture from ${picture.x} (${picture.width})`);
        await closeClean(tab);
      });
    }
  }
});

describe('forced colours', () => {
  it('shows the pressed direction and material unlike the others', async () => {
    const tab = await openedAt({ width: 1280, height: 900 });
    // NOTE: puppeteer's own call knows no forced-colors; the protocol does.
    const session = await tab.page.createCDPSession();
    await session.send('Emulation.setEmulatedMedia',
      { features: [{ name: 'forced-colors', value: 'active' }] });
    await settle(tab.page);
    // A strip along the top of a button, inside its rounded corner: its
    // border and background, no text.
    const strip = async (selector) => {
      const box = await (await tab.page.$(selector)).boundingBox();
      return (await shot(tab.page, { x: box.x + 6, y: box.y, width: 16, height: 6 })).pixels;
    };
    const PAIRS = [
      ['[data-key="1"]', '[data-key="2"]'],
      ['[data-n="1.33"]', '[data-n="1.31"]'],
    ];
    for (const [pressed, other] of PAIRS) {
      assert.equal(await tab.page.$eval(pressed, (e) => e.getAttribute('aria-pressed')), 'true');
      assert.equal(await tab.page.$eval(other, (e) => e.getAttribute('aria-pressed')), 'false');
      assert.notDeepEqual(await strip(pressed), await strip(other),
        `${pressed} looks like ${other}`);
    }
    await session.detach();
    await closeClean(tab);
  });
});

describe('text size and zoom', () => {
  it('the readout and the bar follow the user\'s font size', async () => {
    const tab = await opened();
    const sizes = () => tab.page.evaluate(() => ['readout', 'bar', 'fullscreen'].map(
      (id) => parseFloat(getComputedStyle(document.getElementById(id)).fontSize)));
    const normal = await sizes();
    const session = await tab.page.createCDPSession();
    await session.send('Page.setFontSizes', { fontSizes: { standard: 32 } });
    await session.detach();
    const large = await sizes();
    assert.equal(normal[0], 16);
    assert.deepEqual(large, normal.map((s) => s * 2));
    await closeClean(tab);
  });

  // The drawn picture's size in device pixels (the canvas keeps 4:3 inside
  // its box), whether the page scrolls sideways, and the readout's text size
  // in device pixels.
  async function layout(page) {
    return page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      const scale = devicePixelRatio;
      return {
        picture: Math.min(box.width, (box.height * 4) / 3) * scale,
        width: document.documentElement.clientWidth * scale,
        sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        text: parseFloat(getComputedStyle(document.getElementById('readout')).fontSize) * scale,
        readout: document.getElementById('readout-main').getClientRects().length > 0,
      };
    });
  }

  it('at 200 % zoom the picture keeps its size and the text reflows, never sideways', async () => {
    const tab = await opened();
    // Zoom by 2 is the same window in CSS pixels of twice the size.
    const WINDOWS = [
      { width: 1280, height: 800, deviceScaleFactor: 1 },
      { width: 640, height: 400, deviceScaleFactor: 2 },
      { width: 320, height: 568, deviceScaleFactor: 2 },
    ];
    const seen = [];
    for (const size of WINDOWS) {
      await tab.page.setViewport(size);
      await settle(tab.page);
      seen.push(await layout(tab.page));
    }
    const [normal, zoomed, narrow] = seen;
    // Zoomed, the picture takes the window's height (the page scrolls on to
    // the readout), no smaller in device pixels than beside the controls.
    assert.ok(zoomed.picture >= normal.picture, `${zoomed.picture} against ${normal.picture}`);
    assert.equal(zoomed.text, normal.text * 2);
    for (const layout of seen) {
      assert.equal(layout.sideways, false);
      assert.equal(layout.readout, true);
    }
    // At 320 px the panel inside the picture is under 7 px high; the readout
    // keeps the user's text size.
    assert.ok(narrow.picture / 2 / 800 * 16 < 7);
    assert.equal(narrow.text, 32);
    // Held upright, a phone gives the picture its whole width; the page
    // scrolls on to the rest.
    assert.equal(narrow.picture, narrow.width);
    await closeClean(tab);
  });
});
