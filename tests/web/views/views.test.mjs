// views.test.mjs: the page's two views of the picture, in headless
// chromium: the labelled angles over it and the projector view; and the
// saved picture.
//
// The labels must say the readout's numbers at every frame, lie on the
// picture at every size and keep off the point of incidence, and no label's
// text lie on a ray or the normal, on the screen or printed; the saved
// picture is the canvas's pixels as a PNG named with the state, and with
// the labels differs from the frame only where they are. The projector view
// must lift a ray carrying 1 % of the light to 3 : 1 against the air and the
// refracted ray to 3 : 1 against the material on the screen, a brighter ray
// never less visible, the material still apart from the air, leaving the
// canvas's pixels as they are, and is the start's view on a display that
// asks for more contrast (contrast.test.mjs holds the view in all three
// engines over more states). Each
// view has its switch and its part of the link; axe-core finds nothing with
// both on.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test views/views.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/drive-page.mjs (the views shown), harness/access.mjs
// (axe-core), harness/colour.mjs, harness/png.mjs (the saved PNG, the
// screenshots), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import { WIDTH, keysTo, newTab, readFrame, settle, typeKeys } from '../harness/browser.mjs';
import { violations } from '../harness/access.mjs';
import { contrast, luminance } from '../harness/colour.mjs';
import { pageViews } from '../harness/drive-page.mjs';
import { decodePng } from '../harness/png.mjs';
import { PAGE, chromium, closeClean, opened, programLimits, programSetting, programState }
  from '../harness/suite.mjs';

// Opens the page at a fragment (a link), with a window size.
const openedAt = (fragment, size = undefined, beforeLoad = null) =>
  opened({ fragment, size, beforeLoad });

// Which views are on, as the switches, the page's filter and the labels'
// layer (shown, with its texts) say.
async function views(page) {
  const v = await page.evaluate(pageViews);
  return { labels: v.labels, layer: v.shown && v.texts.length > 0, projector: v.projector,
    filtered: v.filtered };
}

// The numbers of the English readout: angle of incidence, refraction angle
// (null in total reflection), R-perp and R-par, as printed.
function readoutNumbers(page) {
  return page.$eval('#readout-en', (e) => {
    const t = e.textContent;
    const refraction = /angle of refraction ([\d.]+)°/.exec(t);
    return {
      angle: /angle of incidence ([\d.]+)°/.exec(t)[1],
      refraction: refraction ? refraction[1] : null,
      perpendicular: /⊥ \(perpendicular\) ([\d.]+)%/.exec(t)[1],
      parallel: /∥ \(parallel\) ([\d.]+)%/.exec(t)[1],
      total: /total internal reflection/.test(t),
    };
  });
}

// The labels' texts: the angles by what they are the angle of, the shares by
// their ray.
function labelTexts(page) {
  return page.evaluate(() => {
    const out = { angles: {}, shares: {} };
    for (const t of document.querySelectorAll('#labels-layer text[data-angle]')) {
      out.angles[t.getAttribute('data-angle')] = t.textContent;
    }
    for (const t of document.querySelectorAll('#labels-layer text[data-share]')) {
      out.shares[t.getAttribute('data-share')] = t.textContent;
    }
    return out;
  });
}

// Checks the labels against the readout's numbers: θ₁ twice, θ₂ unless in
// total reflection, the reflected share the mean of R-perp and R-par (to the
// panel's rounding) and the two shares making 100 %.
function checkLabels(labels, numbers, what) {
  assert.equal(labels.angles.incidence, `θ₁ ${numbers.angle}°`, what);
  assert.equal(labels.angles.reflection, `θ₁ ${numbers.angle}°`, what);
  const reflected = parseFloat(labels.shares.reflected);
  assert.ok(Math.abs(reflected - (Number(numbers.perpendicular) + Number(numbers.parallel)) / 2) <= 0.1 + 1e-9,
    `${what}: reflected ${labels.shares.reflected} for ${numbers.perpendicular} and ${numbers.parallel}`);
  if (numbers.total) {
    assert.equal(labels.angles.refraction, undefined, what);
    assert.equal(labels.shares.refracted, undefined, what);
    assert.equal(labels.shares.reflected, '100.0%', what);
  } else {
    assert.equal(labels.angles.refraction, `θ₂ ${numbers.refraction}°`, what);
    const refracted = parseFloat(labels.shares.refracted);
    assert.ok(Math.abs(reflected + refracted - 100) < 1e-9, `${what}: shares ${reflected} ${refracted}`);
  }
}

