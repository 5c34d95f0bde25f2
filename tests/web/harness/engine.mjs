// engine.mjs: what the test files that run in each engine share: the engine
// under test (REFRACTION_ENGINE: chromium, firefox or webkit) and its
// driver, the program itself natively as the reference every engine is held
// to (reference.mjs), and the checks every driven page ends with.
//
// Depends on: drive-chromium.mjs, drive-firefox.mjs, drive-webkit.mjs (one
// driver for each engine, all with drive.mjs's functions), reference.mjs
// (raster_frames), browser.mjs (the page, the keys to a setting), node's test
// runner.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import * as chromium from './drive-chromium.mjs';
import * as firefox from './drive-firefox.mjs';
import * as webkit from './drive-webkit.mjs';
import { keyPresses, keysTo, pageFile } from './browser.mjs';
import { launch as launchProgram } from './reference.mjs';

export const DRIVERS = { chromium, firefox, webkit };
export const PAGE = pageFile();
export const ENGINE = process.env.REFRACTION_ENGINE;
if (!DRIVERS[ENGINE]) {
  throw new Error(`set REFRACTION_ENGINE to one of ${Object.keys(DRIVERS).join(', ')}`);
}

// The engine and the program for the tests of a describe() block: the
// engine launched (its driver's launch()) and the program started before
// the first test, both closed after the last. Gives {engine, reference,
// start, keyed}: start, the program's first frame and numbers; keyed(setting)
// the program's frame hash and numbers of a setting [n, angle, mode]
// reached by its keys (each worked out once).
export function engineAndProgram() {
  const suite = { engine: null, reference: null, start: null };
  const settings = new Map();
  suite.keyed = async (setting) => {
    const name = setting.join(' ');
    if (!settings.has(name)) {
      const want = await suite.reference.after(keyPresses(keysTo(...setting)));
      assert.deepEqual([want.state.n, want.state.angle, want.state.mode],
        [setting[0].toFixed(2), setting[1].toFixed(1), setting[2]], 'the program\'s setting');
      settings.set(name, want);
    }
    return settings.get(name);
  };
  before(async () => {
    suite.reference = await launchProgram();
    suite.start = await suite.reference.after([]);
    suite.engine = await DRIVERS[ENGINE].launch();
  });
  // NOTE: the program is ended even if the engine cannot be, so that the
  // test ends, with the engine's error.
  after(async () => {
    try {
      await suite.engine?.close();
    } finally {
      await suite.reference?.close();
    }
  });
  return suite;
}

// What every driven page must end with: no error, no policy violation, and
// no request but for the page itself and data: addresses (the program reads
// its WebAssembly from one).
export async function closeClean(tab) {
  const errors = await tab.errors();
  const others = (await tab.requests()).filter((r) => r.split('#')[0] !== tab.url &&
    !r.startsWith('data:'));
  await tab.close();
  assert.deepEqual(errors, [], 'errors or policy violations');
  assert.deepEqual(others, [], 'requests for other files');
}

// The message an element of a driven page shows, its Japanese and the
// English marked as such.
export async function message(tab, selector) {
  return { ja: await tab.value(selector), en: await tab.value(`${selector} [lang="en"]`) };
}
