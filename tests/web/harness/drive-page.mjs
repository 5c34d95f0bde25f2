// drive-page.mjs: what the engine drivers (drive-*.mjs) run inside the page,
// the same in every engine, and the error recorder that WebKit's test copy
// of the page carries.
//
// Each function here is sent to the page as its source text, so it uses
// nothing from outside itself.
//
// Depends on: nothing (plain browser script).

// Frames put on the canvas so far (its data-frames attribute).
export function pageFrames() {
  const canvas = document.getElementById('canvas');
  return canvas ? Number(canvas.getAttribute('data-frames') || 0) : 0;
}

// A hash of the canvas's pixels (FNV-1a over 32-bit RGBA words), to tell
// frames apart without carrying them out of the page.
export function pageHash() {
  const canvas = document.getElementById('canvas');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const words = new Uint32Array(data.buffer);
  let h = 0x811c9dc5;
  for (let i = 0; i < words.length; i++) h = Math.imul(h ^ words[i], 0x01000193) >>> 0;
  return h.toString(16);
}

// Input events the page has been given so far: keys down and pointers
// lifted. The first call starts counting; a fresh document starts at 0.
export function pageInputs() {
  if (!window.driverInputs) {
    window.driverInputs = { count: 0 };
    const seen = () => window.driverInputs.count++;
    window.addEventListener('keydown', seen, true);
    window.addEventListener('pointerup', seen, true);
  }
  return window.driverInputs.count;
}

// Whether the page has counted more than n input events.
export function pageInputsAbove(n) {
  return !!window.driverInputs && window.driverInputs.count > n;
}

// Whether the page has drawn its first frame.
export function pageStarted() {
  const canvas = document.getElementById('canvas');
  return !!canvas && Number(canvas.getAttribute('data-frames') || 0) >= 1;
}

// Whether the document is a fresh one (no input counted yet) that has drawn
// its first frame: what a restart brings.
export function pageFresh() {
  const canvas = document.getElementById('canvas');
  return !window.driverInputs && !!canvas && Number(canvas.getAttribute('data-frames') || 0) >= 1;
}

// Resolves once the frame of the last input is drawn: the page draws on the
// next animation frame after a key, so once data-frames has stayed the same
// for three animation frames it is on the canvas. Resolves anyway after
// limit milliseconds (the page may never come to rest, or an engine may
// hold animation frames back).
export function pageSettle(limit) {
  return new Promise((done) => {
    const canvas = document.getElementById('canvas');
    let last = canvas.getAttribute('data-frames');
    let still = 0;
    const timer = setTimeout(done, limit);
    const tick = () => {
      const now = canvas.getAttribute('data-frames');
      still = now === last ? still + 1 : 0;
      last = now;
      if (still >= 3) {
        clearTimeout(timer);
        done();
      } else {
        requestAnimationFrame(tick);
      }
    };
    requestAnimationFrame(tick);
  });
}

// Whether the page has put more than n frames on the canvas.
export function pageFramesAbove(n) {
  const canvas = document.getElementById('canvas');
  return !!canvas && Number(canvas.getAttribute('data-frames') || 0) > n;
}

// Types keys, each [key, times], through the page's own keyboard handler,
// all in one go: the keys a control would deliver, without a driver's
// round trip for each.
export function pageKeysAtOnce(keys) {
  for (const [key, times] of keys) {
    for (let i = 0; i < times; i++) window.dispatchEvent(new KeyboardEvent('keydown', { key }));
  }
}

// Empties a field and gives it the focus, for what is typed next.
export function pageEmptyField(selector) {
  const field = document.querySelector(selector);
  field.value = '';
  field.focus();
}

// Moves a slider to a value as a hand would: its value, then its input
// event.
export function pageSlide({ selector, value }) {
  const slider = document.querySelector(selector);
  slider.value = value;
  slider.dispatchEvent(new Event('input', { bubbles: true }));
}

