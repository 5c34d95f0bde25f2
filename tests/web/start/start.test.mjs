// start.test.mjs: the browser page as it starts, in headless chromium,
// loaded from file://.
//
// The page must be one file of at most 1 MiB that loads nothing from beside
// it, with a policy that names no network source; start by itself and draw
// its first frame under its title, printing the help on the console
// (saying it is starting until then); say so plainly when the browser has
// no WebAssembly, or when the program cannot start (a policy that forbids
// WebAssembly, a damaged script or module, no memory), with its keys
// disabled; and refuse every way out to the network before any request.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test start/start.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import { HELP, TITLE, WIDTH, frames, messages, newTab, readFrame, shown } from '../harness/browser.mjs';
import { PAGE, chromium, closeClean, opened } from '../harness/suite.mjs';

// Pixel at (x, y) of an RGBA frame, as [r, g, b].
function pixel(frame, x, y) {
  const i = (y * WIDTH + x) * 4;
  return [frame[i], frame[i + 1], frame[i + 2]];
}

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
    // The page's title, in its language (the browser's, Japanese) with the
    // English after it, in place of the program's own.
    assert.equal(await page.title(), `光の反射/屈折 ${TITLE}`);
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
  // The module, inlined in its data block: gzip in base64, which starts
  // with "H4sI".
  const wasm = 'id="program-code">\nH4sI';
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
