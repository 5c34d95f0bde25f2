// readout.js: the panel's numbers written out below the picture, in the
// page's language (in Japanese with the English after it), for a screen
// reader and for a screen too small to read the panel on (on a phone its
// text is about 8 pixels high); and which direction key is on.
//
// Every number is the program's own, as the bridge formats it (state():
// the panel's digits); nothing here computes any optics.
//
// Depends on: lang.js (text, fill, language, onLanguage), page.js (listen,
// state).

// NOTE: the readout is a polite live region, spoken each time it changes;
// it is written once the keys have rested this long (milliseconds), so that
// a held key is spoken once, when it is let go, not at every repeat. It is
// longer than the wait before a held key starts repeating (page.js: 500).
var readoutDelay = 800;
var readoutTimer = 0;
// The settings last read, and whether the readout has been written yet.
var readoutState = null;
var readoutWritten = false;

// The readout of settings in a language, from its catalogue.
function readoutText(s, lang) {
    return text("readout.text", {
        direction: text(s.mode === 1 ? "readout.mode1" : "readout.mode2", null, lang),
        n: s.n, angle: s.angle, rs: s.rs, rp: s.rp,
        refraction: s.total ? text("readout.total", null, lang) :
            text("readout.refraction", { angle: s.refraction }, lang)
    }, lang);
}

// The readout as last written, to tell whether it changed.
var readoutShown = "";

// Writes the readout from the settings last read: in the page's language,
// and in Japanese with the English after it.
function writeReadout() {
    readoutTimer = 0;
    var s = readoutState;
    if (s === null) {
        return;
    }
    var main = readoutText(s, language);
    var en = language === "ja" ? readoutText(s, "en") : "";
    // Keys that changed nothing say nothing.
    if (main + "\n" + en !== readoutShown) {
        readoutShown = main + "\n" + en;
        fill(document.getElementById("readout-main"), main);
        fill(document.getElementById("readout-en"), en);
    }
    readoutWritten = true;
}

// A new language writes the readout in it at once.
onLanguage(writeReadout);

// Marks the direction key that is on.
function markDirection(mode) {
    var keys = ["1", "2"];
    for (var k = 0; k < keys.length; k++) {
        var button = document.querySelector('button[data-key="' + keys[k] + '"]');
        var pressed = String(mode === k + 1);
        if (button.getAttribute("aria-pressed") !== pressed) {
            button.setAttribute("aria-pressed", pressed);
        }
    }
}

// After each key (and at the start): the direction at once, the readout
// once the keys rest; at the start it is written at once.
listen(function () {
    var s = state();
    if (s === null) {
        return;
    }
    readoutState = s;
    markDirection(s.mode);
    clearTimeout(readoutTimer);
    if (readoutWritten) {
        readoutTimer = setTimeout(writeReadout, readoutDelay);
    } else {
        writeReadout();
    }
});
