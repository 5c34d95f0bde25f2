// lesson.test.mjs: the page as a lesson uses it, in headless chromium: the
// program's keys after a control, the shortcuts switch, the picture as the
// place of the keys (an application region), scrolling by keyboard, a
// fresh start, the reset, the controls after a quit, and several fingers on
// the on-screen keys at once.
//
// After a slider the program's keys reach the program and the slider keeps
// its own; after a value taken with Enter, after Esc in a field and after a
// press or a drag on the picture the keyboard is the program's; only the
// keys the program uses are kept from the browser, so the page scrolls by
// keyboard; off, the switch leaves the keys to the picture alone; Start
// again starts at the start state with a clean address; reset brings the
// start state through the keys; each finger holds its own key.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test lesson.test.mjs
//
// Depends on: browser.mjs and suite.mjs (chromium through puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  buttonCentre, frameHash, frames, pressKeys, settle, shown, waitFrames,
} from '../harness/browser.mjs';
import { closeClean, keepProgram, opened } from '../harness/suite.mjs';

// Opens the page (newTab's options) with its program kept.
function openLesson(options = {}) {
  return opened({ ...options, beforeLoad: keepProgram });
}

// The program's setting through the bridge, [n, angle, mode] in the
// panel's digits, once the keys sent so far are drawn.
async function setting(page) {
  await settle(page);
  return page.evaluate(() => {
    const s = JSON.parse(window.testProgram.ccall('page_state', 'string', [], []));
    return [s.n, s.angle, s.mode];
  });
}

// The id of the element that has the keyboard ('' for none).
function focused(page) {
  return page.evaluate(() => (document.activeElement === document.body ? ''
    : document.activeElement.id));
}

// Replaces what a field holds with text, typed.
async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
}

// The pointer's place in the page for a place on the canvas, in canvas
// pixels: the canvas keeps its proportions inside its box, centred.
function pagePoint(page, x, y) {
  return page.$eval('#canvas', (c, x, y) => {
    const box = c.getBoundingClientRect();
    const scale = Math.min(box.width / c.width, box.height / c.height);
    return {
      x: box.left + (box.width - c.width * scale) / 2 + x * scale,
      y: box.top + (box.height - c.height * scale) / 2 + y * scale,
    };
  }, x, y);
}

// Drags the mouse from one place of the page to another.
async function drag(page, a, b) {
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 5 });
  await page.mouse.up();
}

// A place along a slider: at a fraction of its width, on its middle line.
async function alongSlider(page, selector, fraction) {
  const box = await (await page.$(selector)).boundingBox();
  return { x: box.x + box.width * fraction, y: box.y + box.height / 2 };
}

// Waits until the ended notice is shown.
function waitEnded(page) {
  return page.waitForFunction(() => !document.getElementById('ended').hidden,
    { timeout: 10000 });
}

// What the program's keys do from a setting [n, angle, mode], in the
// panel's digits: the setting after each.
const STEPS = {
  '+': ([n, a, m]) => [(Number(n) + 0.01).toFixed(2), a, m],
  '-': ([n, a, m]) => [(Number(n) - 0.01).toFixed(2), a, m],
  1: ([n, a]) => [n, a, 1],
  2: ([n, a]) => [n, a, 2],
  ArrowRight: ([n, a, m]) => [n, (Number(a) + 0.1).toFixed(1), m],
  ArrowLeft: ([n, a, m]) => [n, (Number(a) - 0.1).toFixed(1), m],
};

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
    use: async (page) => drag(page, await alongSlider(page, '#angle-slider', 0.3),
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
      await drag(page, await pagePoint(page, 250, 150), await pagePoint(page, 150, 200));
    },
    focus: 'canvas',
    keys: ['ArrowLeft', '+', '2', 'ArrowRight', '-', '1'],
  },
  {
    name: 'a press on the picture off the ray, from the angle slider',
    use: async (page) => {
      await page.click('#angle-slider');
      const at = await pagePoint(page, 600, 500);
      await page.mouse.click(at.x, at.y);
    },
    focus: 'canvas',
    keys: ['ArrowRight', '-', '2', '+', '1'],
  },
];

