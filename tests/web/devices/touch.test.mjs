// touch.test.mjs: a finger on the picture, and a turned phone, in headless
// chromium with real touch input (the protocol's touch events, as a touch
// screen sends them, through the browser's own gestures).
//
// On a phone and a tablet a swipe that starts on the picture off the
// incident ray scrolls the page and leaves the angle, a two-finger pinch
// zooms the page and leaves the angle, a tap only gives the picture the
// keyboard, and a finger that starts on the ray drags it (page/values.js's
// dragAngle) without scrolling or zooming, even straight up. On a phone
// turned sideways (844 x 390) the picture keeps the window's height with the
// readout whole and the keys beginning on the first screen, and a swipe on
// the picture scrolls on to the rest. (The engine's touch-action, in each
// engine: devices.test.mjs.)
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test devices/touch.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), page/values.js (the angle a drag asks for), node's test
// runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { canvasPoint, frames, settle } from '../harness/browser.mjs';
import { WINDOWS, closeClean, opened, programLimits } from '../harness/suite.mjs';
import { dragAngle } from '../../../page/values.js';

// Fingers on the screen, each {x, y} in CSS pixels of the window, as the
// protocol's touch events: down in turn, moved together in steps (each
// finger to its place in the list to), lifted together.
async function fingers(page, from, to, steps = 12) {
  const session = await page.createCDPSession();
  const send = (type, points) => session.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map((p, id) => ({ ...p, id, radiusX: 4, radiusY: 4 })) });
  for (let n = 1; n <= from.length; n++) await send('touchStart', from.slice(0, n));
  for (let i = 1; i <= steps; i++) {
    await send('touchMove', from.map((a, k) => ({ x: a.x + (to[k].x - a.x) * i / steps,
      y: a.y + (to[k].y - a.y) * i / steps })));
    await new Promise((r) => setTimeout(r, 16));
  }
  await send('touchEnd', []);
  await session.detach();
  // The page's own scroll or zoom runs on after the last move.
  await new Promise((r) => setTimeout(r, 500));
  await settle(page);
}

// What a touch may have changed: the angle's field, the frames drawn, the
// page's scroll and zoom, and where the keyboard is.
function seen(page) {
  return page.evaluate(() => ({
    angle: document.getElementById('angle-field').value,
    frames: Number(document.getElementById('canvas').getAttribute('data-frames')),
    scrolled: Math.round(scrollY + visualViewport.offsetTop),
    zoom: visualViewport.scale, focus: document.activeElement.id,
  }));
}

// A place of the picture (canvas pixels) as a finger's place on the screen.
const at = (page, x, y) => canvasPoint(page, x, y);

describe('a finger on the picture', () => {
  // At the start the incident ray runs from the point of incidence (400,
  // 300) up to the left at 45 degrees, through (250, 150); (650, 150) is in
  // the air on the other side of the normal, off every ray a finger drags.
  // The tablet's page fits its screen until the curves are open under the
  // picture.
  const DEVICES = [
    { name: 'a phone', size: WINDOWS.phone, curves: false },
    { name: 'a tablet', size: WINDOWS.tablet, curves: true },
  ];
  for (const { name, size, curves } of DEVICES) {
    it(`on ${name}: a swipe from the air half scrolls the page and leaves the angle`, async () => {
      const tab = await opened({ size, curves });
      const { page } = tab;
      const before = await seen(page);
      const a = await at(page, 650, 150);
      await fingers(page, [a], [{ x: a.x, y: a.y - 250 }]);
      const after = await seen(page);
      assert.equal(after.angle, '45.0');
      assert.equal(after.frames, before.frames, 'the swipe drew a frame');
      assert.ok(after.scrolled > 100, `scrolled ${after.scrolled} px`);
      await closeClean(tab);
    });

    it(`on ${name}: a two-finger pinch zooms the page and leaves the angle`, async () => {
      const tab = await opened({ size, curves });
      const { page } = tab;
      const before = await seen(page);
      const c = await at(page, 600, 200);
      await fingers(page, [{ x: c.x - 20, y: c.y }, { x: c.x + 20, y: c.y }],
        [{ x: c.x - 120, y: c.y }, { x: c.x + 120, y: c.y }]);
      const after = await seen(page);
      assert.equal(after.angle, '45.0');
      assert.equal(after.frames, before.frames, 'the pinch drew a frame');
      assert.ok(after.zoom > 1.5, `zoomed ${after.zoom} times`);
      await closeClean(tab);
    });

    it(`on ${name}: a tap off the ray gives the picture the keyboard and nothing else`, async () => {
      const tab = await opened({ size, curves });
      const { page } = tab;
      await page.evaluate(() => document.getElementById('n-slider').focus({ preventScroll: true }));
      const before = await seen(page);
      const a = await at(page, 650, 150);
      await fingers(page, [a], [a], 1);
      assert.deepEqual(await seen(page), { ...before, focus: 'canvas' });
      await closeClean(tab);
    });

    // From the ray to the left and down, and straight up (the way a swipe
    // would scroll the page).
    for (const to of [[100, 190], [250, 30]]) {
      it(`on ${name}: a finger from the ray to (${to}) drags it, and the page stays`, async () => {
        const tab = await opened({ size, curves });
        const { page } = tab;
        await fingers(page, [await at(page, 250, 150)], [await at(page, ...to)]);
        const after = await seen(page);
        const limits = await programLimits(page);
        const asked = dragAngle({ x: to[0], y: to[1] }, 1, limits.incidence, limits.angle);
        assert.ok(Math.abs(Number(after.angle) - asked) < 0.25,
          `${after.angle} degrees, ${asked} asked for`);
        assert.deepEqual([after.scrolled, after.zoom], [0, 1]);
        await closeClean(tab);
      });
    }
  }
});

describe('a phone turned sideways (844 x 390)', () => {
  const TURNED = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  for (const lang of ['ja', 'en', 'de']) {
    it(`in ${lang}: the readout and the keys begin on the first screen beside the picture, ` +
       'and a swipe on the picture scrolls on', async () => {
      const tab = await opened({ size: TURNED, fragment: `#lang=${lang}` });
      const { page } = tab;
      const layout = await page.evaluate(() => {
        const box = (id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return { top: r.top, bottom: r.bottom, height: r.height };
        };
        return { picture: box('canvas'), readout: box('readout'), bar: box('bar'),
          screen: innerHeight, page: document.documentElement.scrollHeight };
      });
      // The picture as high as the window, as before the turn.
      assert.ok(layout.picture.height >= layout.screen - 1, JSON.stringify(layout));
      assert.ok(layout.readout.top >= 0 && layout.readout.bottom <= layout.screen,
        `the readout from ${layout.readout.top} to ${layout.readout.bottom} on a ` +
        `${layout.screen} px screen`);
      assert.ok(layout.bar.top < layout.screen - 44, `the keys from ${layout.bar.top}`);
      assert.ok(layout.page > layout.screen, 'the page does not scroll');
      const before = await seen(page);
      const a = await at(page, 650, 150);
      await fingers(page, [a], [{ x: a.x, y: a.y - 200 }]);
      const after = await seen(page);
      assert.ok(after.scrolled > 100, 'a swipe on the picture did not scroll');
      assert.deepEqual([after.angle, after.frames], [before.angle, before.frames]);
      await closeClean(tab);
    });
  }
});
