// presentation.test.mjs: the projector view as a class in the back row
// meets it, in headless chromium and, for the layout, in firefox-esr: on
// the windows of a 1280 x 720 and a 1024 x 768 projector, full screen and
// in a browser window (1280 x 633, 1024 x 681).
//
// In the projector view the page must not scroll; the whole picture, the
// readout, the program's on-screen keys, the two landmark buttons and the
// projector's own switch must lie in the window, uncovered; the readout's
// text must be at least 4 % of the window's height; the picture must fill
// the room the readout and the column of controls leave it; all its text
// must grow with the window; the Tab key must go through what is shown from
// the top down, never to a control folded away. With the curves open, their
// panel and their button must be in the window too. Turned off, and on a
// window smaller than the frame, the page must be laid out as without the
// view.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test views/presentation.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/drive-firefox.mjs (firefox-esr), harness/drive-page.mjs
// (the page started and at rest), node's test runner.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { pageUrl, settle } from '../harness/browser.mjs';
import { launch as launchFirefox } from '../harness/drive-firefox.mjs';
import { pageSettle, pageStarted } from '../harness/drive-page.mjs';
import { PAGE, closeClean, opened } from '../harness/suite.mjs';

// A projector's windows: full screen, and a browser window on it.
const SIZES = [
  { width: 1280, height: 720 },
  { width: 1280, height: 633 },
  { width: 1024, height: 768 },
  { width: 1024, height: 681 },
];

// What must be seen of the page in the projector view, by selector.
const SEEN = ['#readout', '[data-key="-"]', '[data-key="+"]', '[data-key="ArrowLeft"]',
  '[data-key="ArrowRight"]', '[data-key="1"]', '[data-key="2"]', 'button[name="brewster"]',
  'button[name="critical"]', '#projector'];

// Run in the page: the layout as a viewer meets it. The window (its inner
// size, and how far the document reaches past it), the drawn picture's box
// (the 800 x 600 frame contained in the canvas's box), each element of
// seen: its box and whether it is the element met at its centre (not
// covered), the column of controls' boxes, and the text sizes of the
// readout's lines and the controls.
function pageLayout(seen) {
  const rect = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
      height: r.height };
  };
  const canvas = document.getElementById('canvas');
  const c = canvas.getBoundingClientRect();
  const scale = Math.min(c.width / canvas.width, c.height / canvas.height);
  const width = canvas.width * scale;
  const height = canvas.height * scale;
  const left = c.left + (c.width - width) / 2;
  const top = c.top + (c.height - height) / 2;
  const boxes = {};
  for (const selector of seen) {
    const e = document.querySelector(selector);
    const r = rect(e);
    const met = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    boxes[selector] = { ...r, met: !!met && (met === e || e.contains(met)) };
  }
  const column = ['bar', 'tools', 'views'].map((id) => rect(document.getElementById(id)))
    .filter((r) => r.width > 0);
  // The column's controls as far as they are seen: each cut to the panel
  // it scrolls in, if its panel scrolls.
  const controls = [];
  for (const e of document.querySelectorAll('#bar button, #bar label, #tools button, #views button,' +
    ' #views input, #views label, #curves button')) {
    const r = rect(e);
    const panel = e.closest('#views, #curves');
    const p = panel && getComputedStyle(panel).overflowY !== 'visible' ? rect(panel) : r;
    const cut = { left: Math.max(r.left, p.left), top: Math.max(r.top, p.top),
      right: Math.min(r.right, p.right), bottom: Math.min(r.bottom, p.bottom) };
    if (cut.right > cut.left && cut.bottom > cut.top) controls.push({ name: e.id || e.textContent, ...cut });
  }
  const size = (id) => parseFloat(getComputedStyle(document.getElementById(id)).fontSize);
  return {
    window: { width: window.innerWidth, height: window.innerHeight },
    scrollHeight: document.documentElement.scrollHeight,
    scrollWidth: document.documentElement.scrollWidth,
    picture: { left, top, right: left + width, bottom: top + height, width, height },
    boxes,
    controls,
    column: { left: Math.min(...column.map((r) => r.left)),
      right: Math.max(...column.map((r) => r.right)) },
    text: { main: size('readout-main'), en: size('readout-en'), keys: size('bar'),
      brewster: size('brewster'), projector: parseFloat(getComputedStyle(
        document.querySelector('label[for="projector"]')).fontSize) },
  };
}

