// focus.test.mjs: where the program's keys go in a lesson, in headless
// chromium: after each control, on the picture (a slider to a screen reader, the
// first Tab stop), with the shortcuts switch off, and while the page is
// scrolled by keyboard.
//
// After a slider the program's keys reach the program and the slider keeps
// its own; after a value taken with Enter, after Esc in a field and after a
// press or a drag on the picture the keyboard is the program's, and a quit
// key ends the demonstration (Esc only from the picture); Esc in a field
// puts the program's value back; only the keys the program uses are kept
// from the browser, so the page scrolls by keyboard; off, the switch leaves
// the keys to the picture alone; the picture, named and described, passes
// the keys on.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test keys/focus.test.mjs
//
// Depends on: harness/browser.mjs, harness/suite.mjs (chromium through
// puppeteer-core), harness/drive-page.mjs (where the keyboard is), node's
// test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  STEPS, buttonCentre, canvasPoint, dragMouse, frames, pressKeys, settle, shown,
} from '../harness/browser.mjs';
import { pageFocus } from '../harness/drive-page.mjs';
import {
  closeClean, opened, programSetting, typeInto, waitEnded,
} from '../harness/suite.mjs';

// The id of the element that has the keyboard ('' for none).
const focused = (page) => page.evaluate(pageFocus);

// A place along a slider: at a fraction of its width, on its middle line.
async function alongSlider(page, selector, fraction) {
  const box = await (await page.$(selector)).boundingBox();
  return { x: box.x + box.width * fraction, y: box.y + box.height / 2 };
}

// Ways a teacher leaves a control, or takes the picture, before typing the
// program's keys: how, where the keyboard must then be, and the program's
// keys that must then reach it (a slider keeps the arrows).
const AFTER = [
  {
    name: 'a click on the n slider',
    use: async (page) => {
      const at = await alongSlider(page, '#n-slider', 0.5);
      await page.mouse.click(at.x, at.y);
    },
    focus: 'n-slider',
    keys: ['+', '-', '2', '1', '+'],
  },
  {
    name: 'a drag of the angle slider',
    use: async (page) => dragMouse(page, await alongSlider(page, '#angle-slider', 0.3),
      await alongSlider(page, '#angle-slider', 0.7)),
    focus: 'angle-slider',
    keys: ['-', '2', '+', '1'],
  },
  {
    name: '30 and Enter in the angle field',
    use: async (page) => {
      await typeInto(page, '#angle-field', '30');
      await page.keyboard.press('Enter');
    },
    focus: 'canvas',
    keys: ['+', 'ArrowRight', '2', '-', 'ArrowLeft', '1'],
  },
  {
    name: 'Esc in the n field, with a value typed and not taken',
    use: async (page) => {
      await typeInto(page, '#n-field', '2.5');
      await page.keyboard.press('Escape');
    },
    focus: 'canvas',
    keys: ['ArrowRight', '+', '2', 'ArrowLeft', '1', '-'],
  },
  {
    name: 'a drag of the ray on the picture, from the n field',
    use: async (page) => {
      await page.click('#n-field');
      await dragMouse(page, await canvasPoint(page, 250, 150), await canvasPoint(page, 150, 200));
    },
    focus: 'canvas',
    keys: ['ArrowLeft', '+', '2', 'ArrowRight', '-', '1'],
  },
  {
    name: 'a press on the picture off the ray, from the angle slider',
    use: async (page) => {
      await page.click('#angle-slider');
      const at = await canvasPoint(page, 600, 500);
      await page.mouse.click(at.x, at.y);
    },
    focus: 'canvas',
    keys: ['ArrowRight', '-', '2', '+', '1'],
  },
];