describe('the switches and the link', () => {
  // A link's fragment and the views it opens with.
  const cases = [
    ['', { labels: false, projector: false }],
    ['#n=1.50&angle=56.3&mode=1', { labels: false, projector: false }],
    ['#labels=1', { labels: true, projector: false }],
    ['#view=projector', { labels: false, projector: true }],
    ['#n=1.50&angle=30.0&mode=2&labels=1&view=projector', { labels: true, projector: true }],
  ];
  for (const [fragment, wanted] of cases) {
    it(`opens "${fragment}" with the views it names`, async () => {
      const tab = await openedAt(fragment);
      const seen = await views(tab.page);
      assert.deepEqual(seen, { labels: wanted.labels, layer: wanted.labels,
                               projector: wanted.projector, filtered: wanted.projector });
      assert.equal(await tab.page.$eval('#link-message', (e) => e.textContent), '');
      if (fragment.includes('mode=2')) {
        assert.equal((await readoutNumbers(tab.page)).angle, '30.0');
      }
      await closeClean(tab);
    });
  }

  it('puts the switches in the address as they are turned on and off', async () => {
    const tab = await opened();
    const hash = () => tab.page.evaluate(() => location.hash);
    await tab.page.click('#labels');
    await tab.page.waitForFunction(() => location.hash === '#lang=ja&n=1.33&angle=45.0&mode=1&labels=1',
      { timeout: 5000 });
    await tab.page.click('#projector');
    assert.equal(await hash(), '#lang=ja&n=1.33&angle=45.0&mode=1&labels=1&view=projector');
    await typeKeys(tab.page, [['ArrowRight', 1]]);
    await tab.page.waitForFunction(
      () => location.hash === '#lang=ja&n=1.33&angle=45.1&mode=1&labels=1&view=projector',
      { timeout: 5000 });
    await tab.page.click('#labels');
    assert.equal(await hash(), '#lang=ja&n=1.33&angle=45.1&mode=1&view=projector');
    await tab.page.click('#projector');
    assert.equal(await hash(), '#lang=ja&n=1.33&angle=45.1&mode=1');
    assert.deepEqual(await views(tab.page),
      { labels: false, layer: false, projector: false, filtered: false });
    await closeClean(tab);
  });

  it('predict and the sound are off at the start and in an old link', async () => {
    for (const fragment of ['', '#n=1.50&angle=30.0&mode=1']) {
      const tab = await openedAt(fragment);
      const { page } = tab;
      for (const name of ['predict', 'sound']) {
        assert.equal(await page.$eval(`input[type="checkbox"][name="${name}"]`, (e) => e.checked),
                     false, name);
      }
      assert.equal(await page.evaluate(() => document.body.classList.contains('predicting')), false);
      assert.equal(await page.$eval('#predict-cover', (e) => e.getClientRects().length > 0), false);
      assert.equal(await page.$eval('#listen', (b) => b.disabled), true);
      await closeClean(tab);
    }
  });

  // Each switch writes its part of the link, and a link with it turns it on.
  for (const name of ['predict', 'sound']) {
    it(`the ${name} switch and &${name}=1`, async () => {
      let tab = await opened();
      await tab.page.click(`input[name="${name}"]`);
      await tab.page.waitForFunction((name) => location.hash.endsWith('&' + name + '=1'),
                                     { timeout: 5000 }, name);
      await tab.page.click(`input[name="${name}"]`);
      await tab.page.waitForFunction((name) => !location.hash.includes(name), { timeout: 5000 },
                                     name);
      await closeClean(tab);
      tab = await openedAt(`#n=1.50&angle=30.0&mode=2&${name}=1`);
      assert.equal(await tab.page.$eval(`input[name="${name}"]`, (e) => e.checked), true);
      assert.equal(await tab.page.$eval('#angle-field', (e) => e.value), '30.0');
      assert.equal(await tab.page.$eval('#link-message', (e) => e.textContent), '');
      await closeClean(tab);
    });
  }

  // A display asking for more contrast, or in forced colours, starts with
  // the projector view; an ordinary one without it.
  const media = [['prefers-contrast', 'more'], ['forced-colors', 'active']];
  for (const [name, value] of media) {
    it(`starts with the projector view under ${name}: ${value}`, async () => {
      const tab = await newTab(chromium.browser, PAGE);
      // NOTE: puppeteer's own call knows no forced-colors; the protocol does.
      const session = await tab.page.createCDPSession();
      await session.send('Emulation.setEmulatedMedia', { features: [{ name, value }] });
      await tab.open();
      const seen = await views(tab.page);
      assert.equal(seen.projector, true);
      assert.equal(seen.filtered, true);
      assert.equal(seen.labels, false);
      await closeClean(tab);
    });
  }
});

