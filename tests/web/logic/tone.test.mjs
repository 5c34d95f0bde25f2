// tone.test.mjs: the pitch of the reflectance (page/tone.js), in node, as
// tables: its ends, its order over the whole range, how far it moves for
// water and glass seen from the air between 0 and 60 degrees, and values
// worked by hand.
//
// Usage: node --test logic/tone.test.mjs
//
// Depends on: node's test runner, page/tone.js.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { toneFrequency } from '../../../page/tone.js';

// The interval from f0 up to f1, in semitones.
const semitones = (f0, f1) => 12 * Math.log2(f1 / f0);

// REF: the unpolarised reflectance from the air, worked by hand from
// Fresnel's equations: at 0 degrees ((n - 1) / (n + 1))^2; at 60 degrees,
// sin t = sin 60 / n, rs = ((cos 60 - n cos t) / (cos 60 + n cos t))^2,
// rp = ((n cos 60 - cos t) / (n cos 60 + cos t))^2, R = (rs + rp) / 2.
// Water: 0.33 / 2.33 squared = 0.0200593; at 60, cos t = 0.758952,
// rs = 0.113898, rp = 0.004353, R = 0.0591256. Glass: 0.2^2 = 0.04; at 60,
// cos t = 0.816497, rs = 0.176571, rp = 0.001802, R = 0.0891867.
const MEDIA = [
  { name: 'water', n: 1.33, at0: 0.0200593, at60: 0.0591256 },
  { name: 'glass', n: 1.5, at0: 0.04, at60: 0.0891867 },
];

// REF: g = ln(1 + 50 R) / ln 51 and f = 220 * 4^g, worked with bc -l, at
// reflectances where 1 + 50 R is a whole number: 0.02 (ln 2), 0.04 (ln 3),
// 0.1 (ln 6), 0.5 (ln 26); water's two ends, and water at 45 degrees
// (R 0.0275214, the bridge test's textbook value).
const HAND = [
  [0, 220],
  [0.02, 280.9058],
  [0.0200593, 281.0526],
  [0.0275214, 298.4999],
  [0.04, 324.0764],
  [0.0591256, 357.2859],
  [0.1, 413.7952],
  [0.5, 693.9338],
  [1, 880],
];

describe('the pitch of the reflectance', () => {
  it('is 220 Hz with nothing reflected and 880 Hz with everything', () => {
    assert.ok(Math.abs(toneFrequency(0) - 220) < 1e-9, String(toneFrequency(0)));
    assert.ok(Math.abs(toneFrequency(1) - 880) < 1e-9, String(toneFrequency(1)));
  });

  it('rises strictly with R over a fine grid, within 220 to 880 Hz', () => {
    let last = toneFrequency(0);
    for (let i = 1; i <= 100000; i++) {
      const R = i / 100000;
      const f = toneFrequency(R);
      assert.ok(f > last, `R ${R}: ${f} after ${last}`);
      assert.ok(f <= 880 + 1e-9, `R ${R}: ${f}`);
      last = f;
    }
    // The least light reflected already lifts the tone off 220 Hz.
    assert.ok(toneFrequency(1e-6) > 220, String(toneFrequency(1e-6)));
  });

  // NOTE: 220 * 4^R moved water's tone by 0.94 semitone and glass's by 1.18.
  for (const m of MEDIA) {
    it(`moves ${m.name} (n ${m.n}) from 0 to 60 degrees by three semitones or more`, () => {
      const span = semitones(toneFrequency(m.at0), toneFrequency(m.at60));
      assert.ok(span >= 3, `${m.name}: ${span.toFixed(2)} semitones`);
    });
  }

  it('gives the pitches worked by hand', () => {
    for (const [R, f] of HAND) {
      assert.ok(Math.abs(toneFrequency(R) - f) < 0.01, `R ${R}: ${toneFrequency(R)} not ${f}`);
    }
  });
});
