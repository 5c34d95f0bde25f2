// controls.test.mjs: the teacher's direct controls, in headless chromium:
// the sliders, the fields, the materials and a drag of the ray on the
// picture, each against the program's keys.
//
// Every control reaches the program through its keys, so each must leave,
// in one frame, exactly the frame that the same keys leave, and follow the
// keys and the on-screen keys; a drag asks for the angle of the line from
// the program's point of incidence (page/values.js's dragAngle, with the
// program's limits), and a finger's drag neither scrolls nor zooms; a field
// refuses a value out of range or no number with its message, changing
// nothing until a good one; digits typed in a field are the field's; a
// follower writes only the controls whose value changed, at most once per
// frame. (Which texts a field takes, case by case: logic/logic.test.mjs.)
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test controls/controls.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), page/values.js (the angle a drag asks for), node's test
// runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  canvasPoint, dragMouse, frameHash, frames, keysTo, pressKeys, sendActions, settle, tap,
  typeKeys,
} from '../harness/browser.mjs';
import {
  closeClean, keysHash, messageOf, opened, programLimits, programState, typeInto,
} from '../harness/suite.mjs';
import { dragAngle } from '../../../page/values.js';

// The value of a control.
function valueOf(page, selector) {
  return page.$eval(selector, (e) => e.value);
}

// The angle of incidence a drag to a place on the canvas asks for, with
// the program's point of incidence and range of angles (as the page has
// them from the program).
async function angleTo(page, [x, y], mode) {
  const limits = await programLimits(page);
  return dragAngle({ x, y }, mode, limits.incidence, limits.angle);
}

describe('the controls against the keys', () => {
  // Each control, how it is used, and the setting it must reach.
  const CASES = [
    {
      name: 'the angle slider, moved',
      use: (page) => page.$eval('#angle-slider', (e) => {
        e.value = '72.3';
        e.dispatchEvent(new Event('input', { bubbles: true }));
      }),
      to: [1.33, 72.3, 1],
    },
    {
      name: 'the n slider, End on the keyboard',
      use: async (page) => {
        await page.focus('#n-slider');
        await page.keyboard.press('End');
      },
      to: [5.00, 45.0, 1],
    },
    {
      name: 'the angle field, typed and Enter',
      use: async (page) => {
        await typeInto(page, '#angle-field', '72.3');
        await page.keyboard.press('Enter');
      },
      to: [1.33, 72.3, 1],
    },
    {
      name: 'the n field, typed and left with Tab',
      use: async (page) => {
        await typeInto(page, '#n-field', '2.42');
        await page.keyboard.press('Tab');
      },
      to: [2.42, 45.0, 1],
    },
    {
      name: 'the diamond button',
      use: (page) => page.click('button[data-n="2.42"]'),
      to: [2.42, 45.0, 1],
    },
  ];
  for (const { name, use, to } of CASES) {
    it(`${name} draws one frame, the keys' frame of ${to.join(', ')}`, async () => {
      const tab = await opened();
      await use(tab.page);
      await settle(tab.page);
      assert.equal(await frames(tab.page), 2, 'one frame for all the keys');
      assert.equal(await frameHash(tab.page), await keysHash(keysTo(...to)));
      assert.equal(await valueOf(tab.page, '#angle-field'), to[1].toFixed(1));
      assert.equal(await valueOf(tab.page, '#n-field'), to[0].toFixed(2));
      await closeClean(tab);
    });
  }

  it('materials one after another leave what their keys, one after another, leave', async () => {
    const tab = await opened();
    await tab.page.click('button[data-n="2.42"]');
    await tab.page.click('button[data-n="1.31"]');
    await settle(tab.page);
    assert.equal(await frameHash(tab.page), await keysHash([['+', 109], ['-', 111]]));
    assert.equal(await tab.page.$eval('button[data-n="1.31"]', (e) => e.ariaPressed), 'true');
    assert.equal(await tab.page.$eval('button[data-n="2.42"]', (e) => e.ariaPressed), 'false');
    await closeClean(tab);
  });

  // Drags: the direction first keyed, the canvas places pressed and moved
  // through, and whether the drag takes.
  const DRAGS = [
    { name: 'up the incident ray, from the air', mode: 1, from: [250, 150], to: [100, 190] },
    { name: 'up the incident ray, from the material', mode: 2, from: [250, 450], to: [120, 390] },
    { name: 'past the normal, to the least angle', mode: 1, from: [250, 150], to: [600, 60] },
    { name: 'across the boundary, to the greatest angle', mode: 1, from: [250, 150], to: [80, 420] },
    { name: 'pressed on the wrong side of the boundary', mode: 1, from: [250, 450], to: [100, 500],
      none: true },
  ];
  for (const { name, mode, from, to, none } of DRAGS) {
    it(`a drag ${name} leaves the keys' frame`, async () => {
      const tab = await opened();
      const { page } = tab;
      if (mode === 2) await typeKeys(page, [['2', 1]]);
      const start = await frames(page);
      await dragMouse(page, await canvasPoint(page, ...from), await canvasPoint(page, ...to));
      await settle(page);
      const angle = Number(await valueOf(page, '#angle-field'));
      if (none) {
        assert.equal(await frames(page), start);
        assert.equal(angle, 45.0);
      } else {
        // The pointer lands on whole page pixels, a little off the place asked for.
        const asked = await angleTo(page, to, mode);
        assert.ok(Math.abs(angle - asked) < 0.25, `${angle} degrees, ${asked} asked for`);
      }
      assert.equal(await frameHash(page), await keysHash(keysTo(1.33, angle, mode)));
      await closeClean(tab);
    });
  }

  it('a finger dragging the ray neither scrolls nor zooms the page', async () => {
    const tab = await opened({ touch: true });
    const { page } = tab;
    assert.equal(await page.$eval('#canvas', (c) => getComputedStyle(c).touchAction), 'manipulation');
    const a = await canvasPoint(page, 250, 150);
    const b = await canvasPoint(page, 100, 190);
    await page.touchscreen.touchStart(a.x, a.y);
    await page.touchscreen.touchMove(b.x, b.y);
    await page.touchscreen.touchEnd();
    await settle(page);
    const angle = Number(await valueOf(page, '#angle-field'));
    const asked = await angleTo(page, [100, 190], 1);
    assert.ok(Math.abs(angle - asked) < 0.25, `${angle} degrees, ${asked} asked for`);
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]),
      [0, 0, 1]);
    await closeClean(tab);
  });

  it('the controls follow the keys and the on-screen keys', async () => {
    const tab = await opened({ touch: true });
    const { page } = tab;
    await pressKeys(page, ['+', '+', 'ArrowLeft']);
    await tap(page, '+');
    await settle(page);
    assert.deepEqual(await page.$$eval('#tools input', (es) => es.map((e) => Number(e.value))),
      [44.9, 44.9, 1.36, 1.36]);
    await typeKeys(page, [['+', 14]]);
    assert.equal(await page.$eval('button[data-n="1.50"]', (e) => e.ariaPressed), 'true');
    assert.deepEqual(await page.$$eval('button[data-n][aria-pressed="true"]', (es) => es.length), 1);
    await closeClean(tab);
  });
});

