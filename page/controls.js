// controls.js: the page's direct controls: the sliders and fields of the
// angle of incidence and of n, the material buttons, the reset button, the
// buttons of Brewster's and the critical angle, and dragging the incident
// ray on the picture. Each reaches the program only
// through its own keys, delivered at once from the program's current
// state, so that the picture is always the one those keys give; and each
// follows the program when its keys are used.
//
// The ranges and steps are the program's (limits(): page_limits); a field
// shows its value as the readout writes it and reads what a student of the
// page's language types (numbers.js).
//
// State owned here: the controls' shown values and the drag under way.
import { language, onLanguage } from "./lang.js";
import { clearMessage, showMessage } from "./messages.js";
import { writeDegrees, writeNumber, readNumber } from "./numbers.js";
import { keyRepeating, onRepeatEnd } from "./keys.js";
import { framePoint, picture } from "./picture.js";
import { angles, deliver, limits, onShown, onStart, state } from "./program.js";
import { dragAngle, onGrid, rayDistance, stepsTo } from "./values.js";

// The two settings the controls set: the key that raises and the key that
// lowers each, and its unit for a slider's spoken value.
const settings = {
    angle: { up: "ArrowRight", down: "ArrowLeft", degrees: true },
    n: { up: "+", down: "-", degrees: false }
};

// The program's range and step of a setting ("angle" or "n").
function limitOf(name) {
    return limits()[name];
}

// Brings a setting to value through the program's keys: as many of the
// raising or lowering key as the steps from the program's current value,
// all delivered at once, so that only their last frame is drawn. The
// program's keys keep to their own range.
export function reach(name, value) {
    const s = state();
    if (s === null) {
        return;
    }
    const steps = stepsTo(s.exact[name], value, limitOf(name));
    const key = steps > 0 ? settings[name].up : settings[name].down;
    for (let i = Math.abs(steps); i > 0; i--) {
        deliver(key);
    }
}

// The range of a setting as a message's values, in the language's form.
function rangeOf(name) {
    const limit = limitOf(name);
    return { from: limit.min, to: limit.max };
}

// A value typed for a setting in the page's language: { value } on its
// grid, or { problem: "nan" | "range" }.
function readTyped(name, typed) {
    return onGrid(readNumber(typed, language()), limitOf(name));
}

// The controls of each setting: its slider, its field and the element for
// the field's message.
const sliders = {};
const fields = {};
const fieldMessages = {};

// A setting's value as its field and its slider's spoken value show it: in
// the page's language, the angle with its unit.
function shownValue(name, printed) {
    return settings[name].degrees ? writeDegrees(printed, language())
        : writeNumber(printed, language());
}

// Takes what was typed in a setting's field: a good value brings the program
// there; anything else leaves the program as it is and says why at the field.
function takeField(name) {
    const field = fields[name];
    const read = readTyped(name, field.value);
    if (read.problem) {
        showMessage(fieldMessages[name], read.problem === "nan" ? "message.nan" : "message.range",
                    rangeOf(name));
        field.setAttribute("aria-invalid", "true");
        return;
    }
    showMessage(fieldMessages[name], "");
    field.removeAttribute("aria-invalid");
    reach(name, read.value);
    // The field shows the value the program took, even when it was there.
    const s = state();
    if (s !== null) {
        field.value = writeNumber(s[name], language());
    }
}

// Puts a setting's field back to the program's value, with no message.
function restoreField(name) {
    const s = state();
    if (s !== null) {
        fields[name].value = writeNumber(s[name], language());
    }
    fields[name].removeAttribute("aria-invalid");
    showMessage(fieldMessages[name], "");
}

// Each setting's slider moves the program as it moves; its field, when what
// was typed is done (Enter, or leaving the field). A value taken with
// Enter, or Esc, which puts the field back as the program has it, gives the
// keyboard back to the program: to the picture, where every key is the
// program's; a refused value keeps it in the field, to be put right.
for (const name of Object.keys(settings)) {
    sliders[name] = document.getElementById(name + "-slider");
    fields[name] = document.getElementById(name + "-field");
    fieldMessages[name] = document.getElementById(name + "-message");
    sliders[name].addEventListener("input", () => reach(name, Number(sliders[name].value)));
    fields[name].addEventListener("change", () => takeField(name));
    fields[name].addEventListener("keydown", (e) => {
        if (e.key === "Enter") {
            takeField(name);
            if (!fields[name].hasAttribute("aria-invalid")) {
                picture.focus({ preventScroll: true });
            }
        } else if (e.key === "Escape" && !e.isComposing) {
            e.preventDefault();
            restoreField(name);
            picture.focus({ preventScroll: true });
        }
    });
}

