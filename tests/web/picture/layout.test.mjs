// layout.test.mjs: the page's layout as a class meets it, in headless
// chromium: the picture on a laptop, a projector, a phone and a zoomed page;
// the readout under it; the pressed keys in a high-contrast theme; the page
// printed for a worksheet; the curves read from the back of the room.
//
// Every one-pixel line of the frame shows at any size (smoothed below the
// frame's own size in device pixels, sharp from it up); a small or zoomed
// window gives the picture its whole width; the readout sits right under the
// picture, curves open or not; in forced colours a pressed key differs from
// the others; printed, the page is one portrait page of A4 or Letter without
// controls, the curves in dark ink on white; the curves' text is never
// smaller than the page's, and no grid line runs through a label.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test layout.test.mjs
//
// Depends on: browser.mjs and suite.mjs (chromium through puppeteer-core),
// node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { keysTo, sendActions, settle } from '../harness/browser.mjs';
import { chromium, closeClean, opened } from '../harness/suite.mjs';

// Opens the page in a window of a size (puppeteer's viewport), with the
// curves open if asked, and lets it settle.
async function openedAt(size, { curves = false } = {}) {
  const tab = await opened();
  await tab.page.setViewport(size);
  if (curves) await tab.page.click('#curves-button');
  await settle(tab.page);
  return tab;
}

// Brings the program to a setting by its keys, typed.
async function reach(page, n, angle, mode) {
  const actions = [];
  for (const [key, times] of keysTo(n, angle, mode)) {
    for (let i = 0; i < times; i++) actions.push(['key', key]);
  }
  await sendActions(page, actions);
  await settle(page);
}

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

// A screenshot of a box of the page (CSS pixels) in the device's pixels,
// read back in a blank tab: for each column and each row the brightest red
// value, and how many pixels are neither near black nor near white.
async function shot(page, box) {
  // NOTE: a capture beyond the window would make the window as tall as the
  // page for the shot, and the picture with it.
  const png = await page.screenshot({ clip: box, encoding: 'base64', captureBeyondViewport: false });
  const reader = await chromium.browser.newPage();
  try {
    return await reader.evaluate(async (png) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + png;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(image, 0, 0);
      const { data, width, height } = ctx.getImageData(0, 0, canvas.width, canvas.height);
      const columns = new Array(width).fill(0);
      const rows = new Array(height).fill(0);
      let grey = 0;
      const pixels = [];
      for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
          const i = (y * width + x) * 4;
          columns[x] = Math.max(columns[x], data[i]);
          rows[y] = Math.max(rows[y], data[i]);
          if (data[i] > 24 && data[i] < 231) grey++;
          pixels.push([data[i], data[i + 1], data[i + 2]]);
        }
      }
      return { width, height, columns, rows, grey, pixels };
    }, png);
  } finally {
    await reader.close();
  }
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

// The relative luminance of a CSS colour (rgb() or rgba()), 0 black to 1 white.
function luminance(colour) {
  const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => {
    const c = Number(v) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

describe('the printout', () => {
  it('is one portrait page of A4 or Letter: picture, numbers, curves, no controls', async () => {
    const tab = await openedAt({ width: 1280, height: 800 }, { curves: true });
    // Glass from the material into the air: the total reflection range and
    // all three marked angles are in the curves.
    await reach(tab.page, 1.5, 30, 2);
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

describe('the curves', () => {
  // The plot's texts as drawn: their size on the screen, their box, and
  // the plot's box and the body's text size.
  function plotText(page) {
    return page.evaluate(() => {
      const plot = document.getElementById('curves-plot');
      const texts = [...plot.querySelectorAll('text')].map((e) => {
        const r = e.getBoundingClientRect();
        const m = e.getScreenCTM();
        return {
          text: e.textContent,
          size: parseFloat(getComputedStyle(e).fontSize) * Math.hypot(m.a, m.b),
          box: { left: r.left, right: r.right, top: r.top, bottom: r.bottom },
        };
      });
      const r = plot.getBoundingClientRect();
      const panel = document.getElementById('curves');
      const room = panel.clientWidth - parseFloat(getComputedStyle(panel).paddingLeft) -
        parseFloat(getComputedStyle(panel).paddingRight);
      return {
        texts,
        room,
        plot: { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width },
        body: parseFloat(getComputedStyle(document.body).fontSize),
      };
    });
  }

  // Windows from a projector to a phone; glass from the material into the
  // air at 30 degrees has every kind of label.
  const WINDOWS = [
    { width: 1920, height: 1080 },
    { width: 1280, height: 720 },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  ];
  it('grow with their room, their text inside and never smaller than the page\'s', async () => {
    const widths = [];
    for (const size of WINDOWS) {
      const tab = await openedAt(size, { curves: true });
      await reach(tab.page, 1.5, 30, 2);
      const { texts, room, plot, body } = await plotText(tab.page);
      const where = `${size.width} x ${size.height}`;
      const NAMES = ['90', '100', '入射角 (°)', '反射率 (%)', 'R⊥', '平均', '臨界角', 'ブルースター角',
        '全反射'];
      for (const name of NAMES) {
        assert.ok(texts.some((t) => t.text.startsWith(name)), `no "${name}" on ${where}`);
      }
      for (const { text, size: drawn, box } of texts) {
        assert.ok(drawn >= body - 0.01,
          `"${text}" at ${drawn.toFixed(2)} px, the body's text ${body} px, on ${where}`);
        assert.ok(box.left >= plot.left - 0.5 && box.right <= plot.right + 0.5 &&
          box.top >= plot.top - 0.5 && box.bottom <= plot.bottom + 0.5,
          `"${text}" outside the plot on ${where}`);
      }
      assert.ok(plot.width >= room - 1, `the plot ${plot.width} px wide in ${room} px on ${where}`);
      widths.push(plot.width);
      await closeClean(tab);
    }
    // On the projector the plot has half as much room again as at 1280 x 720.
    assert.ok(widths[0] >= widths[1] * 1.25,
      `${widths[0]} px on 1920 x 1080, ${widths[1]} px on 1280 x 720`);
  });

  it('have no grid line running through the total reflection label', async () => {
    const tab = await openedAt({ width: 1920, height: 1080 }, { curves: true });
    // Glass from the material into the air: the label's middle is past 60 degrees.
    await reach(tab.page, 1.5, 30, 2);
    const { label, sixty } = await tab.page.evaluate(() => {
      const texts = [...document.querySelectorAll('#curves-plot text')];
      const label = texts.find((t) => t.textContent.startsWith('全反射'))
        .getBoundingClientRect();
      const tick = texts.find((t) => t.textContent === '60').getBoundingClientRect();
      return {
        label: { x: label.x, y: label.y, width: label.width, height: label.height },
        sixty: tick.x + tick.width / 2,
      };
    });
    assert.ok(sixty > label.x && sixty < label.x + label.width,
      'the 60 degree line is not under the label');
    // The grid's colour (#333) anywhere in the label's box along that line.
    const seen = await shot(tab.page,
      { x: Math.round(sixty) - 2, y: label.y + 1, width: 4, height: label.height - 2 });
    const grid = seen.pixels.filter(([r, g, b]) => Math.abs(r - 51) < 10 && Math.abs(g - 51) < 10 &&
      Math.abs(b - 51) < 10);
    assert.equal(grid.length, 0, `${grid.length} pixels of the grid line in the label`);
    await closeClean(tab);
  });
});