describe('the keyboard after a control', () => {
  for (const { name, use, focus, keys } of AFTER) {
    it(`after ${name}, ${keys.join(' ')} reach the program`, async () => {
      const tab = await opened();
      const { page } = tab;
      await use(page);
      assert.equal(await focused(page), focus, 'where the keyboard is');
      for (const key of keys) {
        const before = await programSetting(page);
        await pressKeys(page, [key]);
        assert.deepEqual(await programSetting(page), STEPS[key](before), `after "${key}"`);
      }
      // The controls follow the keys.
      const [n, angle] = await programSetting(page);
      assert.equal(await page.$eval('#n-field', (e) => e.value), n);
      assert.equal(await page.$eval('#angle-field', (e) => e.value), angle);
      await closeClean(tab);
    });
    // Esc is the quit key on the picture alone; q wherever the focus is.
    for (const quit of ['q', 'Escape']) {
      const ends = quit === 'q' || focus === 'canvas';
      it(`after ${name}, "${quit}" ${ends ? 'ends' : 'does not end'} the demonstration`, async () => {
        const tab = await opened();
        await use(tab.page);
        await pressKeys(tab.page, [quit]);
        if (ends) {
          await waitEnded(tab.page);
        } else {
          await settle(tab.page);
          assert.equal(await shown(tab.page, '#ended'), false);
          assert.equal(await focused(tab.page), focus, 'where the keyboard is');
        }
        await closeClean(tab);
      });
    }
  }

  // The slider keys on the n slider, each of which would move the angle,
  // or do nothing, in the program: the way each moves n.
  const SLIDER_KEYS = [['ArrowRight', 1], ['ArrowUp', 1], ['PageUp', 1], ['ArrowLeft', -1],
    ['ArrowDown', -1], ['PageDown', -1], ['End', 1], ['Home', -1]];
  it('the n slider keeps its own keys: arrows, Page Up/Down, Home and End move n', async () => {
    const tab = await opened();
    const { page } = tab;
    const at = await alongSlider(page, '#n-slider', 0.5);
    await page.mouse.click(at.x, at.y);
    for (const [key, way] of SLIDER_KEYS) {
      const [n, angle, mode] = await programSetting(page);
      await pressKeys(page, [key]);
      const after = await programSetting(page);
      assert.equal(Math.sign(Number(after[0]) - Number(n)), way, `n after "${key}"`);
      assert.deepEqual(after.slice(1), [angle, mode], `the angle after "${key}"`);
      assert.equal(await page.$eval('#n-slider', (e) => Number(e.value)), Number(after[0]));
    }
    assert.equal((await programSetting(page))[0], '1.01');
    await closeClean(tab);
  });

  it('the angle slider takes Home and End, which the program ignores', async () => {
    const tab = await opened();
    const { page } = tab;
    await page.focus('#angle-slider');
    await pressKeys(page, ['End']);
    assert.deepEqual(await programSetting(page), ['1.33', '89.9', 1]);
    await pressKeys(page, ['Home']);
    assert.deepEqual(await programSetting(page), ['1.33', '0.1', 1]);
    await closeClean(tab);
  });

  it('Esc in a field puts back the program\'s value and clears a refusal', async () => {
    const tab = await opened();
    const { page } = tab;
    await typeInto(page, '#angle-field', '95');
    await page.keyboard.press('Enter');
    // Refused, the value stays in the field to be put right.
    assert.equal(await focused(page), 'angle-field');
    assert.notEqual(await page.$eval('#angle-message', (e) => e.textContent), '');
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), 'canvas');
    assert.equal(await page.$eval('#angle-field', (e) => e.value), '45.0');
    assert.equal(await page.$eval('#angle-message', (e) => e.textContent), '');
    assert.equal(await page.$eval('#angle-field', (e) => e.hasAttribute('aria-invalid')), false);
    assert.deepEqual(await programSetting(page), ['1.33', '45.0', 1]);
    assert.equal(await frames(page), 1, 'Esc in the field drew');
    assert.equal(await shown(page, '#ended'), false, 'Esc in the field ended the program');
    await closeClean(tab);
  });

  it('the picture, pressed, shows a focus ring', async () => {
    const tab = await opened();
    const { page } = tab;
    const ring = () => page.$eval('#canvas', (c) => {
      const style = getComputedStyle(c);
      return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
    });
    assert.equal(await ring(), false);
    const at = await canvasPoint(page, 600, 500);
    await page.mouse.click(at.x, at.y);
    assert.equal(await focused(page), 'canvas');
    assert.equal(await ring(), true);
    await closeClean(tab);
  });
});

describe('scrolling by keyboard', () => {
  // Where the keyboard is while the keys scroll.
  const PLACES = [
    { name: 'the picture', take: (page) => page.focus('#canvas') },
    { name: 'nothing', take: (page) => page.evaluate(() => document.activeElement.blur()) },
  ];
  for (const { name, take } of PLACES) {
    it(`at 200 % zoom with the curves open, Space, Page Down and ↓ on ${name} scroll to the table`,
      async () => {
        const tab = await opened();
        const { page } = tab;
        // Zoom by 2 is the same window in CSS pixels of twice the size.
        await page.setViewport({ width: 512, height: 450, deviceScaleFactor: 2 });
        await page.click('#curves-button');
        await page.evaluate(() => scrollTo(0, 0));
        await take(page);
        for (const key of [' ', 'PageDown', 'ArrowDown']) {
          const before = await page.evaluate(() => scrollY);
          await pressKeys(page, [key]);
          await page.waitForFunction((y) => scrollY > y, { timeout: 5000 }, before);
        }
        await pressKeys(page, ['End']);
        await page.waitForFunction(() => {
          const box = document.getElementById('curves-table').getBoundingClientRect();
          return box.top < innerHeight && box.bottom > 0;
        }, { timeout: 5000 });
        assert.deepEqual(await programSetting(page), ['1.33', '45.0', 1]);
        await closeClean(tab);
      });
  }

  it('Space on a focused button still presses it, and scrolls nothing', async () => {
    const tab = await opened();
    const { page } = tab;
    await page.setViewport({ width: 512, height: 450, deviceScaleFactor: 2 });
    await page.focus('#curves-button');
    const y = await page.evaluate(() => scrollY);
    await pressKeys(page, [' ']);
    assert.equal(await shown(page, '#curves'), true);
    assert.equal(await page.evaluate(() => scrollY), y);
    await closeClean(tab);
  });
});