// The page's focus: the focused element's id.
const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

// The angle's field, the readout and the frames drawn so far.
async function shownAngle(page) {
  await settle(page);
  return { angle: await valueOf(page, '#angle-field'), frames: await frames(page),
    hash: await frameHash(page),
    readout: await page.$eval('#readout-shown', (e) => e.textContent) };
}

describe('a press on the picture', () => {
  // A press and release without moving, in a setting: a teacher's click at
  // (400, 150) above the point of incidence at glass's Brewster angle, on
  // the material from below it, and on the ray itself (7 pixels off it,
  // where a press that moved the ray would ask for 47.0 degrees).
  const CLICKS = [
    { name: 'above the point of incidence', fragment: '#n=1.50&angle=56.3&mode=1', at: [400, 150] },
    { name: 'on the material, the light from it', fragment: '#n=1.50&angle=56.3&mode=2',
      at: [300, 500] },
    { name: 'on the incident ray', fragment: '', at: [250, 160] },
  ];
  for (const { name, fragment, at } of CLICKS) {
    it(`a click ${name} leaves the angle and gives the picture the keyboard`, async () => {
      const tab = await opened({ fragment });
      const { page } = tab;
      await page.focus('#n-slider');
      const before = await shownAngle(page);
      const p = await canvasPoint(page, ...at);
      await page.mouse.click(p.x, p.y);
      assert.deepEqual(await shownAngle(page), before);
      assert.equal(await focusedId(page), 'canvas');
      await closeClean(tab);
    });
  }

  // Drags by hand: where the press is (on the ray drawn for the setting, or
  // off it) and the place moved to, whose line from the point of incidence
  // (400, 300) makes the angle: 45 degrees to (300, 200), 60 to (226.8,
  // 400), 100 tan 60 = 173.2. At 56.3 degrees from the air the ray passes
  // (400 - 150 tan 56.3, 150) = (175.1, 150).
  const PRESSES = [
    { name: 'on the ray at glass\'s Brewster angle', fragment: '#n=1.50&angle=56.3&mode=1',
      from: [175, 150], to: [300, 200], angle: 45.0 },
    { name: 'on the dot at the point of incidence', fragment: '#n=1.33&angle=45.0&mode=2',
      from: [400, 300], to: [226.8, 400], angle: 60.0 },
    // 45 degrees from the air: the ray is the line x - y = 100, (250, 160)
    // 10 / sqrt 2 = 7.1 pixels from it, within reach; (250, 178) 19.8, not.
    { name: 'beside the ray, within reach', fragment: '', from: [250, 160], to: [226.8, 200],
      angle: 60.0 },
    { name: 'beside the ray, out of reach', fragment: '', from: [250, 178], to: [226.8, 200],
      angle: null },
    { name: 'off the ray, above the point of incidence', fragment: '#n=1.50&angle=56.3&mode=1',
      from: [400, 150], to: [300, 200], angle: null },
    { name: 'off the ray, on the material', fragment: '#n=1.33&angle=45.0&mode=2',
      from: [500, 500], to: [226.8, 400], angle: null },
  ];
  for (const { name, fragment, from, to, angle } of PRESSES) {
    it(`a press ${name}, dragged, ${angle === null ? 'moves nothing' : `sets ${angle}°`}`,
      async () => {
        const tab = await opened({ fragment });
        const { page } = tab;
        const before = await shownAngle(page);
        await dragMouse(page, await canvasPoint(page, ...from), await canvasPoint(page, ...to));
        const after = await shownAngle(page);
        if (angle === null) {
          assert.deepEqual(after, before);
        } else {
          // The pointer lands on whole page pixels, a little off the place asked for.
          assert.ok(Math.abs(Number(after.angle) - angle) < 0.25, `${after.angle} degrees`);
          const s = await programState(page);
          assert.equal(after.hash, await keysHash(keysTo(Number(s.n), Number(after.angle), s.mode)));
        }
        await closeClean(tab);
      });
  }
});

