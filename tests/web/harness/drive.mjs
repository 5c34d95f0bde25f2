// drive.mjs: the page as the engine tests drive it, the same in every
// engine: open it, type keys, click its on-screen keys, start it again, and
// read its frame, what it shows and what went wrong; and use the teacher's
// controls: type into a field, move a slider, click a button, drag on the
// picture, choose from a menu.
//
// Each engine's driver (drive-chromium.mjs, drive-firefox.mjs,
// drive-webkit.mjs) gives driven() the few things only it knows how to do:
//   url                  the address the page is loaded from (without the
//                        fragment it may be opened with)
//   load()               loads the page (with its fragment)
//   evaluate(fn, arg)    runs fn(arg) in the page; its result, awaited
//   waitFor(fn, arg, ms) waits until fn(arg) is true in the page
//   press(key)           types a key (a DOM key value)
//   click(selector)      clicks the element with the mouse
//   drag(from, to)       presses the mouse's button at one place of the
//                        viewport ({x, y}, whole CSS pixels), moves to the
//                        other and lets go
//   resize(size)         makes the viewport {width, height} CSS pixels
//                        (with deviceScaleFactor where the engine can)
//   title()              the page's title
//   screenshot()         the viewport as the screen shows it, a PNG (Buffer)
//   errors()             uncaught errors, console errors, policy violations
//   requests()           the addresses the engine saw asked for
//   close()              closes the page
// Every wait is bounded: a page that never answers fails the test.
//
// Depends on: drive-page.mjs (what runs in the page), browser.mjs (the title,
// a drag of puppeteer's mouse).
import {
  pageAttribute, pageChoose, pageCurves, pageEmptyField, pageFrames, pageFramesAbove, pageFresh,
  pageHash, pageInputs, pageInputsAbove, pageKeysAtOnce, pageLanguage, pageMisbehave, pagePoint,
  pageFill, pageReadOther, pageSettle, pageShown, pageSlide, pageStarted, pageTextOnce, pageValue, pageViews,
} from './drive-page.mjs';
import { pageFocus } from './drive-page.mjs';

import { dragMouse } from './browser.mjs';

export { TITLE } from './browser.mjs';
// The longest any one wait lasts, in milliseconds.
export const WAIT = 20000;

