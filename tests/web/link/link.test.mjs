// link.test.mjs: a link to the page with a state in its fragment
// (#lang=ja&n=1.50&angle=72.3&mode=2), in one engine (chromium, firefox or
// webkit), and in chromium alone what needs its protocol.
//
// In each engine a link's state is the page's first frame, the program's
// own frame of the keys to that state, and the fragment then follows the
// keys; a fragment that is no state is refused with its message (in
// Japanese and English), the page starts as usual, and the next change of
// state takes the message away and writes the fragment. In chromium also:
// over http as over file://, the fragment follows the keys in the one
// history entry and a reload brings the same picture; a fragment given to
// the open page brings its state and language; a bad link's message is in
// view at the start on a phone and on a desktop and names every part it
// refused, in the browser's language when the link names none the page
// has; a good part beside a bad one is not taken either; empty parts are
// no parts. Which parts a fragment refuses, case by case, is
// logic/logic.test.mjs's table (page/fragment.js).
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html REFRACTION_ENGINE=chromium \
//        REFRACTION_RASTER_FRAMES=build/tests/raster_frames node --test link/link.test.mjs
// (webkit under xvfb-run -a: its browser has no headless mode).
//
// Depends on: harness/engine.mjs (the engine, its driver and the program),
// harness/suite.mjs and harness/browser.mjs (chromium through
// puppeteer-core, in chromium's run), harness/drive-page.mjs (the views
// shown), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import { after, before, describe, it } from 'node:test';
import { ENGINE, PAGE, closeClean, engineAndProgram, message } from '../harness/engine.mjs';

describe(`a link in ${ENGINE}`, { timeout: 300000 }, () => {
  const suite = engineAndProgram();

  it('with a state draws its keys\' frame first, and follows the keys', async () => {
    const want = await suite.keyed([1.50, 72.3, 2]);
    const tab = await suite.engine.open(PAGE, '#n=1.50&angle=72.3&mode=2');
    assert.equal(await tab.frames(), 1, 'the link\'s state is the first frame');
    assert.equal(await tab.frameHash(), want.hash, 'the frame differs from the program\'s');
    assert.equal(await tab.value('#link-message'), '');
    await tab.keys(['ArrowLeft', '-', '1']);
    const fragment = '#lang=ja&n=1.49&angle=72.2&mode=1';
    assert.equal(await tab.textOnce('location.hash', fragment), fragment);
    await closeClean(tab);
  });

  // Fragments that are no state: a value out of range beside good parts,
  // and a value that is no number.
  for (const fragment of ['#n=9&angle=45.0&mode=1', '#angle=abc']) {
    it(`with "${fragment}" is refused with its message, the page starts, and the next key ` +
       'takes the message away', async () => {
      const tab = await suite.engine.open(PAGE, fragment);
      assert.equal(await tab.frames(), 1);
      assert.equal(await tab.frameHash(), suite.start.hash);
      const said = await message(tab, '#link-message');
      assert.match(said.ja, /使いませんでした/);
      assert.match(said.en, /not used/);
      assert.equal(await tab.shown('#link-message'), true);
      // The next change of state takes the message away and writes the fragment.
      await tab.keys(['ArrowRight']);
      const next = '#lang=ja&n=1.33&angle=45.1&mode=1';
      assert.equal(await tab.textOnce('location.hash', next), next);
      assert.equal(await tab.value('#link-message'), '');
      await closeClean(tab);
    });
  }
});

