// keys.test.mjs: the program's keys on the page, in headless chromium:
// typed, and on the on-screen keys tapped, clicked and pressed from the
// keyboard, held, and held by several fingers at once; the keys the
// program ignores and the browser's own; the full screen button.
//
// Each key must draw one new frame, the same typed and tapped, changing
// what the program's key changes; the browser's Ctrl and Alt keys are left
// to it; a held key or button steps as often as the program's key repeats
// and stops when let go however it is let go (lifted, slid off, its capture
// lost, its touch cancelled), and each finger holds its own key; the
// on-screen keys are large enough and far enough apart for a finger or a
// mouse; full screen is entered and left by whichever form the browser has.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test keys/keys.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  BUTTON_KEYS, WIDTH, buttonCentre, frameHash, frames, newTab, pressKeys, readFrame, settle,
  shown, tap, waitFrames,
} from '../harness/browser.mjs';
import { PAGE, WINDOWS, chromium, closeClean, opened } from '../harness/suite.mjs';

// Boxes of the frame, both corners included, by what they show. The panel's
// left column starts at x = 144, a character cell is 8 pixels wide and the
// text line k covers rows 16 k + 1 to 16 k + 16. The value of n follows the
// 25 cells of "[+/-]   屈折率(1.0-5.0): " on line 2 and takes 5 cells; the
// angle follows the 25 cells of "[←/→] 入射角( 0ﾟ-90ﾟ): " on line 3 and takes
// 4 cells and the 2 of "°". Below the panel is the ray diagram.
const BOXES = {
  n: [344, 33, 383, 48],
  angle: [344, 49, 391, 64],
  diagram: [0, 100, 799, 599],
};

// Names of the boxes whose pixels differ between two RGBA frames.
function changedBoxes(a, b) {
  const changed = [];
  for (const [name, [x0, y0, x1, y1]] of Object.entries(BOXES)) {
    let differs = false;
    for (let y = y0; y <= y1 && !differs; y++) {
      const start = (y * WIDTH + x0) * 4;
      const end = (y * WIDTH + x1 + 1) * 4;
      differs = !a.subarray(start, end).equals(b.subarray(start, end));
    }
    if (differs) changed.push(name);
  }
  return changed;
}

// Each key the program answers, with what it changes from the start state.
const KEY_CASES = [
  { key: '+', changes: ['n', 'diagram'] },
  { key: '-', changes: ['n', 'diagram'] },
  { key: 'ArrowRight', changes: ['angle', 'diagram'] },
  { key: 'ArrowLeft', changes: ['angle', 'diagram'] },
  { key: '2', changes: ['diagram'] },
];