// Checks a layout: nothing scrolls, the picture and every element of seen
// inside the window and not covered, and no control of the column over the
// picture or the readout.
function checkInWindow(layout, what, seen = SEEN) {
  const { width, height } = layout.window;
  assert.ok(layout.scrollHeight <= height,
    `${what}: the page scrolls, ${layout.scrollHeight} px high in a ${height} px window`);
  assert.ok(layout.scrollWidth <= width, `${what}: the page scrolls sideways`);
  const inside = (r) => r.width > 0 && r.height > 0 && r.left >= -0.5 && r.top >= -0.5 &&
    r.right <= width + 0.5 && r.bottom <= height + 0.5;
  assert.ok(inside(layout.picture), `${what}: the picture at ${JSON.stringify(layout.picture)}`);
  for (const selector of seen) {
    const box = layout.boxes[selector];
    assert.ok(inside(box), `${what}: ${selector} outside the window, at ${JSON.stringify(box)}`);
    assert.ok(box.met, `${what}: ${selector} covered`);
  }
  // No control over the picture or the readout.
  const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
    a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  for (const control of layout.controls) {
    for (const [name, box] of [['picture', layout.picture], ['readout', layout.boxes['#readout']]]) {
      assert.ok(!overlap(control, box), `${what}: ${control.name} over the ${name}`);
    }
  }
}

// Checks that the picture is as large as the window allows: it fills the
// room between the top of the window and the readout, or the room beside the
// column of controls; and is at least 0.7 of the window's height (the
// readout takes at most five lines of 4 %).
function checkPictureFills(layout, what) {
  const { width, height } = layout.window;
  const readout = layout.boxes['#readout'];
  const picture = layout.picture;
  const roomHeight = readout.top;
  const roomWidth = width - (layout.column.right - layout.column.left);
  assert.ok(picture.bottom <= readout.top + 1 && picture.right <= width + 0.5,
    `${what}: the picture under the readout`);
  assert.ok(Math.abs(picture.height - roomHeight) <= 1 || Math.abs(picture.width - roomWidth) <= 1,
    `${what}: the picture ${picture.width} x ${picture.height} in a room of ` +
    `${roomWidth} x ${roomHeight}`);
  assert.ok(picture.height >= 0.7 * height,
    `${what}: the picture ${picture.height} px high in a ${height} px window`);
}

