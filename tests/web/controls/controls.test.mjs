// teacher.test.mjs: the page's direct controls, reflectance curves, link to
// a state and saved picture, in headless chromium.
//
// Every control reaches the program through its keys, so each must leave
// exactly the frame that the same keys leave; the curves' numbers must be
// the program's own optics; a link must bring the keys' frame and follow the
// keys; the saved picture must be the canvas's pixels.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test teacher.test.mjs
//
// Depends on: browser.mjs and suite.mjs (chromium through puppeteer-core), axe-core,
// node's test runner, png.mjs (for the saved PNG).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { after, before, describe, it } from 'node:test';
import {
  WIDTH, frameHash, frames, keysTo, messages, newTab, pageUrl, pressKeys, readFrame, settle,
  shown, tap, typeKeys, waitFrames,
} from '../harness/browser.mjs';
import { decodePng } from '../harness/png.mjs';
import { PAGE, chromium, closeClean, opened, secondProgram } from '../harness/suite.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');


// The frame hash the keys leave from the start state, in a tab of its own.
const keyHashes = new Map();
async function keysHash(keys) {
  const name = JSON.stringify(keys);
  if (!keyHashes.has(name)) {
    const tab = await opened();
    await typeKeys(tab.page, keys);
    keyHashes.set(name, await frameHash(tab.page));
    await closeClean(tab);
  }
  return keyHashes.get(name);
}

// Replaces what a field holds with text, typed.
async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
}

// The value of a control.
function valueOf(page, selector) {
  return page.$eval(selector, (e) => e.value);
}

// The pointer's place in the page for a place on the canvas, in canvas
// pixels: the canvas keeps its proportions inside its box, centred.
async function pagePoint(page, x, y) {
  return page.$eval('#canvas', (c, x, y) => {
    const box = c.getBoundingClientRect();
    const scale = Math.min(box.width / c.width, box.height / c.height);
    return {
      x: box.left + (box.width - c.width * scale) / 2 + x * scale,
      y: box.top + (box.height - c.height * scale) / 2 + y * scale,
    };
  }, x, y);
}

// The angle of incidence, to 0.1 degree within the keys' range, of the line
// from the point of incidence (400, 300) to a place on the canvas, on the
// light's side: above the boundary in direction 1, below it in direction 2.
function angleTo(x, y, mode) {
  const along = mode === 1 ? 300 - y : y - 300;
  const angle = Math.round(Math.atan2(400 - x, along) * 1800 / Math.PI) / 10;
  return Math.min(89.9, Math.max(0.1, angle));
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
      const a = await pagePoint(page, ...from);
      const b = await pagePoint(page, ...to);
      await page.mouse.move(a.x, a.y);
      await page.mouse.down();
      await page.mouse.move(b.x, b.y, { steps: 5 });
      await page.mouse.up();
      await settle(page);
      const angle = Number(await valueOf(page, '#angle-field'));
      if (none) {
        assert.equal(await frames(page), start);
        assert.equal(angle, 45.0);
      } else {
        // The pointer lands on whole page pixels, a little off the place asked for.
        assert.ok(Math.abs(angle - angleTo(...to, mode)) < 0.25, `${angle} degrees`);
      }
      assert.equal(await frameHash(page), await keysHash(keysTo(1.33, angle, mode)));
      await closeClean(tab);
    });
  }

  it('a finger dragging the ray neither scrolls nor zooms the page', async () => {
    const tab = await opened({ touch: true });
    const { page } = tab;
    assert.equal(await page.$eval('#canvas', (c) => getComputedStyle(c).touchAction), 'none');
    const a = await pagePoint(page, 250, 150);
    const b = await pagePoint(page, 100, 190);
    await page.touchscreen.touchStart(a.x, a.y);
    await page.touchscreen.touchMove(b.x, b.y);
    await page.touchscreen.touchEnd();
    await settle(page);
    const angle = Number(await valueOf(page, '#angle-field'));
    assert.ok(Math.abs(angle - angleTo(100, 190, 1)) < 0.25, `${angle} degrees`);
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

  it('after a quit key the controls are disabled', async () => {
    const tab = await opened();
    await pressKeys(tab.page, ['q']);
    await tab.page.waitForFunction(() => !document.getElementById('ended').hidden);
    await settle(tab.page);
    const enabled = await tab.page.$$eval('#tools input, #tools button[data-n], #save',
      (es) => es.filter((e) => !e.disabled).map((e) => e.id || e.dataset.n));
    assert.deepEqual(enabled, []);
    await closeClean(tab);
  });
});

