// readout.test.mjs: the readout beside the picture, in headless chromium:
// in step with the frame on the canvas, the bridge's numbers, and what a
// screen reader is given of it.
//
// The readout says the bridge's numbers (at the start, in total reflection,
// at n's top) and shows the state of the frame on the canvas in the same
// animation frame, during slider drags, held keys and drags of the ray too,
// and a link's state from the first; the announcement is one write, once
// after a burst of keys or a held key, never for keys that change nothing,
// with the polarisations in words (in the curves' table's headers too)
// where the screen keeps the panel's symbols.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test readout/readout.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/access.mjs (the accessibility tree, the
// announcements), node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { buttonCentre, canvasPoint, sendActions, settle } from '../harness/browser.mjs';
import { axNodes, recordAnnouncements } from '../harness/access.mjs';
import { WINDOWS, closeClean, opened, programState } from '../harness/suite.mjs';

// Put in the page before its own script, after keepProgram: the bridge's
// state at each frame put on the canvas (window.frameStates[k - 1] for
// data-frames k: read as the program counts the frame it has just put on
// the canvas, so it is the state the frame was drawn from), every text the
// readout on the screen has shown, with the frame then on the canvas
// (window.shownTexts), and the time of the last key (typed, or an on-screen
// key pressed or let go: window.lastKey).
function recorders() {
  window.frameStates = [];
  const set = Element.prototype.setAttribute;
  Element.prototype.setAttribute = function (name, value) {
    set.call(this, name, value);
    if (this.id === 'canvas' && name === 'data-frames') {
      window.frameStates.push(JSON.parse(window.testProgram.ccall('page_state', 'string', [], [])));
    }
  };
  window.shownTexts = [];
  let last = '';
  new MutationObserver(() => {
    const ja = document.getElementById('readout-main');
    if (!ja || ja.textContent === '' || ja.textContent === last) return;
    last = ja.textContent;
    window.shownTexts.push({
      frames: Number(document.getElementById('canvas').getAttribute('data-frames')), text: last,
    });
  }).observe(document, { childList: true, subtree: true, characterData: true });
  window.lastKey = 0;
  for (const type of ['keydown', 'pointerdown', 'pointerup']) {
    window.addEventListener(type, () => {
      window.lastKey = performance.now();
    }, true);
  }
}

// Opens the page, with a fragment, at a window size, with the recorders
// and the announcements' recorder, and waits for its first frame.
function openAt(fragment = '', size = WINDOWS.desktop) {
  return opened({ fragment, size, beforeLoad: [recorders, recordAnnouncements] });
}

// Whether a readout (Japanese, English or both) says the numbers of a state.
function says(ja, en, s) {
  return ja.includes(`屈折率 ${s.n}、入射角 ${s.angle}°`) &&
    ja.includes(s.mode === 1 ? '空中から物質中へ' : '物質中から空中へ') &&
    ja.includes(`${s.perpendicular}%`) && ja.includes(`${s.parallel}%`) &&
    ja.includes(s.total ? '全反射' : `屈折角 ${s.refraction}°`) &&
    en.includes(`refractive index ${s.n}, angle of incidence ${s.angle}°`) &&
    en.includes(`${s.perpendicular}%`) && en.includes(`${s.parallel}%`);
}

