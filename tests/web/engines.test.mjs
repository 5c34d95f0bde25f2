// engines.test.mjs: the browser page in one engine (chromium, firefox or
// webkit), loaded from file://, against headless chromium in the same run.
//
// In the engine the page must draw chromium's first frame under its own
// title, draw chromium's frames after the same typed keys and clicks on its
// on-screen keys, show the ended notice after a quit key and the start
// frame again after Start again, and meet no error, no policy violation and
// no request for another file on the way.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html REFRACTION_ENGINE=firefox \
//        node --test engines.test.mjs
// (webkit under xvfb-run -a: its browser has no headless mode).
//
// Depends on: drive-chromium.mjs, drive-firefox.mjs, drive-webkit.mjs (one
// driver for each engine, all with drive.mjs's functions), node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import * as chromium from './drive-chromium.mjs';
import * as firefox from './drive-firefox.mjs';
import * as webkit from './drive-webkit.mjs';
import { TITLE, WAIT } from './drive.mjs';

const DRIVERS = { chromium, firefox, webkit };
const PAGE = process.env.REFRACTION_WEB_PAGE;
const ENGINE = process.env.REFRACTION_ENGINE;
if (!PAGE || !fs.existsSync(PAGE)) {
  throw new Error('set REFRACTION_WEB_PAGE to the page (make web writes build-web/refraction.html)');
}
if (!DRIVERS[ENGINE]) {
  throw new Error(`set REFRACTION_ENGINE to one of ${Object.keys(DRIVERS).join(', ')}`);
}

// n presses of a typed key, as actions.
const typed = (key, n = 1) => Array(n).fill(['key', key]);

// Sequences from the start state (n = 1.33, 45.0 degrees, from the air into
// the material), each action ["key", KEY] (typed) or ["click", KEY] (its
// on-screen key, clicked); every action draws a new frame.
const SEQUENCES = [
  ['typed keys raise n and the angle', [...typed('+', 3), ...typed('ArrowRight', 4)]],
  ['clicked keys lower n and the angle',
    [['click', '-'], ['click', '-'], ['click', 'ArrowLeft'], ['click', 'ArrowLeft']]],
  ['from the material into the air past the critical angle (total reflection)',
    [['click', '2'], ...typed('+', 20)]],
  ['typed and clicked keys mixed, back into the material',
    [['key', '2'], ['click', 'ArrowRight'], ['key', '-'], ['click', '1'], ['key', 'ArrowLeft']]],
];

// What every page must end with: no error, no policy violation, and no
// request but for the page itself and data: addresses (the program reads
// its WebAssembly from one).
async function closeClean(tab) {
  const errors = await tab.errors();
  const others = (await tab.requests()).filter((r) => r !== tab.url && !r.startsWith('data:'));
  await tab.close();
  assert.deepEqual(errors, [], 'errors or policy violations');
  assert.deepEqual(others, [], 'requests for other files');
}

// The last frame's hash and the frames drawn after the actions, in a fresh
// page of an engine.
async function run(engine, actions) {
  const tab = await engine.open(PAGE);
  for (const [kind, key] of actions) {
    if (kind === 'key') await tab.keys([key]);
    else await tab.click(key);
  }
  const result = { hash: await tab.frameHash(), frames: await tab.frames() };
  await closeClean(tab);
  return result;
}

describe(`the page in ${ENGINE}`, { timeout: 300000 }, () => {
  let engine;
  let reference; // chromium, whose frames the engine must draw
  let start; // chromium's first frame
  before(async () => {
    reference = await chromium.launch();
    engine = ENGINE === 'chromium' ? reference : await DRIVERS[ENGINE].launch();
    start = await run(reference, []);
  });
  after(async () => {
    if (engine && engine !== reference) await engine.close();
    await reference?.close();
  });

  it('draws chromium\'s first frame under the program\'s title', async () => {
    const tab = await engine.open(PAGE);
    assert.equal(await tab.title(), TITLE);
    assert.equal(await tab.frames(), 1);
    assert.equal(await tab.frameHash(), start.hash);
    assert.equal(await tab.shown('#canvas'), true);
    assert.equal(await tab.shown('#ended'), false);
    await closeClean(tab);
  });

  for (const [name, actions] of SEQUENCES) {
    it(`${name}: chromium's frame`, async () => {
      const want = await run(reference, actions);
      assert.equal(want.frames, actions.length + 1, 'chromium drew a frame for each action');
      assert.notEqual(want.hash, start.hash);
      const got = await run(engine, actions);
      assert.equal(got.frames, want.frames, 'frames drawn');
      assert.equal(got.hash, want.hash, 'the last frame differs from chromium\'s');
    });
  }

  for (const key of ['Escape', 'q']) {
    it(`"${key}" shows the ended notice; Start again brings the start frame`, async () => {
      const tab = await engine.open(PAGE);
      await tab.keys(['ArrowRight', key]);
      assert.equal(await tab.shown('#ended'), true, 'the ended notice');
      await tab.restart();
      assert.equal(await tab.shown('#ended'), false, 'the ended notice after Start again');
      assert.equal(await tab.frames(), 1);
      assert.equal(await tab.frameHash(), start.hash);
      // The fresh page answers keys again.
      await tab.keys(['ArrowRight']);
      assert.equal(await tab.frames(), 2);
      await closeClean(tab);
    });
  }

  // The checks above can only fail if what they read would show a fault:
  // a page that tries a read of another file is refused and seen, and its
  // errors are seen.
  it('refuses and reports a page\'s read of another file', async () => {
    const tab = await engine.open(PAGE);
    const other = pathToFileURL(fileURLToPath(new URL('package.json', import.meta.url))).href;
    assert.equal(await tab.readOther(other), 'refused', 'the page read another file');
    const errors = await tab.errors();
    const others = (await tab.requests()).filter((r) => r !== tab.url && !r.startsWith('data:'));
    await tab.close();
    assert.ok(errors.length + others.length > 0, 'the refused read was not reported');
  });

  // NOTE: WebKit gives a file page's uncaught errors as "Script error.",
  // and reports an unhandled rejection some time after it.
  it('reports a page\'s uncaught error, unhandled rejection and console error', async () => {
    const tab = await engine.open(PAGE);
    await tab.misbehave();
    const strays = [/stray-error\b|^error: Script error\.$/m, /stray-rejection/, /stray-console-error/];
    const end = Date.now() + WAIT;
    let errors = '';
    do {
      await new Promise((r) => setTimeout(r, 100));
      errors = (await tab.errors()).join('\n');
    } while (!strays.every((s) => s.test(errors)) && Date.now() < end);
    await tab.close();
    for (const stray of strays) assert.match(errors, stray);
  });
});
