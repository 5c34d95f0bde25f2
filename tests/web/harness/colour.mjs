// colour.mjs: colours as the browser tests weigh them: WCAG's relative
// luminance and contrast ratio, of an sRGB colour or of a CSS colour text.
//
// REF: WCAG 2.2, "relative luminance" and "contrast ratio".
//
// Depends on: nothing.

// The relative luminance of an sRGB colour [r, g, b] of 0 to 255, or of a
// CSS colour text (rgb() or rgba()): 0 black to 1 white.
export function luminance(colour) {
  const rgb = typeof colour === 'string' ? colour.match(/[\d.]+/g).slice(0, 3).map(Number)
    : colour;
  const lin = (c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(rgb[0]) + 0.7152 * lin(rgb[1]) + 0.0722 * lin(rgb[2]);
}

// The contrast ratio of two colours.
export function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}
