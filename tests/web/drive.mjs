// drive.mjs: the page as the engine tests drive it, the same in every
// engine: open it, type keys, click its on-screen keys, start it again, and
// read its frame, what it shows and what went wrong.
//
// Each engine's driver (drive-chromium.mjs, drive-firefox.mjs,
// drive-webkit.mjs) gives driven() the few things only it knows how to do:
//   url                  the address the page is loaded from
//   load()               loads the page
//   evaluate(fn, arg)    runs fn(arg) in the page; its result, awaited
//   waitFor(fn, arg, ms) waits until fn(arg) is true in the page
//   press(key)           types a key (a DOM key value)
//   click(selector)      clicks the element with the mouse
//   title()              the page's title
//   errors()             uncaught errors, console errors, policy violations
//   requests()           the addresses the engine saw asked for
//   close()              closes the page
// Every wait is bounded: a page that never answers fails the test.
//
// Depends on: drive-page.mjs (what runs in the page).
import {
  pageFrames, pageFresh, pageHash, pageInputs, pageInputsAbove, pageMisbehave, pageReadOther,
  pageSettle, pageShown, pageStarted,
} from './drive-page.mjs';

export const TITLE = 'Reflection/Refraction of Light';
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
    // Clicks Start again, and waits for the fresh page's first frame.
    async restart() {
      await raw.click('#restart');
      await raw.waitFor(pageFresh, null, WAIT);
      await raw.evaluate(pageInputs);
      await raw.evaluate(pageSettle, WAIT / 2);
    },
    frames: () => raw.evaluate(pageFrames),
    frameHash: () => raw.evaluate(pageHash),
    shown: (selector) => raw.evaluate(pageShown, selector),
    // Tries to read another file (a file: address) from the page.
    readOther: (url) => raw.evaluate(pageReadOther, url),
    // Makes an uncaught error, an unhandled rejection and a console error.
    misbehave: () => raw.evaluate(pageMisbehave),
    title: () => raw.title(),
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