describe('the projector view as a presentation', () => {
  // The languages a class may read it in: Japanese with the English beside
  // it (the longest readout), English alone, German (long words) and Arabic
  // (right to left).
  const LANGUAGES = ['ja', 'en', 'de', 'ar'];
  for (const size of SIZES) {
    for (const lang of LANGUAGES) {
      const what = `${size.width} x ${size.height} in ${lang}`;
      it(`shows the picture, the readout, the keys and the landmarks unscrolled at ${what}`,
        async () => {
          const tab = await opened({ size, fragment: `#lang=${lang}&view=projector` });
          const layout = await tab.page.evaluate(pageLayout, SEEN);
          checkInWindow(layout, what);
          checkPictureFills(layout, what);
          // The readout's every line at 4 % of the window's height or more.
          for (const line of ['main', 'en']) {
            assert.ok(layout.text[line] >= 0.04 * size.height,
              `${what}: the readout's ${line} line at ${layout.text[line]} px`);
          }
          await closeClean(tab);
        });
    }
  }

  it('gives a larger picture than beside the controls, and turned off lays the page out as before',
    async () => {
      for (const size of SIZES) {
        const plain = await opened({ size });
        const before = await plain.page.evaluate(pageLayout, SEEN);
        await closeClean(plain);
        const tab = await opened({ size, fragment: '#view=projector' });
        const on = await tab.page.evaluate(pageLayout, SEEN);
        // At least a quarter more of the picture to see.
        const area = (p) => p.width * p.height;
        assert.ok(area(on.picture) >= 1.25 * area(before.picture),
          `${size.width} x ${size.height}: ${on.picture.width} px wide against ` +
          `${before.picture.width}`);
        await tab.page.click('#projector');
        await settle(tab.page);
        const off = await tab.page.evaluate(pageLayout, SEEN);
        assert.deepEqual({ picture: off.picture, boxes: off.boxes, text: off.text },
          { picture: before.picture, boxes: before.boxes, text: before.text },
          `${size.width} x ${size.height}: turned off, laid out otherwise than without the view`);
        await closeClean(tab);
      }
    });

  it('grows all its text with the window (full screen against a browser window)', async () => {
    const seen = [];
    for (const size of [{ width: 1280, height: 633 }, { width: 1024, height: 768 }]) {
      const tab = await opened({ size, fragment: '#view=projector' });
      seen.push((await tab.page.evaluate(pageLayout, SEEN)).text);
      await closeClean(tab);
    }
    const [small, large] = seen;
    for (const name of Object.keys(small)) {
      assert.ok(Math.abs(large[name] / small[name] - 768 / 633) < 0.01,
        `${name}: ${small[name]} px at 633 px high, ${large[name]} px at 768`);
    }
  });

  it('keeps the projector view\'s layout after Full screen', async () => {
    const size = { width: 1280, height: 720 };
    const tab = await opened({ size, fragment: '#view=projector' });
    const before = await tab.page.evaluate(pageLayout, SEEN);
    await tab.page.click('#fullscreen');
    await tab.page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 });
    await settle(tab.page);
    const full = await tab.page.evaluate(pageLayout, SEEN);
    checkInWindow(full, 'full screen');
    checkPictureFills(full, 'full screen');
    assert.ok(full.picture.width >= before.picture.width - 1, 'the picture shrank in full screen');
    await closeClean(tab);
  });

  it('takes the Tab key through what it shows, from the top down', async () => {
    for (const size of [{ width: 1280, height: 633 }, { width: 1024, height: 768 }]) {
      const what = `${size.width} x ${size.height}`;
      // Glass from the material: both landmarks can be pressed.
      const tab = await opened({ size, fragment: '#n=1.50&angle=30.0&mode=2&view=projector' });
      await tab.page.focus('#canvas');
      const visited = [];
      for (let i = 0; i < 30; i++) {
        await tab.page.keyboard.press('Tab');
        const at = await tab.page.evaluate(() => {
          const e = document.activeElement;
          const r = e.getBoundingClientRect();
          // NOTE: the switches scroll on their own; their places are taken
          // as unscrolled for the order.
          const scrolled = e.closest('#views')?.scrollTop ?? 0;
          return { name: e.id || e.getAttribute('data-key') || e.getAttribute('data-n') || e.tagName,
            top: r.top, bottom: r.bottom, height: r.height, place: r.top + scrolled,
            middle: (r.top + r.bottom) / 2 + scrolled, inPanel: !!e.closest('#bar, #tools, #views') };
        });
        if (!at.inPanel) break;
        visited.push(at);
      }
      const names = visited.map((v) => v.name);
      for (const want of ['-', '+', 'ArrowLeft', 'ArrowRight', '1', '2', 'curves-button', 'brewster',
        'critical', 'projector']) {
        assert.ok(names.includes(want), `${what}: the Tab key never reaches ${want}: ${names}`);
      }
      for (const [i, v] of visited.entries()) {
        assert.ok(v.height > 0 && v.top >= 0 && v.bottom <= size.height + 0.5,
          `${what}: the Tab key reaches ${v.name}, not in the window`);
        // Each next stop on the same row (its middle level with the last
        // stop) or a lower one.
        const last = visited[i - 1];
        if (i > 0) {
          assert.ok(v.place >= last.place - 1 ||
            Math.abs(v.middle - last.middle) <= last.height / 2,
            `${what}: from ${last.name} up to ${v.name}`);
        }
      }
      await closeClean(tab);
    }
  });

  for (const size of SIZES) {
    const what = `${size.width} x ${size.height} with the curves open`;
    it(`keeps the curves and their button in the window at ${what}`, async () => {
      const tab = await opened({ size, fragment: '#view=projector', curves: true });
      const seen = [...SEEN, '#curves-button', '#curves-heading'];
      const layout = await tab.page.evaluate(pageLayout, seen);
      checkInWindow(layout, what, seen);
      // The panel has room for its plot's first part at least, scrolling on
      // its own.
      const panel = await tab.page.$eval('#curves', (e) => {
        const r = e.getBoundingClientRect();
        return { top: r.top, bottom: r.bottom, height: r.height };
      });
      assert.ok(panel.bottom <= size.height + 0.5 && panel.height >= 0.3 * size.height,
        `${what}: the curves' panel at ${JSON.stringify(panel)}`);
      assert.ok(layout.picture.height >= 0.55 * size.height,
        `${what}: the picture ${layout.picture.height} px high`);
      await tab.page.click('#curves-button');
      await settle(tab.page);
      assert.equal(await tab.page.$eval('#curves', (e) => e.hidden), true, 'their button does not close the curves');
      await closeClean(tab);
    });
  }

  // A window smaller than the frame (a phone, a page zoomed in): the page's
  // own layout for it, the projector view or not.
  const SMALL = [
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    { width: 640, height: 450, deviceScaleFactor: 2 },
  ];
  for (const size of SMALL) {
    it(`lays out a ${size.width} x ${size.height} window as without the view`, async () => {
      const plain = await opened({ size });
      const before = await plain.page.evaluate(pageLayout, SEEN);
      await closeClean(plain);
      const tab = await opened({ size, fragment: '#view=projector' });
      const on = await tab.page.evaluate(pageLayout, SEEN);
      assert.deepEqual(on.picture, before.picture);
      assert.equal(on.scrollHeight, before.scrollHeight);
      await closeClean(tab);
    });
  }
});

