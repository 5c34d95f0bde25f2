// predict.test.mjs: predict then reveal, in headless chromium.
//
// While a prediction is asked for, the results (the refraction angle, the
// reflectances, the labels of the refracted ray and the shares, the curves)
// are hidden from the screen and the accessibility tree, and the settings
// are not; on reveal they are shown with the prediction's error, or the
// verdict on a prediction of total reflection, in the page's language; the
// next change of state asks again; the cover lies over everything right of
// the point of incidence at every size; axe-core finds nothing with the
// views on.
//
// And the prediction keeps its secret: while it is asked for, no outgoing
// ray, label of them or result of the panel is on the screen (its pixels
// against the same state unpredicted), in the saved picture or in print (the
// picture still 12 x 9 cm, one page), no tone or cue sounds and Listen is off
// saying why (the audio API recorded by a stand-in), each new question has
// an empty field, announced empty, and Enter in it reveals, which shows and
// sounds the answer.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test views/predict.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/access.mjs (axe-core, the accessibility tree),
// harness/png.mjs (screenshots), harness/audio.mjs (the audio recorded),
// node's test runner, page/tone.js.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { readFrame, settle, typeKeys } from '../harness/browser.mjs';
import { axNodes, violations } from '../harness/access.mjs';
import { shot } from '../harness/png.mjs';
import { closeClean, opened, programLimits, secondCall } from '../harness/suite.mjs';
import { toneFrequency } from '../../../page/tone.js';
import { recordingAudio } from '../harness/audio.mjs';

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

// Waits until the settings are written: a while after the switch shows
// them (a screen reader passes over a text that comes with the others).
async function settingsWritten(page) {
  await page.waitForFunction(() => document.getElementById('predict-settings').textContent !== '',
    { timeout: 5000 });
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
    await settingsWritten(page);
    let heard = await axText(page);
    for (const result of ['32.1', '5.2%', '屈折角 32', 'angle of refraction 32']) {
      assert.ok(!heard.includes(result), `${result} heard while predicting`);
    }
    // The settings are heard in the page's language alone (the screen
    // keeps their English).
    assert.match(heard, /入射角 45\.0°/);
    assert.doesNotMatch(heard, /angle of incidence 45\.0°/);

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
    await settingsWritten(page);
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

  // The cover lies over everything right of the point of incidence (x from
  // 400 of the 800 x 600 frame, top to bottom), the panel's right-hand
  // column (x from 480, y to 96) with it, at every size.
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
      near(cover.left, canvas.left + 400 * scale, 'left');
      near(cover.top, canvas.top, 'top');
      near(cover.left + cover.width, canvas.left + canvas.width, 'right');
      near(cover.height, 600 * scale, 'height');
      assert.ok(cover.left <= canvas.left + 480 * scale && cover.height >= 96 * scale,
        `${width}x${height}: the panel's results outside the cover`);
    }
    await closeClean(tab);
  });
});

// The two states of the secret: glass from the air at 30 degrees (REF:
// refracted to arcsin(sin 30 / 1.5) = 19.47 degrees, printed 19.5), and glass
// from the material at 42.0 degrees, past the critical angle
// arcsin(1 / 1.5) = 41.81: totally reflected.
const SECRETS = ['#n=1.50&angle=30.0&mode=1', '#n=1.50&angle=42.0&mode=2'];

// Whether a pixel [r, g, b] is coloured: a ray's red or a label's yellow,
// not the greys of the air, the material, the panel's text or the cover.
const coloured = ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) > 24;

// The picture as the screen shows it, in the frame's places: the pixels
// right of the point of incidence (from 3 frame pixels right of it), left
// of it (to 3 left), and in the panel's results (2 pixels inside their box).
async function screenParts(page) {
  const { incidence, results } = await programLimits(page);
  const box = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const picture = await shot(page, box);
  const scale = picture.width / 800;
  const parts = { right: [], left: [], results: [] };
  for (let y = 0; y < picture.height; y++) {
    for (let x = 0; x < picture.width; x++) {
      const fx = x / scale;
      const fy = y / scale;
      const pixel = picture.pixels[y * picture.width + x];
      if (fx >= incidence.x + 3) parts.right.push(pixel);
      if (fx <= incidence.x - 3) parts.left.push(pixel);
      if (fx >= results.x + 2 && fy >= results.y + 2 && fy <= results.y + results.height - 2) {
        parts.results.push(pixel);
      }
    }
  }
  return parts;
}

