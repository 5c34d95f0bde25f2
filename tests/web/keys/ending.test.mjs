// ending.test.mjs: the end of the demonstration and a fresh start, in
// headless chromium: the quit keys, Start again and the reset.
//
// A quit key (Esc, q, Q) ends the demonstration: its notice is shown, its
// keys and every control are disabled and look so, no key draws any more
// and the curves do not open; Start again starts afresh at the start state
// (printing the help again), with an address of the language alone, after
// keys or a link alike; Back to where you were loads the page afresh at the
// state, language and views of the quit; the reset brings the start state
// through the program's keys in one frame, and the address follows. Esc
// ends the demonstration only from the picture: on any other control it is
// no quit key, and in the open curves, or on their button, it closes them.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test keys/ending.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  HELP, STEPS, frameHash, frames, messages, pressKeys, settle, shown, waitFrames,
} from '../harness/browser.mjs';
import { pageFocus } from '../harness/drive-page.mjs';
import { closeClean, opened, programSetting, waitEnded } from '../harness/suite.mjs';

// The id of the element that has the keyboard ('' for none).
const focused = (page) => page.evaluate(pageFocus);

describe('quit keys', () => {
  for (const key of ['Escape', 'q', 'Q']) {
    it(`"${key}" ends the demonstration; restart starts it afresh`, async () => {
      const tab = await opened();
      const { page } = tab;
      const start = await frameHash(page);
      await pressKeys(page, ['ArrowRight', key]);
      await page.waitForFunction(() => !document.getElementById('ended').hidden,
        { timeout: 10000 });
      assert.equal(await shown(page, '#ended'), true);
      assert.equal(await shown(page, '#failed'), false, 'a quit taken for a failure');
      const text = await page.$eval('#ended', (e) => e.textContent);
      assert.match(text, /[\u3040-\u30ff\u4e00-\u9fff]/, 'no Japanese in #ended');
      assert.match(text, /\b(ended|finished|closed|over)\b/i, 'no English in #ended');
      // Ended: keys and buttons draw nothing more, and the buttons look so.
      const looks = (selector) => page.$eval(selector, (b) => {
        const style = getComputedStyle(b);
        return [b.disabled, style.color, style.borderStyle];
      });
      const [disabled, color, border] = await looks('[data-key="+"]');
      assert.equal(disabled, true);
      const [, liveColor, liveBorder] = await looks('#fullscreen');
      assert.notEqual(color, liveColor);
      assert.notEqual(border, liveBorder);
      await settle(page);
      const count = await frames(page);
      await pressKeys(page, ['+', 'ArrowLeft', '2']);
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(await frames(page), count);
      const logged = messages(tab, 'log').length;
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#restart')]);
      await waitFrames(page, 1);
      assert.equal(await frames(page), 1);
      assert.equal(await shown(page, '#ended'), false);
      assert.equal(await frameHash(page), start);
      assert.deepEqual(tab.log.slice(logged).map((m) => m.text).filter((t) => HELP.includes(t)),
        HELP);
      await pressKeys(page, ['2']);
      await settle(page);
      assert.equal(await frames(page), 2);
      await closeClean(tab);
    });
  }
});

