// controls.js: the page's direct controls: the sliders and number fields of
// the angle of incidence and of n, the material buttons, and dragging the
// incident ray on the picture. Each reaches the program only through its
// own keys, delivered at once from the program's current state, so that the
// picture is always the one those keys give; and each follows the program
// when its keys are used.
//
// Also what the page's later scripts use to follow the program: follow(fn)
// calls fn with the state once after each run of keys that changed it.
//
// Depends on: lang.js (put, onLanguage), page.js (deliver, state, listen,
// ended).

// The two settings the controls set: the key that raises and the key that
// lowers each, the step of those keys, the range they keep to, and the
// state() field with the value as the panel prints it and in full.
var settings = {
    angle: { up: "ArrowRight", down: "ArrowLeft", step: 0.1, min: 0.1, max: 89.9,
             shown: "angle", full: "th", decimals: 1 },
    n: { up: "+", down: "-", step: 0.01, min: 1.01, max: 5.00,
         shown: "n", full: "en", decimals: 2 }
};

// The functions follow() registered, the state they last heard of, and
// whether a call of them is waiting.
var followers = [];
var followed = "";
var followPending = false;

// Registers fn, called with the state (as state() gives it; null once the
// program has ended) after each run of keys that changed it, and at the
// start.
function follow(fn) {
    followers.push(fn);
}

// Calls every follower if the state has changed since they last heard.
function tellFollowers() {
    followPending = false;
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

// NOTE: a run of keys delivered in one go tells the listeners once per key;
// the followers hear once, after the run.
listen(function () {
    if (!followPending) {
        followPending = true;
        Promise.resolve().then(tellFollowers);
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
function showMessage(element, key, values) {
    put(element, key, values, undefined, " / ");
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

// Each setting's slider moves the program as it moves; its field, when what
// was typed is done (Enter, or leaving the field).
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

// The controls show the program's settings as its panel prints them; the
// material of the current n is shown pressed. Once the program has ended
// they are disabled.
follow(function (s) {
    var name;
    for (name in settings) {
        sliders[name].disabled = s === null;
        fields[name].disabled = s === null;
        if (s !== null) {
            sliders[name].value = s[settings[name].shown];
            fields[name].value = s[settings[name].shown];
            fields[name].removeAttribute("aria-invalid");
            showMessage(fieldMessages[name], "");
        }
    }
    for (var i = 0; i < materials.length; i++) {
        materials[i].disabled = s === null;
        var pressed = s !== null && materials[i].getAttribute("data-n") === s.n;
        materials[i].setAttribute("aria-pressed", pressed ? "true" : "false");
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
