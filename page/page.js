// page.js: the page's keys: keys typed anywhere, the on-screen keys, the
// end after a quit key, full screen and restart; and what the page's other
// scripts use to reach the program: deliver() to hand it a key, state() and
// optics() to read its numbers, listen() to hear of every delivered key.
//
// The page's scripts are put together, in the order page/CMakeLists.txt
// lists them, inside one function of the page (page/make_page.py), so that
// they share these names and leave nothing global; start.js, last, starts
// the program.
//
// Depends on: the program's script (the Refraction factory, web_key) and
// the bridge (page_state, page_optics: page/bridge.cpp).

// The program once its runtime is up; null before, and when it cannot run.
var program = null;
var ended = false;

// Keys that would scroll the page or start a search in the browser:
// their default is stopped when the program takes them.
var browserKeys = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "PageUp", "PageDown",
                   "Home", "End", " ", "/", "'"];

// The held on-screen key: its button and its timer.
// NOTE: a delay, then a steady rate, as a held key repeats.
var repeatDelay = 500;
var repeatInterval = 40;
var held = null;
var holdTimer = 0;

// The page after a quit key: the program has exited.
function end() {
    ended = true;
    stopHold();
    document.body.classList.add("ended");
    var buttons = document.querySelectorAll("button[data-key]");
    for (var i = 0; i < buttons.length; i++) {
        buttons[i].disabled = true;
    }
    document.getElementById("ended").hidden = false;
    document.getElementById("restart").focus();
}

// Hands a DOM key value to the program; true when the program took it.
// NOTE: a quit key exits inside the call, which ends in emscripten's
// ExitStatus; it is caught here so that it is no page error.
function deliver(key) {
    if (program === null || ended) {
        return false;
    }
    try {
        var taken = program.ccall("web_key", "number", ["string"], [key]) === 1;
        if (taken) {
            tell();
        }
        return taken;
    } catch (e) {
        if (e && e.name === "ExitStatus") {
            end();
            tell();
            return true;
        }
        throw e;
    }
}

// The functions that listen() registered.
var listeners = [];

// Registers fn, called with no arguments after each key the program took
// (state() is null after a quit key) and once when the program has drawn its
// first frame.
function listen(fn) {
    listeners.push(fn);
}

// Calls every listener.
function tell() {
    for (var i = 0; i < listeners.length; i++) {
        listeners[i]();
    }
}

// The program's current settings and their optics, from the bridge: see
// page/bridge.cpp for the fields. Null when the program is not running.
function state() {
    if (program === null || ended) {
        return null;
    }
    return JSON.parse(program.ccall("page_state", "string", [], []));
}

// The program's optics for any setting (refractive index, angle of
// incidence in degrees, direction 1 or 2), in the same fields as state().
function optics(n, angle, mode) {
    if (program === null) {
        return null;
    }
    return JSON.parse(program.ccall("page_optics", "string", ["number", "number", "number"],
                                    [n, angle, mode]));
}

// Whether a key typed in the element that has focus belongs to it rather
// than to the program: anything typed into a field, and Space or Enter on a
// button, which press the button.
function typedIntoPage(e) {
    var target = e.target;
    if (!target || !target.tagName) {
        return false;
    }
    var tag = target.tagName.toLowerCase();
    if (tag === "input" || tag === "textarea" || tag === "select" || target.isContentEditable) {
        return true;
    }
    return tag === "button" && (e.key === " " || e.key === "Enter");
}

// Keys typed anywhere on the page; with Ctrl, Alt or Meta held they stay
// the browser's (zoom, reload, tabs, full screen), and keys that belong to
// the focused field or button stay theirs.
window.addEventListener("keydown", function (e) {
    if (e.ctrlKey || e.altKey || e.metaKey || e.isComposing || typedIntoPage(e)) {
        return;
    }
    if (deliver(e.key) && browserKeys.indexOf(e.key) >= 0) {
        e.preventDefault();
    }
});

// Lets go of the held on-screen key.
function stopHold() {
    if (held !== null) {
        held.classList.remove("held");
        held = null;
    }
    clearTimeout(holdTimer);
    holdTimer = 0;
}

// Delivers the held key again at the repeat rate.
function repeatHold() {
    if (held === null) {
        return;
    }
    deliver(held.getAttribute("data-key"));
    holdTimer = setTimeout(repeatHold, repeatInterval);
}

// The on-screen keys: a press delivers the key, holding it repeats.
var keyButtons = document.querySelectorAll("button[data-key]");
for (var i = 0; i < keyButtons.length; i++) {
    var button = keyButtons[i];
    button.addEventListener("pointerdown", function (e) {
        if (e.button !== 0 || ended) {
            return;
        }
        e.preventDefault();
        stopHold();
        held = e.currentTarget;
        held.classList.add("held");
        deliver(held.getAttribute("data-key"));
        if (held !== null) {
            holdTimer = setTimeout(repeatHold, repeatDelay);
        }
    });
    button.addEventListener("pointerup", stopHold);
    button.addEventListener("pointerleave", stopHold);
    button.addEventListener("pointercancel", stopHold);
    button.addEventListener("lostpointercapture", stopHold);
    // NOTE: a finger keeps the button it touched as the target of its
    // events (the pointer is captured), so no pointerleave comes when it
    // slides off: its position is checked against the button's box.
    button.addEventListener("pointermove", function (e) {
        if (held !== e.currentTarget) {
            return;
        }
        var box = held.getBoundingClientRect();
        if (e.clientX < box.left || e.clientX > box.right || e.clientY < box.top ||
            e.clientY > box.bottom) {
            stopHold();
        }
    });
    button.addEventListener("contextmenu", function (e) {
        e.preventDefault();
    });
    // A button pressed from the keyboard (Enter or Space) delivers its key
    // once.
    button.addEventListener("click", function (e) {
        if (e.detail === 0) {
            deliver(e.currentTarget.getAttribute("data-key"));
        }
    });
}
window.addEventListener("blur", stopHold);

// The full-screen button, for a projector: the whole page, keys and all.
// NOTE: Safari on an iPad has only the webkit-prefixed form, which returns
// no promise; an iPhone has neither, and there the button is hidden.
var fullscreen = document.getElementById("fullscreen");
var prefixedFullscreen = !document.fullscreenEnabled && !!document.webkitFullscreenEnabled;
if (!document.fullscreenEnabled && !prefixedFullscreen) {
    fullscreen.hidden = true;
}
fullscreen.addEventListener("click", function () {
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
        document.documentElement.requestFullscreen().catch(function () {});
    }
});

// A restart is a fresh page.
document.getElementById("restart").addEventListener("click", function () {
    location.reload();
});

