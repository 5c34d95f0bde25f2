// readout.js: the panel's numbers written out below the picture, in the
// page's language (in Japanese with the English after it), for a screen too
// small to read the panel on (on a phone its text is about 8 pixels high)
// and for a screen reader; and which direction key is on.
//
// The readout on the screen shows the numbers of the frame on the canvas,
// with it, at every frame (during held keys and drags too). A screen reader
// is given the same numbers in words, in a live region of their own, once
// the keys have rested.
//
// Every number is the program's own, as the bridge formats it (state():
// the panel's digits); nothing here computes any optics.
//
// State owned here: the state of the last frame and the spoken readout's
// wait.
import { language, onLanguage, percent, text } from "./lang.js";
import { limits, onShown, onStart } from "./program.js";
import { afterLoad, cancel, later } from "./rest.js";

// NOTE: the spoken readout is a polite live region, spoken each time it
// changes; it is written once the frames have rested this long
// (milliseconds), so that a held key is spoken once, when it is let go, not
// at every repeat. It is longer than the wait before a held key starts
// repeating (keys.js: 500).
const spokenDelay = 800;
const spokenRest = { job: writeSpoken, timer: 0 };
// NOTE: a screen reader reads a page from the top once it has loaded, but
// not one opened at a fragment (a link, or the page's own language): then
// the start's readout is told to it, once the page has loaded and this long
// more (ms), after a refused link's message (link.js).
const openedAtFragment = location.hash !== "";
const startDelay = 2000;
// The settings of the last frame, and whether the spoken readout has been
// written yet.
let readoutState = null;
let spokenWritten = false;

const readoutMain = document.getElementById("readout-main");
const readoutEn = document.getElementById("readout-en");
const readoutSpoken = document.getElementById("readout-spoken");

// The words of a state's direction in a language.
export function directionText(s, lang) {
    return text(s.mode === 1 ? "readout.mode1" : "readout.mode2", null, lang);
}

// The words of a state's outcome in a language: its refraction angle, or
// total reflection.
export function outcomeText(s, lang) {
    return s.total ? text("readout.total", null, lang)
        : text("readout.refraction", { angle: s.refraction }, lang);
}

// The readout's sentence of a state in a language; spoken, the
// polarisations are named in words, on the screen by the panel's symbols
// ⊥ and ∥.
function readoutText(s, spoken, lang) {
    return text(spoken ? "readout.spoken" : "readout.text", {
        direction: directionText(s, lang),
        n: s.n, angle: s.angle,
        perpendicular: percent(s.perpendicular), parallel: percent(s.parallel),
        refraction: outcomeText(s, lang)
    }, lang);
}

// The readout's sentences of a state, {main, en}: in the page's language,
// and on the screen in Japanese the English too ("" otherwise).
// NOTE: spoken, the page's language alone: a screen reader would read the
// English after the Japanese, and each announcement would take twice as
// long.
function readoutTexts(s, spoken) {
    return { main: readoutText(s, spoken, language()),
             en: language() === "ja" && !spoken ? readoutText(s, spoken, "en") : "" };
}

// Writes a text into an element: only when it changed, and into the text
// it already holds, which costs the browser less than a new one.
function writeText(element, shown) {
    const node = element.firstChild;
    if (node !== null && node.nodeType === Node.TEXT_NODE && node.nextSibling === null) {
        if (node.data !== shown) {
            node.data = shown;
        }
    } else if (element.textContent !== shown) {
        element.textContent = shown;
    }
}

// Writes the readout on the screen: each part only when it changed.
function writeShown(s) {
    const shown = readoutTexts(s, false);
    writeText(readoutMain, shown.main);
    writeText(readoutEn, shown.en);
}

// The room the readout keeps: its text for the longest numbers, in total
// reflection (the longer of its sentences), never shown.
// NOTE: the digits are no state's; they stand for the widest the panel's
// formats give.
function writeRoom() {
    const room = readoutTexts({ mode: 2, n: "0.00", angle: "00.0", total: true, refraction: "",
                                perpendicular: "100.0", parallel: "100.0" }, false);
    document.getElementById("readout-room-main").textContent = room.main;
    document.getElementById("readout-room-en").textContent = room.en;
}
writeRoom();

// The picture, a slider of the angle of incidence to a screen reader.
const picture = document.getElementById("canvas");

// Gives the picture the angle of a state, as the readout says it.
function writeSlider(s) {
    picture.setAttribute("aria-valuenow", s.angle);
    picture.setAttribute("aria-valuetext", text("picture.value", { angle: s.angle }));
}

// The slider's range is the program's range of the angle.
onStart(() => {
    const { angle } = limits();
    picture.setAttribute("aria-valuemin", angle.min);
    picture.setAttribute("aria-valuemax", angle.max);
});

// Writes the spoken readout from the settings of the last frame, and the
// picture's angle with it.
// NOTE: a screen reader speaks an atomic live region whole at each change,
// so its text is replaced in one go; keys that changed nothing to say say
// nothing. The first readout goes in while the region is not yet live: a
// screen reader reads the page from the top once it has loaded, and the
// numbers would be heard twice, as an announcement and in the page.
function writeSpoken() {
    const s = readoutState;
    if (s === null) {
        return;
    }
    writeSlider(s);
    const spoken = readoutTexts(s, true);
    if (readoutSpoken.textContent !== spoken.main) {
        readoutSpoken.replaceChildren(document.createTextNode(spoken.main));
    }
    if (!spokenWritten) {
        spokenWritten = true;
        if (openedAtFragment) {
            afterLoad(() => {
                readoutSpoken.setAttribute("aria-live", "polite");
                requestAnimationFrame(sayStart);
            }, startDelay);
        } else {
            requestAnimationFrame(() => readoutSpoken.setAttribute("aria-live", "polite"));
        }
    }
}

// The start's readout told to a screen reader: written anew into the
// region, now live, as the settings are now.
function sayStart() {
    if (readoutState !== null) {
        readoutSpoken.replaceChildren(
            document.createTextNode(readoutTexts(readoutState, true).main));
    }
}

// The direction keys, 1 and 2.
const directionButtons = [document.querySelector('button[data-key="1"]'),
                          document.querySelector('button[data-key="2"]')];

// The direction that markDirection() last marked, 0 before it.
let directionMarked = 0;

// Marks the direction key that is on.
function markDirection(mode) {
    if (mode === directionMarked) {
        return;
    }
    directionMarked = mode;
    directionButtons.forEach((button, k) => {
        button.setAttribute("aria-pressed", String(mode === k + 1));
    });
}

// With each frame that changed the state: the readout on the screen and the
// direction at once, the spoken readout once the frames rest; at the start
// (the first frame, which is a link's state when the page was opened with
// one) it is spoken at once.
onShown((s) => {
    if (s === null) {
        cancel(spokenRest);
        return;
    }
    readoutState = s;
    writeShown(s);
    markDirection(s.mode);
    if (!spokenWritten) {
        cancel(spokenRest);
        writeSpoken();
    } else {
        later(spokenRest, spokenDelay);
    }
});

// A new language writes the readout in it at once, and the next
// announcement, at once too, is in it.
onLanguage(() => {
    writeRoom();
    if (readoutState !== null) {
        writeShown(readoutState);
        cancel(spokenRest);
        writeSpoken();
    }
});
