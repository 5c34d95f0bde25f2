// predict.test.mjs: predict then reveal, in headless chromium.
//
// While a prediction is asked for, the results (the refraction angle, the
// reflectances, the labels of the refracted ray and the shares, the curves)
// are hidden from the screen and the accessibility tree, and the settings
// are not; on reveal they are shown with the prediction's error, or the
// verdict on a prediction of total reflection, in the page's language; the
// next change of state asks again; the cover lies over the panel's results
// at every size; axe-core finds nothing with the views on.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test views/predict.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/access.mjs (axe-core, the accessibility tree),
// node's test runner.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { settle, typeKeys } from '../harness/browser.mjs';
import { axNodes, violations } from '../harness/access.mjs';
import { closeClean, opened } from '../harness/suite.mjs';

// Opens the page at a fragment (a link).
const openAt = (fragment) => opened({ fragment });

// Every name and value in the accessibility tree, as one text.
async function axText(page) {
  const texts = [];
  for (const node of await axNodes(page)) {
    if (node.name) texts.push(node.name);
    if (node.value !== undefined) texts.push(String(node.value));
  }
  return texts.join('\n');
}

// Whether an element is shown (in the layout).
async function isShown(page, selector) {
  return page.$eval(selector, (e) => e.getClientRects().length > 0);
}