describe('Esc away from the picture', () => {
  // Controls a teacher may have last used, how the focus came there, and
  // whether the curves are open.
  const CONTROLS = [
    { name: 'the labels switch', focus: '#labels' },
    { name: 'the full-screen button', focus: '#fullscreen' },
    { name: 'the listen button, the sound on', before: ['#sound'], focus: '#listen' },
    { name: 'the reveal button, predict on', before: ['#predict'], focus: '#reveal' },
    { name: 'a material button', focus: 'button[data-n="1.50"]' },
    { name: 'the open curves', curves: true, focus: '#curves' },
    { name: 'the button of the open curves', curves: true, focus: '#curves-button' },
    { name: 'the n slider', focus: '#n-slider' },
  ];
  for (const { name, before = [], curves = false, focus } of CONTROLS) {
    it(`Esc on ${name} does not end the demonstration; the keys still draw`, async () => {
      const tab = await opened({ curves });
      const { page } = tab;
      for (const selector of before) await page.click(selector);
      await page.focus(focus);
      assert.equal(await page.$eval(focus, (e) => e.disabled || false), false, 'a disabled control');
      await settle(page);
      const count = await frames(page);
      await pressKeys(page, ['Escape']);
      await settle(page);
      assert.equal(await shown(page, '#ended'), false, 'Esc ended the demonstration');
      assert.equal(await frames(page), count, 'Esc drew');
      // The program's keys still reach it, and draw.
      for (const key of ['+', '2']) {
        const was = await programSetting(page);
        await pressKeys(page, [key]);
        assert.deepEqual(await programSetting(page), STEPS[key](was), `after "${key}"`);
      }
      assert.equal(await frames(page), count + 2);
      await closeClean(tab);
    });
  }

  it('Esc on the picture ends the demonstration', async () => {
    const tab = await opened({ curves: true });
    const { page } = tab;
    await page.focus('#canvas');
    await pressKeys(page, ['Escape']);
    await waitEnded(page);
    await closeClean(tab);
  });

  for (const focus of ['#curves', '#curves-button']) {
    it(`Esc with the focus on ${focus}, the curves open, closes them`, async () => {
      const tab = await opened({ curves: true });
      const { page } = tab;
      assert.equal(await shown(page, '#curves'), true);
      await page.focus(focus);
      await pressKeys(page, ['Escape']);
      assert.equal(await shown(page, '#curves'), false, 'the curves are still open');
      assert.equal(await page.$eval('#curves-button', (b) => b.getAttribute('aria-expanded')),
        'false');
      assert.equal(await focused(page), 'curves-button', 'where the keyboard is');
      // Esc again, the curves closed, leaves the page as it is.
      await pressKeys(page, ['Escape']);
      assert.equal(await shown(page, '#curves'), false);
      assert.equal(await shown(page, '#ended'), false);
      await closeClean(tab);
    });
  }
});

describe('back to where you were', () => {
  // What a page shows of its state: the program's setting, the readout,
  // the views' switches, the language, the frame and the address.
  const seen = async (page) => ({
    setting: await programSetting(page),
    readout: await page.$eval('#readout-text', (e) => e.textContent),
    views: await page.$$eval('#views input[type="checkbox"]',
      (es) => es.filter((e) => e.checked).map((e) => e.id)),
    lang: await page.evaluate(() => document.documentElement.lang),
    frame: await frameHash(page),
    hash: await page.evaluate(() => location.hash),
  });
  // Quits, and takes the way back: a fresh page, its first frame.
  const quitAndResume = async (tab, quit) => {
    const { page } = tab;
    await quit(page);
    await waitEnded(page);
    assert.equal(await shown(page, '#resume'), true);
    const label = await page.$eval('#resume', (e) => e.textContent);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#resume')]);
    await waitFrames(page, 1);
    assert.equal(await frames(page), 1);
    assert.equal(await shown(page, '#ended'), false);
    return label;
  };

  it('after a quit at a link, brings back its state, views and language', async () => {
    const link = '#lang=de&n=1.50&angle=56.3&mode=2&labels=1&view=projector';
    const fresh = await opened({ fragment: link });
    const wanted = await seen(fresh.page);
    await closeClean(fresh);
    assert.deepEqual(wanted.setting, ['1.50', '56.3', 2]);
    assert.deepEqual(wanted.views, ['labels', 'projector']);
    assert.equal(wanted.lang, 'de');
    assert.equal(wanted.hash, link);
    const tab = await opened({ fragment: link });
    const label = await quitAndResume(tab, async (page) => {
      await page.focus('#canvas');
      await pressKeys(page, ['Escape']);
    });
    assert.equal(label, 'Zurück zum letzten Stand');
    assert.deepEqual(await seen(tab.page), wanted);
    await closeClean(tab);
  });

  it('after keys and a switch, quit at once, brings back the state shown', async () => {
    const tab = await opened();
    const { page } = tab;
    const start = await frameHash(page);
    await page.click('#labels');
    await pressKeys(page, ['2', 'ArrowRight', 'ArrowRight', '+']);
    await settle(page);
    const frame = await frameHash(page);
    assert.notEqual(frame, start);
    // q on the switch, before the address has rested.
    const label = await quitAndResume(tab, (page) => pressKeys(page, ['q']));
    assert.match(label, /終了前の状態に戻る/);
    assert.match(label, /Back to where you were/);
    const back = await seen(page);
    assert.deepEqual(back.setting, ['1.34', '45.2', 2]);
    assert.deepEqual(back.views, ['labels']);
    assert.equal(back.lang, 'ja');
    assert.equal(back.frame, frame);
    assert.equal(back.hash, '#lang=ja&n=1.34&angle=45.2&mode=2&labels=1');
    // The page runs: keys draw again.
    await pressKeys(page, ['1']);
    assert.deepEqual(await programSetting(page), ['1.34', '45.2', 1]);
    await closeClean(tab);
  });
});