describe('the landmark buttons', () => {
  // Each button in a setting and the angle it sets, worked by hand:
  // Brewster's angle is arctan(n2 / n1), arctan 1.50 = 56.31 from the air
  // into glass, arctan(1 / 1.33) = 36.94 from water; total reflection
  // begins where n sin = 0.9999, arcsin(0.9999 / 1.50) = 41.805 in glass
  // (1.50 sin 41.8 = 0.99980, 1.50 sin 41.9 = 1.0017) and arcsin(0.9999 /
  // 1.33) = 48.747 in water (1.33 sin 48.7 = 0.99918, 1.33 sin 48.8 =
  // 1.0007).
  const LANDMARKS = [
    { button: 'brewster', n: 1.50, mode: 1, angle: 56.3 },
    { button: 'brewster', n: 1.33, mode: 2, angle: 36.9 },
    { button: 'critical', n: 1.50, mode: 2, angle: 41.9 },
    { button: 'critical', n: 1.33, mode: 2, angle: 48.8 },
  ];
  for (const { button, n, mode, angle } of LANDMARKS) {
    it(`the ${button} button at n ${n}, direction ${mode}, sets ${angle}° in one frame`, async () => {
      const tab = await opened({ fragment: `#n=${n.toFixed(2)}&angle=20.0&mode=${mode}` });
      const { page } = tab;
      const start = await frames(page);
      await page.click(`button[name="${button}"]`);
      await settle(page);
      assert.equal(await frames(page), start + 1, 'one frame');
      assert.equal(await valueOf(page, '#angle-field'), angle.toFixed(1));
      assert.equal(await frameHash(page), await keysHash(keysTo(n, angle, mode)));
      if (button === 'critical') {
        const from = await page.evaluate((args) => JSON.parse(
          window.testProgram.ccall('page_angles', 'string', ['number', 'number'], args)).total_from,
        [n, mode]);
        assert.equal(from, angle.toFixed(1), 'the program\'s first step of total reflection');
      }
      await closeClean(tab);
    });
  }

  it('follow the state: the critical angle from the material only, none once ended', async () => {
    const tab = await opened();
    const { page } = tab;
    const disabled = () => page.$$eval('#brewster, #critical', (es) => es.map((e) => e.disabled));
    const names = await page.$$eval('#tools button', (es) => es.map((e) => e.id));
    // The landmark buttons after Reset, and the curves' button last, next
    // to the curves in the order of the Tab key.
    assert.deepEqual(names.slice(names.indexOf('reset')),
      ['reset', 'brewster', 'critical', 'curves-button']);
    assert.deepEqual(await disabled(), [false, true]);
    await typeKeys(page, [['2', 1]]);
    assert.deepEqual(await disabled(), [false, false]);
    await typeKeys(page, [['1', 1]]);
    assert.deepEqual(await disabled(), [false, true]);
    await typeKeys(page, [['2', 1], ['q', 1]]);
    await settle(page);
    assert.deepEqual(await disabled(), [true, true]);
    await closeClean(tab);
  });
});