describe('the labels', () => {
  // States as keys from the start: both directions, total reflection, the
  // smallest angle and a grazing one.
  const states = [
    [1.33, 45.0, 1], [1.50, 30.0, 2], [1.50, 72.3, 2], [1.50, 41.8, 2], [2.42, 0.1, 1],
    [1.33, 89.9, 1], [5.00, 60.0, 2],
  ];

  it('say the readout\'s numbers and keep off the point of incidence', async () => {
    for (const [n, angle, mode] of states) {
      const tab = await openedAt(`#n=${n.toFixed(2)}&angle=${angle.toFixed(1)}&mode=${mode}&labels=1`);
      const what = `n ${n}, ${angle} degrees, mode ${mode}`;
      const numbers = await readoutNumbers(tab.page);
      assert.equal(numbers.angle, angle.toFixed(1), what);
      checkLabels(await labelTexts(tab.page), numbers, what);
      // No label's box comes within 5 of the frame's pixels of the point.
      const near = await tab.page.evaluate(() => {
        const hits = [];
        for (const t of document.querySelectorAll('#labels-layer text')) {
          const b = t.getBBox();
          if (b.x - 5 <= 400 && 400 <= b.x + b.width + 5 && b.y - 5 <= 300 &&
              300 <= b.y + b.height + 5) hits.push(t.textContent);
        }
        return hits;
      });
      assert.deepEqual(near, [], what);
      await closeClean(tab);
    }
  });

  it('follow every frame, as the readout does', async () => {
    const tab = await openedAt('#labels=1');
    // NOTE: an observer of the canvas registered after the page's own runs
    // right after them, in the frame's own callback.
    const seen = await tab.page.evaluate(() => new Promise((done) => {
      const seen = [];
      const canvas = document.getElementById('canvas');
      new MutationObserver(() => {
        const labels = {};
        for (const t of document.querySelectorAll('#labels-layer text[data-angle]')) {
          labels[t.getAttribute('data-angle')] = t.textContent;
        }
        seen.push({ readout: document.getElementById('readout-en').textContent, labels });
      }).observe(canvas, { attributes: true, attributeFilter: ['data-frames'] });
      let sent = 0;
      const step = () => {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: sent < 30 ? 'ArrowRight' : '2' }));
        sent++;
        if (sent <= 30) requestAnimationFrame(step);
        else setTimeout(() => done(seen), 300);
      };
      requestAnimationFrame(step);
    }));
    assert.ok(seen.length >= 20, `frames seen: ${seen.length}`);
    for (const { readout, labels } of seen) {
      const angle = /angle of incidence ([\d.]+)°/.exec(readout)[1];
      const refraction = /angle of refraction ([\d.]+)°/.exec(readout);
      assert.equal(labels.incidence, `θ₁ ${angle}°`, readout);
      assert.equal(labels.refraction, refraction ? `θ₂ ${refraction[1]}°` : undefined, readout);
    }
    await closeClean(tab);
  });

  // The layer's frame coordinates on the screen must be the canvas's
  // picture's: its corners and the point of incidence, where the canvas
  // shows them, contained in its box with its proportions; at each size, and
  // after the window changed from one to the other.
  const sizes = [{ width: 1280, height: 720 }, { width: 390, height: 844 }];
  async function checkPlace(page, what) {
    await settle(page);
    await new Promise((r) => setTimeout(r, 200));
    const place = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      const scale = Math.min(box.width / 800, box.height / 600);
      const left = box.left + (box.width - 800 * scale) / 2;
      const top = box.top + (box.height - 600 * scale) / 2;
      const m = document.getElementById('labels-layer').getScreenCTM();
      const out = [];
      for (const [x, y] of [[0, 0], [800, 600], [400, 300]]) {
        out.push([m.a * x + m.c * y + m.e - (left + x * scale),
                  m.b * x + m.d * y + m.f - (top + y * scale)]);
      }
      const normal = document.querySelector('#labels-layer .normal').getBoundingClientRect();
      out.push([normal.left + normal.width / 2 - (left + 400 * scale), 0]);
      return { out, scale };
    });
    assert.ok(place.scale > 0.3, `${what}: scale ${place.scale}`);
    for (const [dx, dy] of place.out) {
      assert.ok(Math.abs(dx) < 0.5 && Math.abs(dy) < 0.5, `${what}: ${JSON.stringify(place)}`);
    }
  }
  for (const [first, second] of [sizes, [...sizes].reverse()]) {
    for (const curves of [false, true]) {
      it(`lie on the picture at ${first.width} x ${first.height}, then ${second.width} x ` +
         `${second.height}${curves ? ', curves open' : ''}`, async () => {
        const tab = await openedAt('#labels=1', first);
        if (curves) await tab.page.click('#curves-button');
        await checkPlace(tab.page, `${first.width} x ${first.height}`);
        await tab.page.setViewport(second);
        await checkPlace(tab.page, `then ${second.width} x ${second.height}`);
        await closeClean(tab);
      });
    }
  }

  // The saved picture (its blob, kept as the page makes it) against the
  // canvas's pixels: with the labels, differing only inside their shapes'
  // boxes and there in many pixels; without them, the same, the projector
  // view on or not.
  for (const labels of [true, false]) {
    it(labels ? 'are drawn into the saved picture, only there' :
      'are not drawn into the saved picture, nor is the projector curve',
      async () => {
        const tab = await openedAt(labels ? '#n=1.50&angle=30.0&mode=1&labels=1' :
          '#n=1.50&angle=30.0&mode=1&view=projector', undefined, () => {
          const make = URL.createObjectURL;
          URL.createObjectURL = (blob) => {
            window.savedBlob = blob;
            return make.call(URL, blob);
          };
        });
        await tab.page.click('#save');
        await tab.page.waitForFunction(() => window.savedBlob, { timeout: 5000 });
        const saved = await tab.page.evaluate(async () => {
          const image = await createImageBitmap(window.savedBlob);
          const copy = document.createElement('canvas');
          copy.width = image.width;
          copy.height = image.height;
          const ctx = copy.getContext('2d');
          ctx.drawImage(image, 0, 0);
          const boxes = [];
          for (const shape of document.querySelectorAll('#labels-layer > *')) {
            const b = shape.getBBox();
            boxes.push([b.x - 4, b.y - 4, b.x + b.width + 4, b.y + b.height + 4]);
          }
          return { width: image.width, height: image.height, boxes,
                   pixels: Array.from(ctx.getImageData(0, 0, image.width, image.height).data) };
        });
        assert.deepEqual([saved.width, saved.height], [800, 600]);
        const frame = await readFrame(tab.page);
        let differ = 0;
        const outside = [];
        for (let i = 0; i < frame.length; i += 4) {
          if (frame[i] === saved.pixels[i] && frame[i + 1] === saved.pixels[i + 1] &&
              frame[i + 2] === saved.pixels[i + 2] && frame[i + 3] === saved.pixels[i + 3]) continue;
          differ++;
          const x = (i / 4) % 800;
          const y = Math.floor(i / 4 / 800);
          if (!saved.boxes.some(([x0, y0, x1, y1]) => x >= x0 && x <= x1 && y >= y0 && y <= y1)) {
            if (outside.length < 5) outside.push([x, y]);
          }
        }
        assert.deepEqual(outside, [], 'pixels changed outside the labels');
        if (labels) assert.ok(differ > 500, `pixels of the labels: ${differ}`);
        else assert.equal(differ, 0);
        await closeClean(tab);
      });
  }
});