describe('a fresh start, and a reset', () => {
  // How the page came to a state other than the start, with the address
  // following it.
  const STATES = [
    {
      name: 'after keys that rested',
      reach: async (page) => {
        await pressKeys(page, ['2', 'ArrowRight', 'ArrowRight', '+']);
        await page.waitForFunction(() => location.hash === '#lang=ja&n=1.34&angle=45.2&mode=2',
          { timeout: 5000 });
      },
    },
    {
      name: 'opened with a link',
      reach: async (page) => {
        await page.goto(page.url().split('#')[0] + '#n=1.50&angle=72.3&mode=2',
          { waitUntil: 'load' });
        await waitFrames(page, 1);
        assert.deepEqual(await programSetting(page), ['1.50', '72.3', 2]);
      },
    },
  ];
  for (const { name, reach } of STATES) {
    it(`Start again ${name} starts at the start state, with an address of the language alone`, async () => {
      const tab = await opened();
      const { page } = tab;
      const start = await frameHash(page);
      await reach(page);
      await pressKeys(page, ['q']);
      await waitEnded(page);
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#restart')]);
      await waitFrames(page, 1);
      // The address keeps the page's language alone.
      assert.equal(await page.evaluate(() => location.hash), '#lang=ja');
      assert.deepEqual(await programSetting(page), ['1.33', '45.0', 1]);
      assert.equal(await frames(page), 1);
      assert.equal(await frameHash(page), start);
      await closeClean(tab);
    });

    it(`reset ${name} brings the start state through the keys, in one frame`, async () => {
      const tab = await opened();
      const { page } = tab;
      const start = await frameHash(page);
      await reach(page);
      const count = await frames(page);
      await page.click('#reset');
      assert.deepEqual(await programSetting(page), ['1.33', '45.0', 1]);
      assert.equal(await frames(page), count + 1);
      assert.equal(await frameHash(page), start);
      await page.waitForFunction(() => location.hash === '#lang=ja&n=1.33&angle=45.0&mode=1',
        { timeout: 5000 });
      await closeClean(tab);
    });
  }

  it('the reset button is named in both languages', async () => {
    const tab = await opened();
    const label = await tab.page.$eval('#reset', (e) => ({
      ja: e.firstChild.textContent, en: e.querySelector('[lang="en"]')?.textContent || '',
    }));
    assert.match(label.ja, /戻す/);
    assert.match(label.en, /reset/i);
    await closeClean(tab);
  });

  it('after a quit every control is disabled, and the curves do not open', async () => {
    const tab = await opened();
    const { page } = tab;
    await pressKeys(page, ['q']);
    await waitEnded(page);
    await settle(page);
    // The tools' inputs and materials and the saved picture's button ...
    const enabled = await page.$$eval('#tools input, #tools button[data-n], #save',
      (es) => es.filter((e) => !e.disabled).map((e) => e.id || e.dataset.n));
    assert.deepEqual(enabled, []);
    // ... and the curves' button, the reset, the fields, the sliders and
    // the seven materials by name.
    const controls = await page.$$eval(
      '#curves-button, #reset, #angle-field, #angle-slider, #n-field, #n-slider, button[data-n]',
      (es) => es.map((e) => [e.id || e.dataset.n, e.disabled]));
    assert.equal(controls.length, 13);
    assert.deepEqual(controls.filter(([, disabled]) => !disabled), []);
    await page.$eval('#curves-button', (e) => e.click());
    assert.equal(await shown(page, '#curves'), false);
    await closeClean(tab);
  });
});