// The sliders take the program's range and step once it runs.
onStart(() => {
    for (const name of Object.keys(settings)) {
        const limit = limitOf(name);
        sliders[name].min = limit.min;
        sliders[name].max = limit.max;
        sliders[name].step = limit.step;
    }
});

// The material buttons set n to their data-n.
const materials = document.querySelectorAll("button[data-n]");
for (const material of materials) {
    material.addEventListener("click", (e) => reach("n", Number(e.currentTarget.dataset.n)));
}

// The reset button brings the program's start state back through the keys:
// the direction, then n and the angle, all at once.
const resetButton = document.getElementById("reset");
resetButton.addEventListener("click", () => {
    const s = state();
    if (s === null) {
        return;
    }
    const start = limits().start;
    if (s.mode !== start.mode) {
        deliver(String(start.mode));
    }
    reach("n", Number(start.n));
    reach("angle", Number(start.angle));
});

// The landmark buttons set the angle to Brewster's angle of the current n
// and direction, or to the first step at which the program shows total
// reflection (none from the air), each as the program's optics has it
// (angles(): page_angles, printed on the angle's grid).
const landmarks = { brewster: "brewster", critical: "total_from" };
const landmarkButtons = {};
for (const [name, field] of Object.entries(landmarks)) {
    landmarkButtons[name] = document.getElementById(name);
    landmarkButtons[name].addEventListener("click", () => {
        const s = state();
        const at = s === null ? null : angles(s.exact.n, s.mode);
        if (at !== null && at[field] !== null) {
            reach("angle", Number(at[field]));
        }
    });
}

// Enables each landmark button where its angle exists for the state's n and
// direction, all of them disabled once the program has ended (s null).
function showLandmarks(s) {
    const at = s === null ? null : angles(s.exact.n, s.mode);
    for (const [name, field] of Object.entries(landmarks)) {
        const disabled = at === null || at[field] === null;
        if (landmarkButtons[name].disabled !== disabled) {
            landmarkButtons[name].disabled = disabled;
        }
    }
}

// Writes a setting's slider and the slider's spoken value.
function showSlider(name, printed) {
    if (Number(sliders[name].value) !== Number(printed)) {
        sliders[name].value = printed;
    }
    const shown = shownValue(name, printed);
    if (sliders[name].getAttribute("aria-valuetext") !== shown) {
        sliders[name].setAttribute("aria-valuetext", shown);
    }
}

// Writes a setting's slider and field: the program's value, which puts
// right any value refused there.
function showSetting(name, printed) {
    showSlider(name, printed);
    fields[name].value = writeNumber(printed, language());
    if (fields[name].hasAttribute("aria-invalid")) {
        fields[name].removeAttribute("aria-invalid");
    }
    clearMessage(fieldMessages[name]);
}

// The controls show the program's settings as its panel prints them; the
// material of the current n is shown pressed. Once the program has ended
// they are disabled, with the reset and the curves buttons. Only what
// changed is written: a setting's controls when its printed value changed
// (a field keeps what is being typed into it while the other setting moves),
// a slider only when it is not already there (as it is under a dragging
// pointer), a button's pressed state when it turns.
// NOTE: while a key held on the keyboard repeats, a slow machine cannot lay
// out and paint the controls beside every frame and keep the key's pace:
// the picture and the readout follow every frame, the controls the key's
// last once it is let go.
const controlsShown = { angle: "", n: "" };
let controlsEnabled = true;
let materialShown = "";
let landmarksShown = "";
let controlsBehind = false;
onShown((s) => {
    if (s !== null && keyRepeating()) {
        controlsBehind = true;
        return;
    }
    showControls(s);
});
onRepeatEnd(() => {
    if (controlsBehind) {
        controlsBehind = false;
        showControls(state());
    }
});