describe('the keyboard after a control', () => {
  for (const { name, use, focus, keys } of AFTER) {
    it(`after ${name}, ${keys.join(' ')} reach the program`, async () => {
      const tab = await openLesson();
      const { page } = tab;
      await use(page);
      assert.equal(await focused(page), focus, 'where the keyboard is');
      for (const key of keys) {
        const before = await setting(page);
        await pressKeys(page, [key]);
        assert.deepEqual(await setting(page), STEPS[key](before), `after "${key}"`);
      }
      // The controls follow the keys.
      const [n, angle] = await setting(page);
      assert.equal(await page.$eval('#n-field', (e) => e.value), n);
      assert.equal(await page.$eval('#angle-field', (e) => e.value), angle);
      await closeClean(tab);
    });
    for (const quit of ['q', 'Escape']) {
      it(`after ${name}, "${quit}" ends the demonstration`, async () => {
        const tab = await openLesson();
        await use(tab.page);
        await pressKeys(tab.page, [quit]);
        await waitEnded(tab.page);
        await closeClean(tab);
      });
    }
  }

  // The slider keys on the n slider, each of which would move the angle,
  // or do nothing, in the program: the way each moves n.
  const SLIDER_KEYS = [['ArrowRight', 1], ['ArrowUp', 1], ['PageUp', 1], ['ArrowLeft', -1],
    ['ArrowDown', -1], ['PageDown', -1], ['End', 1], ['Home', -1]];
  it('the n slider keeps its own keys: arrows, Page Up/Down, Home and End move n', async () => {
    const tab = await openLesson();
    const { page } = tab;
    const at = await alongSlider(page, '#n-slider', 0.5);
    await page.mouse.click(at.x, at.y);
    for (const [key, way] of SLIDER_KEYS) {
      const [n, angle, mode] = await setting(page);
      await pressKeys(page, [key]);
      const after = await setting(page);
      assert.equal(Math.sign(Number(after[0]) - Number(n)), way, `n after "${key}"`);
      assert.deepEqual(after.slice(1), [angle, mode], `the angle after "${key}"`);
      assert.equal(await page.$eval('#n-slider', (e) => Number(e.value)), Number(after[0]));
    }
    assert.equal((await setting(page))[0], '1.01');
    await closeClean(tab);
  });

  it('the angle slider takes Home and End, which the program ignores', async () => {
    const tab = await openLesson();
    const { page } = tab;
    await page.focus('#angle-slider');
    await pressKeys(page, ['End']);
    assert.deepEqual(await setting(page), ['1.33', '89.9', 1]);
    await pressKeys(page, ['Home']);
    assert.deepEqual(await setting(page), ['1.33', '0.1', 1]);
    await closeClean(tab);
  });

  it('Esc in a field puts back the program\'s value and clears a refusal', async () => {
    const tab = await openLesson();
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
    assert.deepEqual(await setting(page), ['1.33', '45.0', 1]);
    assert.equal(await frames(page), 1, 'Esc in the field drew');
    assert.equal(await shown(page, '#ended'), false, 'Esc in the field ended the program');
    await closeClean(tab);
  });

  it('the picture, pressed, shows a focus ring', async () => {
    const tab = await openLesson();
    const { page } = tab;
    const ring = () => page.$eval('#canvas', (c) => {
      const style = getComputedStyle(c);
      return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
    });
    assert.equal(await ring(), false);
    const at = await pagePoint(page, 600, 500);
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
        const tab = await openLesson();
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
        assert.deepEqual(await setting(page), ['1.33', '45.0', 1]);
        await closeClean(tab);
      });
  }

  it('Space on a focused button still presses it, and scrolls nothing', async () => {
    const tab = await openLesson();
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
    const tab = await openLesson();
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
    const tab = await openLesson();
    const { page } = tab;
    await page.click('input[name="shortcuts"]');
    assert.equal(await page.$eval('input[name="shortcuts"]', (e) => e.checked), false);
    // Elsewhere (the switch, a button, nothing) the keys are not the program's.
    for (const take of [() => page.focus('input[name="shortcuts"]'),
      () => page.focus('#save'), () => page.evaluate(() => document.activeElement.blur())]) {
      await take();
      await pressKeys(page, ['+', 'ArrowRight', '2', 'q']);
      assert.deepEqual(await setting(page), ['1.33', '45.0', 1]);
    }
    assert.equal(await frames(page), 1);
    // An on-screen key clicked, and pressed from the keyboard.
    const plus = await buttonCentre(page, '+');
    await page.mouse.click(plus.x, plus.y);
    await page.focus('[data-key="ArrowRight"]');
    await pressKeys(page, ['Enter']);
    assert.deepEqual(await setting(page), ['1.34', '45.1', 1]);
    // On the picture, the keys are the program's.
    await page.focus('#canvas');
    await pressKeys(page, ['+', '2']);
    assert.deepEqual(await setting(page), ['1.35', '45.1', 2]);
    // On again, they act anywhere.
    await page.click('input[name="shortcuts"]');
    await pressKeys(page, ['-', '1']);
    assert.deepEqual(await setting(page), ['1.34', '45.1', 1]);
    await closeClean(tab);
  });
});

