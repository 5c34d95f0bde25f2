// access.test.mjs: the browser page for every student, in headless
// chromium: with a screen reader, on a phone or a touch screen, with large
// text or zoom.
//
// axe-core finds nothing at the start, after keys, after a quit, nor at the
// sizes of a phone, a tablet and a projector; the accessibility tree names
// the heading, the landmarks, the picture and every key, and marks the
// direction that is on; English is marked as English; the readout says the
// bridge's numbers and is announced once after the keys rest; the ended
// notice is an alert and has the focus; keys are large enough and far
// enough apart for a finger; the text follows the user's font size, and at
// 200 % zoom the picture keeps its size and nothing scrolls sideways.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test access.test.mjs
//
// Depends on: browser.mjs and suite.mjs (chromium through puppeteer-core), axe-core
// (tests/web/package-lock.json), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, it } from 'node:test';
import { BUTTON_KEYS, buttonCentre, newTab, sendActions, settle } from '../harness/browser.mjs';
import { PAGE, chromium, keepProgram } from '../harness/suite.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Browser windows, in CSS pixels: touch ones have a coarse pointer.
const SIZES = {
  desktop: { width: 1024, height: 900 },
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  tablet: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  projector: { width: 1920, height: 1080 },
};

// The on-screen keys' names: the visible symbol, then what the key does.
const KEY_NAMES = {
  '-': ['−', '屈折率を下げる', 'lower the refractive index'],
  '+': ['+', '屈折率を上げる', 'raise the refractive index'],
  ArrowLeft: ['←', '入射角を小さく', 'smaller angle of incidence'],
  ArrowRight: ['→', '入射角を大きく', 'larger angle of incidence'],
  1: ['1', '空中から物質中へ', 'from the air into the material'],
  2: ['2', '物質中から空中へ', 'from the material into the air'],
};