// Shows the program's state (null once it has ended) in the controls.
function showControls(s) {
    const enabled = s !== null;
    if (enabled !== controlsEnabled) {
        controlsEnabled = enabled;
        for (const name of Object.keys(settings)) {
            sliders[name].disabled = !enabled;
            fields[name].disabled = !enabled;
        }
        for (const material of materials) {
            material.disabled = !enabled;
        }
        resetButton.disabled = !enabled;
        document.getElementById("curves-button").disabled = !enabled;
    }
    // The landmarks change with n and the direction only.
    const landmarksNow = enabled ? s.exact.n + " " + s.mode : "ended";
    if (landmarksNow !== landmarksShown) {
        landmarksShown = landmarksNow;
        showLandmarks(s);
    }
    if (!enabled) {
        return;
    }
    for (const name of Object.keys(settings)) {
        if (s[name] !== controlsShown[name]) {
            controlsShown[name] = s[name];
            showSetting(name, s[name]);
        }
    }
    if (s.n === materialShown) {
        return;
    }
    materialShown = s.n;
    for (const material of materials) {
        const pressed = material.dataset.n === s.n ? "true" : "false";
        if (material.getAttribute("aria-pressed") !== pressed) {
            material.setAttribute("aria-pressed", pressed);
        }
    }
}

// A new language writes the settings in its form; a field that holds a
// refused value keeps it, with its message (messages.js writes it again).
onLanguage(() => {
    const s = state();
    if (s === null) {
        return;
    }
    for (const name of Object.keys(settings)) {
        showSlider(name, s[name]);
        if (!fields[name].hasAttribute("aria-invalid")) {
            fields[name].value = writeNumber(s[name], language());
        }
    }
});

// Dragging the incident ray: a pointer pressed on the incident ray as the
// program draws it (or on its dot at the point of incidence) and moved sets
// the angle of incidence to that of the line from the point of incidence to
// the pointer; a press and release without moving only gives the picture
// the keyboard (keys.js), and a press off the ray moves nothing. A finger
// anywhere else on the picture scrolls and zooms the page (the canvas's
// touch-action, page style); a finger on the ray keeps its touch from the
// browser, so the page neither scrolls nor zooms while it drags.
// NOTE: a finger covers more of the picture than a mouse's point: the ray
// is within reach of half its contact's size, and never less than
// ray_reach frame pixels.
const ray_reach = 12;
let dragging = null;

// Whether a place on the screen (a pointer event or a touch, with its
// clientX and clientY) of a contact size (CSS pixels across) is on the
// incident ray, within reach.
function onRay(at, size) {
    const s = state();
    if (s === null) {
        return false;
    }
    const { incidence, frame } = limits();
    const p = framePoint(at);
    if (p.x < 0 || p.x > frame.width || p.y < 0 || p.y > frame.height) {
        return false;
    }
    const box = picture.getBoundingClientRect();
    const scale = Math.min(box.width / picture.width, box.height / picture.height);
    const within = Math.max(ray_reach, size / 2 / scale);
    return rayDistance(p, s.mode, s.exact.angle, incidence, frame) <= within;
}

picture.addEventListener("pointerdown", (e) => {
    if (e.button !== 0 || !onRay(e, Math.max(e.width || 0, e.height || 0))) {
        return;
    }
    e.preventDefault();
    dragging = e.pointerId;
    picture.setPointerCapture(e.pointerId);
    picture.classList.add("dragging");
});
// NOTE: a browser pans or zooms from a touch's start unless its touchstart
// is stopped (a stopped pointerdown does not stop it), and then cancels the
// pointer: a single finger that starts on the ray is stopped here.
picture.addEventListener("touchstart", (e) => {
    const touch = e.changedTouches[0];
    if (e.touches.length === 1 && e.cancelable &&
        onRay(touch, 2 * Math.max(touch.radiusX || 0, touch.radiusY || 0))) {
        e.preventDefault();
    }
}, { passive: false });
picture.addEventListener("pointermove", (e) => {
    const s = state();
    if (dragging !== e.pointerId || s === null) {
        return;
    }
    reach("angle", dragAngle(framePoint(e), s.mode, limits().incidence, limitOf("angle")));
});

// Ends a drag.
function stopDrag(e) {
    if (dragging === e.pointerId) {
        dragging = null;
        picture.classList.remove("dragging");
    }
}
picture.addEventListener("pointerup", stopDrag);
picture.addEventListener("pointercancel", stopDrag);