// The layout in firefox-esr, whose engine lays the page out on its own.
describe('the projector view as a presentation in firefox', () => {
  let firefox = null;
  before(async () => {
    firefox = await launchFirefox();
  });
  after(async () => {
    await firefox?.close();
  });
  for (const curves of [false, true]) {
    it(`shows what it must unscrolled at each size${curves ? ' with the curves open' : ''}`,
      async () => {
        const errors = [];
        for (const size of SIZES) {
          const what = `firefox, ${size.width} x ${size.height}${curves ? ', curves open' : ''}`;
          const page = await firefox.browser.newPage();
          page.on('pageerror', (e) => errors.push(String(e?.message ?? e)));
          await page.setViewport(size);
          await page.goto(`${pageUrl(PAGE)}#view=projector`, { waitUntil: 'load' });
          await page.waitForFunction(pageStarted, { timeout: 20000, polling: 50 });
          if (curves) {
            await page.click('#curves-button');
            await page.waitForFunction(() => !document.getElementById('curves').hidden,
              { timeout: 10000, polling: 50 });
          }
          await page.evaluate(pageSettle, 5000);
          const seen = curves ? [...SEEN, '#curves-button', '#curves-heading'] : SEEN;
          const layout = await page.evaluate(pageLayout, seen);
          checkInWindow(layout, what, seen);
          if (!curves) checkPictureFills(layout, what);
          assert.ok(layout.text.main >= 0.04 * size.height, `${what}: the readout's text`);
          await page.close();
        }
        assert.deepEqual(errors, []);
      });
  }
});
