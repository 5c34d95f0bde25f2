// readout.js: the panel's numbers written out below the picture, in
// Japanese and in English, for a screen too small to read the panel on (on
// a phone its text is about 8 pixels high) and for a screen reader; and
// which direction key is on.
//
// The readout on the screen shows the numbers of the frame on the canvas,
// with it, at every frame (during held keys and drags too). A screen reader
// is given the same numbers in words, in a live region of their own, once
// the keys have rested.
//
// Every number is the program's own, as the bridge formats it (state():
// the panel's digits); nothing here computes any optics.
//
// Depends on: page.js (state), controls.js (follow).

// NOTE: the spoken readout is a polite live region, spoken each time it
// changes; it is written once the frames have rested this long
// (milliseconds), so that a held key is spoken once, when it is let go, not
// at every repeat. It is longer than the wait before a held key starts
// repeating (page.js: 500).
var spokenDelay = 800;
var spokenTimer = 0;
// When the last frame that changed the state was put on the canvas.
var spokenLast = 0;
// The settings of the last frame, and whether the spoken readout has been
// written yet.
var readoutState = null;
var spokenWritten = false;

var readoutJa = document.getElementById("readout-ja");
var readoutEn = document.getElementById("readout-en");
var readoutSpoken = document.getElementById("readout-spoken");

// The readout's sentences of a state, {ja, en}; spoken, the polarisations
// are named in words, on the screen by the panel's symbols ⊥ and ∥.
function readoutText(s, spoken) {
    var ja = (s.mode === 1 ? "空中から物質中へ" : "物質中から空中へ") + "：屈折率 " + s.n +
        "、入射角 " + s.angle + "°、" +
        (s.total ? "全反射が起きています（屈折光はありません）" : "屈折角 " + s.refraction + "°") +
        "、反射率 " + (spoken ? "垂直偏光 " : "⊥偏光 ") + s.rs + "%、" +
        (spoken ? "平行偏光 " : "∥偏光 ") + s.rp + "%。";
    var en = (s.mode === 1 ? "From the air into the material" : "From the material into the air") +
        ": refractive index " + s.n + ", angle of incidence " + s.angle + "°, " +
        (s.total ? "total reflection occurs (no refracted ray)" :
            "refraction angle " + s.refraction + "°") +
        (spoken ? ", reflectance for perpendicular polarisation " + s.rs +
            "%, for parallel polarisation " + s.rp + "%." :
            ", reflectance ⊥ (perpendicular) " + s.rs + "%, ∥ (parallel) " + s.rp + "%.");
    return { ja: ja, en: en };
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
    var text = readoutText(s, false);
    writeText(readoutJa, text.ja);
    writeText(readoutEn, text.en);
}

// The room the readout keeps: its text for the longest numbers, in total
// reflection (the longer of its sentences), never shown.
// NOTE: the digits are no state's; they stand for the widest the panel's
// formats give.
function writeRoom() {
    var text = readoutText({ mode: 2, n: "0.00", angle: "00.0", total: true, refraction: "",
                             rs: "100.0", rp: "100.0" }, false);
    document.getElementById("readout-room-ja").textContent = text.ja;
    document.getElementById("readout-room-en").textContent = text.en;
}
writeRoom();

// Writes the spoken readout from the settings of the last frame.
// NOTE: a screen reader speaks an atomic live region whole at each change,
// so its text is replaced in one go (Japanese, and the English marked as
// English); keys that changed nothing to say say nothing.
function writeSpoken() {
    spokenTimer = 0;
    var s = readoutState;
    if (s === null) {
        return;
    }
    spokenWritten = true;
    var text = readoutText(s, true);
    if (readoutSpoken.textContent === text.ja + " " + text.en) {
        return;
    }
    var en = document.createElement("span");
    en.setAttribute("lang", "en");
    en.textContent = text.en;
    readoutSpoken.replaceChildren(document.createTextNode(text.ja + " "), en);
}

// The direction keys, 1 and 2.
var directionButtons = [document.querySelector('button[data-key="1"]'),
                        document.querySelector('button[data-key="2"]')];

// Writes the spoken readout once the frames have rested spokenDelay since
// the last one, waiting again for the rest of it while they have not.
// NOTE: one timer while the frames come, not one set and cleared at each.
function writeSpokenWhenRested() {
    var wait = spokenLast + spokenDelay - performance.now();
    if (wait > 0) {
        spokenTimer = setTimeout(writeSpokenWhenRested, wait);
    } else {
        writeSpoken();
    }
}

// Marks the direction key that is on.
function markDirection(mode) {
    for (var k = 0; k < directionButtons.length; k++) {
        var button = directionButtons[k];
        var pressed = String(mode === k + 1);
        if (button.getAttribute("aria-pressed") !== pressed) {
            button.setAttribute("aria-pressed", pressed);
        }
    }
}

// With each frame that changed the state: the readout on the screen and the
// direction at once, the spoken readout once the frames rest; at the start
// (the first frame, which is a link's state when the page was opened with
// one) it is spoken at once.
follow(function (s) {
    if (s === null) {
        clearTimeout(spokenTimer);
        spokenTimer = 0;
        return;
    }
    readoutState = s;
    writeShown(s);
    markDirection(s.mode);
    spokenLast = performance.now();
    if (!spokenWritten) {
        clearTimeout(spokenTimer);
        writeSpoken();
    } else if (spokenTimer === 0) {
        spokenTimer = setTimeout(writeSpokenWhenRested, spokenDelay);
    }
});