// Whether the segment from a to b crosses the box { left, top, right,
// bottom } or touches it (Liang and Barsky's clipping: the part of the
// segment's parameter range inside each of the box's four half-planes).
function crossesBox(a, b, box) {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  let from = 0;
  let to = 1;
  for (const [p, q] of [[-dx, a.x - box.left], [dx, box.right - a.x], [-dy, a.y - box.top],
    [dy, box.bottom - a.y]]) {
    if (p === 0) {
      if (q < 0) return false;
    } else if (p < 0) {
      from = Math.max(from, q / p);
    } else {
      to = Math.min(to, q / p);
    }
    if (from > to) return false;
  }
  return true;
}

// The lines the labels must keep off, from the bridge's state and limits:
// the rays from the point of incidence to beyond the frame, the incident
// one towards the side the light comes from (above the boundary from the
// air, mode 1; below it from the material) on the left, the reflected one
// on the same side on the right, the refracted one (unless in total
// reflection) on the other side on the right; and the normal across the
// whole frame.
function linesOf(state, limits) {
  const p = limits.incidence;
  const far = 2 * (limits.frame.width + limits.frame.height);
  const side = state.mode === 1 ? -1 : 1;
  const toward = (dx, dy) => ({ x: p.x + dx * far, y: p.y + dy * far });
  const a = state.exact.angle * Math.PI / 180;
  const lines = [
    ['incident', p, toward(-Math.sin(a), side * Math.cos(a))],
    ['reflected', p, toward(Math.sin(a), side * Math.cos(a))],
    ['normal', { x: p.x, y: 0 }, { x: p.x, y: limits.frame.height }],
  ];
  if (!state.total) {
    const b = state.exact.refraction * Math.PI / 180;
    lines.push(['refracted', p, toward(Math.sin(b), -side * Math.cos(b))]);
  }
  return lines;
}