// Put in the page before its own script, after keepProgram: the time of the
// last key (typed, or an on-screen key pressed or let go), and every
// announcement: each change of the readout's live region, as {time, text}.
function recorders() {
  window.lastKey = 0;
  for (const type of ['keydown', 'pointerdown', 'pointerup']) {
    window.addEventListener(type, () => {
      window.lastKey = performance.now();
    }, true);
  }
  // NOTE: the whole document is watched from before it is parsed, as the
  // page may write its first readout before DOMContentLoaded.
  window.readouts = [];
  let last = '';
  new MutationObserver(() => {
    const live = document.querySelector('#readout [aria-live]');
    if (!live || live.textContent.trim() === '' || live.textContent === last) return;
    last = live.textContent;
    window.readouts.push({ time: performance.now(), text: last });
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

// Opens the page at a size and waits for its first frame.
async function opened(size = 'desktop') {
  const tab = await newTab(chromium.browser, PAGE,
    { touch: !!SIZES[size].hasTouch, beforeLoad: [keepProgram, recorders] });
  await tab.page.setViewport(SIZES[size]);
  await tab.open();
  return tab;
}

// Closes a tab that must have had no error.
async function closeClean(tab) {
  await tab.page.close();
  assert.deepEqual(tab.errors, [], 'uncaught page errors');
  assert.deepEqual(tab.blocked, [], 'requests other than the page itself');
}

// axe-core's violations on the page as it is now, one line each.
async function violations(page) {
  await page.evaluate(AXE);
  const found = await page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.map((v) =>
      `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  return found;
}

// The program's current numbers, read through the bridge as the page reads them.
function bridge(page) {
  return page.evaluate(() => JSON.parse(window.testProgram.ccall('page_state', 'string', [], [])));
}

// The readout's Japanese and English text, as shown (the Japanese page's).
function readout(page) {
  return page.evaluate(() => ({
    ja: document.getElementById('readout-main').textContent,
    en: document.getElementById('readout-en').textContent,
    lang: document.getElementById('readout-en').getAttribute('lang'),
  }));
}

// The readout's live region: its Japanese, its English (the part marked as
// English) and its whole text, as a screen reader is given them.
function spoken(page) {
  return page.evaluate(() => {
    const live = document.querySelector('#readout [aria-live]');
    const en = live.querySelector('[lang="en"]');
    return {
      ja: live.textContent.slice(0, live.textContent.length - (en ? en.textContent.length : 0)),
      en: en ? en.textContent : '',
      text: live.textContent,
    };
  });
}

// The readout's changes since the last key: waits (boundedly) for the
// first, then as long again as the readout's own wait for a second one. With
// none expected, waits past the readout's wait only.
async function announcedAfterKeys(page, { none = false } = {}) {
  // NOTE: bounded, not timed: a loaded machine may run the page's timer late.
  if (!none) {
    await page.waitForFunction(() => window.readouts.some((r) => r.time > window.lastKey),
      { timeout: 10000, polling: 100 });
  }
  await new Promise((r) => setTimeout(r, 1200));
  return page.evaluate(() => window.readouts.filter((r) => r.time > window.lastKey)
    .map((r) => ({ after: r.time - window.lastKey, text: r.text })));
}

// Every node of the accessibility tree, flattened.
async function axNodes(page) {
  const nodes = [];
  const walk = (node) => {
    nodes.push(node);
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot());
  return nodes;
}

// The boxes of the on-screen keys, by key.
async function keyBoxes(page) {
  const boxes = {};
  for (const key of BUTTON_KEYS) boxes[key] = await (await page.$(`[data-key="${key}"]`)).boundingBox();
  return boxes;
}

// The gap between two boxes: the larger of their horizontal and vertical gaps.
function gap(a, b) {
  const dx = Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width));
  const dy = Math.max(b.y - (a.y + a.height), a.y - (b.y + b.height));
  return Math.max(dx, dy);
}

describe('axe-core', () => {
  // States of the page and sizes of the window to check.
  const CASES = [
    { name: 'at the start', size: 'desktop' },
    {
      name: 'after keys and taps',
      size: 'tablet',
      act: (page) => sendActions(page, [['key', '2'], ['key', 'ArrowRight'], ['tap', '+'],
        ['tap', 'ArrowRight'], ['tap', '1']]),
    },
    {
      name: 'after a quit',
      size: 'desktop',
      act: async (page) => {
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.getElementById('ended').hidden);
      },
    },
    { name: 'on a phone', size: 'phone' },
    { name: 'on a tablet', size: 'tablet' },
    { name: 'on a projector', size: 'projector' },
  ];
  for (const { name, size, act } of CASES) {
    it(`finds no violation ${name}`, async () => {
      const tab = await opened(size);
      if (act) await act(tab.page);
      await settle(tab.page);
      assert.deepEqual(await violations(tab.page), []);
      await closeClean(tab);
    });
  }
});

describe('the accessibility tree', () => {
  it('names the heading, the landmarks, the picture and every key', async () => {
    const tab = await opened();
    const nodes = await axNodes(tab.page);
    const roles = (role) => nodes.filter((n) => n.role === role);
    const headings = roles('heading').filter((n) => n.level === 1);
    assert.equal(headings.length, 1);
    assert.match(headings[0].name, /光の反射\/屈折.*Reflection\/Refraction of Light/);
    for (const landmark of ['banner', 'main', 'contentinfo']) {
      assert.equal(roles(landmark).length, 1, landmark);
    }
    assert.ok(roles('region').some((n) => /数値.*numbers/.test(n.name)), 'no named readout region');
    // The picture is an application region, for a screen reader to pass it
    // the keys, and keeps its name and its description.
    const [picture] = roles('application');
    assert.match(picture.name, /図.*Diagram of the reflection and refraction of light/);
    assert.match(picture.description, /境界.*空気.*物質/);
    assert.match(picture.description, /boundary.*air.*material.*refracted ray.*panel/);
    const buttons = roles('button');
    for (const [key, [symbol, ja, en]] of Object.entries(KEY_NAMES)) {
      const button = buttons.find((b) => b.name.startsWith(symbol + ' '));
      assert.ok(button, `no button named after "${symbol}" (${key})`);
      assert.equal(button.name, `${symbol} ${ja} ${en}`);
    }
    assert.ok(buttons.some((b) => b.name === '全画面 / Full screen'));
    await closeClean(tab);
  });

  it('marks the direction that is on, as the program has it', async () => {
    const tab = await opened();
    const pressed = async () => {
      const nodes = (await axNodes(tab.page)).filter((n) => n.role === 'button');
      return ['1', '2'].map((symbol) => nodes.find((n) => n.name.startsWith(symbol + ' ')).pressed);
    };
    assert.deepEqual(await pressed(), [true, false]);
    await tab.page.keyboard.press('2');
    await settle(tab.page);
    assert.equal((await bridge(tab.page)).mode, 2);
    assert.deepEqual(await pressed(), [false, true]);
    await tab.page.click('[data-key="1"]');
    await settle(tab.page);
    assert.deepEqual(await pressed(), [true, false]);
    await closeClean(tab);
  });

  it('announces the end as an alert and gives its button the focus', async () => {
    const tab = await opened();
    await tab.page.keyboard.press('q');
    await tab.page.waitForFunction(() => !document.getElementById('ended').hidden);
    const alert = (await axNodes(tab.page)).find((n) => n.role === 'alert');
    assert.ok(alert, 'no alert');
    assert.equal(await tab.page.evaluate(() => document.activeElement.id), 'restart');
    const focused = (await axNodes(tab.page)).find((n) => n.focused);
    assert.equal(focused.name, 'もう一度始める / Start again');
    await closeClean(tab);
  });

  it('marks every English run as English, with no tooltips mixing the two', async () => {
    // NOTE: the language menu names each language in itself, marked as it.
    const tab = await opened();
    const unmarked = await tab.page.evaluate(() => {
      const found = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let text = walker.nextNode(); text; text = walker.nextNode()) {
        const parent = text.parentElement;
        if (parent.closest('script, style, noscript')) continue;
        // Names of software stay as they are in Japanese text.
        const words = text.textContent.replace(/WebAssembly|JavaScript/g, '').match(/[A-Za-z]{2,}/g);
        if (words && parent.closest('[lang]').getAttribute('lang') === 'ja') found.push(words.join(' '));
      }
      return found;
    });
    assert.deepEqual(unmarked, []);
    assert.equal(await tab.page.$$eval('body [title]', (e) => e.length), 0);
    await closeClean(tab);
  });
});

describe('the readout', () => {
  // States reached by keys, with the panel's numbers there (as the bridge
  // tests have them where they overlap).
  const STATES = [
    { name: 'the start', keys: [], n: '1.33', angle: '45.0', refraction: '32.1', perpendicular: '5.2', parallel: '0.3' },
    {
      name: 'total reflection in mode 2',
      keys: ['2', ...Array(40).fill('ArrowRight')],
      n: '1.33', angle: '49.0', total: true, perpendicular: '100.0', parallel: '100.0',
    },
    { name: 'n at its top, 5.00', keys: Array(380).fill('+'), n: '5.00', angle: '45.0', refraction: '8.1' },
  ];
  for (const state of STATES) {
    it(`says the bridge's numbers at ${state.name}, announced once`, async () => {
      const tab = await opened();
      await sendActions(tab.page, state.keys.map((key) => ['key', key]));
      const announced = await announcedAfterKeys(tab.page);
      const s = await bridge(tab.page);
      for (const field of ['n', 'angle', 'refraction', 'perpendicular', 'parallel']) {
        if (state[field]) assert.equal(s[field], state[field], field);
      }
      assert.equal(s.total, !!state.total);
      const { ja, en, lang } = await readout(tab.page);
      assert.equal(lang, 'en');
      assert.ok(ja.includes(`屈折率 ${s.n}、入射角 ${s.angle}°`), ja);
      assert.ok(en.includes(`refractive index ${s.n}, angle of incidence ${s.angle}°`), en);
      assert.ok(ja.includes(`⊥偏光 ${s.perpendicular}%、∥偏光 ${s.parallel}%`), ja);
      assert.ok(en.includes(`⊥ (perpendicular) ${s.perpendicular}%, ∥ (parallel) ${s.parallel}%`), en);
      if (s.total) {
        assert.match(ja, /全反射/);
        assert.match(en, /total reflection occurs/);
        assert.doesNotMatch(ja + en, /屈折角|refraction angle/);
      } else {
        assert.ok(ja.includes(`屈折角 ${s.refraction}°`), ja);
        assert.ok(en.includes(`refraction angle ${s.refraction}°`), en);
      }
      assert.match(ja, s.mode === 1 ? /空中から物質中へ/ : /物質中から空中へ/);
      // Spoken: the same numbers, the polarisations in words.
      const said = await spoken(tab.page);
      assert.ok(said.ja.includes(`屈折率 ${s.n}、入射角 ${s.angle}°`), said.ja);
      assert.ok(said.ja.includes(`垂直偏光 ${s.perpendicular}%、平行偏光 ${s.parallel}%`), said.ja);
      assert.ok(said.en.includes(`refractive index ${s.n}, angle of incidence ${s.angle}°`),
        said.en);
      assert.ok(said.en.includes(`perpendicular polarisation ${s.perpendicular}%`), said.en);
      assert.ok(said.en.includes(`parallel polarisation ${s.parallel}%`), said.en);
      // Announced once: at the start, or once after the burst of keys.
      assert.equal(announced.length, 1, JSON.stringify(announced));
      if (state.keys.length) {
        // The page speaks it 800 ms after the last frame; this bound only
        // catches an announcement that waits for something else.
        assert.ok(announced[0].after <= 5000, `${announced[0].after} ms after the last key`);
        assert.equal(announced[0].text, said.text);
      }
      await closeClean(tab);
    });
  }

  it('is announced once after a held on-screen key, and not for keys that change nothing', async () => {
    const tab = await opened('tablet');
    const start = await readout(tab.page);
    const at = await buttonCentre(tab.page, 'ArrowRight');
    await tab.page.touchscreen.touchStart(at.x, at.y);
    // Past the wait before the repeat and several repeats.
    await new Promise((r) => setTimeout(r, 1200));
    await tab.page.touchscreen.touchEnd();
    await settle(tab.page);
    const held = await announcedAfterKeys(tab.page);
    assert.equal(held.length, 1, JSON.stringify(held));
    assert.notDeepEqual(await readout(tab.page), start);
    const angle = (await bridge(tab.page)).angle;
    assert.ok((await readout(tab.page)).ja.includes(`入射角 ${angle}°`));
    assert.ok(held[0].text.includes(`入射角 ${angle}°`), held[0].text);
    // "1" in mode 1 and "-" ... "+" back to the same n: nothing new to say.
    await sendActions(tab.page, [['key', '1'], ['key', '-'], ['key', '+']]);
    assert.deepEqual(await announcedAfterKeys(tab.page, { none: true }), []);
    await closeClean(tab);
  });
});

