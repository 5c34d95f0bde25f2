// targets.test.mjs: the page's controls as a finger meets them, in headless
// chromium with touch emulated (a coarse pointer), on a phone (390 x 844)
// and a tablet (820 x 1180).
//
// Every shown control (button, field, slider, menu, disclosure) offers at
// least 44 x 44 CSS pixels, a switch with its label (the two together, as a
// press on either turns it); every text field's text is at least 16 px, so
// that a phone does not zoom into it; with a mouse (a fine pointer) the
// controls keep their own smaller size.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test devices/targets.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { settle } from '../harness/browser.mjs';
import { WINDOWS, closeClean, opened } from '../harness/suite.mjs';

// Run in the page: whether the pointer is coarse, and every shown control
// with its target's size ({name, width, height}; a checkbox with its labels,
// the box around them) and the text fields' text sizes.
function pageTargets() {
  const shown = (e) => e.getClientRects().length > 0 && !e.closest('[hidden]');
  const name = (e) => e.id || e.getAttribute('data-key') || e.getAttribute('data-n') ||
    e.tagName.toLowerCase();
  const targets = [];
  for (const e of document.querySelectorAll('button, input, select, summary')) {
    if (!shown(e)) continue;
    const boxes = [e, ...(e.type === 'checkbox' ? Array.from(e.labels) : [])]
      .map((x) => x.getBoundingClientRect());
    const left = Math.min(...boxes.map((b) => b.left));
    const right = Math.max(...boxes.map((b) => b.right));
    const top = Math.min(...boxes.map((b) => b.top));
    const bottom = Math.max(...boxes.map((b) => b.bottom));
    targets.push({ name: name(e), width: right - left, height: bottom - top });
  }
  const fields = Array.from(document.querySelectorAll('input[type="text"]'), (e) => ({
    name: name(e), size: parseFloat(getComputedStyle(e).fontSize), shown: shown(e),
  }));
  return { coarse: matchMedia('(pointer: coarse)').matches, targets, fields };
}

// Every control of the page, measured (pageTargets) with the curves open,
// and then with the prediction asked for (which keeps the curves hidden).
async function allTargets(page) {
  await page.click('#curves-button');
  await settle(page);
  const curves = await page.evaluate(pageTargets);
  await page.click('#predict');
  await settle(page);
  const predicting = await page.evaluate(pageTargets);
  return { coarse: curves.coarse && predicting.coarse,
    targets: [...curves.targets, ...predicting.targets],
    fields: [...curves.fields, ...predicting.fields] };
}

describe('targets for a finger', () => {
  for (const [name, size] of [['a phone', WINDOWS.phone], ['a tablet', WINDOWS.tablet]]) {
    it(`on ${name} every control offers 44 x 44 px and every field 16 px text`, async () => {
      const tab = await opened({ size });
      const seen = await allTargets(tab.page);
      assert.equal(seen.coarse, true, 'the pointer is not coarse');
      // Each kind of control is there to be measured.
      for (const control of ['angle-slider', 'n-field', 'labels', 'shortcuts', 'lang-menu', '1.50',
        'ArrowRight', 'csv', 'prediction']) {
        assert.ok(seen.targets.some((t) => t.name === control), `no ${control} shown`);
      }
      const small = seen.targets.filter((t) => t.width < 44 - 0.01 || t.height < 44 - 0.01)
        .map((t) => `${t.name} ${t.width.toFixed(1)} x ${t.height.toFixed(1)}`);
      assert.deepEqual(small, [], 'targets under 44 x 44 px');
      assert.ok(seen.fields.filter((f) => f.shown).length >= 3, JSON.stringify(seen.fields));
      const tiny = seen.fields.filter((f) => f.size < 16).map((f) => `${f.name} ${f.size} px`);
      assert.deepEqual(tiny, [], 'fields with text under 16 px');
      await closeClean(tab);
    });
  }

  it('with a mouse the controls keep their own size', async () => {
    const tab = await opened({ size: WINDOWS.desktop });
    const seen = await allTargets(tab.page);
    assert.equal(seen.coarse, false);
    const slider = seen.targets.find((t) => t.name === 'angle-slider');
    const box = seen.targets.find((t) => t.name === 'labels');
    assert.ok(slider.height < 44 && box.height < 44, JSON.stringify([slider, box]));
    // The fields' text is the controls' own (0.85 of the page's 16 px).
    assert.ok(seen.fields.every((f) => Math.abs(f.size - 13.6) < 0.01), JSON.stringify(seen.fields));
    await closeClean(tab);
  });
});