// Runs in the page: each label's text, its box in the layer's (the frame's)
// coordinates grown by its outline, and its font size.
function labelBoxes() {
  return [...document.querySelectorAll('#labels-layer text')].map((t) => {
    const b = t.getBBox();
    const look = getComputedStyle(t);
    const grow = parseFloat(look.strokeWidth) / 2;
    return { text: t.textContent, size: parseFloat(look.fontSize), left: b.x - grow, top: b.y - grow,
             right: b.x + b.width + grow, bottom: b.y + b.height + grow };
  });
}

// What is wrong with the labels' boxes: one on a line, outside the frame, or
// over another.
function labelFaults(boxes, lines, frame) {
  const faults = [];
  for (const box of boxes) {
    for (const [name, a, b] of lines) {
      if (crossesBox(a, b, box)) faults.push(`"${box.text}" on the ${name}`);
    }
    if (box.left < 0 || box.top < 0 || box.right > frame.width || box.bottom > frame.height) {
      faults.push(`"${box.text}" outside the picture`);
    }
  }
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      const a = boxes[i];
      const b = boxes[j];
      if (Math.min(a.right, b.right) > Math.max(a.left, b.left) &&
          Math.min(a.bottom, b.bottom) > Math.max(a.top, b.top)) {
        faults.push(`"${a.text}" over "${b.text}"`);
      }
    }
  }
  return faults;
}

