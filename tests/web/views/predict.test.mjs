// predict.test.mjs: the lesson's views in headless chromium: predict then
// reveal, the sound of the reflectance, and the worksheet's CSV, each off at
// the start, turned on by its switch and carried by the link.
//
// The results must be hidden from the screen and the accessibility tree
// while a prediction is asked for and shown with the prediction's error on
// reveal; the tone's pitch must be 220 · 4^R of the program's R, its cues at
// the program's landmarks; the CSV's rows the program's numbers.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test predict.test.mjs
//
// Depends on: browser.mjs and suite.mjs (chromium through puppeteer-core), axe-core,
// node's test runner.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, it } from 'node:test';
import { keysTo, newTab, settle, typeKeys, waitFrames } from '../harness/browser.mjs';
import { PAGE, chromium, closeClean, opened, secondProgram } from '../harness/suite.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Opens the page at a fragment (a link), with a function run before its
// script, and waits for its first frame.
async function openAt(fragment, beforeLoad = null) {
  const tab = await newTab(chromium.browser, PAGE, { beforeLoad });
  await tab.page.goto(tab.url + fragment, { waitUntil: 'load' });
  await waitFrames(tab.page, 1);
  await settle(tab.page);
  return tab;
}


// Every name and value in the accessibility tree, as one text.
async function axText(page) {
  const texts = [];
  const walk = (node) => {
    if (node.name) texts.push(node.name);
    if (node.value !== undefined) texts.push(String(node.value));
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot());
  return texts.join('\n');
}

// Whether an element is shown (in the layout).
async function isShown(page, selector) {
  return page.$eval(selector, (e) => e.getClientRects().length > 0);
}

// A bridge call's JSON in the page, from a second instance of the program
// that never runs (made once a tab).
async function bridge(page, name, types, args) {
  await secondProgram(page);
  return page.evaluate((name, types, args) =>
    JSON.parse(window.bridge.ccall(name, 'string', types, args)), name, types, args);
}

// The program's optics of a setting, through the bridge.
async function bridgeOptics(page, n, angle, mode) {
  return bridge(page, 'page_optics', ['number', 'number', 'number'], [n, angle, mode]);
}