describe('touch, text size and zoom', () => {
  // Smallest key sizes and gaps by the kind of pointer: 44 x 44 px for a
  // finger, 24 x 24 px for a mouse (WCAG 2.5.8); 8 px between any two keys.
  const POINTERS = [
    { size: 'phone', coarse: true, least: 44 },
    { size: 'tablet', coarse: true, least: 44 },
    { size: 'desktop', coarse: false, least: 24 },
  ];
  for (const { size, coarse, least } of POINTERS) {
    it(`keys on a ${size} are at least ${least} x ${least} px and 8 px apart`, async () => {
      const tab = await opened(size);
      assert.equal(await tab.page.evaluate(() => matchMedia('(pointer: coarse)').matches), coarse);
      const boxes = await keyBoxes(tab.page);
      boxes.fullscreen = await (await tab.page.$('#fullscreen')).boundingBox();
      for (const [key, box] of Object.entries(boxes)) {
        assert.ok(box.width >= least && box.height >= least, `${key}: ${box.width} x ${box.height}`);
      }
      const keys = Object.keys(boxes);
      for (let i = 0; i < keys.length; i++) {
        for (let j = i + 1; j < keys.length; j++) {
          const apart = gap(boxes[keys[i]], boxes[keys[j]]);
          assert.ok(apart >= 8, `${keys[i]} and ${keys[j]} ${apart} px apart`);
        }
      }
      await closeClean(tab);
    });
  }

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