describe('the shortcuts switch', () => {
  it('is named in both languages and on by default', async () => {
    const tab = await opened();
    const { page } = tab;
    const the = await page.$eval('input[name="shortcuts"]', (e) => ({
      type: e.type, checked: e.checked, label: e.labels[0].textContent,
      english: e.labels[0].querySelector('[lang="en"]')?.textContent || '',
    }));
    assert.equal(the.type, 'checkbox');
    assert.equal(the.checked, true);
    assert.match(the.label, /ショートカット/);
    assert.match(the.english, /shortcuts/i);
    await closeClean(tab);
  });

  it('off, the keys act only on the picture; the on-screen keys work either way', async () => {
    const tab = await opened();
    const { page } = tab;
    await page.click('input[name="shortcuts"]');
    assert.equal(await page.$eval('input[name="shortcuts"]', (e) => e.checked), false);
    // Elsewhere (the switch, a button, nothing) the keys are not the program's.
    for (const take of [() => page.focus('input[name="shortcuts"]'),
      () => page.focus('#save'), () => page.evaluate(() => document.activeElement.blur())]) {
      await take();
      await pressKeys(page, ['+', 'ArrowRight', '2', 'q']);
      assert.deepEqual(await programSetting(page), ['1.33', '45.0', 1]);
    }
    assert.equal(await frames(page), 1);
    // An on-screen key clicked, and pressed from the keyboard.
    const plus = await buttonCentre(page, '+');
    await page.mouse.click(plus.x, plus.y);
    await page.focus('[data-key="ArrowRight"]');
    await pressKeys(page, ['Enter']);
    assert.deepEqual(await programSetting(page), ['1.34', '45.1', 1]);
    // On the picture, the keys are the program's.
    await page.focus('#canvas');
    await pressKeys(page, ['+', '2']);
    assert.deepEqual(await programSetting(page), ['1.35', '45.1', 2]);
    // On again, they act anywhere.
    await page.click('input[name="shortcuts"]');
    await pressKeys(page, ['-', '1']);
    assert.deepEqual(await programSetting(page), ['1.34', '45.1', 1]);
    await closeClean(tab);
  });
});

// NOTE: a slider, not an application region: a screen reader kept an
// application out of its focus mode and took the program's keys itself. Its
// name and description are in the page's language alone.
describe('the picture as a slider', () => {
  it('is the first Tab stop, named, described, and passes keys to the program', async () => {
    const tab = await opened();
    const { page } = tab;
    const session = await page.createCDPSession();
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    await session.detach();
    const picture = nodes.find((n) => n.role?.value === 'slider' && /図/.test(n.name?.value));
    assert.ok(picture, 'no slider named as the picture');
    assert.equal(picture.name.value, '光の反射と屈折の図');
    const description = picture.description?.value || '';
    assert.match(description, /キー.*入射角.*屈折率.*終了/);
    assert.match(description, /境界.*屈折光/);
    assert.doesNotMatch(description, /Keys|boundary/);
    assert.equal(picture.value?.value, 45);
    assert.equal(await page.$eval('#canvas', (e) => e.getAttribute('aria-valuetext')),
      '入射角 45.0°');
    // The line at the top of the page says how to reach it.
    const line = await page.$eval('header p', (e) => ({
      ja: e.textContent.replace(e.lastElementChild.textContent, ''),
      en: e.lastElementChild.lang === 'en' ? e.lastElementChild.textContent : '',
    }));
    assert.match(line.ja, /Tab.*図/);
    assert.match(line.en, /picture.*Tab key.*slider/);
    await pressKeys(page, ['Tab']);
    assert.equal(await focused(page), 'canvas');
    // With the shortcuts off (switched without moving the focus), the
    // picture still passes the keys on.
    await page.$eval('input[name="shortcuts"]', (e) => e.click());
    assert.equal(await page.$eval('input[name="shortcuts"]', (e) => e.checked), false);
    await pressKeys(page, ['ArrowLeft', '-', '2']);
    assert.deepEqual(await programSetting(page), ['1.32', '44.9', 2]);
    await pressKeys(page, ['q']);
    await waitEnded(page);
    await closeClean(tab);
  });
});
