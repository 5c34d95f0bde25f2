// devices.test.mjs: the page on a student's own device, in one engine
// (chromium, firefox or webkit), where the engine decides: the picture lets
// a finger pan and pinch-zoom the page (its touch-action); at 320 CSS pixels
// (a small phone, and a 1280 x 720 screen at 400 % zoom) the curves' table
// keeps every number on one line and splits no word of its headings but
// where the language hyphenates it, and never widens the page; and a refused
// link's message covers neither the readout nor, on a small screen, the
// picture. (Real touch, a turned phone and the targets for a finger, in
// chromium: touch.test.mjs, targets.test.mjs.)
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html REFRACTION_ENGINE=firefox \
//        node --test devices/devices.test.mjs
// (webkit under xvfb-run -a: its browser has no headless mode).
//
// Depends on: harness/engine.mjs (the engine and its driver), node's test
// runner.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { DRIVERS, ENGINE, PAGE, closeClean } from '../harness/engine.mjs';

// Run in the page: the canvas's touch-action.
function pageTouchAction() {
  return getComputedStyle(document.getElementById('canvas')).touchAction;
}

// Run in the page: the curves' table as laid out. cells: its numbers' cells
// (a cell of digits and separators alone); broken: those whose text takes
// more than one line; split: the headings' shown words (their hidden full
// names left out) that take more than one line; bare: those of them still
// split with hyphenation off, which no hyphen split; box: its scrolling
// box's widths and tab index; page and window: the page's and the window's
// widths.
function pageTable() {
  const range = document.createRange();
  // The lines a range's text takes: its boxes' distinct tops.
  const lines = () => {
    const tops = [];
    for (const r of range.getClientRects()) {
      if (r.width > 0 && !tops.some((t) => Math.abs(t - r.top) < 2)) tops.push(r.top);
    }
    return tops.length;
  };
  const table = document.getElementById('curves-table');
  const cells = [];
  const broken = [];
  for (const cell of table.tBodies[0].querySelectorAll('th, td')) {
    if (!/^[0-9][0-9.,\s]*$/.test(cell.textContent)) continue;
    cells.push(cell.textContent);
    range.selectNodeContents(cell);
    if (lines() > 1) broken.push(cell.textContent);
  }
  const heads = Array.from(table.tHead.rows[0].cells);
  const words = [];
  for (const th of heads) {
    const walker = document.createTreeWalker(th, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.parentElement.closest('.visually-hidden')) continue;
      for (const m of node.data.matchAll(/\S+/g)) {
        words.push({ node, from: m.index, to: m.index + m[0].length, word: m[0] });
      }
    }
  }
  const splitNow = () => words.filter((w) => {
    range.setStart(w.node, w.from);
    range.setEnd(w.node, w.to);
    return lines() > 1;
  });
  const split = splitNow();
  for (const th of heads) th.style.setProperty('hyphens', 'none');
  for (const th of heads) th.style.setProperty('-webkit-hyphens', 'none');
  const unhyphenated = splitNow();
  for (const th of heads) th.removeAttribute('style');
  const box = document.getElementById('curves-table-box');
  return {
    cells, broken, split: split.map((w) => w.word),
    bare: split.filter((w) => unhyphenated.includes(w)).map((w) => w.word),
    box: { scroll: box.scrollWidth, client: box.clientWidth, tabIndex: box.tabIndex },
    page: document.documentElement.scrollWidth, window: document.documentElement.clientWidth,
    lang: document.documentElement.lang,
  };
}

// Run in the page: the boxes of a refused link's message, the readout and
// the canvas, as [left, top, right, bottom] in the page.
function pageMessageBoxes() {
  const box = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [r.left + scrollX, r.top + scrollY, r.right + scrollX, r.bottom + scrollY];
  };
  return { message: box('link-message'), readout: box('readout'), picture: box('canvas'),
    text: document.getElementById('link-message').textContent };
}

