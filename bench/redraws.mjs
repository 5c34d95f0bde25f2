// redraws.mjs: what web_bench.mjs times of the page's frame: its
// animation-frame callbacks, from a script put in before the page's own, and
// redraws asked for by keys dispatched in the page (the frame's own time,
// for the comparison with the native frame; the figures of keys as a person
// sends them are page_figures.mjs's).
//
// Depends on: a tab of tests/web/harness/browser.mjs (newTab).

// Put in the page before its own script: the time of the first frame (the
// canvas's data-frames turning 1), and the start and the duration of every
// animation-frame callback.
export function instrument() {
  window.benchFirstFrame = null;
  window.benchCallbacks = [];
  new MutationObserver(() => {
    const canvas = document.getElementById('canvas');
    if (window.benchFirstFrame === null && canvas?.getAttribute('data-frames') === '1') {
      window.benchFirstFrame = performance.now();
    }
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-frames'] });
  const request = window.requestAnimationFrame.bind(window);
  window.benchStarts = [];
  window.requestAnimationFrame = (callback) => request((time) => {
    const t0 = performance.now();
    window.benchStarts.push(t0);
    callback(time);
    window.benchCallbacks.push(performance.now() - t0);
  });
}

// n redraws asked for by keys ("+" and "-" in turn), each of exactly one
// frame: each frame's callback, the frame's work (from the start of that
// callback to the end of the page's work in the frame), and the key's
// handling with the frame's work, in milliseconds.
export function redraws(tab, n) {
  return tab.page.evaluate(async (n) => {
    const canvas = document.getElementById('canvas');
    const frames = [];
    const works = [];
    const keys = [];
    for (let i = 0; i < n; i++) {
      const before = Number(canvas.getAttribute('data-frames'));
      window.benchCallbacks = [];
      window.benchStarts = [];
      const t0 = performance.now();
      window.dispatchEvent(new KeyboardEvent('keydown', { key: i % 2 ? '-' : '+' }));
      const handled = performance.now() - t0;
      // Asked for after the key, this callback runs after the page's own
      // callbacks of the frame and the microtasks that follow each (the
      // page's followers): when it starts, the page's work is done.
      let end = 0;
      await new Promise((done) => requestAnimationFrame(() => {
        end = performance.now();
        done();
      }));
      if (Number(canvas.getAttribute('data-frames')) !== before + 1) {
        throw new Error('a key did not make exactly one frame');
      }
      // The page's callback was asked for first, so it ran first.
      frames.push(window.benchCallbacks[0]);
      works.push(end - window.benchStarts[0]);
      keys.push(handled + (end - window.benchStarts[0]));
    }
    return { frames, works, keys };
  }, n);
}