describe('the labels keep off the lines', () => {
  // Both directions, the smallest and the grazing angle and between them,
  // water, glass and diamond; each in a few of the page's languages (their
  // decimal signs, Arabic's direction).
  const states = [];
  for (const mode of [1, 2]) {
    for (const angle of [0.1, 5, 20, 30, 45, 60, 80, 89.9]) {
      for (const n of [1.33, 1.50, 2.42]) states.push([n.toFixed(2), angle.toFixed(1), mode]);
    }
  }

  for (const code of ['ja', 'de', 'ar']) {
    it(`${code}: no label's box on a ray or the normal, on the screen and in print, ` +
       `in ${states.length} states`, async () => {
      const tab = await openedAt(`#lang=${code}&labels=1`, { width: 1280, height: 720 });
      const { page } = tab;
      const limits = await programLimits(page);
      const found = [];
      for (const setting of states) {
        const [n, angle, mode] = setting;
        await page.evaluate((fragment) => { location.hash = fragment; },
          `#lang=${code}&n=${n}&angle=${angle}&mode=${mode}&labels=1`);
        await page.waitForFunction((n, angle, mode) => {
          const s = JSON.parse(window.testProgram.ccall('page_state', 'string', [], []));
          return s.n === n && s.angle === angle && s.mode === mode;
        }, { timeout: 10000 }, n, angle, mode);
        assert.deepEqual(await programSetting(page), setting);
        const state = await programState(page);
        const lines = linesOf(state, limits);
        const written = code === 'de' ? angle.replace('.', ',') : angle;
        for (const media of ['screen', 'print']) {
          await page.emulateMediaType(media);
          const boxes = await page.evaluate(labelBoxes);
          assert.ok(boxes.length >= 3, `${setting.join(' ')}: ${boxes.length} labels`);
          assert.ok(boxes.some((b) => b.text.includes(written)), `${setting.join(' ')}: ${JSON.stringify(boxes)}`);
          assert.deepEqual(boxes.map((b) => b.size), boxes.map(() => (media === 'print' ? 22 : 16)));
          found.push(...labelFaults(boxes, lines, limits.frame).map((f) => `${setting.join(' ')} ${media}: ${f}`));
        }
        await page.emulateMediaType(null);
      }
      assert.deepEqual(found, []);
      await closeClean(tab);
    });
  }

  // The clipping itself, on a box from (10, 10) to (20, 20).
  it('a segment crosses a box where it runs through or into it, not beside it', () => {
    const box = { left: 10, top: 10, right: 20, bottom: 20 };
    const cases = [
      [[0, 0], [30, 30], true], [[0, 15], [12, 15], true], [[15, 15], [16, 16], true],
      [[0, 0], [30, 0], false], [[0, 15], [15, 0], false], [[21, 0], [21, 30], false],
      [[0, 21], [9, 30], false], [[25, 15], [40, 15], false],
    ];
    for (const [a, b, crosses] of cases) {
      assert.equal(crossesBox({ x: a[0], y: a[1] }, { x: b[0], y: b[1] }, box), crosses, `${a} to ${b}`);
    }
  });
});