describe('the switches and the link', () => {
  it('each view is off at the start and in an old link', async () => {
    for (const fragment of ['', '#n=1.50&angle=30.0&mode=1']) {
      const tab = await openAt(fragment);
      const { page } = tab;
      for (const name of ['predict', 'sound']) {
        assert.equal(await page.$eval(`input[type="checkbox"][name="${name}"]`, (e) => e.checked),
                     false, name);
      }
      assert.equal(await page.evaluate(() => document.body.classList.contains('predicting')), false);
      assert.equal(await isShown(page, '#predict-cover'), false);
      assert.equal(await page.$eval('#listen', (b) => b.disabled), true);
      await closeClean(tab);
    }
  });

  // Each switch writes its part of the link, and a link with it turns it on.
  for (const name of ['predict', 'sound']) {
    it(`the ${name} switch and &${name}=1`, async () => {
      let tab = await opened();
      await tab.page.click(`input[name="${name}"]`);
      await tab.page.waitForFunction((name) => location.hash.endsWith('&' + name + '=1'),
                                     { timeout: 5000 }, name);
      await tab.page.click(`input[name="${name}"]`);
      await tab.page.waitForFunction((name) => !location.hash.includes(name), { timeout: 5000 },
                                     name);
      await closeClean(tab);
      tab = await openAt(`#n=1.50&angle=30.0&mode=2&${name}=1`);
      assert.equal(await tab.page.$eval(`input[name="${name}"]`, (e) => e.checked), true);
      assert.equal(await tab.page.$eval('#angle-field', (e) => e.value), '30.0');
      assert.equal(await tab.page.$eval('#link-message', (e) => e.textContent), '');
      await closeClean(tab);
    });
  }
});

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
    for (const result of ['32.1', '5.2%', '屈折角 32', 'refraction angle 32']) {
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
      { fragment: '#n=1.50&angle=72.3&mode=2&predict=1', total: true, said: /Right: total reflection occurs/ },
      { fragment: '#n=1.50&angle=30.0&mode=2&predict=1', total: true, said: /No total reflection/ },
      { fragment: '#n=1.50&angle=72.3&mode=2&predict=1', angle: '60', said: /Predicted 60°: total reflection occurs/ },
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

// A recording stand-in for the audio API: every oscillator's type and the
// frequencies asked of it, in order, in window.audioLog as [type, Hz].
function recordingAudio() {
  window.audioLog = [];
  const param = (value, onValue) => ({
    value,
    setValueAtTime(v) { this.value = v; if (onValue) onValue(v); },
    setTargetAtTime(v) { this.value = v; if (onValue) onValue(v); },
    linearRampToValueAtTime(v) { this.value = v; },
    cancelScheduledValues() {},
  });
  const node = () => ({ connect() {}, disconnect() {} });
  window.AudioContext = function () {
    this.state = 'running';
    this.currentTime = 0;
    this.destination = node();
    this.resume = () => Promise.resolve();
    this.createGain = () => Object.assign(node(), { gain: param(1) });
    this.createOscillator = () => {
      const o = Object.assign(node(), { type: 'sine', start() {}, stop() {} });
      o.frequency = param(440, (v) => window.audioLog.push([o.type, v]));
      return o;
    };
  };
}

describe('the sound of the reflectance', () => {
  it('is silent until the switch is turned on', async () => {
    const tab = await openAt('', recordingAudio);
    await typeKeys(tab.page, [['ArrowRight', 5]]);
    assert.deepEqual(await tab.page.evaluate(() => window.audioLog), []);
    await closeClean(tab);
  });

  // From glass into the air, stepped from 33.0 to 42.5 degrees and back to
  // 41.5: the tone at each step is 220 · 4^R of the bridge's R; Brewster's
  // angle (33.69, REF: arctan(1 / 1.5)) cued between 33.6 and 33.7, total
  // reflection's start between the bridge's last refracting step and its
  // first total one, and its end on the way back.
  it('follows R, with the cues at Brewster and total reflection', async () => {
    const tab = await openAt('#n=1.50&angle=33.0&mode=2', recordingAudio);
    const { page } = tab;
    await page.click('#sound');
    const expected = [];
    const steps = [...Array(95).fill('ArrowRight'), ...Array(10).fill('ArrowLeft')];
    let angle = 33.0;
    let lastTotal = null;
    for (const key of steps) {
      await typeKeys(page, [[key, 1]]);
      angle = Math.round((angle + (key === 'ArrowRight' ? 0.1 : -0.1)) * 10) / 10;
      const o = await bridgeOptics(page, 1.5, angle, 2);
      const before = angle - (key === 'ArrowRight' ? 0.1 : -0.1);
      if ((before - 33.69) * (angle - 33.69) < 0) expected.push(['cue', 'brewster']);
      if (lastTotal === false && o.total) expected.push(['cue', 'total-begin']);
      if (lastTotal === true && !o.total) expected.push(['cue', 'total-end']);
      lastTotal = o.total;
      expected.push(['tone', 220 * 4 ** o.exact.mean]);
    }
    const log = await page.evaluate(() => window.audioLog);
    // The cues by their notes: two rising, two falling, one repeated.
    const heard = [];
    for (let i = 0; i < log.length; i++) {
      const [type, f] = log[i];
      if (type === 'sine') {
        heard.push(['tone', f]);
      } else {
        const g = log[++i][1];
        heard.push(['cue', g > f ? 'total-begin' : g < f ? 'total-end' : 'brewster']);
      }
    }
    // NOTE: the tone is asked after the cue names are worked out but the
    // cues are played after it: within a step, the tone comes first.
    const order = (list) => {
      const out = [];
      let cues = [];
      for (const e of list) {
        if (e[0] === 'cue') cues.push(e);
        else { out.push(e, ...cues); cues = []; }
      }
      return out;
    };
    const want = order(expected);
    assert.equal(heard.length, want.length, JSON.stringify(heard.filter((e) => e[0] === 'cue')));
    for (let i = 0; i < want.length; i++) {
      if (want[i][0] === 'tone') {
        assert.equal(heard[i][0], 'tone', `step ${i}`);
        assert.ok(Math.abs(heard[i][1] - want[i][1]) < 1e-6, `step ${i}: ${heard[i][1]} ${want[i][1]}`);
      } else {
        assert.deepEqual(heard[i], want[i], `step ${i}`);
      }
    }
    assert.deepEqual(heard.filter((e) => e[0] === 'cue').map((e) => e[1]),
                     ['brewster', 'total-begin', 'total-end']);
    await closeClean(tab);
  });

  // REF: water at 45 degrees reflects R = 2.75 % (the bridge test's
  // textbook value 0.0275214): 220 · 4^0.0275214 = 228.6 Hz.
  it('listen renders a real tone at the pitch of R', async () => {
    const tab = await openAt('', function () {
      window.AudioContext = function () {
        const c = new OfflineAudioContext(1, 48000, 48000);
        c.resume = () => Promise.resolve();
        window.offline = c;
        return c;
      };
    });
    const { page } = tab;
    await page.click('#sound');
    await page.click('#listen');
    const found = await page.evaluate(async () => {
      const samples = (await window.offline.startRendering()).getChannelData(0);
      let peak = 0;
      let crossings = 0;
      for (let i = 24000; i < 48000; i++) {
        peak = Math.max(peak, Math.abs(samples[i]));
        if (samples[i - 1] < 0 && samples[i] >= 0) crossings++;
      }
      return { peak, pitch: crossings / 0.5 };
    });
    assert.ok(found.peak > 0.01, `peak ${found.peak}`);
    assert.ok(Math.abs(found.pitch - 228.6) < 3, `pitch ${found.pitch}`);
    await closeClean(tab);
  });
});

// Catches what the page downloads and copies: each blob made into a URL, in
// window.blobs, and the clipboard's text in window.copied (refused while
// window.refuseCopy).
function catchOutput() {
  window.blobs = [];
  const make = URL.createObjectURL;
  URL.createObjectURL = (b) => { window.blobs.push(b); return make(b); };
  HTMLAnchorElement.prototype.click = function () { window.downloaded = this.download; };
  Object.defineProperty(navigator, 'clipboard', { value: {
    writeText: (t) => window.refuseCopy ? Promise.reject(new Error('no')) :
      Promise.resolve(void (window.copied = t)),
  } });
}

describe('the numbers for a worksheet', () => {
  it('CSV and copy have the bridge\'s rows, a header and a BOM', async () => {
    const tab = await openAt('#n=1.50&angle=45.0&mode=2', catchOutput);
    const { page } = tab;
    await page.click('#curves-button');
    await page.click('#csv');
    const file = await page.evaluate(async () => ({
      bytes: Array.from(new Uint8Array(await window.blobs[0].arrayBuffer()).slice(0, 3)),
      text: await window.blobs[0].text(),
      type: window.blobs[0].type,
      name: window.downloaded,
    }));
    assert.deepEqual(file.bytes, [0xef, 0xbb, 0xbf]);
    assert.match(file.type, /^text\/csv;charset=utf-8$/);
    assert.equal(file.name, 'refraction-n1.50-mode2.csv');
    const lines = file.text.replace(/^\uFEFF/, '').split('\r\n');
    assert.equal(lines.pop(), '');
    assert.equal(lines.length, 900);
    assert.match(lines[0], /^入射角 angle of incidence \(°\),屈折角 angle of refraction \(°\),R⊥.*,R∥.*,平均 mean \(%\)$/);
    const angles = await bridge(page, 'page_angles', ['number', 'number'], [1.5, 2]);
    for (let i = 1; i <= 899; i++) {
      const o = await bridgeOptics(page, 1.5, i / 10, 2);
      const cells = lines[i].split(',');
      assert.equal(cells.length, 5, lines[i]);
      assert.equal(cells[0], (i / 10).toFixed(2));
      if (i / 10 >= angles.total_from_exact - 1e-9) assert.equal(cells[1], '', lines[i]);
      else assert.ok(Math.abs(Number(cells[1]) - o.exact.refraction) <= 0.005 + 1e-9, lines[i]);
      const want = [o.exact.perpendicular, o.exact.parallel, o.exact.mean].map((r) => r * 100);
      for (let k = 0; k < 3; k++) {
        assert.match(cells[2 + k], /^\d+\.\d\d$/);
        assert.ok(Math.abs(Number(cells[2 + k]) - want[k]) <= 0.005 + 1e-9, lines[i]);
      }
    }
    // Copied, the same cells, tab-separated, for a spreadsheet to paste.
    await page.click('#csv-copy');
    await page.waitForFunction(() => window.copied !== undefined, { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.copied),
      file.text.replace(/^\uFEFF/, '').replaceAll(',', '\t'));
    await page.evaluate(() => { window.refuseCopy = true; });
    await page.click('#csv-copy');
    await page.waitForFunction(() => /refused/.test(document.getElementById('csv-message').textContent),
                               { timeout: 5000 });
    await closeClean(tab);
  });
});

describe('accessibility', () => {
  it('axe-core finds nothing with the views on', async () => {
    const tab = await openAt('#n=1.50&angle=30.0&mode=2&predict=1&sound=1');
    const { page } = tab;
    const check = async (when) => {
      await page.evaluate(AXE);
      const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
      const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
      assert.deepEqual(found, [], when);
    };
    await check('predicting');
    await page.type('#prediction', '50');
    await page.click('#reveal');
    await page.click('#curves-button');
    await check('revealed, curves open');
    await closeClean(tab);
  });
});
