// page.js: the page's keys: keys typed on the picture or anywhere (as the
// shortcuts switch says), the on-screen keys, the end after a quit key, full
// screen and restart; and what the page's other
// scripts use to reach the program: deliver() to hand it a key, state() and
// optics() to read its numbers, listen() to hear of every delivered key,
// later() to put a job off while the frames come.
//
// The page's scripts are put together, in the order page/CMakeLists.txt
// lists them, inside one function of the page (page/make_page.py), so that
// they share these names and leave nothing global; start.js, last, starts
// the program.
//
// Depends on: lang.js (language), the program's script (the Refraction
// factory, web_key) and the bridge (page_state, page_optics:
// page/bridge.cpp).

// The program once its runtime is up; null before, and when it cannot run.
var program = null;
var ended = false;

// The keys the program uses that would also scroll the page: their default
// is stopped when the program takes them. Every other key keeps its own
// (Space, the other arrows, Page Up/Down, Home and End scroll the page).
var browserKeys = ["ArrowLeft", "ArrowRight"];

// The picture, which takes the keyboard when it is pressed, and the switch
// that lets the program's keys act wherever the focus is (on) or only while
// the picture has it (off).
var picture = document.getElementById("canvas");
var shortcuts = document.getElementById("shortcuts");

// The held on-screen keys, one for each pointer that holds one, by its
// pointerId: its button and its timer.
// NOTE: a delay, then a steady rate, as a held key repeats.
var repeatDelay = 500;
var repeatInterval = 40;
var holds = {};

// The page after a quit key: the program has exited.
function end() {
    ended = true;
    stopAllHolds();
    document.body.classList.add("ended");
    var buttons = document.querySelectorAll("button[data-key]");
    for (var i = 0; i < buttons.length; i++) {
        buttons[i].disabled = true;
    }
    document.getElementById("ended").hidden = false;
    document.getElementById("restart").focus();
}

// The state as state() last read it, kept until the next key (the program's
// settings change only by its keys), or null.
var stateRead = null;

