// controls.js: the page's direct controls: the sliders and number fields of
// the angle of incidence and of n, the material buttons, the reset button,
// and dragging the incident ray on the picture. Each reaches the program only through its
// own keys, delivered at once from the program's current state, so that the
// picture is always the one those keys give; and each follows the program
// when its keys are used.
//
// Also what the page's later scripts use to follow the program: follow(fn)
// calls fn with the state of each frame put on the canvas that changed it,
// in the same animation frame, so that what the page shows beside the
// picture is always the picture's.
//
// Depends on: lang.js (put, onLanguage), page.js (deliver, state, listen,
// ended, picture).

// The two settings the controls set: the key that raises and the key that
// lowers each, the step of those keys, the range they keep to, and the
// state() field with the value as the panel prints it and in full.
var settings = {
    angle: { up: "ArrowRight", down: "ArrowLeft", step: 0.1, min: 0.1, max: 89.9,
             shown: "angle", full: "th", decimals: 1 },
    n: { up: "+", down: "-", step: 0.01, min: 1.01, max: 5.00,
         shown: "n", full: "en", decimals: 2 }
};

// The functions follow() registered and the state they last heard of.
var followers = [];
var followed = "";

// Registers fn, called with the state (as state() gives it; null once the
// program has ended) of each frame that changed it, the first frame
// included.
function follow(fn) {
    followers.push(fn);
}

// Calls every follower if the state has changed since they last heard.
function tellFollowers() {
    var s = state();
    var now = s === null ? "ended" : s.values.en + " " + s.values.th + " " + s.mode;
    if (now === followed) {
        return;
    }
    followed = now;
    for (var i = 0; i < followers.length; i++) {
        followers[i](s);
    }
}

// NOTE: the program draws on an animation frame and puts the frame on the
// canvas, counting it in data-frames, within that frame's callback; this
// observer runs straight after the callback, before the browser paints, and
// with no key in between: the state it reads is the frame's. However many
// keys a frame took, the followers hear once.
new MutationObserver(tellFollowers).observe(document.getElementById("canvas"),
                                            { attributes: true, attributeFilter: ["data-frames"] });
// A quit key ends the program with no frame after it.
listen(function () {
    if (ended) {
        tellFollowers();
    }
});

// Brings a setting ("angle" or "n") to value through the program's keys: as
// many of the raising or lowering key as the steps from the program's
// current value, all delivered at once, so that only their last frame is
// drawn. The program's keys keep to their own range.
// NOTE: the program steps its values by repeated addition, so they drift
// off the grid; the steps are counted from the current value as it is.
function reach(name, value) {
    var s = state();
    if (s === null) {
        return;
    }
    var setting = settings[name];
    var steps = Math.round((value - s.values[setting.full]) / setting.step);
    var key = steps > 0 ? setting.up : setting.down;
    for (var i = Math.abs(steps); i > 0; i--) {
        deliver(key);
    }
}

// The controls of each setting: its slider, its number field and the
// element for the field's message.
var sliders = {};
var fields = {};
var fieldMessages = {};

// Shows the message of a key, with its values, in an element (in Japanese
// with its English after it); the key "" clears it. It is written again in
// a new language.
// NOTE: the message's elements are alerts, spoken at each change: put()
// replaces the text in one go, and leaves it alone when it is already there.
function showMessage(element, key, values) {
    put(element, key, values, undefined, " / ");
}

// Clears an element's message, if it shows one.
function clearMessage(element) {
    if (element.textKey && element.textKey.key !== "") {
        showMessage(element, "");
    }
}

// The elements that show messages, written again in a new language.
var messageElements = [];
onLanguage(function () {
    for (var i = 0; i < messageElements.length; i++) {
        var shown = messageElements[i].textKey;
        if (shown) {
            showMessage(messageElements[i], shown.key, shown.values);
        }
    }
});