// NOTE: MiniBrowser's window keeps a viewport at least 447 CSS pixels wide.
const narrowSkip = ENGINE === 'webkit' && 'WebKit\'s window is never 320 CSS pixels wide';

// Whether two boxes [left, top, right, bottom] share any area.
const meet = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

// Windows 320 CSS pixels wide: a small phone, and a 1280 x 720 screen at
// 400 % zoom.
const NARROW = [
  { name: 'a 320 x 568 phone', size: { width: 320, height: 568, deviceScaleFactor: 2 } },
  { name: 'a 1280 x 720 screen at 400 %', size: { width: 320, height: 180, deviceScaleFactor: 4 } },
];

describe(`the page on a student's own device in ${ENGINE}`, () => {
  let engine = null;
  before(async () => {
    engine = await DRIVERS[ENGINE].launch();
  });
  after(async () => {
    await engine?.close();
  });

  it('lets a finger on the picture pan and pinch-zoom the page', async () => {
    const tab = await engine.open(PAGE);
    // Both spellings of the same value (manipulation is its short name).
    assert.ok(['pan-x pan-y pinch-zoom', 'manipulation'].includes(
      await tab.evaluate(pageTouchAction)), await tab.evaluate(pageTouchAction));
    await closeClean(tab);
  });

  // Glass from the material at 60 degrees: total reflection in half the
  // rows, in languages of long words (German), of no spaces (Japanese) and
  // of many short ones (English, Indonesian).
  for (const lang of ['en', 'de', 'ja', 'id']) {
    for (const { name, size } of NARROW) {
      it(`keeps the table's numbers whole in ${lang} on ${name}, and its headings' words ` +
         'split only with a hyphen', { skip: narrowSkip }, async () => {
        const tab = await engine.open(PAGE, `#n=1.50&angle=60.0&mode=2&lang=${lang}`);
        await tab.resize(size);
        await tab.clickOn('#curves-button');
        const seen = await tab.evaluate(pageTable);
        assert.equal(seen.lang, lang);
        // At least the angles and both reflectances of 17 rows.
        assert.ok(seen.cells.length >= 17 * 3, `numbers' cells: ${seen.cells.join(' | ')}`);
        assert.deepEqual(seen.broken, [], 'numbers over more than one line');
        assert.deepEqual(seen.bare, [], `headings' words split without a hyphen (split: ${seen.split})`);
        assert.ok(seen.page <= seen.window, `the page ${seen.page} px wide in ${seen.window}`);
        // A table wider than its box scrolls there, by the keyboard too.
        if (seen.box.scroll > seen.box.client) assert.equal(seen.box.tabIndex, 0);
        await closeClean(tab);
      });
    }
  }

  // A refused link, in Japanese (its English after it) at 320 px and on a
  // projector.
  const WINDOWS = [
    { name: 'a 320 x 568 phone', size: { width: 320, height: 568, deviceScaleFactor: 2 },
      small: true },
    { name: 'a 1280 x 720 screen at 400 %', size: { width: 320, height: 180, deviceScaleFactor: 4 },
      small: true },
    { name: 'a 1280 x 720 projector', size: { width: 1280, height: 720 }, small: false },
  ];
  for (const { name, size, small } of WINDOWS) {
    it(`says a refused link on ${name} over neither the readout` +
       `${small ? ' nor the picture' : ''}`, { skip: small && narrowSkip }, async () => {
      const tab = await engine.open(PAGE, '#lang=ja&angle=abc&zoom=2&n=1.50&n=1.60');
      await tab.resize(size);
      const seen = await tab.evaluate(pageMessageBoxes);
      assert.match(seen.text, /angle=abc/);
      assert.equal(meet(seen.message, seen.readout), false,
        `the message ${seen.message} over the readout ${seen.readout}`);
      if (small) {
        assert.equal(meet(seen.message, seen.picture), false,
          `the message ${seen.message} over the picture ${seen.picture}`);
      }
      await closeClean(tab);
    });
  }
});