// The page, driven through an engine's own functions (see above); resolves
// once the page has drawn its first frame.
export async function driven(raw) {
  // Waits until the page has been given one more input event than before
  // send() ran, then until its frame is drawn.
  const answered = async (send) => {
    const before = await raw.evaluate(pageInputs);
    await send();
    await raw.waitFor(pageInputsAbove, before, WAIT);
    await raw.evaluate(pageSettle, WAIT / 2);
  };
  // Waits until the page has drawn one more frame than before send() ran,
  // and until that frame is on the canvas.
  const drawn = async (send) => {
    const before = await raw.evaluate(pageFrames);
    await send();
    await raw.waitFor(pageFramesAbove, before, WAIT);
    await raw.evaluate(pageSettle, WAIT / 2);
  };
  const tab = {
    url: raw.url,
    // Types each key in turn, each drawn before the next.
    async keys(keys) {
      for (const key of keys) await answered(() => raw.press(key));
    },
    // Clicks the on-screen key for a key, and waits for its frame.
    async click(key) {
      await answered(() => raw.click(`button[data-key="${key}"]`));
    },
    // Types keys, each [key, times], all in one go through the page's own
    // keyboard handler, and waits for their frame.
    async keysAtOnce(keys) {
      await drawn(() => raw.evaluate(pageKeysAtOnce, keys));
    },
    // Clicks an element (a selector) with the mouse, and waits until the
    // page has had the click and drawn what it brings.
    async clickOn(selector) {
      await answered(() => raw.click(selector));
    },
    // Types text into a field (a selector), emptied first, key by key,
    // then Enter.
    async typeIn(selector, text) {
      await raw.evaluate(pageEmptyField, selector);
      for (const key of text) await answered(() => raw.press(key));
      await answered(() => raw.press('Enter'));
    },
    // Fills a field (a selector) with a text in one go and takes it, and
    // waits for the frame it brings.
    async fill(selector, text) {
      await drawn(() => raw.evaluate(pageFill, { selector, text }));
    },
    // Moves a slider (a selector) to a value, and waits for its frame.
    async slide(selector, value) {
      await drawn(() => raw.evaluate(pageSlide, { selector, value }));
    },
    // Drags the mouse from one place of the viewport to another ({x, y},
    // CSS pixels), and waits for the frame it brings.
    async dragAt(from, to) {
      await drawn(() => raw.drag(from, to));
    },
    // Drags the mouse from one place on the picture to another (canvas
    // pixels, [x, y]), and waits for the frame it brings.
    async drag(from, to) {
      const a = await raw.evaluate(pagePoint, from);
      const b = await raw.evaluate(pagePoint, to);
      await drawn(() => raw.drag(a, b));
    },
    // Clicks Start again, and waits for the fresh page's first frame.
    async restart() {
      await raw.click('#restart');
      await raw.waitFor(pageFresh, null, WAIT);
      await raw.evaluate(pageInputs);
      await raw.evaluate(pageSettle, WAIT / 2);
    },
    // Chooses an option of a menu (a selector) by its value.
    choose: (selector, value) => raw.evaluate(pageChoose, { selector, value }),
    // The page's language and direction and the browser's preferred ones.
    language: () => raw.evaluate(pageLanguage),
    frames: () => raw.evaluate(pageFrames),
    frameHash: () => raw.evaluate(pageHash),
    shown: (selector) => raw.evaluate(pageShown, selector),
    // What a control holds, or an element says.
    value: (selector) => raw.evaluate(pageValue, selector),
    // The id of the element that has the keyboard ('' for none).
    focused: () => raw.evaluate(pageFocus),
    // An attribute of an element.
    attribute: (selector, name) => raw.evaluate(pageAttribute, { selector, name }),
    // The text at a place (a selector, or "location.hash") once it is the
    // text want, or as it is after a bounded wait.
    textOnce: (place, want) => raw.evaluate(pageTextOnce, { place, is: want, limit: WAIT / 2 }),
    // The text at a place once it is other than the text was, or as it is
    // after a bounded wait.
    textOtherThan: (place, was) =>
      raw.evaluate(pageTextOnce, { place, not: was, limit: WAIT / 2 }),
    // The text at a place once it holds every text of a list, or as it is
    // after a bounded wait.
    textWith: (place, parts) =>
      raw.evaluate(pageTextOnce, { place, has: parts, limit: WAIT / 2 }),
    // The curves panel's table rows and plot texts.
    curves: () => raw.evaluate(pageCurves),
    // The views of the picture: switches, labels and filter.
    views: () => raw.evaluate(pageViews),
    // Tries to read another file (a file: address) from the page.
    readOther: (url) => raw.evaluate(pageReadOther, url),
    // Makes an uncaught error, an unhandled rejection and a console error.
    misbehave: () => raw.evaluate(pageMisbehave),
    // Makes the window's viewport a size ({width, height} in CSS pixels, and
    // deviceScaleFactor where the engine can), and waits until the page has
    // laid itself out again.
    async resize(size) {
      await raw.resize(size);
      await raw.waitFor((w) => window.innerWidth === w, size.width, WAIT);
      await raw.evaluate(pageSettle, WAIT / 2);
    },
    title: () => raw.title(),
    // The viewport as the screen shows it (a PNG), and a function run in
    // the page with an argument (its result).
    screenshot: () => raw.screenshot(),
    evaluate: (fn, arg) => raw.evaluate(fn, arg),
    errors: () => raw.errors(),
    requests: () => raw.requests(),
    close: () => raw.close(),
  };
  await raw.load();
  await raw.waitFor(pageStarted, null, WAIT);
  await raw.evaluate(pageInputs);
  await raw.evaluate(pageSettle, WAIT / 2);
  return tab;
}

// The functions of driven() that puppeteer gives alike in every browser it
// drives, for a tab (page) and the address it loads (url).
export function puppeteerFunctions(page, url) {
  return {
    load: () => page.goto(url, { waitUntil: 'load', timeout: WAIT }),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitFor: (fn, arg, timeout) => page.waitForFunction(fn, { timeout, polling: 50 }, arg),
    press: (key) => page.keyboard.press(key),
    click: (selector) => page.click(selector),
    drag: (from, to) => dragMouse(page, from, to),
    resize: (size) => page.setViewport(size),
    title: () => page.title(),
    screenshot: async () => Buffer.from(await page.screenshot()),
    close: () => page.close(),
  };
}
