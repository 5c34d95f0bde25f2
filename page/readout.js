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
// Depends on: lang.js (text, language, onLanguage), page.js (state),
// controls.js (follow).

// NOTE: the spoken readout is a polite live region, spoken each time it
// changes; it is written once the frames have rested this long
// (milliseconds), so that a held key is spoken once, when it is let go, not
// at every repeat. It is longer than the wait before a held key starts
// repeating (page.js: 500).
var spokenDelay = 800;
var spokenRest = { job: writeSpoken, timer: 0 };
// The settings of the last frame, and whether the spoken readout has been
// written yet.
var readoutState = null;
var spokenWritten = false;

var readoutMain = document.getElementById("readout-main");
var readoutEn = document.getElementById("readout-en");
var readoutSpoken = document.getElementById("readout-spoken");

// The readout's sentence of a state in a language; spoken, the
// polarisations are named in words, on the screen by the panel's symbols
// ⊥ and ∥.
function readoutText(s, spoken, lang) {
    return text(spoken ? "readout.spoken" : "readout.text", {
        direction: text(s.mode === 1 ? "readout.mode1" : "readout.mode2", null, lang),
        n: s.n, angle: s.angle, rs: s.rs, rp: s.rp,
        refraction: s.total ? text("readout.total", null, lang) :
            text("readout.refraction", { angle: s.refraction }, lang)
    }, lang);
}

// The readout's sentences of a state, {main, en}: in the page's language,
// and in Japanese the English too ("" otherwise).
function readoutTexts(s, spoken) {
    return { main: readoutText(s, spoken, language),
             en: language === "ja" ? readoutText(s, spoken, "en") : "" };
}

// Writes a text into an element: only when it changed, and into the text
// it already holds, which costs the browser less than a new one.
function writeText(element, text) {
    var node = element.firstChild;
    if (node !== null && node.nodeType === Node.TEXT_NODE && node.nextSibling === null) {
        if (node.data !== text) {
            node.data = text;
        }
    } else if (element.textContent !== text) {
        element.textContent = text;
    }
}

// Writes the readout on the screen: each part only when it changed.
function writeShown(s) {
    var shown = readoutTexts(s, false);
    writeText(readoutMain, shown.main);
    writeText(readoutEn, shown.en);
}

// The room the readout keeps: its text for the longest numbers, in total
// reflection (the longer of its sentences), never shown.
// NOTE: the digits are no state's; they stand for the widest the panel's
// formats give.
function writeRoom() {
    var room = readoutTexts({ mode: 2, n: "0.00", angle: "00.0", total: true, refraction: "",
                              rs: "100.0", rp: "100.0" }, false);
    document.getElementById("readout-room-main").textContent = room.main;
    document.getElementById("readout-room-en").textContent = room.en;
}
writeRoom();

// Writes the spoken readout from the settings of the last frame.
// NOTE: a screen reader speaks an atomic live region whole at each change,
// so its text is replaced in one go (in Japanese with the English marked as
// English); keys that changed nothing to say say nothing.
function writeSpoken() {
    var s = readoutState;
    if (s === null) {
        return;
    }
    spokenWritten = true;
    var spoken = readoutTexts(s, true);
    if (readoutSpoken.textContent === spoken.main + (spoken.en ? " " + spoken.en : "")) {
        return;
    }
    if (spoken.en === "") {
        readoutSpoken.replaceChildren(document.createTextNode(spoken.main));
        return;
    }
    var en = document.createElement("span");
    en.setAttribute("lang", "en");
    en.textContent = spoken.en;
    readoutSpoken.replaceChildren(document.createTextNode(spoken.main + " "), en);
}

// The direction keys, 1 and 2.
var directionButtons = [document.querySelector('button[data-key="1"]'),
                        document.querySelector('button[data-key="2"]')];

// The direction that markDirection() last marked, 0 before it.
var directionMarked = 0;

// Marks the direction key that is on.
function markDirection(mode) {
    if (mode === directionMarked) {
        return;
    }
    directionMarked = mode;
    for (var k = 0; k < directionButtons.length; k++) {
        directionButtons[k].setAttribute("aria-pressed", String(mode === k + 1));
    }
}

// With each frame that changed the state: the readout on the screen and the
// direction at once, the spoken readout once the frames rest; at the start
// (the first frame, which is a link's state when the page was opened with
// one) it is spoken at once.
follow(function (s) {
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
onLanguage(function () {
    writeRoom();
    if (readoutState !== null) {
        writeShown(readoutState);
        cancel(spokenRest);
        writeSpoken();
    }
});
