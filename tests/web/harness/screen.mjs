// screen.mjs: the picture as the screen shows it, read from a screenshot:
// the colour of each half (the air above the boundary, the material below
// it), of each ray where it crosses a few heights, and of the labels; each
// against its own half as WCAG's contrast ratio. The same in every engine:
// the page's geometry comes from pagePicture(), run in the page, the pixels
// from a PNG of the viewport.
//
// The rays are found from the readout's angles: they leave the point of
// incidence (400, 300) of the frame, the incident ray towards it from the
// upper left (mode 1, from the air) or the lower left (mode 2, from the
// material), the reflected one on the same side, the refracted one on the
// other.
//
// Depends on: png.mjs (the screenshot), colour.mjs.
import { contrast } from './colour.mjs';
import { decodePng } from './png.mjs';

// Where the point of incidence is in the frame.
const INCIDENCE = { x: 400, y: 300 };

// Runs in the page: the canvas's box and the scale of its picture in it
// (contained, its proportions kept), the device pixel ratio, and the screen
// boxes of the labels' shapes, each with its kind (normal, arc, value,
// share).
export function pagePicture() {
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  const scale = Math.min(box.width / canvas.width, box.height / canvas.height);
  const shapes = [];
  for (const e of document.querySelectorAll('#labels-layer > *')) {
    const b = e.getBoundingClientRect();
    if (b.width + b.height > 0) {
      shapes.push({ kind: e.getAttribute('class').split(' ')[0], text: e.textContent,
                    left: b.left, top: b.top, right: b.right, bottom: b.bottom });
    }
  }
  return {
    left: box.left + (box.width - canvas.width * scale) / 2,
    top: box.top + (box.height - canvas.height * scale) / 2,
    scale, ratio: window.devicePixelRatio, shapes,
  };
}

// The rays of a state, from the English readout's text: each with its
// share of the light (percent), its half and its direction (dx, dy per
// pixel along it, in the frame).
export function raysOf(readout) {
  const mode = /From the air/.test(readout) ? 1 : 2;
  const angle = Number(/angle of incidence ([\d.]+)°/.exec(readout)[1]) * Math.PI / 180;
  const refraction = /angle of refraction ([\d.]+)°/.exec(readout);
  const total = /total internal reflection/.test(readout);
  // NOTE: a readout in other words would lose the refracted ray unseen.
  if (!refraction === !total) {
    throw new Error(`not one of a refraction angle and total reflection: "${readout}"`);
  }
  const perpendicular = Number(/⊥ \(perpendicular\) ([\d.]+)%/.exec(readout)[1]);
  const parallel = Number(/∥ \(parallel\) ([\d.]+)%/.exec(readout)[1]);
  const reflected = (perpendicular + parallel) / 2;
  const side = mode === 1 ? -1 : 1;
  const light = mode === 1 ? 'air' : 'material';
  const other = mode === 1 ? 'material' : 'air';
  const rays = [
    { name: 'incident', share: 100, half: light, dx: -Math.sin(angle), dy: side * Math.cos(angle) },
    { name: 'reflected', share: reflected, half: light, dx: Math.sin(angle), dy: side * Math.cos(angle) },
  ];
  if (!total) {
    const t = Number(refraction[1]) * Math.PI / 180;
    rays.push({ name: 'refracted', share: 100 - reflected, half: other, dx: Math.sin(t),
                dy: -side * Math.cos(t) });
  }
  return rays;
}