// A value typed for a setting: the number on the setting's grid, or the
// problem with it ("nan" or "range").
// NOTE: a number field holds "" when what is typed is not a number; a
// decimal number (exponent allowed) is all that counts as one here.
function readValue(name, text) {
    var setting = settings[name];
    if (!/^\s*[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?\s*$/.test(text)) {
        return { problem: "nan" };
    }
    var value = Number(Number(text).toFixed(setting.decimals));
    if (value < setting.min || value > setting.max) {
        return { problem: "range" };
    }
    return { value: value };
}

// Takes what was typed in a setting's field: a good value brings the program
// there; anything else leaves the program as it is and says why at the field.
function takeField(name) {
    var setting = settings[name];
    var field = fields[name];
    var read = readValue(name, field.value);
    if (read.problem) {
        var range = { from: setting.min.toFixed(setting.decimals),
                      to: setting.max.toFixed(setting.decimals) };
        showMessage(fieldMessages[name], read.problem === "nan" ? "message.nan" : "message.range",
                    range);
        field.setAttribute("aria-invalid", "true");
        return;
    }
    showMessage(fieldMessages[name], "");
    field.removeAttribute("aria-invalid");
    reach(name, read.value);
    // The field shows the value the program took, even when it was there.
    var s = state();
    if (s !== null) {
        field.value = s[setting.shown];
    }
}

// Puts a setting's field back to the program's value, with no message.
function restoreField(name) {
    var s = state();
    if (s !== null) {
        fields[name].value = s[settings[name].shown];
    }
    fields[name].removeAttribute("aria-invalid");
    showMessage(fieldMessages[name], "");
}

// Each setting's slider moves the program as it moves; its field, when what
// was typed is done (Enter, or leaving the field). A value taken with
// Enter, or Esc, which puts the field back as the program has it, gives the
// keyboard back to the program: to the picture, where every key is the
// program's; a refused value keeps it in the field, to be put right.
Object.keys(settings).forEach(function (name) {
    sliders[name] = document.getElementById(name + "-slider");
    fields[name] = document.getElementById(name + "-field");
    fieldMessages[name] = document.getElementById(name + "-message");
    messageElements.push(fieldMessages[name]);
    sliders[name].addEventListener("input", function () {
        reach(name, Number(sliders[name].value));
    });
    fields[name].addEventListener("change", function () {
        takeField(name);
    });
    fields[name].addEventListener("keydown", function (e) {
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
});

// The material buttons set n to their data-n.
var materials = document.querySelectorAll("button[data-n]");
for (var m = 0; m < materials.length; m++) {
    materials[m].addEventListener("click", function (e) {
        reach("n", Number(e.currentTarget.getAttribute("data-n")));
    });
}

// The program's start state, as it was before any key (and before a link
// brought another): what the reset button brings back.
var startState = null;
listen(function () {
    if (startState === null) {
        startState = state();
    }
});

// The reset button brings the start state back through the keys: the
// direction, then n and the angle, all at once.
var resetButton = document.getElementById("reset");
resetButton.addEventListener("click", function () {
    var s = state();
    if (s === null || startState === null) {
        return;
    }
    if (s.mode !== startState.mode) {
        deliver(String(startState.mode));
    }
    reach("n", startState.values[settings.n.full]);
    reach("angle", startState.values[settings.angle.full]);
});

// The controls show the program's settings as its panel prints them; the
// material of the current n is shown pressed. Once the program has ended
// they are disabled, with the reset and the curves buttons. Only what
// changed is written: a setting's controls when its printed value changed
// (a field keeps what is being typed into it while the other setting moves),
// a slider only when it is not already there (as it is under a dragging
// pointer), a button's pressed state when it turns.
var controlsShown = { angle: "", n: "" };
var controlsEnabled = true;
var materialShown = "";
follow(function (s) {
    var name;
    var enabled = s !== null;
    if (enabled !== controlsEnabled) {
        controlsEnabled = enabled;
        for (name in settings) {
            sliders[name].disabled = !enabled;
            fields[name].disabled = !enabled;
        }
        for (var j = 0; j < materials.length; j++) {
            materials[j].disabled = !enabled;
        }
        resetButton.disabled = !enabled;
        document.getElementById("curves-button").disabled = !enabled;
    }
    if (!enabled) {
        return;
    }
    for (name in settings) {
        var value = s[settings[name].shown];
        if (value === controlsShown[name]) {
            continue;
        }
        controlsShown[name] = value;
        if (Number(sliders[name].value) !== Number(value)) {
            sliders[name].value = value;
        }
        fields[name].value = value;
        if (fields[name].hasAttribute("aria-invalid")) {
            fields[name].removeAttribute("aria-invalid");
        }
        clearMessage(fieldMessages[name]);
    }
    if (s.n === materialShown) {
        return;
    }
    materialShown = s.n;
    for (var i = 0; i < materials.length; i++) {
        var pressed = materials[i].getAttribute("data-n") === s.n ? "true" : "false";
        if (materials[i].getAttribute("aria-pressed") !== pressed) {
            materials[i].setAttribute("aria-pressed", pressed);
        }
    }
});

// Dragging the incident ray: a pointer pressed on the picture on the side of
// the boundary the light comes from (above it from the air, below it from
// the material) and moved sets the angle of incidence to that of the line
// from the point of incidence to the pointer. The canvas takes no touch
// gestures (page style), so the page neither scrolls nor zooms meanwhile.
var canvas = document.getElementById("canvas");
var incidence = { x: 400, y: 300 }; // the point of incidence, canvas pixels
var dragging = null;

// The pointer's place in canvas pixels: the canvas keeps its proportions
// inside its box (object-fit: contain), centred.
function canvasPoint(e) {
    var box = canvas.getBoundingClientRect();
    var scale = Math.min(box.width / canvas.width, box.height / canvas.height);
    return {
        x: (e.clientX - box.left - (box.width - canvas.width * scale) / 2) / scale,
        y: (e.clientY - box.top - (box.height - canvas.height * scale) / 2) / scale
    };
}

// The angle of incidence of the line from the point of incidence to p, in
// degrees from the normal on the light's side, to 0.1 and within the keys'
// range; the light comes from the left.
function dragAngle(p, mode) {
    var along = mode === 1 ? incidence.y - p.y : p.y - incidence.y;
    var angle = Math.atan2(incidence.x - p.x, along) * 180 / Math.PI;
    var setting = settings.angle;
    return Math.min(setting.max, Math.max(setting.min, Math.round(angle * 10) / 10));
}

canvas.addEventListener("pointerdown", function (e) {
    var s = state();
    if (s === null || e.button !== 0) {
        return;
    }
    var p = canvasPoint(e);
    var lightSide = s.mode === 1 ? p.y < incidence.y : p.y > incidence.y;
    if (!lightSide || p.x < 0 || p.x > canvas.width || p.y < 0 || p.y > canvas.height) {
        return;
    }
    e.preventDefault();
    dragging = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    canvas.classList.add("dragging");
    reach("angle", dragAngle(p, s.mode));
});
canvas.addEventListener("pointermove", function (e) {
    var s = state();
    if (dragging !== e.pointerId || s === null) {
        return;
    }
    reach("angle", dragAngle(canvasPoint(e), s.mode));
});

// Ends a drag.
function stopDrag(e) {
    if (dragging === e.pointerId) {
        dragging = null;
        canvas.classList.remove("dragging");
    }
}
canvas.addEventListener("pointerup", stopDrag);
canvas.addEventListener("pointercancel", stopDrag);
