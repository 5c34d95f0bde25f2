// readout.test.mjs: what the page writes beside the picture, in headless
// chromium: the readout in step with the frame on the canvas, what a screen
// reader is given of it, the curves' named angles and table, the message of
// a bad link, and controls written only when they change.
//
// The readout shows the state of the frame on the canvas in the same
// animation frame, during slider drags, held keys and drags of the ray too,
// and a link's state from the first; the announcement is one write, once
// after a burst, with the polarisations in words (in the curves' table's
// headers too); the curves name the
// critical angle arcsin(1 / n) and where the picture shows total reflection
// from, for the seven materials, and the table marks total reflection; a bad
// link's message is in view at the start on a phone and names the part it
// refused, and an empty part is no part; a follower writes only the controls
// whose value changed, at most once per frame.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test readout.test.mjs
//
// Depends on: browser.mjs and suite.mjs (chromium through puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { buttonCentre, frames, newTab, sendActions, settle, waitFrames } from '../harness/browser.mjs';
import { PAGE, chromium, closeClean, keepProgram } from '../harness/suite.mjs';

// Put in the page before its own script, after keepProgram: the bridge's
// state at each frame put on the canvas (window.frameStates[k - 1] for
// data-frames k: read as the program counts the frame it has just put on
// the canvas, so it is the state the frame was drawn from), and every text
// the readout on the screen has shown, with the frame then on the canvas
// (window.shownTexts).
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
}