// The screen as read from a screenshot (a PNG, or an image decoded already:
// { width, height, rgba }) with the page's geometry (pagePicture()): colours
// at frame points, of the halves, the rays and the labels.
export function screenOf(png, geometry) {
  const image = Buffer.isBuffer(png) ? decodePng(png) : png;
  const ratio = geometry.ratio;
  // The colour of a screen pixel (device pixels), [r, g, b].
  const pixel = (x, y) => {
    const i = (Math.round(y) * image.width + Math.round(x)) * 4;
    return [image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]];
  };
  // A frame point on the screen, in device pixels.
  const onScreen = (x, y) => ({ x: (geometry.left + x * geometry.scale) * ratio,
                                y: (geometry.top + y * geometry.scale) * ratio });
  const at = (x, y) => {
    const p = onScreen(x, y);
    return pixel(p.x, p.y);
  };
  // The halves' own colours, where no ray or label comes in these states.
  const halves = { air: at(20, 280), material: at(780, 320) };
  // The pixel of a box (device pixels) that stands out most against a colour.
  const most = (x0, y0, x1, y1, against) => {
    let best = against;
    for (let y = Math.max(0, Math.floor(y0)); y <= Math.min(image.height - 1, Math.ceil(y1)); y++) {
      for (let x = Math.max(0, Math.floor(x0)); x <= Math.min(image.width - 1, Math.ceil(x1)); x++) {
        if (contrast(pixel(x, y), against) > contrast(best, against)) best = pixel(x, y);
      }
    }
    return best;
  };
  // The boundary's height on the screen, in device pixels.
  const boundary = onScreen(0, INCIDENCE.y).y;
  return {
    halves,
    // A ray's contrast against its half: where it crosses each of six
    // distances from the point of incidence (100 to 200 frame pixels), the pixel across it (six frame
    // pixels either way) that stands out most, and the least of them.
    // NOTE: where a label's text lies over the ray, the label is measured
    // and not the ray (a bright label would lend a faint ray its contrast,
    // its outline hide a dark one): such a crossing is left out, and at
    // least two are measured.
    ray(ray) {
      const half = halves[ray.half];
      const reach = 6 * geometry.scale * ratio;
      const texts = geometry.shapes.filter((s) => s.kind === 'value' || s.kind === 'share');
      let least = Infinity;
      let colour = null;
      let measured = 0;
      for (const d of [100, 120, 140, 160, 180, 200]) {
        const p = onScreen(INCIDENCE.x + ray.dx * d, INCIDENCE.y + ray.dy * d);
        const margin = 3 * geometry.scale * ratio;
        const under = (s) => s.left * ratio - margin <= p.x + reach &&
          p.x - reach <= s.right * ratio + margin && s.top * ratio - margin <= p.y &&
          p.y <= s.bottom * ratio + margin;
        if (texts.some(under)) continue;
        measured++;
        const c = most(p.x - reach, p.y, p.x + reach, p.y, half);
        if (contrast(c, half) < least) {
          least = contrast(c, half);
          colour = c;
        }
      }
      if (measured < 2) {
        throw new Error(`the ${ray.name} ray is under the labels at ${6 - measured} of 6 places`);
      }
      return { contrast: least, colour };
    },
    // Each label's shape against the half it lies on (for the normal, each
    // half it crosses): its pixel that stands out most there.
    labels() {
      const out = [];
      for (const s of geometry.shapes) {
        const [top, bottom] = [s.top * ratio, s.bottom * ratio];
        const parts = [['air', top, Math.min(bottom, boundary - 3 * ratio)],
                       ['material', Math.max(top, boundary + 3 * ratio), bottom]];
        for (const [half, y0, y1] of parts) {
          // NOTE: a sliver of a text over the other half holds its outline alone.
          if (y1 - y0 < 8 * ratio) continue;
          const c = most(s.left * ratio, y0, s.right * ratio, y1, halves[half]);
          out.push({ kind: s.kind, text: s.text, half, colour: c,
                     contrast: contrast(c, halves[half]) });
        }
      }
      return out;
    },
  };
}

// Checks that rays of more light stand out at least as much as rays of
// less, to within a step of the screen (2 %), over a list of measured rays
// ({share, contrast, what}); gives the pairs that break it.
export function outOfOrder(rays) {
  const broken = [];
  for (const a of rays) {
    for (const b of rays) {
      if (a.share > b.share && a.contrast < b.contrast / 1.02) {
        broken.push(`${a.what} (${a.share.toFixed(1)} %) ${a.contrast.toFixed(2)} : 1 < ` +
                    `${b.what} (${b.share.toFixed(1)} %) ${b.contrast.toFixed(2)} : 1`);
      }
    }
  }
  return broken;
}