// Fills a field with a text as a keyboard or an input method that gives
// the whole text at once would, then takes it as Enter does (its change
// event).
export function pageFill({ selector, text }) {
  const field = document.querySelector(selector);
  field.focus();
  field.value = text;
  field.dispatchEvent(new Event('input', { bubbles: true }));
  field.dispatchEvent(new Event('change', { bubbles: true }));
}

// Chooses an option of a menu as a hand would: its value, then its change
// event.
export function pageChoose({ selector, value }) {
  const menu = document.querySelector(selector);
  menu.value = value;
  menu.dispatchEvent(new Event('change', { bubbles: true }));
}

// The page's language and direction, and the browser's preferred languages.
export function pageLanguage() {
  return {
    lang: document.documentElement.getAttribute('lang'),
    dir: document.documentElement.getAttribute('dir'),
    preferred: Array.from(navigator.languages || [navigator.language]),
  };
}

// What a control holds (its value) or an element says (its text).
export function pageValue(selector) {
  const e = document.querySelector(selector);
  return e.value !== undefined ? e.value : e.textContent;
}

// The id of the element that has the keyboard ('' for none).
export function pageFocus() {
  const e = document.activeElement;
  return e && e !== document.body ? e.id : '';
}

// An attribute of an element.
export function pageAttribute({ selector, name }) {
  return document.querySelector(selector).getAttribute(name);
}

// Resolves to the text at a place, an element's text (a selector) or the
// address's fragment ("location.hash"), once it is the text is (or, with
// not in place of is, once it is any other text than not; with has, once it
// holds every text of that list), or to what is there after limit
// milliseconds: the page writes some texts only once its keys have rested.
export function pageTextOnce({ place, is, not, has, limit }) {
  const read = () => place === 'location.hash' ? location.hash
    : document.querySelector(place).textContent;
  const ready = () => (is !== undefined ? read() === is
    : has !== undefined ? has.every((part) => read().includes(part)) : read() !== not);
  return new Promise((done) => {
    const end = Date.now() + limit;
    const poll = () => {
      if (ready() || Date.now() > end) done(read());
      else setTimeout(poll, 50);
    };
    poll();
  });
}

// The curves panel as it shows its numbers: the table's rows (their cells'
// text, and whether the row is the current angle's), the plot's texts, and
// those of them that are laid out in no box (an engine that finds no font
// for them draws them nowhere).
export function pageCurves() {
  const rows = Array.from(document.querySelectorAll('#curves-table tbody tr'), (r) =>
    [...Array.from(r.cells, (c) => c.textContent), r.getAttribute('aria-current') === 'true']);
  const plotTexts = Array.from(document.querySelectorAll('#curves-plot text'));
  const texts = plotTexts.map((t) => t.textContent);
  const unboxed = plotTexts.filter((t) => {
    const b = t.getBBox();
    return t.textContent.trim() !== '' && !(b.width > 0 && b.height > 0);
  }).map((t) => t.textContent);
  return { rows, texts, unboxed };
}

// Where a place on the canvas (in canvas pixels) is in the page's viewport,
// in whole CSS pixels: the canvas keeps its proportions inside its box,
// centred.
export function pagePoint([x, y]) {
  const c = document.getElementById('canvas');
  const box = c.getBoundingClientRect();
  const scale = Math.min(box.width / c.width, box.height / c.height);
  return {
    x: Math.round(box.left + (box.width - c.width * scale) / 2 + x * scale),
    y: Math.round(box.top + (box.height - c.height * scale) / 2 + y * scale),
  };
}

// Whether an element is shown: present, not hidden, and laid out.
export function pageShown(selector) {
  const e = document.querySelector(selector);
  return !!e && !e.hidden && e.getClientRects().length > 0 &&
    getComputedStyle(e).visibility !== 'hidden';
}