describe('the number fields', () => {
  // What is typed, in which field, and the message it must bring.
  const BAD = [
    { field: 'angle', text: '95', says: /範囲/, en: /out of range/i },
    { field: 'angle', text: '0', says: /範囲/, en: /out of range/i },
    { field: 'angle', text: '', says: /数ではありません/, en: /not a number/i },
    { field: 'angle', text: '1e', says: /数ではありません/, en: /not a number/i },
    { field: 'n', text: '5.01', says: /範囲/, en: /out of range/i },
    { field: 'n', text: '1', says: /範囲/, en: /out of range/i },
    { field: 'n', text: '-1.5', says: /範囲/, en: /out of range/i },
    { field: 'n', text: '..', says: /数ではありません/, en: /not a number/i },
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
      const message = await page.$eval(`#${field}-message`, (e) => ({
        ja: e.firstChild?.textContent || '', en: e.querySelector('[lang="en"]')?.textContent || '',
      }));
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

describe('the reflectance curves', () => {
  // Opens the curves panel of a tab with its disclosure button.
  async function openCurves(page) {
    assert.equal(await page.$eval('#curves-button', (e) => e.getAttribute('aria-controls')),
      'curves');
    assert.equal(await page.$eval('#curves-button', (e) => e.ariaExpanded), 'false');
    assert.equal(await shown(page, '#curves'), false);
    await page.click('#curves-button');
    assert.equal(await page.$eval('#curves-button', (e) => e.ariaExpanded), 'true');
    assert.equal(await shown(page, '#curves'), true);
  }

  // The bridge's optics for the table's angles and for the keys' own values
  // of a setting, from a second instance of the program in the page that
  // never runs: the same page_optics, reached as the keys step the values.
  async function bridgeRows(page, n, angle, mode) {
    await secondProgram(page);
    return page.evaluate(async (n, angle, mode) => {
      const program = window.bridge;
      const read = (en, th) => JSON.parse(program.ccall('page_optics', 'string',
        ['number', 'number', 'number'], [en, th, mode]));
      // The program's keys step by repeated addition from 1.33 and 45.0.
      let en = 1.33;
      let th = 45.0;
      while (en.toFixed(2) !== n.toFixed(2)) en = n > en ? en + 0.01 : en - 0.01;
      while (th.toFixed(1) !== angle.toFixed(1)) th = angle > th ? th + 0.1 : th - 0.1;
      // Every 5 degrees, and the current angle in its place, in place of a
      // row with the same printed angle.
      const current = read(en, th);
      const rows = [];
      // In total reflection the refraction angle's cell names it.
      const refraction = (o) => (o.total ? '全反射 total reflection' : o.refraction);
      for (let a = 5; a <= 85; a += 5) {
        const o = read(en, a);
        if (o.angle !== current.angle) rows.push([o.angle, refraction(o), o.perpendicular, o.parallel, false]);
      }
      rows.push([current.angle, refraction(current), current.perpendicular, current.parallel, true]);
      return rows.sort((x, y) => Number(x[0]) - Number(y[0]));
    }, n, angle, mode);
  }

  // The table as the page shows it: its rows' cells, and which is current.
  function tableRows(page) {
    return page.$$eval('#curves-table tbody tr', (rows) => rows.map((r) =>
      [...Array.from(r.cells, (c) => c.textContent), r.getAttribute('aria-current') === 'true']));
  }

  const STATES = [
    { name: 'air into glass', to: [1.50, 30.0, 1] },
    { name: 'glass into air', to: [1.50, 30.0, 2] },
    { name: 'glass into air in total reflection', to: [1.50, 72.3, 2] },
  ];
  for (const { name, to } of STATES) {
    it(`the table has the bridge's numbers, ${name}`, async () => {
      const tab = await opened();
      const { page } = tab;
      await openCurves(page);
      await typeKeys(page, keysTo(...to));
      const shown = await tableRows(page);
      assert.deepEqual(shown, await bridgeRows(page, ...to));
      assert.equal(shown.filter((r) => r[4]).length, 1);
      if (to[1] === 72.3) assert.deepEqual(shown.find((r) => r[4]), ['72.3',
        '全反射 total reflection', '100.0', '100.0', true]);
      await closeClean(tab);
    });
  }

  it('the plot names Brewster\'s angle, and the critical angle from the material', async () => {
    const tab = await opened();
    const { page } = tab;
    await openCurves(page);
    const texts = () => page.$$eval('#curves-plot text', (ts) => ts.map((t) => t.textContent));
    await typeKeys(page, keysTo(1.50, 56.3, 1));
    let plot = await texts();
    assert.ok(plot.includes('ブルースター角 56.3° Brewster\'s angle'), plot.join(' | '));
    assert.ok(plot.includes('入射角 56.3° angle of incidence'), plot.join(' | '));
    assert.ok(!plot.some((t) => /臨界角|critical/.test(t)), plot.join(' | '));
    await typeKeys(page, [['2', 1]]);
    plot = await texts();
    assert.ok(plot.includes('臨界角 41.8° critical angle'), plot.join(' | '));
    assert.ok(plot.includes('ブルースター角 33.7° Brewster\'s angle'), plot.join(' | '));
    assert.ok(plot.includes('全反射 total reflection'), plot.join(' | '));
    // The axes in both languages, the English marked as such.
    assert.ok(plot.includes('入射角 (°) angle of incidence'), plot.join(' | '));
    assert.ok(plot.includes('反射率 (%) reflectance'), plot.join(' | '));
    const english = await page.$$eval('#curves-plot tspan', (ts) => ts.every((t) =>
      t.getAttribute('lang') === 'en'));
    assert.ok(english);
    // R⊥, R∥ and their mean differ in dashes as well as colour.
    const lines = await page.$$eval('#curves-plot polyline', (ls) => ls.map((l) =>
      [l.getAttribute('stroke'), l.getAttribute('stroke-dasharray')]));
    assert.equal(lines.length, 3);
    assert.equal(new Set(lines.map((l) => l[0])).size, 3);
    assert.equal(new Set(lines.map((l) => l[1])).size, 3);
    // The plot follows n.
    await typeKeys(page, [['+', 1]]);
    assert.ok((await texts()).includes('臨界角 41.5° critical angle'));
    await closeClean(tab);
  });

  it('is clean for axe-core, open', async () => {
    const tab = await opened();
    const { page } = tab;
    await openCurves(page);
    await typeKeys(page, keysTo(1.50, 30.0, 2));
    await page.evaluate(AXE);
    const result = await page.evaluate(() => axe.run(document, {
      resultTypes: ['violations'],
    }));
    const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
    assert.deepEqual(found, []);
    await closeClean(tab);
  });
});

describe('the state in the link', () => {
  // Opens the page at an address of its own (a file:// or http:// one, with
  // its fragment) and waits for its first frame; records its errors.
  async function openAt(address) {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1024, height: 900 });
    const tab = { page, log: [], errors: [], blocked: [] };
    page.on('console', (m) => tab.log.push({ type: m.type(), text: m.text() }));
    page.on('pageerror', (e) => tab.errors.push(String(e && e.message ? e.message : e)));
    await page.goto(address, { waitUntil: 'load' });
    await waitFrames(page, 1);
    await settle(page);
    return tab;
  }

  // The page over http, from a server that has nothing else.
  let server;
  let httpUrl;
  before(async () => {
    const body = fs.readFileSync(PAGE);
    server = http.createServer((req, res) => {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end(body);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    httpUrl = `http://127.0.0.1:${server.address().port}/refraction.html`;
  });
  after(() => server?.close());

  for (const where of ['file', 'http']) {
    it(`a link with a state gives the keys' frame, over ${where}`, async () => {
      const base = where === 'file' ? pageUrl(PAGE) : httpUrl;
      const tab = await openAt(base + '#n=1.50&angle=72.3&mode=2');
      assert.equal(await frames(tab.page), 1, 'the link\'s state is the first frame');
      assert.equal(await frameHash(tab.page), await keysHash(keysTo(1.50, 72.3, 2)));
      assert.equal(await tab.page.$eval('#link-message', (e) => e.textContent), '');
      // The fragment follows the keys, in the one history entry.
      const entries = await tab.page.evaluate(() => history.length);
      await pressKeys(tab.page, ['ArrowLeft', '-', '1']);
      await tab.page.waitForFunction(() => location.hash === '#lang=ja&n=1.49&angle=72.2&mode=1',
        { timeout: 5000 });
      assert.equal(await tab.page.evaluate(() => history.length), entries);
      // Reloaded, the page comes back to the same picture.
      const hash = await frameHash(tab.page);
      await tab.page.reload({ waitUntil: 'load' });
      await waitFrames(tab.page, 1);
      assert.equal(await frameHash(tab.page), hash);
      await closeClean(tab);
    });
  }

  it('a fragment given to the open page brings its state', async () => {
    const tab = await opened();
    await tab.page.evaluate(() => {
      location.hash = '#angle=30.0&n=1.50&mode=2';
    });
    await settle(tab.page);
    assert.equal(await frameHash(tab.page), await keysHash(keysTo(1.50, 30.0, 2)));
    await closeClean(tab);
  });

  const BAD = ['#n=9&angle=45.0&mode=1', '#n=1.50&angle=90.0', '#angle=abc', '#mode=3',
    '#n=1.5&n=1.6', '#zoom=2', '#n=0x2'];
  for (const fragment of BAD) {
    it(`"${fragment}" is refused with its message, and the page starts as usual`, async () => {
      const tab = await openAt(pageUrl(PAGE) + fragment);
      assert.equal(await frames(tab.page), 1);
      assert.equal(await frameHash(tab.page), await keysHash([]));
      const message = await tab.page.$eval('#link-message', (e) => ({
        ja: e.firstChild?.textContent || '', en: e.querySelector('[lang="en"]')?.textContent || '',
      }));
      assert.match(message.ja, /使いませんでした/);
      assert.match(message.en, /not used/);
      assert.equal(await shown(tab.page, '#link-message'), true);
      // The next change of state takes the message away and writes the fragment.
      await pressKeys(tab.page, ['ArrowRight']);
      await tab.page.waitForFunction(() => location.hash === '#lang=ja&n=1.33&angle=45.1&mode=1',
        { timeout: 5000 });
      assert.equal(await tab.page.$eval('#link-message', (e) => e.textContent), '');
      await closeClean(tab);
    });
  }
});

describe('the saved picture', () => {
  it('is the canvas\'s pixels as a PNG, named with the state', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'refraction-save-'));
    const context = await chromium.browser.createBrowserContext({
      downloadBehavior: { policy: 'allow', downloadPath: folder },
    });
    try {
      const tab = await newTab(context, PAGE);
      await tab.open();
      await typeKeys(tab.page, keysTo(1.50, 72.3, 1));
      await tab.page.click('#save');
      const name = 'refraction-n1.50-72.3deg-mode1.png';
      const file = path.join(folder, name);
      for (let i = 0; i < 100 && !fs.existsSync(file); i++) {
        await new Promise((r) => setTimeout(r, 100));
      }
      assert.deepEqual(fs.readdirSync(folder), [name]);
      const png = decodePng(fs.readFileSync(file));
      assert.deepEqual([png.width, png.height], [WIDTH, 600]);
      assert.ok(png.rgba.equals(await readFrame(tab.page)), 'the pixels differ from the canvas');
      await closeClean(tab);
    } finally {
      await context.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});
