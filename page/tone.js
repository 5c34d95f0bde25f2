// tone.js: the pitch of the reflectance for the sound view: 220 Hz with no
// light reflected, 880 Hz with all of it (two octaves), on a logarithmic
// scale of the reflectance, like decibels, so that the few percent a
// window or water reflects still move the tone by semitones a listener
// follows.
//
// Pure: a number in, a number out; no page, no audio.

// How strongly the scale spreads the small reflectances.
// NOTE: at 50, water (n 1.33) seen from the air from 0 to 60 degrees
// (R 2.0 % to 5.9 %) rises by about 4.2 semitones and glass (n 1.5, R 4.0 %
// to 8.9 %) by about 3.6; on 220 · 4^R they moved by one or less.
const toneSpread = 50;

// The tone's pitch (Hz) for a reflectance R (a fraction, 0 to 1):
// 220 · 4^g, g = ln(1 + 50 R) / ln(51), rising with R from 0 to 1.
export function toneFrequency(R) {
    const g = Math.log1p(toneSpread * R) / Math.log1p(toneSpread);
    return 220 * Math.pow(4, g);
}
