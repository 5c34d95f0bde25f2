// sound.js: the sound of the reflectance: while the switch is on, a soft
// tone whose pitch follows the share of the light reflected (unpolarised,
// the program's R), from 220 Hz at none to 880 Hz at all of it (two
// octaves), on a logarithmic scale of R (page/tone.js), sounding while the
// settings change and fading out once they rest; short cues when total
// reflection begins and ends and when R∥ passes through zero at Brewster's
// angle; and "listen", the current value for a second. While a prediction
// is asked for (page/predict.js) the sound would tell the answer: nothing
// sounds and "listen" is off, saying why, until reveal, which sounds the
// revealed value as "listen" does (with the cue of total reflection when
// the light is totally reflected).
//
// Every number is the program's, through the bridge (state(), angles());
// Web Audio only: no sound file, no network. Nothing sounds until a person
// turns the switch on (a browser's audio starts only with a gesture).
//
// State owned here: the audio context and its tone, and the state last
// heard.
import { showMessage } from "./messages.js";
import { onPredict, predicting } from "./predict.js";
import { angles, onShown, state } from "./program.js";
import { later } from "./rest.js";
import { toneFrequency } from "./tone.js";

const soundSwitch = document.getElementById("sound");
const listenButton = document.getElementById("listen");

// Why "listen" is off while a prediction is asked for: said beside it, and
// its description.
const listenReason = document.createElement("span");
listenReason.id = "listen-reason";
listenReason.hidden = true;
listenButton.after(listenReason);
showMessage(listenReason, "sound.after-reveal", null);

// The tone's loudness (0 to 1), how fast it follows (s, a time constant),
// how long the settings must rest before it fades (ms) and how long the
// fade takes (s).
// NOTE: the rest and the fade together stay within 200 ms.
const toneLevel = 0.08;
const toneFollow = 0.02;
const toneRest = 100;
const toneFade = 0.08;
// How long "listen" plays (ms).
const listenTime = 1000;

// The cues: their two notes (Hz), each this long (s), this loud.
const cueNotes = {
    "total-begin": [1320, 1760],
    "total-end": [1760, 1320],
    "brewster": [660, 660]
};
const cueNote = 0.07;
const cueLevel = 0.1;

let soundContext = null;
let toneOscillator = null;
let toneGain = null;
const toneFadeRest = { job: fadeTone, timer: 0 };
// The state last heard: its direction, n, angle and whether in total
// reflection.
let soundLast = null;

// Makes the audio context and its tone, silent, once a person turned the
// sound on.
function startSound() {
    if (soundContext === null) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) {
            return false;
        }
        soundContext = new Context();
        toneOscillator = soundContext.createOscillator();
        toneOscillator.type = "sine";
        toneGain = soundContext.createGain();
        toneGain.gain.value = 0;
        toneOscillator.connect(toneGain);
        toneGain.connect(soundContext.destination);
        toneOscillator.start();
    }
    if (soundContext.state === "suspended" && soundContext.resume) {
        soundContext.resume();
    }
    return true;
}

// Fades the tone out.
function fadeTone() {
    if (toneGain === null) {
        return;
    }
    const t = soundContext.currentTime;
    toneGain.gain.cancelScheduledValues(t);
    toneGain.gain.setValueAtTime(toneGain.gain.value, t);
    toneGain.gain.linearRampToValueAtTime(0, t + toneFade);
}

// Sounds the tone of a reflectance R, fading out after it has sounded for
// ms milliseconds.
function sound(R, ms) {
    if (!startSound()) {
        return;
    }
    const t = soundContext.currentTime;
    toneOscillator.frequency.setTargetAtTime(toneFrequency(R), t, toneFollow);
    toneGain.gain.cancelScheduledValues(t);
    toneGain.gain.setTargetAtTime(toneLevel, t, toneFollow);
    later(toneFadeRest, ms);
}

