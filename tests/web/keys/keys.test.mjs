// page.test.mjs: the browser page in headless chromium, loaded from file://.
//
// The page must start by itself and draw its first frame (saying it is
// starting until then, and plainly when it cannot start), answer typed keys
// and taps on its on-screen keys the way the program answers keys, repeat
// held keys and buttons (and let go of a button the finger slides off or
// loses), leave the browser's own Ctrl and Alt keys alone, go full screen
// by whichever form the browser has, end on a quit key with its keys
// visibly disabled and start afresh, print the help on the console, ask
// nothing of the network and forbid it, and be one file of at most 1 MiB.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test page.test.mjs
//
// Depends on: browser.mjs and suite.mjs (chromium through puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
  HELP, TITLE, WIDTH, buttonCentre, frameHash, frames, messages, newTab,
  pressKeys, readFrame, settle, shown, tap, waitFrames,
} from '../harness/browser.mjs';
import { PAGE, chromium, closeClean, opened } from '../harness/suite.mjs';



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

// Pixel at (x, y) of an RGBA frame, as [r, g, b].
function pixel(frame, x, y) {
  const i = (y * WIDTH + x) * 4;
  return [frame[i], frame[i + 1], frame[i + 2]];
}

// Each key the program answers, with what it changes from the start state.
const KEY_CASES = [
  { key: '+', changes: ['n', 'diagram'] },
  { key: '-', changes: ['n', 'diagram'] },
  { key: 'ArrowRight', changes: ['angle', 'diagram'] },
  { key: 'ArrowLeft', changes: ['angle', 'diagram'] },
  { key: '2', changes: ['diagram'] },
];

