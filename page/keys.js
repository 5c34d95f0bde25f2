// keys.js: the page's keys: keys typed on the picture or anywhere (as the
// shortcuts switch says), the on-screen keys, the page after a quit key,
// full screen and restart. Esc is the quit key only on the picture.
//
// State owned here: the on-screen keys each pointer holds, and whether a
// key held on the keyboard is repeating.
import { language } from "./lang.js";
import { picture } from "./picture.js";
import { deliver, hasEnded, onEnd } from "./program.js";

// The keys the program uses that would also scroll the page: their default
// is stopped when the program takes them. Every other key keeps its own
// (Space, the other arrows, Page Up/Down, Home and End scroll the page).
const browserKeys = ["ArrowLeft", "ArrowRight"];

// The switch that lets the program's keys act wherever the focus is (on)
// or only while the picture has it (off).
const shortcuts = document.getElementById("shortcuts");

// The on-screen keys.
const keyButtons = document.querySelectorAll("button[data-key]");

// The held on-screen keys, one for each pointer that holds one, by its
// pointerId: its button and its timer.
// NOTE: a delay, then a steady rate, as a held key repeats.
const repeatDelay = 500;
const repeatInterval = 40;
const holds = new Map();

// Disables the on-screen keys, of a program that has ended or does not run.
export function disableKeys() {
    for (const button of keyButtons) {
        button.disabled = true;
    }
}

// The page after a quit key: the program has exited.
onEnd(() => {
    stopAllHolds();
    document.body.classList.add("ended");
    disableKeys();
    document.getElementById("ended").hidden = false;
    document.getElementById("restart").focus();
});

// The keys a slider uses itself.
const sliderKeys = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End",
                    "PageUp", "PageDown"];

// Whether a key typed in the element that has focus belongs to it rather
// than to the program: every key typed into a field (controls.js takes
// Enter and Esc there), a slider's own keys, and Space or Enter on a button
// or a switch, which press it.
function typedIntoPage(e) {
    const target = e.target;
    if (!target || !target.tagName) {
        return false;
    }
    const tag = target.tagName.toLowerCase();
    const type = tag === "input" ? target.type : "";
    if (type === "range") {
        return sliderKeys.includes(e.key);
    }
    if (tag === "button" || type === "checkbox") {
        return e.key === " " || e.key === "Enter";
    }
    return tag === "input" || tag === "textarea" || tag === "select" || target.isContentEditable;
}

// Whether a key held down on the keyboard is repeating, and the functions
// onRepeatEnd() registered.
let repeating = false;
const repeatEndListeners = [];

// Whether a key held down on the keyboard is repeating now.
export function keyRepeating() {
    return repeating;
}

// Registers fn, called with no arguments when a repeating key is let go
// (or the page loses the keyboard while it repeats).
export function onRepeatEnd(fn) {
    repeatEndListeners.push(fn);
}

// A repeating key has ended.
function repeatEnded() {
    if (repeating) {
        repeating = false;
        for (const fn of repeatEndListeners) {
            fn();
        }
    }
}

// The curves panel and its button.
const curvesButton = document.getElementById("curves-button");
const curvesPanel = document.getElementById("curves");

// Esc typed where the focus is not the picture: it closes the open curves
// when the focus is in them or on their button (the focus goes back to the
// button), and does nothing else.
function escapeOnPage(target) {
    if (!curvesPanel.hidden && (target === curvesButton || curvesPanel.contains(target))) {
        curvesButton.click();
        curvesButton.focus({ preventScroll: true });
    }
}

// Whether Esc typed at target goes to the program: on the picture, or where
// no control has the focus (the page itself).
function escapeQuits(target) {
    return target === picture || target === document.body ||
        target === document.documentElement || target === document;
}

// Keys typed on the page; with Ctrl, Alt or Meta held they stay the
// browser's (zoom, reload, tabs, full screen), and keys that belong to the
// focused field, slider or button stay theirs. With the shortcuts switch
// off only the picture passes keys to the program.
// NOTE: Esc is the key people press to close things, and a stray one ended
// lessons: from a control other than the picture it is never the program's
// quit key. Only Esc: q and Q stay the program's keys wherever the focus is.
window.addEventListener("keydown", (e) => {
    if (e.ctrlKey || e.altKey || e.metaKey || e.isComposing || typedIntoPage(e)) {
        return;
    }
    if (e.key === "Escape" && !escapeQuits(e.target)) {
        escapeOnPage(e.target);
        return;
    }
    if (!shortcuts.checked && e.target !== picture) {
        return;
    }
    if (deliver(e.key) && browserKeys.includes(e.key)) {
        e.preventDefault();
    }
    if (e.repeat) {
        repeating = true;
    }
});
window.addEventListener("keyup", repeatEnded);