// What needs chromium's protocol: an http server's page, a phone's window,
// the browser's languages for one tab.
if (ENGINE === 'chromium') {
  const { frameHash, frames, keysTo, pageUrl, pressKeys, settle, waitFrames } =
    await import('../harness/browser.mjs');
  const { pageViews } = await import('../harness/drive-page.mjs');
  const suite = await import('../harness/suite.mjs');
  const { WINDOWS, chromium, keysHash, messageOf, opened, programState } = suite;

  describe('a link in chromium', () => {
    // Opens the page at an address of its own (a file:// or http:// one,
    // with its fragment) and waits for its first frame; records its errors.
    async function openAddress(address) {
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
      it(`with a state gives the keys' frame over ${where}, in one history entry, and again ` +
         'when reloaded', async () => {
        const base = where === 'file' ? pageUrl(PAGE) : httpUrl;
        const tab = await openAddress(base + '#n=1.50&angle=72.3&mode=2');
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
        await suite.closeClean(tab);
      });
    }

    // Fragments given to the open page: the page it was opened at, the
    // fragment, the language and the state it must then show.
    const GIVEN = [
      { at: '', given: '#angle=30.0&n=1.50&mode=2', lang: 'ja', to: [1.50, 30.0, 2] },
      { at: '#lang=en', given: '#lang=hi&n=1.50&angle=72.3&mode=2', lang: 'hi', to: [1.50, 72.3, 2] },
    ];
    for (const { at, given, lang, to } of GIVEN) {
      it(`given "${given}" while open at "${at}", brings its state in ${lang}`, async () => {
        const tab = await opened({ fragment: at });
        await tab.page.evaluate((given) => {
          location.hash = given;
        }, given);
        await settle(tab.page);
        assert.equal(await tab.page.evaluate(() => document.documentElement.lang), lang);
        assert.equal(await frameHash(tab.page), await keysHash(keysTo(...to)));
        await suite.closeClean(tab);
      });
    }

    // A message in view at the start: its box inside the window, nothing
    // over its middle, the page not scrolled.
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

    // Bad links and the parts their message must name: a value out of range
    // beside good parts, two parts that are no state, a good value named
    // again.
    // Each message says what its parts may be, and nothing of the others
    // (a screen reader read out every rule of every part).
    const BAD = [
      { fragment: '#n=9&angle=45.0&mode=1', parts: ['n=9'], rules: /n from \d/,
        not: /lang must|angle from|mode 1 or 2|projector/ },
      { fragment: '#zoom=2&angle=abc', parts: ['zoom=2', 'angle=abc'],
        rules: /angle from \d.*parts are lang, n, angle|parts are lang, n, angle.*angle from \d/,
        not: /lang must|n from|mode 1 or 2/ },
      { fragment: '#n=1.50&n=1.60', parts: ['n=1.60'], rules: /n from \d/,
        not: /lang must|angle from|projector/ },
    ];
    for (const size of [WINDOWS.phone, WINDOWS.desktop]) {
      for (const { fragment, parts, rules, not } of BAD) {
        it(`"${fragment}" is said at the start in view at ${size.width} x ${size.height}, ` +
           `naming ${parts.join(' and ')}, and nothing of it is taken`, async () => {
          const tab = await opened({ fragment, size });
          assert.equal(await frames(tab.page), 1);
          const s = await programState(tab.page);
          assert.deepEqual([s.n, s.angle, s.mode], ['1.33', '45.0', 1],
            'the page did not start as usual');
          assert.deepEqual(await inView(tab.page, '#link-message'),
            { inside: true, seen: true, scrolled: 0, role: 'alert' });
          const said = await messageOf(tab.page, '#link-message');
          for (const part of parts) {
            assert.ok(said.ja.includes(`「${part}」`), said.ja);
            assert.ok(said.en.includes(`"${part}"`), said.en);
          }
          assert.match(said.ja, /使いませんでした/);
          assert.match(said.en, /not used/);
          assert.match(said.en, rules);
          assert.doesNotMatch(said.en, not);
          await suite.closeClean(tab);
        });
      }
    }

    it('with a language the page does not have is refused in the browser\'s language, ' +
       'naming the part, and nothing of it is taken', async () => {
      const tab = await opened({ fragment: '#lang=xx&n=1.50', languages: 'fr' });
      assert.equal(await tab.page.evaluate(() => document.documentElement.lang), 'fr');
      const said = await tab.page.$eval('#link-message', (e) => e.textContent);
      assert.ok(said.startsWith('L’état après #'), said);
      // It names the part refused, in French quotation marks.
      assert.ok(said.includes('«\u00a0lang=xx\u00a0»'), said);
      assert.equal(await frameHash(tab.page), await keysHash([]));
      await suite.closeClean(tab);
    });

    it('with a view part of a wrong value is refused, naming it, and turns on no view', async () => {
      const tab = await opened({ fragment: '#labels=2' });
      assert.match(await tab.page.$eval('#link-message', (e) => e.textContent), /labels=2/);
      const views = await tab.page.evaluate(pageViews);
      assert.deepEqual([views.labels, views.shown, views.projector, views.filtered],
        [false, false, false, false]);
      await suite.closeClean(tab);
    });

    it('"#&n=1.50&&angle=30.0&mode=2": the empty parts are ignored, the rest taken', async () => {
      const tab = await opened({ fragment: '#&n=1.50&&angle=30.0&mode=2' });
      assert.equal(await frames(tab.page), 1);
      const s = await programState(tab.page);
      assert.deepEqual([s.n, s.angle, s.mode], ['1.50', '30.0', 2]);
      assert.equal(await tab.page.$eval('#link-message', (e) => e.textContent), '');
      await suite.closeClean(tab);
    });
  });
}