// Browser windows, in CSS pixels.
const DESKTOP = { width: 1024, height: 900 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Opens the page, with a fragment, at a window size, with the recorders,
// and waits for its first frame.
async function openAt(fragment = '', size = DESKTOP) {
  const tab = await newTab(chromium.browser, PAGE,
    { touch: !!size.hasTouch, beforeLoad: [keepProgram, recorders] });
  await tab.page.setViewport(size);
  await tab.page.goto(tab.url + fragment, { waitUntil: 'load' });
  await waitFrames(tab.page, 1);
  return tab;
}

// The program's current numbers, read through the bridge as the page reads them.
function bridge(page) {
  return page.evaluate(() => JSON.parse(window.testProgram.ccall('page_state', 'string', [], [])));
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

  // The pointer's place in the page for a place on the canvas, in canvas pixels.
  function canvasPoint(page, x, y) {
    return page.$eval('#canvas', (c, x, y) => {
      const box = c.getBoundingClientRect();
      const scale = Math.min(box.width / c.width, box.height / c.height);
      return {
        x: box.left + (box.width - c.width * scale) / 2 + x * scale,
        y: box.top + (box.height - c.height * scale) / 2 + y * scale,
      };
    }, x, y);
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
    const s = await bridge(tab.page);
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
      new MutationObserver((records) => {
        window.announced.push({ records: records.length, text: live.textContent });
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
    const s = await bridge(tab.page);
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
    const tree = await page.accessibility.snapshot({ root: region, interestingOnly: false });
    const names = [];
    const walk = (node) => {
      if (node.name) names.push(node.name);
      for (const child of node.children || []) walk(child);
    };
    walk(tree);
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
    it(`names the polarisations in words in both languages, ${name}`, async () => {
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
        assert.ok(text.includes(`perpendicular polarisation ${rs}%`), `${form}: ${text}`);
        assert.ok(text.includes(`parallel polarisation ${rp}%`), `${form}: ${text}`);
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
    const nodes = [];
    const walk = (node) => {
      nodes.push(node);
      for (const child of node.children || []) walk(child);
    };
    walk(await tab.page.accessibility.snapshot({ root: await tab.page.$('#curves-table thead'),
      interestingOnly: false }));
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

describe('the curves\' named angles', () => {
  // The seven materials: Brewster's angle from the air, arctan(n), and from
  // the material, arctan(1 / n); the critical angle arcsin(1 / n); and the
  // first 0.1 degree step at which the program's picture shows total
  // reflection (its threshold is a sine of 0.9999: the first step with
  // n sin(angle) > 0.9999), where that is not the critical angle as named.
  // REF: worked out by hand with a calculator; E. Hecht, Optics, 4.6 and
  // 4.7 (glass: Brewster 56.3 and 33.7, critical 41.8; diamond: 24.4).
  const MATERIALS = [
    { n: '1.31', brewster: ['52.6', '37.4'], critical: '49.8', from: null },
    { n: '1.33', brewster: ['53.1', '36.9'], critical: '48.8', from: null },
    { n: '1.49', brewster: ['56.1', '33.9'], critical: '42.2', from: null },
    { n: '1.50', brewster: ['56.3', '33.7'], critical: '41.8', from: '41.9' },
    { n: '1.52', brewster: ['56.7', '33.3'], critical: '41.1', from: '41.2' },
    { n: '1.62', brewster: ['58.3', '31.7'], critical: '38.1', from: '38.2' },
    { n: '2.42', brewster: ['67.5', '22.5'], critical: '24.4', from: '24.5' },
  ];

  // The plot's texts.
  function plotTexts(page) {
    return page.$$eval('#curves-plot text', (ts) => ts.map((t) => t.textContent));
  }

  for (const mode of [1, 2]) {
    it(`names Brewster's${mode === 2 ? ', the critical angle and total reflection' : ' angle'}` +
       ` for the seven materials, ${mode === 1 ? 'from the air' : 'from the material'}`, async () => {
      const tab = await openAt(mode === 2 ? '#mode=2' : '');
      const { page } = tab;
      await page.click('#curves-button');
      for (const { n, brewster, critical, from } of MATERIALS) {
        await page.click(`button[data-n="${n}"]`);
        await settle(page);
        const plot = await plotTexts(page);
        const shown = `n ${n}: ${plot.join(' | ')}`;
        assert.ok(plot.includes(`ブルースター角 ${brewster[mode - 1]}° Brewster's angle`), shown);
        if (mode === 1) {
          assert.ok(!plot.some((t) => /臨界角|critical|全反射|total/.test(t)), shown);
          continue;
        }
        assert.ok(plot.includes(`臨界角 ${critical}° critical angle`), shown);
        assert.ok(plot.includes('全反射 total reflection'), shown);
        if (from === null) {
          assert.ok(!plot.some((t) => /から|from/.test(t)), shown);
        } else {
          assert.ok(plot.includes(`${from}° から from ${from}°`), shown);
        }
      }
      await closeClean(tab);
    });
  }

  it('names for glass the step from which the picture shows total reflection', async () => {
    const tab = await openAt('#n=1.50&angle=41.8&mode=2');
    assert.equal((await bridge(tab.page)).total, false, 'total reflection at 41.8');
    await sendActions(tab.page, [['key', 'ArrowRight']]);
    await settle(tab.page);
    const s = await bridge(tab.page);
    assert.equal(s.angle, '41.9');
    assert.equal(s.total, true, 'no total reflection at 41.9');
    await closeClean(tab);
  });

  // The rows of the table: angle, refraction cell, R⊥, R∥.
  function tableRows(page) {
    return page.$$eval('#curves-table tbody tr', (rows) => rows.map((r) =>
      Array.from(r.cells, (c) => c.textContent)));
  }

  // The rows: every 5 degrees, the current angle's in place of the one it
  // prints as (17 rows at 30.0, 18 at 48.8).
  const TABLES = [
    // Glass, from the material at 30 degrees: total reflection from 41.9 on,
    // so in every row from 45 degrees.
    { fragment: '#n=1.50&angle=30.0&mode=2', rows: 17, total: ['45.0', '50.0', '55.0', '60.0',
      '65.0', '70.0', '75.0', '80.0', '85.0'] },
    // Water, at 48.8 degrees: the current row too.
    { fragment: '#n=1.33&angle=48.8&mode=2', rows: 18, total: ['48.8', '50.0', '55.0', '60.0',
      '65.0', '70.0', '75.0', '80.0', '85.0'] },
    { fragment: '#n=1.50&angle=30.0&mode=1', rows: 17, total: [] },
  ];
  for (const { fragment, rows: count, total } of TABLES) {
    it(`the table marks its total reflection rows in both languages, ${fragment}`, async () => {
      const tab = await openAt(fragment);
      await tab.page.click('#curves-button');
      await settle(tab.page);
      const rows = await tableRows(tab.page);
      assert.equal(rows.length, count);
      const marked = rows.filter((r) => r[1] === '全反射 total reflection').map((r) => r[0]);
      assert.deepEqual(marked, total);
      for (const row of rows) {
        if (total.includes(row[0])) {
          assert.deepEqual(row.slice(2), ['100.0', '100.0'], row.join(' | '));
        } else {
          assert.match(row[1], /^\d+\.\d$/, row.join(' | '));
        }
      }
      const en = await tab.page.$$eval('#curves-table tbody td [lang="en"]', (es) =>
        es.map((e) => e.textContent));
      assert.equal(en.length, total.length);
      await closeClean(tab);
    });
  }
});

describe('the message of a bad link', () => {
  // A message in view at the start: its box inside the window, nothing over
  // its middle, the page not scrolled.
  async function inView(page, selector) {
    return page.$eval(selector, (e) => {
      const box = e.getBoundingClientRect();
      const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return {
        inside: box.width > 0 && box.height > 0 && box.top >= 0 && box.left >= 0 &&
          box.bottom <= innerHeight && box.right <= innerWidth,
        seen: !!top && e.contains(top),
        scrolled: scrollY,
        role: e.getAttribute('role'),
      };
    });
  }

  const BAD = [
    { fragment: '#n=9&angle=45.0&mode=1', parts: ['n=9'] },
    { fragment: '#zoom=2&angle=abc', parts: ['zoom=2', 'angle=abc'] },
    { fragment: '#n=1.50&n=1.60', parts: ['n=1.60'] },
  ];
  for (const size of [PHONE, DESKTOP]) {
    for (const { fragment, parts } of BAD) {
      it(`"${fragment}" is said at the start in view at ${size.width} x ${size.height}, naming ` +
         `${parts.join(' and ')}`, async () => {
        const tab = await openAt(fragment, size);
        await settle(tab.page);
        assert.equal(await frames(tab.page), 1);
        const s = await bridge(tab.page);
        assert.deepEqual([s.n, s.angle, s.mode], ['1.33', '45.0', 1], 'the page did not start as usual');
        assert.deepEqual(await inView(tab.page, '#link-message'),
          { inside: true, seen: true, scrolled: 0, role: 'alert' });
        const message = await tab.page.$eval('#link-message', (e) => ({
          ja: e.firstChild?.textContent || '', en: e.querySelector('[lang="en"]')?.textContent || '',
        }));
        for (const part of parts) {
          assert.ok(message.ja.includes(`「${part}」`), message.ja);
          assert.ok(message.en.includes(`"${part}"`), message.en);
        }
        assert.match(message.ja, /使いませんでした/);
        assert.match(message.en, /not used/);
        await closeClean(tab);
      });
    }
  }

  const EMPTY = ['#n=1.50&angle=30.0&mode=2&', '#&n=1.50&&angle=30.0&mode=2'];
  for (const fragment of EMPTY) {
    it(`"${fragment}": the empty parts are ignored, the rest taken`, async () => {
      const tab = await openAt(fragment);
      await settle(tab.page);
      assert.equal(await frames(tab.page), 1);
      const s = await bridge(tab.page);
      assert.deepEqual([s.n, s.angle, s.mode], ['1.50', '30.0', 2]);
      assert.equal(await tab.page.$eval('#link-message', (e) => e.textContent), '');
      await closeClean(tab);
    });
  }
});

describe('the controls, written only when they change', () => {
  // Counts, in the page, every write of the value of the four inputs and
  // every attribute change of the controls and the direction keys.
  function watchControls(page) {
    return page.evaluate(() => {
      window.writes = {};
      window.changed = [];
      const value = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
      for (const input of document.querySelectorAll('#tools input')) {
        window.writes[input.id] = 0;
        Object.defineProperty(input, 'value', {
          configurable: true,
          get() {
            return value.get.call(this);
          },
          set(v) {
            window.writes[this.id]++;
            value.set.call(this, v);
          },
        });
      }
      const observer = new MutationObserver((records) => {
        for (const r of records) {
          window.changed.push(`${r.target.id || r.target.dataset.n || r.target.dataset.key} ` +
            r.attributeName);
        }
      });
      for (const e of document.querySelectorAll('#tools input, button[data-n], button[data-key]')) {
        observer.observe(e, { attributes: true });
      }
    });
  }

  // What was written since watchControls().
  function written(page) {
    return page.evaluate(() => ({ writes: window.writes, changed: window.changed }));
  }

  it('leaves the n controls and the material buttons alone while only the angle changes',
    async () => {
      const tab = await openAt();
      await watchControls(tab.page);
      const before = await frames(tab.page);
      await sendActions(tab.page, Array(6).fill(['key', 'ArrowRight']));
      await settle(tab.page);
      const drawn = (await frames(tab.page)) - before;
      const { writes, changed } = await written(tab.page);
      // The moved setting's slider speaks its new value; nothing else turns.
      assert.deepEqual(changed.filter((c) => c !== 'angle-slider aria-valuetext'), []);
      assert.ok(changed.length <= drawn, `${changed.length} spoken values for ${drawn} frames`);
      assert.equal(writes['n-slider'], 0, 'the n slider was written');
      assert.equal(writes['n-field'], 0, 'the n field was written');
      assert.ok(writes['angle-field'] >= 1 && writes['angle-field'] <= drawn,
        `${writes['angle-field']} writes of the angle field for ${drawn} frames`);
      assert.equal(await tab.page.$eval('#angle-field', (e) => e.value), '45.6');
      // n alone, from water to ice: the angle's controls are left alone, the
      // pressed material turns.
      await tab.page.evaluate(() => {
        window.writes['angle-field'] = 0;
        window.writes['angle-slider'] = 0;
        window.changed = [];
      });
      await sendActions(tab.page, [['key', '-'], ['key', '-']]);
      await settle(tab.page);
      const after = await written(tab.page);
      assert.equal(after.writes['angle-field'], 0, 'the angle field was written');
      assert.equal(after.writes['angle-slider'], 0, 'the angle slider was written');
      assert.deepEqual(after.changed.filter((c) => c !== 'n-slider aria-valuetext').sort(),
        ['1.31 aria-pressed', '1.33 aria-pressed']);
      assert.equal(await tab.page.$eval('#n-field', (e) => e.value), '1.31');
      await closeClean(tab);
    });

  it('writes a control at most once per frame, however many keys come between', async () => {
    const tab = await openAt();
    await watchControls(tab.page);
    const before = await frames(tab.page);
    // Twenty keys, each in a task of its own, as fast as the page takes them.
    await tab.page.evaluate(() => new Promise((done) => {
      const channel = new MessageChannel();
      let left = 20;
      channel.port1.onmessage = () => {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight' }));
        if (--left > 0) channel.port2.postMessage(0);
        else done();
      };
      channel.port2.postMessage(0);
    }));
    await settle(tab.page);
    const drawn = (await frames(tab.page)) - before;
    const { writes } = await written(tab.page);
    assert.equal(await tab.page.$eval('#angle-field', (e) => e.value), '47.0');
    assert.ok(writes['angle-field'] <= drawn,
      `${writes['angle-field']} writes of the angle field for ${drawn} frames`);
    await closeClean(tab);
  });
});