describe('predict, then reveal', () => {
  // REF: water at 45 degrees refracts to arcsin(sin 45 / 1.33) = 32.12
  // degrees, printed 32.1; R perpendicular 5.2 %.
  it('hides every result until reveal, and again at the next change', async () => {
    const tab = await opened();
    const { page } = tab;
    await page.click('#curves-button');
    await page.click('#predict');
    assert.equal(await page.evaluate(() => document.body.classList.contains('predicting')), true);
    assert.equal(await isShown(page, '#predict-cover'), true);
    assert.equal(await isShown(page, '#curves'), false);
    assert.equal(await page.$eval('#curves-button', (b) => b.disabled), true);
    for (const selector of ['#readout-text', '#readout-spoken']) {
      assert.equal(await isShown(page, selector), false, selector);
    }
    let heard = await axText(page);
    for (const result of ['32.1', '5.2%', '屈折角 32', 'angle of refraction 32']) {
      assert.ok(!heard.includes(result), `${result} heard while predicting`);
    }
    assert.match(heard, /入射角 45\.0°/);
    assert.match(heard, /angle of incidence 45\.0°/);

    await page.type('#prediction', '30.0');
    await page.click('#reveal');
    assert.equal(await page.evaluate(() => document.body.classList.contains('predicting')), false);
    assert.equal(await isShown(page, '#predict-cover'), false);
    assert.equal(await isShown(page, '#readout-text'), true);
    assert.equal(await page.$eval('#curves-button', (b) => b.disabled), false);
    const result = await page.$eval('#predict-result', (e) => e.textContent);
    assert.match(result, /32\.1°/);
    assert.match(result, /\+2\.1°/);
    heard = await axText(page);
    assert.match(heard, /\+2\.1°/);
    assert.match(heard, /屈折角 32\.1°/);

    await typeKeys(page, [['ArrowRight', 1]]);
    assert.equal(await page.evaluate(() => document.body.classList.contains('predicting')), true);
    assert.equal(await page.$eval('#predict-result', (e) => e.textContent), '');
    assert.ok(!(await axText(page)).includes('32.'), 'results heard after the next change');
    await closeClean(tab);
  });

  // REF: glass to air, 72.3 degrees is past the critical angle 41.8.
  it('total reflection as the prediction, and a wrong one', async () => {
    const cases = [
      { fragment: '#n=1.50&angle=72.3&mode=2&predict=1', total: true, said: /Right: total internal reflection occurs/ },
      { fragment: '#n=1.50&angle=30.0&mode=2&predict=1', total: true, said: /No total internal reflection/ },
      { fragment: '#n=1.50&angle=72.3&mode=2&predict=1', angle: '60', said: /Predicted 60°: total internal reflection occurs/ },
    ];
    for (const c of cases) {
      const tab = await openAt(c.fragment);
      const { page } = tab;
      assert.equal(await page.evaluate(() => document.body.classList.contains('predicting')), true);
      if (c.total) await page.click('#predict-total');
      else await page.type('#prediction', c.angle);
      await page.click('#reveal');
      assert.match(await page.$eval('#predict-result', (e) => e.textContent), c.said, c.fragment);
      await closeClean(tab);
    }
  });

  // REF: water at 45 degrees refracts to 32.1 degrees, 2.1 more than 30.
  it('says the settings and the result in the page\'s language', async () => {
    const tab = await openAt('#lang=de&n=1.33&angle=45.0&mode=1&predict=1');
    const { page } = tab;
    assert.equal(await page.$eval('#predict-settings', (e) => e.textContent),
      'Aus der Luft in den Stoff: Brechzahl 1,33, Einfallswinkel 45,0°.');
    await page.type('#prediction', '30');
    await page.click('#reveal');
    assert.equal(await page.$eval('#predict-result', (e) => e.textContent),
      'Brechungswinkel 32,1°, Abweichung von der Vorhersage +2,1°.');
    await closeClean(tab);
  });

  // The labels over the picture keep the settings (the normal, θ₁ twice)
  // and hide the results (θ₂, the shares of the light) until reveal.
  it('the labels give only the settings while predicting', async () => {
    const tab = await openAt('#n=1.50&angle=40.0&mode=1&labels=1&predict=1');
    const { page } = tab;
    const labels = () => page.$$eval('#labels-layer [data-angle], #labels-layer [data-share]',
      (shapes) => shapes.map((e) => (e.getAttribute('data-angle') || e.getAttribute('data-share')) +
        (e.getClientRects().length > 0 && getComputedStyle(e).display !== 'none' ? ' shown' : ' hidden')));
    const before = await labels();
    for (const setting of ['incidence shown', 'reflection shown']) assert.ok(before.includes(setting), setting);
    for (const result of ['refraction', 'reflected', 'refracted']) {
      assert.ok(before.includes(result + ' hidden'), `${result} while predicting: ${before}`);
    }
    const heard = await axText(page);
    for (const result of ['25.4', '4.6%', '95.4%']) assert.ok(!heard.includes(result), `${result} heard`);
    await page.type('#prediction', '25');
    await page.click('#reveal');
    const after = await labels();
    for (const result of ['refraction', 'reflected', 'refracted']) {
      assert.ok(after.includes(result + ' shown'), `${result} after reveal: ${after}`);
    }
    await closeClean(tab);
  });

  // The cover lies over the panel's right-hand column (x from 480, y to 96
  // of the 800 x 600 frame) at every size.
  it('the cover is aligned with the picture', async () => {
    const tab = await openAt('#predict=1');
    const { page } = tab;
    for (const [width, height] of [[1280, 720], [390, 844], [1024, 900]]) {
      await page.setViewport({ width, height });
      await settle(page);
      const [canvas, cover] = await page.evaluate(() => ['#canvas', '#predict-cover'].map((s) => {
        const r = document.querySelector(s).getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      }));
      const scale = canvas.width / 800;
      assert.ok(Math.abs(canvas.height / 600 - scale) < 0.01, `${width}: canvas 4:3`);
      const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1, `${width}x${height} ${what}: ${a} ${b}`);
      near(cover.left, canvas.left + 480 * scale, 'left');
      near(cover.top, canvas.top, 'top');
      near(cover.left + cover.width, canvas.left + canvas.width, 'right');
      near(cover.height, 96 * scale, 'height');
    }
    await closeClean(tab);
  });
});

describe('accessibility', () => {
  it('axe-core finds nothing with the views on', async () => {
    const tab = await openAt('#n=1.50&angle=30.0&mode=2&predict=1&sound=1');
    const { page } = tab;
    const check = async (when) => {
      assert.deepEqual(await violations(page), [], when);
    };
    await check('predicting');
    await page.type('#prediction', '50');
    await page.click('#reveal');
    await page.click('#curves-button');
    await check('revealed, curves open');
    await closeClean(tab);
  });
});