describe('the page file', () => {
  const html = fs.readFileSync(PAGE, 'utf8');

  it('is one file of at most 1 MiB', () => {
    const size = fs.statSync(PAGE).size;
    assert.ok(size <= 1024 * 1024, `${size} bytes`);
    // Nothing is loaded from beside it: no script, style sheet or image by address.
    assert.doesNotMatch(html, /<script[^>]*\ssrc=/i);
    assert.doesNotMatch(html, /<link[^>]*\shref=/i);
    assert.doesNotMatch(html, /<img[^>]*\ssrc=(?!["']?data:)/i);
  });

  it('has a Content-Security-Policy that names no network source', () => {
    const meta = html.match(
      /<meta[^>]+http-equiv=["']?Content-Security-Policy["']?[^>]*content="([^"]*)"/i);
    assert.ok(meta, 'no Content-Security-Policy meta element');
    const policy = meta[1];
    assert.match(policy, /default-src 'none'/);
    assert.doesNotMatch(policy, /https?:|wss?:|\*|'self'/);
  });
});

describe('start', () => {
  it('draws the first frame, titles the page and prints the help, with nothing else', async () => {
    const tab = await opened();
    const { page } = tab;
    assert.equal(await page.title(), TITLE);
    const frame = await readFrame(page);
    assert.deepEqual(pixel(frame, 50, 550), [13, 13, 13]); // the material
    assert.deepEqual(pixel(frame, 250, 150), [255, 0, 0]); // the incident ray
    assert.deepEqual(pixel(frame, 750, 250), [0, 0, 0]); // the air
    let grey = 0; // the panel's text, in grey 0.7
    for (let y = 1; y <= 80; y++) {
      for (let x = 144; x < WIDTH; x++) grey += pixel(frame, x, y).every((c) => c === 178);
    }
    assert.ok(grey > 1500, `${grey} grey text pixels in the panel`);
    assert.deepEqual(messages(tab, 'log').filter((t) => HELP.includes(t)), HELP);
    assert.equal(await shown(page, '#ended'), false);
    assert.equal(await shown(page, '#nowasm'), false);
    assert.deepEqual(tab.requests.filter((r) => !r.startsWith('data:')), [tab.url]);
    // Left alone, it draws nothing more.
    const count = await frames(page);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await frames(page), count);
    await closeClean(tab);
  });

  it('says so plainly when the browser lacks WebAssembly', async () => {
    const tab = await newTab(chromium.browser, PAGE, {
      beforeLoad: () => {
        delete globalThis.WebAssembly;
      },
    });
    await tab.page.goto(tab.url, { waitUntil: 'load' });
    await tab.page.waitForFunction(() => !document.getElementById('nowasm').hidden,
      { timeout: 10000 });
    assert.equal(await shown(tab.page, '#nowasm'), true);
    assert.match(await tab.page.$eval('#nowasm', (e) => e.textContent), /WebAssembly/);
    assert.equal(await shown(tab.page, '#starting'), false);
    assert.deepEqual(tab.errors, []);
    await tab.page.close();
  });

  // NOTE: read as the first frame is counted, before the page's own
  // observer (made after this one) hides the message; a first frame may
  // come even before DOMContentLoaded.
  it('says it is starting until the first frame', async () => {
    // NOTE: read as the first frame is put on the canvas.
    const tab = await newTab(chromium.browser, PAGE, {
      beforeLoad: () => {
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
          if (window.startingAtFirstFrame === undefined) {
            const starting = document.getElementById('starting');
            window.startingAtFirstFrame = !starting.hidden && starting.textContent;
          }
          return put.apply(this, args);
        };
      },
    });
    await tab.open();
    const text = await tab.page.evaluate(() => window.startingAtFirstFrame);
    assert.match(text, /開始/);
    assert.match(text, /Starting/);
    assert.equal(await shown(tab.page, '#starting'), false);
    await closeClean(tab);
  });

  // Ways the program's start can fail: a copy of the page changed by edit,
  // or the browser changed by beforeLoad; error, the page error it leaves
  // (none but a damaged script's own).
  const html = fs.readFileSync(PAGE, 'utf8');
  // The module, inlined: gzip in base64, which starts with "H4sI".
  const wasm = 'code = "H4sI';
  const FAILED_STARTS = [
    {
      name: 'a policy that forbids WebAssembly',
      edit: (page) => page.replace(" 'wasm-unsafe-eval'", ''),
    },
    {
      name: 'a damaged program script',
      edit: (page) => page.replace('var Refraction = (() => {', 'var Refraction = (() => {)'),
      error: /Unexpected token/,
    },
    {
      name: 'a damaged WebAssembly module',
      // Past the gzip header's 10 bytes (the first 16 base64 characters):
      // the packed module itself.
      edit: (page) => {
        const at = page.indexOf(wasm) + wasm.length + 16;
        return page.slice(0, at) + 'AAAAAAAAAAAAAAAA' + page.slice(at + 16);
      },
    },
    {
      name: 'an instantiation that runs out of memory',
      beforeLoad: () => {
        const refuse = () => Promise.reject(new RangeError('WebAssembly.Memory(): could not allocate memory'));
        WebAssembly.instantiate = refuse;
        WebAssembly.instantiateStreaming = refuse;
      },
    },
  ];
  for (const failure of FAILED_STARTS) {
    it(`says so plainly, with its keys disabled, after ${failure.name}`, async () => {
      let file = PAGE;
      if (failure.edit) {
        const changed = failure.edit(html);
        assert.notEqual(changed, html);
        file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-failed-')), 'page.html');
        fs.writeFileSync(file, changed);
      }
      const tab = await newTab(chromium.browser, file, { beforeLoad: failure.beforeLoad });
      await tab.page.goto(tab.url, { waitUntil: 'load' });
      await tab.page.waitForFunction(() => !document.getElementById('failed').hidden,
        { timeout: 10000 });
      const notice = await tab.page.$eval('#failed', (e) => ({
        role: e.getAttribute('role'), text: e.textContent,
        english: [...e.querySelectorAll('[lang="en"]')].map((en) => en.textContent).join(' '),
      }));
      assert.equal(notice.role, 'alert');
      assert.match(notice.text, /動かせません/);
      assert.match(notice.english, /could not run/);
      assert.equal(await shown(tab.page, '#starting'), false);
      assert.equal(await shown(tab.page, '#nowasm'), false);
      const enabled = await tab.page.$$eval('button[data-key]',
        (buttons) => buttons.filter((b) => !b.disabled).length);
      assert.equal(enabled, 0, 'on-screen keys still enabled');
      assert.equal(await frames(tab.page), 0);
      // The failure is the page's to tell, not an uncaught error.
      if (failure.error) {
        assert.equal(tab.errors.length, 1, tab.errors.join('; '));
        assert.match(tab.errors[0], failure.error);
      } else {
        assert.deepEqual(tab.errors, []);
      }
      assert.deepEqual(tab.blocked, []);
      await tab.page.close();
      if (file !== PAGE) fs.rmSync(path.dirname(file), { recursive: true, force: true });
    });
  }
});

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

describe('network', () => {
  it('the page\'s policy refuses every way out, before any request is made', async () => {
    const tab = await opened();
    const refused = await tab.page.evaluate(async () => {
      const violations = [];
      document.addEventListener('securitypolicyviolation',
        (e) => violations.push(e.effectiveDirective));
      let fetched = 'answered';
      try {
        await fetch('http://127.0.0.1:9/');
      } catch (e) {
        fetched = 'refused';
      }
      const img = new Image();
      img.src = 'http://127.0.0.1:9/x.png';
      await new Promise((r) => {
        img.onerror = r;
        img.onload = r;
      });
      try {
        new WebSocket('ws://127.0.0.1:9/');
      } catch (e) {
        // Refused at once or reported as a violation: either keeps it in.
      }
      await new Promise((r) => setTimeout(r, 200));
      return { fetched, violations };
    });
    assert.equal(refused.fetched, 'refused');
    assert.ok(refused.violations.includes('connect-src'), refused.violations.join(', '));
    assert.ok(refused.violations.includes('img-src'), refused.violations.join(', '));
    // Refused by the policy, none of them reached the network layer.
    assert.deepEqual(tab.blocked, []);
    assert.deepEqual(tab.errors, []);
    await tab.page.close();
  });
});
