// readout.js: the panel's numbers written out below the picture, in
// Japanese and in English, for a screen reader and for a screen too small
// to read the panel on (on a phone its text is about 8 pixels high); and
// which direction key is on.
//
// Every number is the program's own, as the bridge formats it (state():
// the panel's digits); nothing here computes any optics.
//
// Depends on: page.js (listen, state).

// NOTE: the readout is a polite live region, spoken each time it changes;
// it is written once the keys have rested this long (milliseconds), so that
// a held key is spoken once, when it is let go, not at every repeat. It is
// longer than the wait before a held key starts repeating (page.js: 500).
var readoutDelay = 800;
var readoutTimer = 0;
// The settings last read, and whether the readout has been written yet.
var readoutState = null;
var readoutWritten = false;

// Writes the readout from the settings last read.
function writeReadout() {
    readoutTimer = 0;
    var s = readoutState;
    if (s === null) {
        return;
    }
    var ja = (s.mode === 1 ? "空中から物質中へ" : "物質中から空中へ") + "：屈折率 " + s.n +
        "、入射角 " + s.angle + "°、" +
        (s.total ? "全反射が起きています（屈折光はありません）" : "屈折角 " + s.refraction + "°") +
        "、反射率 ⊥偏光 " + s.rs + "%、∥偏光 " + s.rp + "%。";
    var en = (s.mode === 1 ? "From the air into the material" : "From the material into the air") +
        ": refractive index " + s.n + ", angle of incidence " + s.angle + "°, " +
        (s.total ? "total reflection occurs (no refracted ray)" :
            "refraction angle " + s.refraction + "°") +
        ", reflectance ⊥ (perpendicular) " + s.rs + "%, ∥ (parallel) " + s.rp + "%.";
    // Keys that changed nothing say nothing.
    var jaText = document.getElementById("readout-ja");
    var enText = document.getElementById("readout-en");
    if (jaText.textContent !== ja || enText.textContent !== en) {
        jaText.textContent = ja;
        enText.textContent = en;
    }
    readoutWritten = true;
}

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