// How many pixels of a list differ from the first by more than 3 in a
// channel.
const unlike = (pixels) => pixels.filter((p) =>
  p.some((v, i) => Math.abs(v - pixels[0][i]) > 3)).length;

// Keeps every picture the page saves (its blob) and its file name, in
// window.saved.
function keepSaved() {
  window.saved = [];
  const make = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    window.saved.push({ blob });
    return make.call(URL, blob);
  };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) window.saved[window.saved.length - 1].name = this.download;
    return click.call(this);
  };
}

// The last picture the page saved: its name and size and, in the frame's
// places as screenParts() has them, its pixels, with those left of the
// point of incidence that differ from the canvas's.
async function savedParts(page, count) {
  await page.waitForFunction((n) => window.saved.length >= n && window.saved[n - 1].name,
    { timeout: 5000 }, count);
  const { incidence, results } = await programLimits(page);
  const frame = await readFrame(page);
  const saved = await page.evaluate(async () => {
    const last = window.saved[window.saved.length - 1];
    const image = await createImageBitmap(last.blob);
    const copy = document.createElement('canvas');
    copy.width = image.width;
    copy.height = image.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(image, 0, 0);
    return { name: last.name, width: image.width, height: image.height,
             pixels: Array.from(ctx.getImageData(0, 0, image.width, image.height).data) };
  });
  const parts = { name: saved.name, size: [saved.width, saved.height], right: [], results: [],
                  leftChanged: 0 };
  for (let i = 0; i < saved.pixels.length; i += 4) {
    const x = (i / 4) % saved.width;
    const y = Math.floor(i / 4 / saved.width);
    const pixel = [saved.pixels[i], saved.pixels[i + 1], saved.pixels[i + 2]];
    if (x >= incidence.x) parts.right.push(pixel);
    if (x >= results.x && y < results.y + results.height) parts.results.push(pixel);
    if (x < incidence.x && pixel.some((v, k) => v !== frame[i + k])) parts.leftChanged++;
  }
  return parts;
}