describe('the picture as an application', () => {
  it('is the first Tab stop, named, described, and passes keys to the program', async () => {
    const tab = await openLesson();
    const { page } = tab;
    const session = await page.createCDPSession();
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    await session.detach();
    const picture = nodes.find((n) => n.role?.value === 'application');
    assert.ok(picture, 'no application region');
    assert.match(picture.name.value, /図.*Diagram of the reflection and refraction of light/);
    const description = picture.description?.value || '';
    assert.match(description, /キー.*入射角.*屈折率.*終了/);
    assert.match(description, /Keys.*angle of incidence.*refractive index.*quit/);
    assert.match(description, /境界.*boundary.*refracted ray/);
    // The line at the top of the page says how to reach it.
    const line = await page.$eval('header p', (e) => ({
      ja: e.textContent.replace(e.lastElementChild.textContent, ''),
      en: e.lastElementChild.lang === 'en' ? e.lastElementChild.textContent : '',
    }));
    assert.match(line.ja, /Tab.*図/);
    assert.match(line.en, /Tab.*picture/);
    await pressKeys(page, ['Tab']);
    assert.equal(await focused(page), 'canvas');
    // With the shortcuts off (switched without moving the focus), the
    // picture still passes the keys on.
    await page.$eval('input[name="shortcuts"]', (e) => e.click());
    assert.equal(await page.$eval('input[name="shortcuts"]', (e) => e.checked), false);
    await pressKeys(page, ['ArrowLeft', '-', '2']);
    assert.deepEqual(await setting(page), ['1.32', '44.9', 2]);
    await pressKeys(page, ['q']);
    await waitEnded(page);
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
        assert.deepEqual(await setting(page), ['1.50', '72.3', 2]);
      },
    },
  ];
  for (const { name, reach } of STATES) {
    it(`Start again ${name} starts at the start state, with an address of the language alone`, async () => {
      const tab = await openLesson();
      const { page } = tab;
      const start = await frameHash(page);
      await reach(page);
      await pressKeys(page, ['q']);
      await waitEnded(page);
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#restart')]);
      await waitFrames(page, 1);
      // The address keeps the page's language alone.
      assert.equal(await page.evaluate(() => location.hash), '#lang=ja');
      assert.deepEqual(await setting(page), ['1.33', '45.0', 1]);
      assert.equal(await frames(page), 1);
      assert.equal(await frameHash(page), start);
      await closeClean(tab);
    });

    it(`reset ${name} brings the start state through the keys, in one frame`, async () => {
      const tab = await openLesson();
      const { page } = tab;
      const start = await frameHash(page);
      await reach(page);
      const count = await frames(page);
      await page.click('#reset');
      assert.deepEqual(await setting(page), ['1.33', '45.0', 1]);
      assert.equal(await frames(page), count + 1);
      assert.equal(await frameHash(page), start);
      await page.waitForFunction(() => location.hash === '#lang=ja&n=1.33&angle=45.0&mode=1',
        { timeout: 5000 });
      await closeClean(tab);
    });
  }

  it('the reset button is named in both languages', async () => {
    const tab = await openLesson();
    const label = await tab.page.$eval('#reset', (e) => ({
      ja: e.firstChild.textContent, en: e.querySelector('[lang="en"]')?.textContent || '',
    }));
    assert.match(label.ja, /戻す/);
    assert.match(label.en, /reset/i);
    await closeClean(tab);
  });

  it('after a quit every control is disabled, and the curves do not open', async () => {
    const tab = await openLesson();
    const { page } = tab;
    await pressKeys(page, ['q']);
    await waitEnded(page);
    await settle(page);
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

describe('several fingers, several keys', () => {
  // Ways one finger of two lets go of its key ("→"; the other holds "+"),
  // in the protocol session the touches began in (where a touchEnd lists
  // the points lifted), and the touch points left down after it.
  // NOTE: the protocol cancels every touch at once, so one finger's cancel
  // is sent as the browser sends it, to its button.
  const LET_GO = [
    {
      name: 'lifted',
      send: async (session, arrow, plus) => {
        await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [arrow] });
        return [plus];
      },
    },
    {
      name: 'slid off its button',
      send: async (session, arrow, plus) => {
        const off = { ...arrow, y: arrow.y - 60 };
        await session.send('Input.dispatchTouchEvent',
          { type: 'touchMove', touchPoints: [off, plus] });
        return [off, plus];
      },
    },
    {
      name: 'cancelled',
      send: async (session, arrow, plus, page) => {
        await page.evaluate(() => document.querySelector('[data-key="ArrowRight"]')
          .dispatchEvent(new PointerEvent('pointercancel',
            { pointerId: window.fingers.ArrowRight, pointerType: 'touch' })));
        return [arrow, plus];
      },
    },
  ];
  for (const { name, send } of LET_GO) {
    it(`two fingers hold → and +; one ${name} stops only its own key`, async () => {
      const tab = await openLesson({ touch: true });
      const { page } = tab;
      await page.evaluate(() => {
        window.fingers = {};
        document.querySelector('[data-key="ArrowRight"]').addEventListener('pointerdown', (e) => {
          window.fingers.ArrowRight = e.pointerId;
        });
      });
      const arrow = { ...(await buttonCentre(page, 'ArrowRight')), id: 1 };
      const plus = { ...(await buttonCentre(page, '+')), id: 2 };
      const session = await page.createCDPSession();
      await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [arrow] });
      await session.send('Input.dispatchTouchEvent',
        { type: 'touchStart', touchPoints: [arrow, plus] });
      // The controls' values, as the program has them.
      const values = () => page.evaluate(() => ['n-field', 'angle-field'].map((id) =>
        Number(document.getElementById(id).value)));
      // Waits until n and the angle are at least these.
      const atLeast = ([n, angle]) => page.waitForFunction((n, angle) =>
        Number(document.getElementById('n-field').value) >= n &&
        Number(document.getElementById('angle-field').value) >= angle,
      { timeout: 10000, polling: 'raf' }, n - 0.001, angle - 0.0001);
      // Both repeat.
      await atLeast([1.36, 45.3]);
      const down = await send(session, arrow, plus, page);
      // A step of "→" asked for just before it let go may still come; after
      // that, "+" goes on repeating and "→" stays.
      let [n, angle] = await values();
      await atLeast([n + 0.03, angle]);
      [n, angle] = await values();
      await atLeast([n + 0.03, angle]);
      assert.equal((await values())[1], angle, '→ still repeating');
      await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: down });
      await session.detach();
      await settle(page, 1000);
      const count = await frames(page);
      await new Promise((r) => setTimeout(r, 600));
      assert.equal(await frames(page), count, 'still stepping after both were let go');
      assert.deepEqual(await page.$$eval('button.held', (es) => es.length), 0);
      await closeClean(tab);
    });
  }
});