describe('the number fields', () => {
  // What is typed, in which field, and the message it must bring: a value
  // out of range and no number (the empty field's included), in each field.
  const BAD = [
    { field: 'angle', text: '95', says: /範囲/, en: /out of range/i },
    { field: 'angle', text: '', says: /数値ではありません/, en: /not a number/i },
    { field: 'n', text: '5.01', says: /範囲/, en: /out of range/i },
    { field: 'n', text: '..', says: /数値ではありません/, en: /not a number/i },
  ];
  for (const { field, text, says, en } of BAD) {
    it(`the ${field} field refuses "${text}" with its message and changes nothing`, async () => {
      const tab = await opened();
      const { page } = tab;
      const start = await frameHash(page);
      const selector = `#${field}-field`;
      await typeInto(page, selector, text);
      await page.keyboard.press('Enter');
      await settle(page);
      assert.equal(await frames(page), 1);
      assert.equal(await frameHash(page), start);
      const message = await messageOf(page, `#${field}-message`);
      assert.match(message.ja, says);
      assert.match(message.en, en);
      assert.equal(await page.$eval(selector, (e) => e.getAttribute('aria-invalid')), 'true');
      assert.equal(await page.$eval(selector, (e) => e.getAttribute('aria-describedby')),
        `${field}-message`);
      // The other controls still show the program's setting.
      assert.equal(Number(await valueOf(page, `#${field}-slider`)), field === 'n' ? 1.33 : 45);
      // A good value then takes, and the message goes.
      await typeInto(page, selector, field === 'n' ? '1.34' : '45.1');
      await page.keyboard.press('Enter');
      await settle(page);
      assert.equal(await frames(page), 2);
      assert.equal(await page.$eval(`#${field}-message`, (e) => e.textContent), '');
      assert.equal(await page.$eval(selector, (e) => e.hasAttribute('aria-invalid')), false);
      await closeClean(tab);
    });
  }

  it('digits typed in a field are the field\'s, never the direction keys', async () => {
    const tab = await opened();
    const { page } = tab;
    await typeInto(page, '#n-field', '2');
    await settle(page);
    assert.equal(await frames(page), 1, 'the digit reached the program');
    await page.keyboard.press('Enter');
    await typeInto(page, '#angle-field', '12');
    await settle(page);
    assert.equal(await frames(page), 2, 'the digits reached the program');
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await frames(page), 3);
    assert.equal(await frameHash(page), await keysHash(keysTo(2.00, 12.0, 1)));
    await closeClean(tab);
  });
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
      const tab = await opened();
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

  // A key held on the keyboard repeats: the picture and the readout follow
  // every repeat, the sliders and fields the key's last once it is let go.
  it('follow a key held on the keyboard once it is let go, the readout at every repeat',
    async () => {
      const tab = await opened();
      const { page } = tab;
      await page.focus('#canvas');
      await watchControls(page);
      const session = await page.createCDPSession();
      const right = { key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 };
      const readout = () => page.$eval('#readout-en', (e) => e.textContent);
      const field = () => page.$eval('#angle-field', (e) => e.value);
      for (let i = 0; i < 6; i++) {
        await session.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', autoRepeat: i > 0,
          ...right });
        await settle(page);
        const angle = (45 + (i + 1) / 10).toFixed(1);
        assert.match(await readout(), new RegExp(`angle of incidence ${angle.replace('.', '\\.')}°`));
        assert.equal(await field(), '45.1', `the field while ${angle} repeats`);
      }
      assert.equal((await written(page)).writes['angle-field'], 1, 'the field written at the press');
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...right });
      await settle(page);
      assert.equal(await field(), '45.6');
      assert.equal(await page.$eval('#angle-slider', (e) => Number(e.value)), 45.6);
      assert.equal(await page.$eval('#angle-slider', (e) => e.getAttribute('aria-valuetext')), '45.6°');
      await closeClean(tab);
    });

  it('writes a control at most once per frame, however many keys come between', async () => {
    const tab = await opened();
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