describe('keys', () => {
  for (const { key, changes } of KEY_CASES) {
    it(`typed and tapped "${key}" draw one new frame, the same, changing ${changes}`, async () => {
      const typed = await opened();
      const start = await readFrame(typed.page);
      await pressKeys(typed.page, [key]);
      await settle(typed.page);
      assert.equal(await frames(typed.page), 2);
      const after = await readFrame(typed.page);
      assert.deepEqual(changedBoxes(start, after), changes);

      const tapped = await opened({ touch: true });
      await tap(tapped.page, key);
      await settle(tapped.page);
      assert.equal(await frames(tapped.page), 2);
      assert.ok((await readFrame(tapped.page)).equals(after), 'tapped frame differs from typed');
      await closeClean(typed);
      await closeClean(tapped);
    });
  }

  it('"1" after "2" goes back to the start frame, by key and by mouse click', async () => {
    const tab = await opened();
    const start = await frameHash(tab.page);
    await pressKeys(tab.page, ['2']);
    await settle(tab.page);
    assert.notEqual(await frameHash(tab.page), start);
    await pressKeys(tab.page, ['1']);
    await settle(tab.page);
    assert.equal(await frameHash(tab.page), start);
    const two = await buttonCentre(tab.page, '2');
    await tab.page.mouse.click(two.x, two.y);
    await settle(tab.page);
    const one = await buttonCentre(tab.page, '1');
    await tab.page.mouse.click(one.x, one.y);
    await settle(tab.page);
    assert.equal(await frames(tab.page), 5);
    assert.equal(await frameHash(tab.page), start);
    await closeClean(tab);
  });

  it('Space and Enter on a focused on-screen key press it once', async () => {
    const tab = await opened();
    const start = await frameHash(tab.page);
    for (const [n, key] of [[2, ' '], [3, 'Enter']]) {
      await tab.page.focus('[data-key="ArrowRight"]');
      await pressKeys(tab.page, [key]);
      await settle(tab.page);
      assert.equal(await frames(tab.page), n, `after ${JSON.stringify(key)}`);
    }
    // Two steps right, then two left by the same road: the start frame again.
    // NOTE: each is drawn before the next, as two keys within one animation
    // frame make one frame.
    for (const key of [' ', 'Enter']) {
      await tab.page.focus('[data-key="ArrowLeft"]');
      await pressKeys(tab.page, [key]);
      await settle(tab.page);
    }
    assert.equal(await frames(tab.page), 5);
    assert.equal(await frameHash(tab.page), start);
    await closeClean(tab);
  });

  it('keys the program ignores draw nothing', async () => {
    const tab = await opened();
    const start = await frameHash(tab.page);
    // "1" is ignored in mode 1; "=" is not "+"; the rest the program never answers.
    await pressKeys(tab.page, ['1', '=', 'a', 'x', 'w', ' ',
      'ArrowUp', 'ArrowDown', 'PageUp', 'Home', 'F1', 'F5', 'Insert', 'Shift', 'Enter',
      'Backspace', '0', '9']);
    await settle(tab.page);
    await new Promise((r) => setTimeout(r, 200));
    assert.equal(await frames(tab.page), 1);
    assert.equal(await frameHash(tab.page), start);
    assert.equal(await shown(tab.page, '#ended'), false);
    await closeClean(tab);
  });

  it('Ctrl and Alt keys are left to the browser', async () => {
    const tab = await opened();
    const start = await frameHash(tab.page);
    // Recorded after the page's own handlers, which were set up at load.
    await tab.page.evaluate(() => {
      window.seen = [];
      window.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
    });
    const chords = [['Control', '+'], ['Control', '-'], ['Control', '0'], ['Control', 'q'],
      ['Control', 'Escape'], ['Control', 'ArrowRight'], ['Alt', '2'], ['Alt', 'ArrowLeft']];
    for (const [modifier, key] of chords) {
      await tab.page.keyboard.down(modifier);
      await tab.page.keyboard.press(key);
      await tab.page.keyboard.up(modifier);
    }
    await settle(tab.page);
    const seen = await tab.page.evaluate(() => window.seen);
    const keys = new Set(chords.map(([, key]) => key));
    const prevented = seen.filter(([key, p]) => keys.has(key) && p);
    assert.deepEqual(prevented, [], 'default actions taken from the browser');
    assert.equal(await frames(tab.page), 1);
    assert.equal(await frameHash(tab.page), start);
    assert.equal(await shown(tab.page, '#ended'), false);
    // An arrow the program takes does not scroll the page as well.
    await pressKeys(tab.page, ['ArrowRight']);
    const arrow = (await tab.page.evaluate(() => window.seen)).at(-1);
    assert.deepEqual(arrow, ['ArrowRight', true]);
    await closeClean(tab);
  });
});