// Pressed, the picture takes the keyboard, whether or not the press drags
// the ray (controls.js stops the press's default, and with it the browser's
// own move of the focus).
picture.addEventListener("pointerdown", (e) => {
    if (e.button === 0 && document.activeElement !== picture) {
        picture.focus({ preventScroll: true });
    }
});

// Lets go of the on-screen key a pointer holds, if it holds one.
function stopHold(pointerId) {
    const hold = holds.get(pointerId);
    if (!hold) {
        return;
    }
    holds.delete(pointerId);
    clearTimeout(hold.timer);
    const still = [...holds.values()].some((other) => other.button === hold.button);
    if (!still) {
        hold.button.classList.remove("held");
    }
}

// Lets go of every held on-screen key.
function stopAllHolds() {
    for (const id of [...holds.keys()]) {
        stopHold(id);
    }
}

// Delivers the key a pointer holds again at the repeat rate.
function repeatHold(pointerId) {
    const hold = holds.get(pointerId);
    if (!hold) {
        return;
    }
    deliver(hold.button.getAttribute("data-key"));
    if (holds.get(pointerId) === hold) {
        hold.timer = setTimeout(repeatHold, repeatInterval, pointerId);
    }
}

// The pointer of an event lets go of its key.
function pointerLetGo(e) {
    stopHold(e.pointerId);
}

// The on-screen keys: a press delivers the key, holding it repeats; each
// pointer (each finger) holds a key of its own.
for (const button of keyButtons) {
    button.addEventListener("pointerdown", (e) => {
        if (e.button !== 0 || hasEnded()) {
            return;
        }
        e.preventDefault();
        stopHold(e.pointerId);
        const hold = { button: e.currentTarget, timer: 0 };
        holds.set(e.pointerId, hold);
        hold.button.classList.add("held");
        deliver(hold.button.getAttribute("data-key"));
        if (holds.get(e.pointerId) === hold) {
            hold.timer = setTimeout(repeatHold, repeatDelay, e.pointerId);
        }
    });
    button.addEventListener("pointerup", pointerLetGo);
    button.addEventListener("pointerleave", pointerLetGo);
    button.addEventListener("pointercancel", pointerLetGo);
    button.addEventListener("lostpointercapture", pointerLetGo);
    // NOTE: a finger keeps the button it touched as the target of its
    // events (the pointer is captured), so no pointerleave comes when it
    // slides off: its position is checked against the button's box.
    button.addEventListener("pointermove", (e) => {
        const hold = holds.get(e.pointerId);
        if (!hold || hold.button !== e.currentTarget) {
            return;
        }
        const box = hold.button.getBoundingClientRect();
        if (e.clientX < box.left || e.clientX > box.right || e.clientY < box.top ||
            e.clientY > box.bottom) {
            stopHold(e.pointerId);
        }
    });
    button.addEventListener("contextmenu", (e) => e.preventDefault());
    // A button pressed from the keyboard (Enter or Space) delivers its key
    // once.
    button.addEventListener("click", (e) => {
        if (e.detail === 0) {
            deliver(e.currentTarget.getAttribute("data-key"));
        }
    });
}
window.addEventListener("blur", () => {
    stopAllHolds();
    repeatEnded();
});

// The full-screen button, for a projector: the whole page, keys and all.
// NOTE: Safari on an iPad has only the webkit-prefixed form, which returns
// no promise; an iPhone has neither, and there the button is hidden.
const fullscreen = document.getElementById("fullscreen");
const prefixedFullscreen = !document.fullscreenEnabled && !!document.webkitFullscreenEnabled;
if (!document.fullscreenEnabled && !prefixedFullscreen) {
    fullscreen.hidden = true;
}
fullscreen.addEventListener("click", () => {
    if (prefixedFullscreen) {
        if (document.webkitFullscreenElement) {
            document.webkitExitFullscreen();
        } else {
            document.documentElement.webkitRequestFullscreen();
        }
    } else if (document.fullscreenElement) {
        document.exitFullscreen();
    } else {
        // NOTE: a refused request leaves the page as it is.
        document.documentElement.requestFullscreen().catch(() => {});
    }
});

// A restart is a fresh page at the program's start state, in the page's
// language: the address loses the state it has followed (a reload keeps it:
// that is the link) and keeps the language.
// NOTE: a new fragment alone would only move within the page: the address
// is replaced, then loaded afresh.
document.getElementById("restart").addEventListener("click", () => {
    const address = location.href.split("#")[0];
    try {
        history.replaceState(null, "", address + "#lang=" + language());
    } catch (e) {
        // NOTE: where replaceState is refused, the address without a
        // fragment, which loads afresh, without the language.
        location.replace(address);
        return;
    }
    location.reload();
});
