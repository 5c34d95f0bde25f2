// sound.test.mjs: the sound of the reflectance, in headless chromium.
//
// Silent until its switch is on; then the tone's pitch at each step is the
// page's scale (page/tone.js, tested in logic/tone.test.mjs) of the
// program's R (the bridge's), with its cues at Brewster's
// angle and where total reflection begins and ends, recorded from a
// stand-in for the audio API; listen renders a real tone at that pitch,
// offline.
//
// Usage: REFRACTION_WEB_PAGE=build-web/refraction.html node --test views/sound.test.mjs
//
// Depends on: harness/browser.mjs and harness/suite.mjs (chromium through
// puppeteer-core), harness/audio.mjs (the audio recorded), node's test
// runner, page/tone.js.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { typeKeys } from '../harness/browser.mjs';
import { closeClean, opened, secondCall } from '../harness/suite.mjs';
import { toneFrequency } from '../../../page/tone.js';
import { recordingAudio } from '../harness/audio.mjs';

// Opens the page at a fragment (a link), with a function run before its
// script.
const openAt = (fragment, beforeLoad) => opened({ fragment, beforeLoad });

// The program's optics of a setting, through the bridge.
function bridgeOptics(page, n, angle, mode) {
  return secondCall(page, 'page_optics', ['number', 'number', 'number'], [n, angle, mode]);
}

describe('the sound of the reflectance', () => {
  it('is silent until the switch is turned on', async () => {
    const tab = await openAt('', recordingAudio);
    await typeKeys(tab.page, [['ArrowRight', 5]]);
    assert.deepEqual(await tab.page.evaluate(() => window.audioLog), []);
    await closeClean(tab);
  });

  // From glass into the air, stepped from 33.0 to 42.5 degrees and back to
  // 41.5: the tone at each step is the page's scale of the bridge's R; Brewster's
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
      expected.push(['tone', toneFrequency(o.exact.mean)]);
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
  // textbook value 0.0275214): on the page's scale 298.5 Hz.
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
    const pitch = toneFrequency(0.0275214);
    assert.ok(Math.abs(found.pitch - pitch) < 3, `pitch ${found.pitch}, not ${pitch}`);
    await closeClean(tab);
  });
});