describe('held keys and buttons repeat', () => {
  // Presses key in a fresh tab until its frame hash is want; the presses taken.
  async function pressesTo(key, want, most = 400) {
    const tab = await opened();
    for (let n = 1; n <= most; n++) {
      await pressKeys(tab.page, [key]);
      await settle(tab.page);
      if ((await frameHash(tab.page)) === want) {
        await closeClean(tab);
        return n;
      }
    }
    await closeClean(tab);
    return -1;
  }

  it('a held key steps as often as the browser repeats it', async () => {
    const tab = await opened();
    // The first down is the press, each further down a repeat of the held key.
    for (let i = 0; i < 12; i++) await tab.page.keyboard.down('ArrowLeft');
    await tab.page.keyboard.up('ArrowLeft');
    await settle(tab.page);
    const held = await frameHash(tab.page);
    await closeClean(tab);
    assert.equal(await pressesTo('ArrowLeft', held, 20), 12);
  });

  // Each way of holding a button: how to press it and how to let it go.
  const HOLDS = [
    {
      name: 'a finger on "→", lifted',
      touch: true,
      press: (page, at) => page.touchscreen.touchStart(at.x, at.y),
      release: (page) => page.touchscreen.touchEnd(),
    },
    {
      name: 'the mouse on "←", let go on the button',
      touch: false,
      key: 'ArrowLeft',
      press: async (page, at) => {
        await page.mouse.move(at.x, at.y);
        await page.mouse.down();
      },
      release: (page) => page.mouse.up(),
    },
    {
      name: 'the mouse on "+", moved off the button',
      touch: false,
      key: '+',
      press: async (page, at) => {
        await page.mouse.move(at.x, at.y);
        await page.mouse.down();
      },
      release: async (page) => {
        await page.mouse.move(2, 2);
        await page.mouse.up();
      },
    },
    {
      // The finger stays down: the pointer is captured by the button, so
      // only its position tells that it left.
      name: 'a finger on "→", slid off the button',
      touch: true,
      press: (page, at) => page.touchscreen.touchStart(at.x, at.y),
      release: async (page) => {
        const box = await (await page.$('[data-key="ArrowRight"]')).boundingBox();
        await page.touchscreen.touchMove(box.x + box.width / 2, box.y - 30);
      },
    },
    {
      // NOTE: chromium sends no lostpointercapture for a finger's own
      // capture (other engines do), so the event is sent here as they send it.
      name: 'a finger on "→" whose button loses the pointer',
      touch: true,
      press: async (page, at) => {
        await page.evaluate(() => document.querySelector('[data-key="ArrowRight"]')
          .addEventListener('pointerdown', (e) => {
            window.heldPointer = e.pointerId;
          }));
        await page.touchscreen.touchStart(at.x, at.y);
      },
      release: (page) => page.evaluate(() => document.querySelector('[data-key="ArrowRight"]')
        .dispatchEvent(new PointerEvent('lostpointercapture',
          { pointerId: window.heldPointer, pointerType: 'touch' }))),
    },
    {
      // NOTE: a touch is cancelled in the protocol session that started it.
      name: 'a finger on "→", its touch cancelled',
      touch: true,
      press: async (page, at) => {
        page.touchSession = await page.createCDPSession();
        await page.touchSession.send('Input.dispatchTouchEvent',
          { type: 'touchStart', touchPoints: [at] });
      },
      release: async (page) => {
        await page.touchSession.send('Input.dispatchTouchEvent',
          { type: 'touchCancel', touchPoints: [] });
        await page.touchSession.detach();
      },
    },
  ];
  for (const hold of HOLDS) {
    it(`${hold.name}: steps on while held, stops when let go`, async () => {
      const key = hold.key || 'ArrowRight';
      const tab = await opened({ touch: hold.touch });
      const at = await buttonCentre(tab.page, key);
      await hold.press(tab.page, at);
      await waitFrames(tab.page, 6, 5000);
      await hold.release(tab.page);
      // A step asked for just before the release may still be drawn.
      await settle(tab.page, 1000);
      const count = await frames(tab.page);
      await new Promise((r) => setTimeout(r, 600));
      assert.equal(await frames(tab.page), count, 'still stepping after the button was let go');
      const held = await frameHash(tab.page);
      await closeClean(tab);
      // Every step the button made is one press of its key.
      const presses = await pressesTo(key, held);
      assert.ok(presses >= 5, `the held button made ${presses} steps`);
    });
  }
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
      const tab = await opened({ touch: true });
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

describe('the on-screen keys for a finger and a mouse', () => {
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

  // Smallest key sizes and gaps by the kind of pointer: 44 x 44 px for a
  // finger, 24 x 24 px for a mouse (WCAG 2.5.8); 8 px between any two keys.
  const POINTERS = [
    { size: 'phone', coarse: true, least: 44 },
    { size: 'tablet', coarse: true, least: 44 },
    { size: 'desktop', coarse: false, least: 24 },
  ];
  for (const { size, coarse, least } of POINTERS) {
    it(`keys on a ${size} are at least ${least} x ${least} px and 8 px apart`, async () => {
      const tab = await opened({ size: WINDOWS[size] });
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
});

describe('full screen', () => {
  // What each browser has: the standard form, only the webkit-prefixed one
  // (Safari on an iPad; chromium keeps both, so the standard one is taken
  // away), or neither (an iPhone).
  const FORMS = [
    { name: 'the standard form', remove: [], element: 'fullscreenElement' },
    {
      name: 'only the webkit-prefixed form',
      remove: ['fullscreenEnabled', 'fullscreenElement', 'exitFullscreen', 'requestFullscreen'],
      element: 'webkitFullscreenElement',
    },
    {
      name: 'neither form',
      remove: ['fullscreenEnabled', 'fullscreenElement', 'exitFullscreen', 'requestFullscreen',
        'webkitFullscreenEnabled', 'webkitFullscreenElement', 'webkitExitFullscreen',
        'webkitRequestFullscreen'],
      element: null,
    },
  ];
  for (const form of FORMS) {
    it(`with ${form.name}: ${form.element ? 'the button enters and leaves it' : 'no button'}`,
      async () => {
        const tab = await newTab(chromium.browser, PAGE);
        await tab.page.evaluateOnNewDocument((names) => {
          for (const name of names) {
            delete Document.prototype[name];
            delete Element.prototype[name];
          }
        }, form.remove);
        await tab.open();
        if (!form.element) {
          assert.equal(await shown(tab.page, '#fullscreen'), false);
        } else {
          const inFullscreen = () => tab.page.evaluate(
            (element) => document[element] === document.documentElement, form.element);
          await tab.page.click('#fullscreen');
          await tab.page.waitForFunction((element) => document[element] !== null,
            { timeout: 5000 }, form.element);
          assert.equal(await inFullscreen(), true);
          await tab.page.click('#fullscreen');
          await tab.page.waitForFunction((element) => !document[element],
            { timeout: 5000 }, form.element);
        }
        await closeClean(tab);
      });
  }
});