// Starts sampling the canvas's frame count and the readout together, at
// every animation frame: inside a requestAnimationFrame callback, and once
// more after all of that frame's callbacks, before it is painted (a
// ResizeObserver's first report comes then).
function startSampling(page) {
  return page.evaluate(() => {
    window.samples = [];
    window.sampling = true;
    const sample = (when) => window.samples.push({
      when,
      frames: Number(document.getElementById('canvas').getAttribute('data-frames')),
      ja: document.getElementById('readout-main').textContent,
      en: document.getElementById('readout-en').textContent,
    });
    const tick = () => {
      if (!window.sampling) return;
      sample('animation frame');
      const observer = new ResizeObserver(() => {
        observer.disconnect();
        sample('before paint');
      });
      observer.observe(document.body);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// Stops sampling; the samples that do not say their frame's state, and the
// frames seen.
async function stopSampling(page) {
  return page.evaluate(() => {
    window.sampling = false;
    const wrong = [];
    const seen = new Set();
    for (const s of window.samples) {
      seen.add(s.frames);
      const state = window.frameStates[s.frames - 1];
      const ok = !!state && s.ja.includes(`屈折率 ${state.n}、入射角 ${state.angle}°`) &&
        s.en.includes(`refractive index ${state.n}, angle of incidence ${state.angle}°`) &&
        s.ja.includes(`${state.perpendicular}%`) && s.ja.includes(`${state.parallel}%`);
      if (!ok) wrong.push(`${s.when}, frame ${s.frames} (${state.angle}°): ${s.ja}`);
    }
    return { wrong, frames: seen.size, angles: new Set(window.frameStates.map((s) => s.angle)).size };
  });
}

describe('the readout in step with the picture', () => {
  // Pointer moves in small steps, each answered before the next: a frame
  // or more is drawn between them.
  async function moveSlowly(page, from, to, steps) {
    for (let i = 1; i <= steps; i++) {
      await page.mouse.move(from.x + ((to.x - from.x) * i) / steps,
        from.y + ((to.y - from.y) * i) / steps);
      await new Promise((r) => setTimeout(r, 30));
    }
  }

  const MOVES = [
    {
      name: 'a drag of the angle slider',
      move: async (page) => {
        const box = await (await page.$('#angle-slider')).boundingBox();
        const from = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await moveSlowly(page, from, { x: box.x + box.width * 0.9, y: from.y }, 25);
        await page.mouse.up();
      },
    },
    {
      name: 'a held on-screen key',
      move: async (page) => {
        const at = await buttonCentre(page, 'ArrowRight');
        await page.mouse.move(at.x, at.y);
        await page.mouse.down();
        // Past the wait before the repeat, and many repeats.
        await new Promise((r) => setTimeout(r, 1500));
        await page.mouse.up();
      },
    },
    {
      name: 'a drag of the ray on the picture',
      move: async (page) => {
        const from = await canvasPoint(page, 250, 150);
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await moveSlowly(page, from, await canvasPoint(page, 60, 280), 25);
        await page.mouse.up();
      },
    },
  ];
  for (const { name, move } of MOVES) {
    it(`shows the frame's state at every animation frame during ${name}`, async () => {
      const tab = await openAt();
      await startSampling(tab.page);
      await move(tab.page);
      await settle(tab.page);
      const { wrong, frames: seen, angles } = await stopSampling(tab.page);
      assert.deepEqual(wrong.slice(0, 5), [], `${wrong.length} samples out of step`);
      // The check saw the readout follow the picture through many frames.
      assert.ok(seen >= 5, `${seen} frames sampled`);
      assert.ok(angles >= 5, `${angles} angles drawn`);
      await closeClean(tab);
    });
  }

  it('shows a link\'s state from the first, never the start state first', async () => {
    const tab = await openAt('#n=1.50&angle=30.0&mode=2');
    await settle(tab.page);
    const shown = await tab.page.evaluate(() => window.shownTexts);
    const s = await programState(tab.page);
    assert.deepEqual([s.n, s.angle, s.mode], ['1.50', '30.0', 2]);
    assert.equal(shown.length, 1, JSON.stringify(shown));
    assert.equal(shown[0].frames, 1);
    assert.ok(says(shown[0].text, await tab.page.$eval('#readout-en', (e) => e.textContent), s),
      shown[0].text);
    assert.ok((await tab.page.$eval('#readout [aria-live]', (e) => e.textContent))
      .includes('屈折率 1.50、入射角 30.0°'));
    await closeClean(tab);
  });
});

describe('what a screen reader is given', () => {
  // Watches the readout's live region: each call of the observer is one
  // announcement's batch, with its records and the text after it.
  function watchLiveRegion(page) {
    return page.evaluate(() => {
      window.announced = [];
      const live = document.querySelector('#readout [aria-live]');
      // NOTE: the region turning live (aria-live, once after the first
      // readout) is no announcement.
      new MutationObserver((records) => {
        const said = records.filter((r) => r.attributeName !== 'aria-live');
        if (said.length) window.announced.push({ records: said.length, text: live.textContent });
      }).observe(live, { childList: true, subtree: true, characterData: true, attributes: true });
    });
  }

  // The announcements once one has come (boundedly) and the page's wait for
  // a second one is past.
  async function announcements(page) {
    await page.waitForFunction(() => window.announced.length > 0, { timeout: 10000, polling: 100 });
    await new Promise((r) => setTimeout(r, 1500));
    return page.evaluate(() => window.announced);
  }

  it('announces a burst of keys once, in one write, with its last state', async () => {
    const tab = await openAt();
    await watchLiveRegion(tab.page);
    await sendActions(tab.page, Array(10).fill(['key', 'ArrowRight']));
    await settle(tab.page);
    const said = await announcements(tab.page);
    assert.equal(said.length, 1, JSON.stringify(said));
    assert.equal(said[0].records, 1, 'written in more than one go');
    assert.ok(said[0].text.includes('入射角 46.0°'), said[0].text);
    await closeClean(tab);
  });

  it('announces a held key once, in one write, when it is let go', async () => {
    const tab = await openAt();
    await watchLiveRegion(tab.page);
    const at = await buttonCentre(tab.page, '+');
    await tab.page.mouse.move(at.x, at.y);
    await tab.page.mouse.down();
    await new Promise((r) => setTimeout(r, 1500));
    await tab.page.mouse.up();
    await settle(tab.page);
    const said = await announcements(tab.page);
    const s = await programState(tab.page);
    assert.ok(Number(s.n) > 1.40, `n ${s.n}: the key did not repeat`);
    assert.equal(said.length, 1, JSON.stringify(said));
    assert.equal(said[0].records, 1, 'written in more than one go');
    assert.ok(said[0].text.includes(`屈折率 ${s.n}、`), said[0].text);
    await closeClean(tab);
  });

  // The readout's text as a screen reader has it: the accessibility tree's
  // names under the readout's region, and the text not hidden from it.
  async function spokenForms(page) {
    const region = await page.$('#readout');
    const names = (await axNodes(page, { root: region, interestingOnly: false }))
      .filter((n) => n.name).map((n) => n.name);
    const unhidden = await page.$eval('#readout', (readout) => {
      let text = '';
      const walker = document.createTreeWalker(readout, NodeFilter.SHOW_TEXT);
      for (let t = walker.nextNode(); t; t = walker.nextNode()) {
        if (!t.parentElement.closest('[aria-hidden="true"]')) text += t.textContent;
      }
      return text;
    });
    return { tree: names.join(' '), unhidden };
  }

  const STATES = [
    { name: 'at the start', keys: [], rs: '5.2', rp: '0.3' },
    { name: 'in total reflection', keys: ['2', ...Array(50).fill('ArrowRight')], rs: '100.0',
      rp: '100.0' },
  ];
  for (const { name, keys, rs, rp } of STATES) {
    // NOTE: in the page's language alone: the English after the Japanese
    // doubled the time of every announcement.
    it(`names the polarisations in words in the page's language alone, ${name}`, async () => {
      const tab = await openAt();
      await sendActions(tab.page, keys.map((k) => ['key', k]));
      await settle(tab.page);
      if (keys.length) {
        await tab.page.waitForFunction((rs) => document.querySelector('#readout [aria-live]')
          .textContent.includes(`垂直偏光 ${rs}%`), { timeout: 10000, polling: 100 }, rs);
      }
      for (const [form, text] of Object.entries(await spokenForms(tab.page))) {
        assert.ok(text.includes(`垂直偏光 ${rs}%`), `${form}: ${text}`);
        assert.ok(text.includes(`平行偏光 ${rp}%`), `${form}: ${text}`);
        assert.doesNotMatch(text, /polarisation|refractive index/, `${form}: ${text}`);
        assert.doesNotMatch(text, /[⊥∥]/, `${form}: ${text}`);
      }
      // The screen keeps the panel's symbols.
      assert.ok((await tab.page.$eval('#readout-main', (e) => e.textContent))
        .includes(`⊥偏光 ${rs}%、∥偏光 ${rp}%`));
      await closeClean(tab);
    });
  }

  it('names the polarisations of the curves\' table in words in both languages', async () => {
    const tab = await openAt();
    await tab.page.click('#curves-button');
    await settle(tab.page);
    const nodes = await axNodes(tab.page, { root: await tab.page.$('#curves-table thead'),
      interestingOnly: false });
    const headers = nodes.filter((n) => n.role === 'columnheader').map((n) => n.name);
    assert.equal(headers.length, 4, headers.join(' | '));
    assert.match(headers[2], /垂直偏光.*perpendicular polarisation/);
    assert.match(headers[3], /平行偏光.*parallel polarisation/);
    assert.doesNotMatch(headers.join(' '), /[⊥∥]/);
    // The screen keeps the symbols.
    assert.deepEqual(await tab.page.$$eval('#curves-table thead th [aria-hidden="true"]', (es) =>
      es.map((e) => e.textContent)), ['R⊥', 'R∥']);
    await closeClean(tab);
  });
});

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
      const tab = await openAt();
      await sendActions(tab.page, state.keys.map((key) => ['key', key]));
      const announced = await announcedAfterKeys(tab.page);
      const s = await programState(tab.page);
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
        assert.match(en, /total internal reflection occurs/);
        assert.doesNotMatch(ja + en, /屈折角|angle of refraction/);
      } else {
        assert.ok(ja.includes(`屈折角 ${s.refraction}°`), ja);
        assert.ok(en.includes(`angle of refraction ${s.refraction}°`), en);
      }
      assert.match(ja, s.mode === 1 ? /空中から物質中へ/ : /物質中から空中へ/);
      // Spoken: the same numbers, the polarisations in words.
      const said = await spoken(tab.page);
      assert.ok(said.ja.includes(`屈折率 ${s.n}、入射角 ${s.angle}°`), said.ja);
      assert.ok(said.ja.includes(`垂直偏光 ${s.perpendicular}%、平行偏光 ${s.parallel}%`), said.ja);
      // NOTE: in the page's language alone (the screen keeps the English).
      assert.equal(said.en, '');
      assert.doesNotMatch(said.text, /[A-Za-z]{2,}/, said.text);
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
    const tab = await openAt('', WINDOWS.tablet);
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
    const angle = (await programState(tab.page)).angle;
    assert.ok((await readout(tab.page)).ja.includes(`入射角 ${angle}°`));
    assert.ok(held[0].text.includes(`入射角 ${angle}°`), held[0].text);
    // "1" in mode 1 and "-" ... "+" back to the same n: nothing new to say.
    await sendActions(tab.page, [['key', '1'], ['key', '-'], ['key', '+']]);
    assert.deepEqual(await announcedAfterKeys(tab.page, { none: true }), []);
    await closeClean(tab);
  });
});