// Plays a cue by its name in cueNotes.
function cue(name) {
    const notes = cueNotes[name];
    let t = soundContext.currentTime;
    for (let i = 0; i < notes.length; i++) {
        const note = soundContext.createOscillator();
        const gain = soundContext.createGain();
        note.type = "triangle";
        note.frequency.setValueAtTime(notes[i], t);
        gain.gain.setValueAtTime(0, t);
        gain.gain.linearRampToValueAtTime(cueLevel, t + 0.01);
        gain.gain.linearRampToValueAtTime(0, t + cueNote);
        note.connect(gain);
        gain.connect(soundContext.destination);
        note.start(t);
        note.stop(t + cueNote);
        t += cueNote;
    }
}

// Brewster's angle of a setting in full, or -1 where it has none; read
// through the bridge once a refractive index and direction.
let brewsterFor = "";
let brewsterRead = -1;
function brewsterOf(s) {
    const setting = s.exact.n + " " + s.mode;
    if (setting !== brewsterFor) {
        const read = angles(s.exact.n, s.mode);
        brewsterFor = setting;
        brewsterRead = read === null || read.brewster === null ? -1 : read.brewster_exact;
    }
    return brewsterRead;
}

// The cues a step from the state last heard to s passes: total reflection
// beginning or ending, Brewster's angle crossed (same n and direction).
function cuesOf(last, s) {
    const cues = [];
    if (last === null || last.mode !== s.mode || last.n !== s.exact.n) {
        return cues;
    }
    const brewster = brewsterOf(s);
    if (brewster >= 0 && (last.angle - brewster) * (s.exact.angle - brewster) <= 0 &&
        last.angle !== s.exact.angle) {
        cues.push("brewster");
    }
    if (!last.total && s.total) {
        cues.push("total-begin");
    } else if (last.total && !s.total) {
        cues.push("total-end");
    }
    return cues;
}

// With each change of the settings, while the sound is on and no prediction
// is asked for: the tone, and the cues of the step.
// NOTE: predict.js, imported above, heard the same state first and has
// hidden its results already when it asks a new question.
onShown((s) => {
    if (s === null) {
        fadeTone();
        soundLast = null;
        return;
    }
    if (soundSwitch.checked && soundContext !== null && !predicting()) {
        const cues = cuesOf(soundLast, s);
        sound(s.exact.mean, toneRest);
        for (let i = 0; i < cues.length; i++) {
            cue(cues[i]);
        }
    }
    soundLast = { mode: s.mode, n: s.exact.n, angle: s.exact.angle, total: s.total };
});

// "Listen" is on with the sound, except while a prediction is asked for,
// when it says why beside it (with the sound off, the switch says why).
function showListen() {
    const asking = predicting() && soundSwitch.checked;
    listenButton.disabled = !soundSwitch.checked || predicting();
    listenReason.hidden = !asking;
    if (asking) {
        listenButton.setAttribute("aria-describedby", listenReason.id);
    } else {
        listenButton.removeAttribute("aria-describedby");
    }
}

soundSwitch.addEventListener("change", function () {
    showListen();
    if (soundSwitch.checked) {
        startSound();
    } else {
        fadeTone();
    }
});

listenButton.addEventListener("click", function () {
    const s = state();
    if (s !== null && soundSwitch.checked && !predicting()) {
        sound(s.exact.mean, listenTime);
    }
});

// A new question silences the tone; reveal sounds the answer as "listen"
// does, with the cue of total reflection when the light is totally
// reflected.
onPredict((what) => {
    showListen();
    const s = state();
    if (what === "hide") {
        fadeTone();
    } else if (what === "reveal" && s !== null && soundSwitch.checked && startSound()) {
        sound(s.exact.mean, listenTime);
        if (s.total) {
            cue("total-begin");
        }
    }
});

// NOTE: a link may turn the sound on before any gesture; the browser then
// keeps the context suspended until the first one. The context is asked to
// resume once a gesture, not again while it is being asked (every repeat of
// a held key would ask again, and each asking costs a slow machine more
// than the key itself).
let resuming = false;
for (const type of ["pointerdown", "keydown"]) {
    window.addEventListener(type, (e) => {
        if (soundContext !== null && soundContext.state === "suspended" && soundSwitch.checked &&
            !resuming && !e.repeat) {
            resuming = true;
            soundContext.resume().finally(() => {
                resuming = false;
            });
        }
    }, true);
}