describe('the saved picture', () => {
  it('is the canvas\'s pixels as a PNG, named with the state', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-save-'));
    const context = await chromium.browser.createBrowserContext({
      downloadBehavior: { policy: 'allow', downloadPath: folder },
    });
    try {
      const tab = await newTab(context, PAGE);
      await tab.open();
      await typeKeys(tab.page, keysTo(1.50, 72.3, 1));
      await tab.page.click('#save');
      const name = 'refraction-n1.50-72.3deg-mode1.png';
      const file = path.join(folder, name);
      for (let i = 0; i < 100 && !fs.existsSync(file); i++) {
        await new Promise((r) => setTimeout(r, 100));
      }
      assert.deepEqual(fs.readdirSync(folder), [name]);
      const png = decodePng(fs.readFileSync(file));
      assert.deepEqual([png.width, png.height], [WIDTH, 600]);
      assert.ok(png.rgba.equals(await readFrame(tab.page)), 'the pixels differ from the canvas');
      await closeClean(tab);
    } finally {
      await context.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe('the projector view', () => {
  // A ray carrying 1.1 % of the light: n 1.23, 10 degrees from the air (the
  // readout's R-perp and R-par average to it); the other 98.9 % refracted
  // into the material.
  it('lifts a ray of 1 % to 3 : 1 against the air, the refracted ray against the material, ' +
     'the canvas unchanged', async () => {
      const tab = await openedAt('#n=1.23&angle=10.0&mode=1', { width: 1400, height: 1200 });
      const numbers = await readoutNumbers(tab.page);
      const share = (Number(numbers.perpendicular) + Number(numbers.parallel)) / 2;
      assert.ok(share >= 1 && share < 1.2, `reflected ${share} %`);
      // REF: sin 10 / 1.23 = sin 8.12 degrees.
      assert.equal(numbers.refraction, '8.1');
      const before = await readFrame(tab.page);
      // The screen's colour at places of the frame, shown 1 : 1.
      const look = async () => {
        const box = await tab.page.$eval('#canvas', (c) => {
          const b = c.getBoundingClientRect();
          return { x: b.left + (b.width - 800) / 2, y: b.top + (b.height - 600) / 2,
                   scale: Math.min(b.width / 800, b.height / 600) };
        });
        assert.ok(box.scale >= 1, `the picture at ${box.scale}`);
        const png = decodePng(Buffer.from(await tab.page.screenshot({
          clip: { x: box.x, y: box.y, width: 800, height: 600 }, encoding: 'base64' }), 'base64'));
        const at = (x, y) => [...png.rgba.subarray((y * png.width + x) * 4, (y * png.width + x) * 4 + 3)];
        // The brightest pixel across a ray at a height of the frame.
        const across = (x, y) => {
          let best = [0, 0, 0];
          for (let dx = -8; dx <= 8; dx++) {
            if (luminance(at(x + dx, y)) > luminance(best)) best = at(x + dx, y);
          }
          return best;
        };
        // NOTE: the rays leave (400, 300) at 10 degrees from the normal:
        // 150 pixels up, 26 to the side; the refracted one at 8.1 degrees,
        // 150 down and 21 to the right.
        return { air: at(700, 250), material: at(150, 450), reflected: across(426, 150),
                 incident: across(374, 150), refracted: across(421, 450) };
      };
      const plain = await look();
      await tab.page.click('#projector');
      await settle(tab.page);
      const bright = await look();
      const against = (ray, half) => contrast(bright[ray], bright[half]);
      assert.ok(against('reflected', 'air') >= 3,
        `ray ${bright.reflected} on ${bright.air}: ${against('reflected', 'air')}`);
      assert.ok(against('refracted', 'material') >= 3,
        `ray ${bright.refracted} on ${bright.material}: ${against('refracted', 'material')}`);
      // The material still apart from the air, as contrast.test.mjs holds it.
      assert.ok(contrast(bright.material, bright.air) >= 1.4,
        `material ${bright.material}: ${contrast(bright.material, bright.air)}`);
      // Brighter still means more light, and a ray of more light no less
      // visible against its half than the 1 % one against its own.
      assert.ok(luminance(bright.incident) > luminance(bright.reflected));
      assert.ok(against('refracted', 'material') >= against('reflected', 'air') / 1.02,
        `98.9 % at ${against('refracted', 'material')}, 1.1 % at ${against('reflected', 'air')}`);
      assert.ok(luminance(bright.reflected) > luminance(plain.reflected));
      // Without it the ray is as dim as the frame has it.
      assert.ok(contrast(plain.reflected, plain.air) < 3);
      assert.ok((await readFrame(tab.page)).equals(before), 'the canvas\'s pixels changed');
      await closeClean(tab);
    });
});

describe('axe-core', () => {
  const cases = ['#labels=1&view=projector', '#n=1.50&angle=72.3&mode=2&labels=1&view=projector'];
  for (const fragment of cases) {
    it(`finds nothing with both views on at "${fragment}"`, async () => {
      for (const size of [{ width: 1280, height: 720 }, { width: 390, height: 844 }]) {
        const tab = await openedAt(fragment, size);
        assert.deepEqual(await violations(tab.page), [], `${fragment} at ${size.width} x ${size.height}`);
        await closeClean(tab);
      }
    });
  }
});