// Tries to read another file (its file: address) by fetch and as an image:
// what no page of ours does, to show that the recorders see it. Resolves,
// a moment after both tries end, to whether the fetch read it.
export function pageReadOther(url) {
  const img = new Image();
  const loaded = new Promise((done) => {
    img.onload = done;
    img.onerror = done;
  });
  img.src = url;
  const fetched = fetch(url).then(() => 'read', () => 'refused');
  return Promise.all([fetched, loaded]).then(([how]) =>
    new Promise((done) => setTimeout(() => done(how), 200)));
}

// Does what no page of ours does, to show that the recorders see it: an
// uncaught error, a rejected promise left unhandled and an error on the
// console, each with its name in its message, from a script of the page's
// own, started from a timer of the page (not inside the driver's call).
export function pageMisbehave() {
  const script = document.createElement('script');
  script.textContent = 'setTimeout(function () { throw new Error("stray-error"); }, 0);\n' +
    'Promise.reject(new Error("stray-rejection"));\n' +
    'console.error("stray-console-error");\n';
  setTimeout(() => document.body.appendChild(script), 0);
}

// The recorder that WebKit's test copy of the page has first in its head,
// where no driver can read the console: it keeps every uncaught error,
// failed load, rejected promise, policy violation and console.error in
// window.pageErrors, as text, and the addresses the engine lists as loaded
// (its resource timing) in window.pageRequests.
export const RECORDER = `<script>
(function () {
    var errors = window.pageErrors = [];
    var requests = window.pageRequests = [];
    function note(kind, text) {
        errors.push(kind + ": " + String(text).slice(0, 200));
    }
    window.addEventListener("error", function (e) {
        var source = e.target && (e.target.src || e.target.href);
        note("error", e.message || source || "a failed load");
    }, true);
    window.addEventListener("unhandledrejection", function (e) {
        note("unhandledrejection", e.reason && e.reason.message ? e.reason.message : e.reason);
    });
    window.addEventListener("securitypolicyviolation", function (e) {
        note("securitypolicyviolation", e.effectiveDirective + " " + e.blockedURI);
    }, true);
    var consoleError = console.error;
    console.error = function () {
        note("console.error", Array.prototype.join.call(arguments, " "));
        return consoleError.apply(console, arguments);
    };
    try {
        new PerformanceObserver(function (list) {
            list.getEntries().forEach(function (e) {
                requests.push(e.name.slice(0, 100));
            });
        }).observe({ type: "resource", buffered: true });
    } catch (e) {
        note("error", "no resource timing: " + e.message);
    }
})();
</script>`;

// The recorder's records since the last call, taken out of the page:
// { errors, requests } (both empty where there is no recorder).
export function pageTakeRecords() {
  return {
    errors: (window.pageErrors || []).splice(0),
    requests: (window.pageRequests || []).splice(0),
  };
}

// The views of the picture as the page shows them: whether each switch is
// on, the labels' texts, whether the labels' layer, shown, puts the frame's
// corners within half a CSS pixel of where the canvas shows them (null when
// not shown), and whether the canvas is shown through a filter.
export function pageViews() {
  const canvas = document.getElementById('canvas');
  const layer = document.getElementById('labels-layer');
  const box = canvas.getBoundingClientRect();
  const scale = Math.min(box.width / canvas.width, box.height / canvas.height);
  const left = box.left + (box.width - canvas.width * scale) / 2;
  const top = box.top + (box.height - canvas.height * scale) / 2;
  const m = layer.getScreenCTM();
  let off = 0;
  for (const [x, y] of [[0, 0], [800, 600], [400, 300]]) {
    off = Math.max(off, Math.abs(m.a * x + m.c * y + m.e - (left + x * scale)),
                   Math.abs(m.b * x + m.d * y + m.f - (top + y * scale)));
  }
  const shown = !layer.hasAttribute('hidden') && layer.getBoundingClientRect().width > 0;
  return {
    labels: document.getElementById('labels').checked,
    shown,
    texts: Array.from(layer.querySelectorAll('text'), (t) => t.textContent),
    aligned: shown ? off < 0.5 : null,
    projector: document.getElementById('projector').checked,
    filtered: getComputedStyle(canvas).filter !== 'none',
  };
}
