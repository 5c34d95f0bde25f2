// contrast.test.mjs: the projector view on the screen, in one engine
// (chromium, firefox or webkit), as a class sees it: every ray carrying at
// least 1 % of the light at least 3 : 1 against its own half, the air or
// the material; a ray of more light never less visible than one of less,
// over all the states and both halves; the material still apart from the
// air; the labels' lines and texts at least 3 : 1 against the half they lie
// on; and the canvas's own pixels (the program's frame) as they were.
// Measured in screenshots, since the engine draws the view's filter.
//
// The states: water at 45 degrees from the air (a 97 % ray in the material,
// a 2.8 % one in the air), n 1.22 at 20 degrees from the material (a 1 %
// ray in the material), n 1.23 at 10 degrees from the air (a 1 % ray in the
// air), and glass at 80 degrees from the air and at 41.5 from the material
// (rays of about a half in both halves).
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html REFRACTION_ENGINE=firefox \
//        node --test views/contrast.test.mjs
// (webkit under xvfb-run -a: its browser has no headless mode).
//
// Depends on: harness/engine.mjs (the engine and its driver),
// harness/screen.mjs (the screen read), harness/colour.mjs, node's test
// runner.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { contrast } from '../harness/colour.mjs';
import { DRIVERS, ENGINE, PAGE, closeClean } from '../harness/engine.mjs';
import { outOfOrder, pagePicture, raysOf, screenOf } from '../harness/screen.mjs';

const STATES = [
  '#n=1.33&angle=45.0&mode=1', '#n=1.22&angle=20.0&mode=2', '#n=1.23&angle=10.0&mode=1',
  '#n=1.50&angle=80.0&mode=1', '#n=1.50&angle=41.5&mode=2',
];

// The page at a state, its rays measured on the screen with the view off
// and on; the canvas's pixels before and after.
async function measured(engine, state) {
  const tab = await engine.open(PAGE, state + '&labels=1');
  const readout = await tab.value('#readout-en');
  const frame = await tab.frameHash();
  const read = async () => screenOf(await tab.screenshot(), await tab.evaluate(pagePicture));
  const plain = await read();
  // NOTE: the switch is clicked from the page, which scrolls nothing away.
  await tab.evaluate(() => document.getElementById('projector').click());
  await tab.textOnce('location.hash', '#lang=ja&' + state.slice(1) + '&labels=1&view=projector');
  // NOTE: the filter is painted with the next frame of the screen.
  await new Promise((r) => setTimeout(r, 300));
  const shown = await read();
  const after = await tab.frameHash();
  await closeClean(tab);
  return { state, readout, rays: raysOf(readout), plain, shown, frame, after };
}

describe(`the projector view in ${ENGINE}`, () => {
  let engine = null;
  const seen = [];
  before(async () => {
    engine = await DRIVERS[ENGINE].launch();
    for (const state of STATES) seen.push(await measured(engine, state));
  });
  after(async () => {
    await engine?.close();
  });

  it('shows every ray of 1 % or more at 3 : 1 against its own half', (t) => {
    const weak = [];
    for (const { state, rays, shown, plain } of seen) {
      t.diagnostic(`${state}: air [${shown.halves.air}], material [${shown.halves.material}]`);
      for (const ray of rays) {
        const c = shown.ray(ray);
        t.diagnostic(`  ${ray.name} ${ray.share.toFixed(1)} % in the ${ray.half}: [${c.colour}] ` +
                     `${c.contrast.toFixed(2)} : 1 (without the view ${plain.ray(ray).contrast.toFixed(2)})`);
        if (ray.share >= 1 && c.contrast < 3) {
          weak.push(`${state} ${ray.name} ${ray.share.toFixed(1)} % in the ${ray.half}: ` +
                    `[${c.colour}] on [${shown.halves[ray.half]}] ${c.contrast.toFixed(2)} : 1`);
        }
      }
    }
    assert.deepEqual(weak, []);
  });

  it('keeps the order of brightness over every state and both halves', () => {
    const rays = seen.flatMap(({ state, rays, shown }) => rays.map((ray) => ({
      share: ray.share, contrast: shown.ray(ray).contrast,
      what: `${state} ${ray.name} in the ${ray.half}` })));
    assert.deepEqual(outOfOrder(rays), []);
  });

  it('keeps the material apart from the air, and the frame\'s own pixels', () => {
    for (const { state, shown, plain, frame, after } of seen) {
      const { air, material } = shown.halves;
      assert.ok(contrast(air, material) >= 1.4,
        `${state}: material [${material}] on air [${air}] ${contrast(air, material)}`);
      assert.notDeepEqual([air, material], [plain.halves.air, plain.halves.material],
        `${state}: the view changed nothing on the screen`);
      assert.equal(after, frame, `${state}: the canvas's pixels changed`);
    }
  });

  it('shows the labels\' lines and texts at 3 : 1 against what they lie on', () => {
    const weak = [];
    let texts = 0;
    for (const { state, shown } of seen) {
      const labels = shown.labels();
      const normal = labels.filter((l) => l.kind === 'normal').map((l) => l.half);
      assert.deepEqual(normal, ['air', 'material'], `${state}: the normal's halves`);
      texts += labels.filter((l) => l.kind === 'share' || l.kind === 'value').length;
      for (const label of labels) {
        if (label.contrast < 3) {
          weak.push(`${state} ${label.kind} "${label.text}" in the ${label.half}: ` +
                    `[${label.colour}] ${label.contrast.toFixed(2)} : 1`);
        }
      }
    }
    assert.ok(texts >= STATES.length, `texts measured: ${texts}`);
    assert.deepEqual(weak, []);
  });
});