describe('predict keeps its secret', () => {
  // On the screen: right of the point of incidence, where the plain state
  // shows its outgoing rays, the labels of them and the panel's results,
  // predicting shows none (only the cover's greys, the results' box all
  // cover); the incident ray on the left stays.
  for (const state of SECRETS) {
    it(`the picture covers the outgoing rays at ${state}`, async () => {
      const plainTab = await openAt(state + '&labels=1');
      const plain = await screenParts(plainTab.page);
      await closeClean(plainTab);
      assert.ok(plain.right.filter(coloured).length > 100, 'no outgoing ray in the plain state');
      assert.ok(unlike(plain.results) > 50, 'no results in the plain state\'s panel');

      const tab = await openAt(state + '&labels=1&predict=1');
      const covered = await screenParts(tab.page);
      assert.equal(covered.right.filter(coloured).length, 0, 'a ray or label right of incidence');
      assert.equal(unlike(covered.results), 0, 'the panel\'s results show through');
      assert.ok(covered.left.filter(coloured).length > 100, 'the incident ray is gone');

      await tab.page.click('#reveal');
      await settle(tab.page);
      const revealed = await screenParts(tab.page);
      assert.ok(revealed.right.filter(coloured).length > 100, 'the rays not revealed');
      await closeClean(tab);
    });
  }

  // No tone and no cue while predicting, however the settings change (over
  // the critical angle and back); Listen off, with its reason as its
  // description; reveal sounds the answer, the tone of R = 1 and the cue of
  // total reflection (1320 then 1760 Hz); Listen then plays, until the next
  // question.
  it('is silent until reveal, and Listen is off saying why', async () => {
    const tab = await opened({ fragment: '#n=1.50&angle=42.0&mode=2&predict=1&sound=1&lang=en',
      beforeLoad: recordingAudio });
    const { page } = tab;
    const listen = () => page.$eval('#listen', (b) => ({ disabled: b.disabled,
      why: (b.getAttribute('aria-describedby') || '').split(' ').filter(Boolean)
        .map((id) => document.getElementById(id).textContent).join(' ') }));
    await typeKeys(page, [['ArrowLeft', 2]]);
    await typeKeys(page, [['ArrowRight', 2]]);
    await page.click('#listen').catch(() => {});
    assert.deepEqual(await page.evaluate(() => window.audioLog), [], 'sounded while predicting');
    const off = await listen();
    assert.equal(off.disabled, true, 'Listen on while predicting');
    assert.match(off.why, /silent until Reveal/i);
    const axListen = (await axNodes(page)).find((n) => n.role === 'button' && /Listen/.test(n.name));
    assert.match(axListen.description || '', /silent until Reveal/i);

    await page.click('#reveal');
    const o = await secondCall(page, 'page_optics', ['number', 'number', 'number'], [1.5, 42.0, 2]);
    assert.equal(o.total, true);
    const heard = await page.evaluate(() => window.audioLog);
    assert.equal(heard[0][0], 'sine');
    assert.ok(Math.abs(heard[0][1] - toneFrequency(o.exact.mean)) < 1e-6, `tone ${heard[0][1]}`);
    assert.deepEqual(heard.slice(1), [['triangle', 1320], ['triangle', 1760]]);
    assert.deepEqual(await listen(), { disabled: false, why: '' });
    await page.click('#listen');
    assert.equal((await page.evaluate(() => window.audioLog)).length, heard.length + 1);

    await typeKeys(page, [['ArrowRight', 1]]);
    assert.equal((await page.evaluate(() => window.audioLog)).length, heard.length + 1,
      'sounded at the next question');
    assert.equal((await listen()).disabled, true);
    await page.click('#sound');
    assert.deepEqual(await listen(), { disabled: true, why: '' }, 'the reason with the sound off');
    assert.equal(await page.$eval('#listen-reason', (e) => e.getClientRects().length), 0);
    await closeClean(tab);
  });

  // The saved picture is the question: right of the point of incidence only
  // the cover (no coloured pixel, the results' box one colour), left of it
  // the canvas's own pixels, named as a question; after reveal, the canvas
  // as it is, under its plain name.
  for (const state of SECRETS) {
    it(`the saved picture is the question at ${state}`, async () => {
      const tab = await opened({ fragment: state + '&predict=1', beforeLoad: keepSaved });
      const { page } = tab;
      const s = state.match(/n=([\d.]+)&angle=([\d.]+)&mode=(\d)/);
      await page.click('#save');
      const question = await savedParts(page, 1);
      assert.equal(question.name, `refraction-n${s[1]}-${s[2]}deg-mode${s[3]}-question.png`);
      assert.deepEqual(question.size, [800, 600]);
      assert.equal(question.right.filter(coloured).length, 0, 'a ray saved right of incidence');
      assert.equal(unlike(question.results), 0, 'the panel\'s results saved');
      assert.equal(question.leftChanged, 0, 'the picture left of incidence changed');

      await page.click('#reveal');
      await page.click('#save');
      const answer = await savedParts(page, 2);
      assert.equal(answer.name, `refraction-n${s[1]}-${s[2]}deg-mode${s[3]}.png`);
      assert.ok(answer.right.filter(coloured).length > 100, 'the revealed rays not saved');
      await closeClean(tab);
    });
  }

  // Printed while predicting, from a large window (whose picture on the
  // screen is far larger than on paper): the picture 12 x 9 cm, the cover
  // on its part of it and printed as it is (its background kept), no ray
  // right of the point of incidence, the settings without the results, one
  // page; with the labels on, the cover over them too (the reflection's
  // angle and arc lie right of the point in its ink).
  for (const labels of ['', '&labels=1']) {
    it(`prints the question, not the answer${labels ? ', the labels on' : ''}`, async () => {
      const tab = await opened({ fragment: SECRETS[0] + '&predict=1' + labels,
                                 size: { width: 1920, height: 1080 } });
      const { page } = tab;
      await page.emulateMediaType('print');
      const printed = await page.evaluate(() => {
        const box = (s) => {
          const r = document.querySelector(s).getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        };
        const seen = (s) => document.querySelector(s).getClientRects().length > 0;
        const look = getComputedStyle(document.getElementById('predict-cover'));
        return { canvas: box('#canvas'), cover: box('#predict-cover'), background: look.backgroundColor,
                 adjust: look.printColorAdjust || look.webkitPrintColorAdjust,
                 shown: ['#predict-settings', '#readout-text', '#readout-main', '#curves',
                         '#predict-result'].filter(seen) };
      });
      const cm = 96 / 2.54;
      const { canvas, cover } = printed;
      const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1, `${what}: ${a} ${b}`);
      near(canvas.right - canvas.left, 12 * cm, 'printed width');
      near(canvas.bottom - canvas.top, 9 * cm, 'printed height');
      near(cover.left, (canvas.left + canvas.right) / 2, 'cover left');
      near(cover.right, canvas.right, 'cover right');
      near(cover.top, canvas.top, 'cover top');
      near(cover.bottom, canvas.bottom, 'cover bottom');
      assert.equal(printed.adjust, 'exact', 'the cover\'s background left out of print');
      assert.match(printed.background, /^rgb\(/, `the cover printed in ${printed.background}`);
      assert.deepEqual(printed.shown, ['#predict-settings']);
      await settle(page);
      const covered = await screenParts(page);
      assert.equal(covered.right.filter(coloured).length, 0, 'a ray or label printed right of incidence');
      const pdf = Buffer.from(await page.pdf({ format: 'A4' })).toString('latin1');
      assert.equal((pdf.match(/\/Type\s*\/Page(?!s)/g) || []).length, 1, 'pages on A4');
      await closeClean(tab);
    });
  }

  // Each new question starts empty: after a change of n, of the angle, of
  // the direction, after a reveal and the next change, and a new round of
  // the view; the empty field has no value, placeholder or value attribute
  // for a screen reader to read.
  const changes = [
    { what: 'n', keys: [['+', 1]] },
    { what: 'angle', keys: [['ArrowRight', 1]] },
    { what: 'direction', keys: [['2', 1]] },
    { what: 'reveal, then the angle', reveal: true, keys: [['ArrowLeft', 1]] },
    { what: 'the view off and on', round: true },
  ];
  it('asks each new question with an empty field', async () => {
    const tab = await openAt(SECRETS[0] + '&predict=1&lang=en');
    const { page } = tab;
    const field = () => page.$eval('#prediction', (e) => ({
      value: e.value, total: document.getElementById('predict-total').getAttribute('aria-pressed'),
      attributes: ['placeholder', 'value', 'aria-placeholder', 'aria-valuenow', 'aria-valuetext']
        .filter((a) => e.hasAttribute(a)) }));
    for (const change of changes) {
      await page.type('#prediction', '25');
      await page.click('#predict-total');
      if (change.reveal) await page.click('#reveal');
      if (change.keys) await typeKeys(page, change.keys);
      if (change.round) {
        await page.click('#predict');
        await page.click('#predict');
        await settle(page);
      }
      assert.deepEqual(await field(), { value: '', total: 'false', attributes: [] }, change.what);
      const node = (await axNodes(page)).find((n) => n.role === 'textbox' &&
        n.name === 'predicted angle of refraction');
      assert.ok(node, change.what);
      assert.equal(node.value ?? '', '', `${change.what}: the empty field reads ${node.value}`);
    }
    await closeClean(tab);
  });

  // REF: 19.47 degrees, printed 19.5, is 0.5 less than 20.
  it('Enter in the field reveals', async () => {
    const tab = await openAt(SECRETS[0] + '&predict=1&lang=en');
    const { page } = tab;
    await page.focus('#prediction');
    await page.keyboard.type('20');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.body.classList.contains('predicting')), false);
    assert.match(await page.$eval('#predict-result', (e) => e.textContent),
      /^angle of refraction 19\.5°, off the prediction by −0\.5°\.$/i);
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