// Hands a DOM key value to the program; true when the program took it.
// NOTE: a quit key exits inside the call, which ends in emscripten's
// ExitStatus; it is caught here so that it is no page error.
function deliver(key) {
    if (program === null || ended) {
        return false;
    }
    try {
        var taken = program.ccall("web_key", "number", ["string"], [key]) === 1;
        stateRead = null;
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

// A job put off until a while has passed with no new call of later() for it
// (the spoken readout, the address, the tone's fade): a record
// { job: fn, timer: 0 }, which later(rest, ms) puts off to ms from now and
// cancel(rest) cancels.
// NOTE: one timer while the calls come (at each frame of a held key), not
// one set and cleared at each: when it fires early it waits for the rest.
function later(rest, delay) {
    rest.due = performance.now() + delay;
    if (rest.timer !== 0 && rest.fires <= rest.due) {
        return;
    }
    clearTimeout(rest.timer);
    armRest(rest, delay);
}

// Sets the timer of a put-off job to fire in wait ms.
function armRest(rest, wait) {
    rest.fires = performance.now() + wait;
    rest.timer = setTimeout(runWhenDue, wait, rest);
}

// Runs a put-off job if it is due, or waits for the rest of its while.
function runWhenDue(rest) {
    var wait = rest.due - performance.now();
    if (wait > 0) {
        armRest(rest, wait);
        return;
    }
    rest.timer = 0;
    rest.job();
}

// Cancels a put-off job.
function cancel(rest) {
    clearTimeout(rest.timer);
    rest.timer = 0;
}

// The program's current settings and their optics, from the bridge: see
// page/bridge.cpp for the fields. Null when the program is not running.
// NOTE: read through the bridge once after each key, however many of the
// page's scripts ask in a frame; the same object for all, which none changes.
function state() {
    if (program === null || ended) {
        return null;
    }
    if (stateRead === null) {
        stateRead = JSON.parse(program.ccall("page_state", "string", [], []));
    }
    return stateRead;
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

// The keys a slider uses itself.
var sliderKeys = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End",
                  "PageUp", "PageDown"];

// Whether a key typed in the element that has focus belongs to it rather
// than to the program: every key typed into a field (page/controls.js
// takes Enter and Esc there), a slider's own keys, and Space or Enter on a
// button or the switch, which press it.
function typedIntoPage(e) {
    var target = e.target;
    if (!target || !target.tagName) {
        return false;
    }
    var tag = target.tagName.toLowerCase();
    var type = tag === "input" ? target.type : "";
    if (type === "range") {
        return sliderKeys.indexOf(e.key) >= 0;
    }
    if (tag === "button" || type === "checkbox") {
        return e.key === " " || e.key === "Enter";
    }
    return tag === "input" || tag === "textarea" || tag === "select" || target.isContentEditable;
}

// Keys typed on the page; with Ctrl, Alt or Meta held they stay the
// browser's (zoom, reload, tabs, full screen), and keys that belong to the
// focused field, slider or button stay theirs. With the shortcuts switch
// off only the picture passes keys to the program.
window.addEventListener("keydown", function (e) {
    if (e.ctrlKey || e.altKey || e.metaKey || e.isComposing || typedIntoPage(e)) {
        return;
    }
    if (!shortcuts.checked && e.target !== picture) {
        return;
    }
    if (deliver(e.key) && browserKeys.indexOf(e.key) >= 0) {
        e.preventDefault();
    }
});

// Pressed, the picture takes the keyboard, whether or not the press drags
// the ray (page/controls.js stops the press's default, and with it the
// browser's own move of the focus).
picture.addEventListener("pointerdown", function (e) {
    if (e.button === 0 && document.activeElement !== picture) {
        picture.focus({ preventScroll: true });
    }
});

// Lets go of the on-screen key a pointer holds, if it holds one.
function stopHold(pointerId) {
    var hold = holds[pointerId];
    if (!hold) {
        return;
    }
    delete holds[pointerId];
    clearTimeout(hold.timer);
    var still = false;
    for (var id in holds) {
        still = still || holds[id].button === hold.button;
    }
    if (!still) {
        hold.button.classList.remove("held");
    }
}

// Lets go of every held on-screen key.
function stopAllHolds() {
    for (var id in holds) {
        stopHold(id);
    }
}

// Delivers the key a pointer holds again at the repeat rate.
function repeatHold(pointerId) {
    var hold = holds[pointerId];
    if (!hold) {
        return;
    }
    deliver(hold.button.getAttribute("data-key"));
    if (holds[pointerId] === hold) {
        hold.timer = setTimeout(repeatHold, repeatInterval, pointerId);
    }
}

// The pointer of an event lets go of its key.
function pointerLetGo(e) {
    stopHold(e.pointerId);
}

// The on-screen keys: a press delivers the key, holding it repeats; each
// pointer (each finger) holds a key of its own.
var keyButtons = document.querySelectorAll("button[data-key]");
for (var i = 0; i < keyButtons.length; i++) {
    var button = keyButtons[i];
    button.addEventListener("pointerdown", function (e) {
        if (e.button !== 0 || ended) {
            return;
        }
        e.preventDefault();
        stopHold(e.pointerId);
        var hold = { button: e.currentTarget, timer: 0 };
        holds[e.pointerId] = hold;
        hold.button.classList.add("held");
        deliver(hold.button.getAttribute("data-key"));
        if (holds[e.pointerId] === hold) {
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
    button.addEventListener("pointermove", function (e) {
        var hold = holds[e.pointerId];
        if (!hold || hold.button !== e.currentTarget) {
            return;
        }
        var box = hold.button.getBoundingClientRect();
        if (e.clientX < box.left || e.clientX > box.right || e.clientY < box.top ||
            e.clientY > box.bottom) {
            stopHold(e.pointerId);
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
window.addEventListener("blur", stopAllHolds);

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

// A restart is a fresh page at the program's start state, in the page's
// language: the address loses the state it has followed (a reload keeps it:
// that is the link) and keeps the language.
// NOTE: a new fragment alone would only move within the page: the address
// is replaced, then loaded afresh.
document.getElementById("restart").addEventListener("click", function () {
    var address = location.href.split("#")[0];
    try {
        history.replaceState(null, "", address + "#lang=" + language);
    } catch (e) {
        // NOTE: where replaceState is refused, the address without a
        // fragment, which loads afresh, without the language.
        location.replace(address);
        return;
    }
    location.reload();
});

