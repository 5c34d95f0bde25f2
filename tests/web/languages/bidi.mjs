// bidi.mjs: what the tests read in a page written right to left (Arabic),
// in every engine: where each glyph of the page's texts lands, and from
// that whether each number stands with its unit on its right and after
// the words before it, as an Arabic reader reads it.
//
// Each function here runs in the page (page.evaluate, or a driver's
// evaluate): it stands alone, with nothing from outside it.
//
// Depends on: nothing but the page's DOM.

// What is out of place in the page's texts read right to left, one line
// each, and how many texts were read: in the curves' plot (the curves open),
// the curves' table headers and current row, the line above the curves,
// the readout, the labels over the picture (labels on) and the angle
// field with its unit; and the texts of which the engine does not say
// where some glyphs are (unread).
// - A number with its unit ("60.0°", "17.7%") reads left to right: its
//   glyphs lie left to right, with no other glyph among them.
// - A number, a unit or a bracket after Arabic words (on the same line)
//   lies to their left: it is read after them.
// - A symbol with its unit ("R⊥ (%)", a table header) reads left to right,
//   line by line where it wraps.
// - The degree sign after the angle field lies on its right.
export function pageBidiFaults() {
  const faults = [];
  const named = (e) => e.id ? `#${e.id}` : `${e.tagName.toLowerCase()} "${e.textContent.trim().slice(0, 30)}"`;
  const hidden = /[\u200e\u200f\u061c\u2066-\u2069\u202a-\u202e\s]/;
  const arabic = /[\u0600-\u06ff]/;
  // The texts of which the engine does not say where some glyphs are, by name.
  const unread = [];
  // NOTE: WebKit gives the glyphs' extents of an SVG text in the order they
  // are laid on the line, not the characters', which says nowhere which
  // character each is: there no SVG text is read. Known by a word of two
  // Arabic letters, whose first lies on the right.
  let svgInLineOrder = null;
  const inLineOrder = (svg) => {
    if (svgInLineOrder === null) {
      const probe = document.createElementNS('http://www.w3.org/2000/svg', 'text');
      probe.textContent = '\u0628\u0633';
      svg.appendChild(probe);
      svgInLineOrder = probe.getExtentOfChar(0).x < probe.getExtentOfChar(1).x;
      probe.remove();
    }
    return svgInLineOrder;
  };
  // The glyphs of an element in the text's own order: { c, left, right, top, bottom }.
  const glyphs = (e) => {
    const out = [];
    if (typeof SVGTextContentElement !== 'undefined' && e instanceof SVGTextContentElement) {
      const s = e.textContent;
      if (inLineOrder(e.ownerSVGElement)) {
        unread.push(named(e));
        return out;
      }
      const { top, bottom } = e.getBoundingClientRect();
      // NOTE: Firefox does not address the direction marks as characters
      // of an SVG text; chromium does. WebKit addresses some of them and
      // numbers the rest in another order, which says nowhere which
      // character each is: such a text is not read.
      const count = e.getNumberOfChars();
      const marks = /[\u200e\u200f\u061c\u2066-\u2069\u202a-\u202e]/;
      const unaddressed = count < s.length;
      if (unaddressed && count !== [...s].filter((c) => !marks.test(c)).length) {
        unread.push(named(e));
        return out;
      }
      let at = 0;
      for (let i = 0; i < s.length && at < count; i++) {
        if (unaddressed && marks.test(s[i])) continue;
        const index = at++;
        if (hidden.test(s[i])) continue;
        const r = e.getExtentOfChar(index);
        out.push({ c: s[i], left: r.x, right: r.x + r.width, top, bottom });
      }
      return out;
    }
    const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (n.parentElement.closest('.visually-hidden, [hidden]')) continue;
      for (let i = 0; i < n.length; i++) {
        if (hidden.test(n.data[i])) continue;
        range.setStart(n, i);
        range.setEnd(n, i + 1);
        const r = range.getBoundingClientRect();
        // NOTE: WebKit gives some characters of a table's header no box.
        if (r.width === 0 && r.height === 0) {
          if (!unread.includes(named(e))) unread.push(named(e));
          continue;
        }
        out.push({ c: n.data[i], left: r.left, right: r.right, top: r.top, bottom: r.bottom });
      }
    }
    return out;
  };
  // NOTE: glyphs of two fonts on one line have boxes of other heights.
  const sameLine = (a, b) => Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) >
    0.5 * Math.min(a.bottom - a.top, b.bottom - b.top);
  const said = (list) => list.map((g) => g.c).join('');
  // A run of glyphs after Arabic words on its line lies left of them.
  const afterWords = (all, run, at, name) => {
    const words = all.slice(0, at).filter((g) => arabic.test(g.c) && sameLine(g, run[0]));
    if (words.length && Math.max(...run.map((g) => g.right)) > Math.min(...words.map((g) => g.left)) + 0.5) {
      faults.push(`${name}: "${said(run)}" is not after the words before it`);
    }
  };
  // Numbers with their units, and the units and brackets after words.
  const check = (e, name) => {
    const all = glyphs(e);
    const text = said(all);
    const inNumber = new Set();
    for (const found of text.matchAll(/-?[0-9]+([.,][0-9]+)?[%°]?/g)) {
      const run = all.slice(found.index, found.index + found[0].length);
      run.forEach((g) => inNumber.add(g));
      for (let i = 1; i < run.length; i++) {
        if (run[i].left < run[i - 1].left - 0.5) {
          faults.push(`${name}: "${found[0]}" is not read left to right`);
          break;
        }
      }
      const from = Math.min(...run.map((g) => g.left));
      const to = Math.max(...run.map((g) => g.right));
      const among = all.filter((g) => !run.includes(g) && sameLine(g, run[0]) &&
        (g.left + g.right) / 2 > from && (g.left + g.right) / 2 < to);
      if (among.length) faults.push(`${name}: "${said(among)}" stands inside "${found[0]}"`);
      afterWords(all, run, found.index, name);
    }
    all.forEach((g, i) => {
      if (!inNumber.has(g) && /[()%°]/.test(g.c)) afterWords(all, [g], i, name);
    });
    return all.length;
  };
  let read = 0;
  for (const e of document.querySelectorAll('#curves-plot text, #curves-table thead th, ' +
    '#curves-table tr.current > *, #curves-for, #readout-main, #labels-layer text')) {
    if (e.getClientRects().length === 0) continue;
    read += check(e, named(e)) > 0 ? 1 : 0;
  }
  // The symbols' headers read left to right, their unit on the right:
  // each line, the next one under it.
  for (const th of document.querySelectorAll('#curves-table thead th:nth-child(n+3)')) {
    const all = glyphs(th);
    for (let i = 1; i < all.length; i++) {
      const next = sameLine(all[i], all[i - 1]) ? all[i].left < all[i - 1].left - 0.5
        : all[i].top < all[i - 1].bottom - 0.5;
      if (next) {
        faults.push(`${named(th)} is not read left to right`);
        break;
      }
    }
  }
  // The angle field's unit, on its right.
  const field = document.getElementById('angle-field');
  const degree = [...field.parentElement.childNodes].find((n) => n.nodeType === 3 && n.data.includes('°'));
  if (!degree) {
    faults.push('no degree sign beside the angle field');
  } else {
    const range = document.createRange();
    range.selectNodeContents(degree);
    if (range.getBoundingClientRect().left < field.getBoundingClientRect().right - 0.5) {
      faults.push('the degree sign is not on the angle field\'s right');
    }
  }
  return { read, faults, unread };
}

// Where the angle's controls are and which way the sliders run: the
// on-screen keys' boxes (left, right) by key, and each slider's direction
// as the engine lays it out.
export function pageRaising() {
  const box = (selector) => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return { left: r.left, right: r.right };
  };
  return {
    keys: { down: box('[data-key="ArrowLeft"]'), up: box('[data-key="ArrowRight"]'),
      nDown: box('[data-key="-"]'), nUp: box('[data-key="+"]') },
    sliders: ['angle-slider', 'n-slider'].map((id) =>
      getComputedStyle(document.getElementById(id)).direction),
    slider: box('#angle-slider'),
    sliderMiddle: (() => {
      const r = document.getElementById('angle-slider').getBoundingClientRect();
      return r.top + r.height / 2;
    })(),
  };
}
