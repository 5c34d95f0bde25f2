// access.test.mjs: the browser page for a screen reader and for axe-core,
// in headless chromium.
//
// axe-core finds nothing at the start, after keys and taps, after a quit,
// nor at the sizes of a phone, a tablet and a projector; the accessibility
// tree names the heading, the landmarks, the picture and every key, and
// marks the direction that is on as the program has it; English is marked
// as English; the end is said once, by the button that takes the focus.
// (What the readout says to a screen reader: readout.test.mjs.)
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test readout/access.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/access.mjs (axe-core, the accessibility tree),
// node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { sendActions, settle } from '../harness/browser.mjs';
import { axNodes, violations } from '../harness/access.mjs';
import { WINDOWS, closeClean, opened, programState } from '../harness/suite.mjs';

// The on-screen keys' names: the visible symbol, then what the key does.
const KEY_NAMES = {
  '-': ['−', '屈折率を下げる', 'lower the refractive index'],
  '+': ['+', '屈折率を上げる', 'raise the refractive index'],
  ArrowLeft: ['←', '入射角を小さく', 'smaller angle of incidence'],
  ArrowRight: ['→', '入射角を大きく', 'larger angle of incidence'],
  1: ['1', '空中から物質中へ', 'from the air into the material'],
  2: ['2', '物質中から空中へ', 'from the material into the air'],
};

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
      const tab = await opened({ size: WINDOWS[size] });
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
    // The picture is a slider of the angle of incidence, which a screen
    // reader passes every key on to (an application region it kept out of
    // its focus mode), and keeps its name and its description, spoken in
    // the page's language alone (the English after the Japanese doubled
    // every announcement).
    const [picture] = roles('slider').filter((n) => /図/.test(n.name));
    assert.ok(picture, 'no slider named as the picture');
    assert.equal(picture.name, '光の反射と屈折の図');
    assert.match(picture.description, /キー.*入射角.*屈折率.*境界.*空気.*物質/);
    assert.doesNotMatch(picture.description, /Keys|boundary|refract/);
    assert.equal(picture.value, 45);
    assert.equal(await tab.page.$eval('#canvas', (e) => e.getAttribute('aria-valuetext')),
      '入射角 45.0°');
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
    assert.equal((await programState(tab.page)).mode, 2);
    assert.deepEqual(await pressed(), [false, true]);
    await tab.page.click('[data-key="1"]');
    await settle(tab.page);
    assert.deepEqual(await pressed(), [true, false]);
    await closeClean(tab);
  });

  // NOTE: no alert: a screen reader said an alert, then again as the focus
  // entered it; the button that takes the focus says the end once.
  it('says the end once, with the button that takes the focus', async () => {
    const tab = await opened();
    await tab.page.keyboard.press('q');
    await tab.page.waitForFunction(() => !document.getElementById('ended').hidden);
    const alert = (await axNodes(tab.page)).find((n) => n.role === 'alert');
    assert.equal(alert, undefined);
    assert.equal(await tab.page.evaluate(() => document.activeElement.id), 'restart');
    const focused = (await axNodes(tab.page)).find((n) => n.focused);
    assert.equal(focused.name, 'もう一度始める / Start again');
    assert.match(focused.description, /終了/);
    assert.doesNotMatch(focused.description, /ended/);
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
