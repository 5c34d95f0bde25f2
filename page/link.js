// link.js: the language and the state in the page's address, in its
// fragment: #lang=de&n=1.50&angle=56.3&mode=1, and the views that are on
// (&labels=1, &view=projector: page/views.js; &predict=1, &sound=1:
// predict.js, sound.js). A page opened with such a fragment (or given one
// while open) is shown in that language and brought to that state through
// the program's keys; the fragment then follows the state and the
// language, replacing the history entry rather than adding one, so that
// the address is always a link to the page shown. A fragment that is not
// such a state is ignored, with a message over the picture naming the part
// that is not; empty parts are no parts.
//
// Depends on: lang.js (language, languages, catalogues, setLanguage, text,
// onLanguage), page.js (listen, deliver, state), controls.js (follow,
// reach, readValue, showMessage, clearMessage, settings, messageElements),
// and the views' switches (page/views.js, predict.js, sound.js).

var linkMessage = document.getElementById("link-message");
messageElements.push(linkMessage);
var linkStarted = false;
var linkFollowing = false;

// The fragment is written once the state has rested this long (ms).
// NOTE: browsers limit how often an address may be replaced (Safari to 100
// times in 30 seconds), and a held key changes the state 25 times a second.
var linkDelay = 400;
var linkRest = { job: writeFragment, timer: 0 };

// The views a link can turn on: its part for each, and the name of the
// view's switch (input type="checkbox"), which the view's own script
// follows.
var linkViews = [
    { part: "labels", value: "1", name: "labels" },
    { part: "view", value: "projector", name: "projector" },
    { part: "predict", value: "1", name: "predict" },
    { part: "sound", value: "1", name: "sound" }
];

// The switch of a view.
function viewSwitch(view) {
    return document.querySelector('input[name="' + view.name + '"]');
}

// The view a fragment's part turns on, or null.
function viewOfPart(name, value) {
    for (var i = 0; i < linkViews.length; i++) {
        if (linkViews[i].part === name && linkViews[i].value === value) {
            return linkViews[i];
        }
    }
    return null;
}

// A fragment's part as it was typed, for a message: escapes decoded where
// they can be, and a long part cut short.
function partAsTyped(part) {
    var typed = part;
    try {
        typed = decodeURIComponent(part);
    } catch (e) {
        // NOTE: a stray % is not an escape; the part is shown as it is.
    }
    return typed.length > 40 ? typed.slice(0, 40) + "…" : typed;
}

// What a fragment asks for: {wanted: {n, angle, mode}, each only if named,
// views: the views it turns on, refused: the parts that are none of these
// with a good value}. Empty parts ("#n=1.50&" or "&&") are no parts.
function readFragment(fragment) {
    var wanted = {};
    var views = [];
    var refused = [];
    var parts = fragment.replace(/^#/, "").split("&");
    for (var i = 0; i < parts.length; i++) {
        if (parts[i] === "") {
            continue;
        }
        var pair = parts[i].split("=");
        var name = pair[0];
        var view = pair.length === 2 ? viewOfPart(name, pair[1]) : null;
        if (pair.length !== 2 || wanted.hasOwnProperty(name)) {
            refused.push(parts[i]);
        } else if (view !== null) {
            wanted[name] = pair[1];
            views.push(view);
        } else if (name === "lang" && catalogues.hasOwnProperty(pair[1])) {
            wanted.lang = pair[1];
        } else if (name === "mode" && (pair[1] === "1" || pair[1] === "2")) {
            wanted.mode = pair[1];
        } else if (name === "n" || name === "angle") {
            var read = readValue(name, pair[1]);
            if (read.problem) {
                refused.push(parts[i]);
            } else {
                wanted[name] = read.value;
            }
        } else {
            refused.push(parts[i]);
        }
    }
    return { wanted: wanted, views: views, refused: refused };
}

// Brings the program to the state a fragment asks for, through its keys;
// a fragment with a part that is not such a state changes nothing and says
// which part that is.
function takeFragment(fragment) {
    var read = readFragment(fragment);
    var wanted = read.wanted;
    if (read.refused.length > 0) {
        var refused = read.refused.map(partAsTyped);
        showMessage(linkMessage, "message.link", {
            parts: function (lang) {
                // NOTE: a part is shown as typed, even a number.
                return refused.map(function (part) {
                    return text("message.link-part", { part: function () {
                        return part;
                    } }, lang);
                }).join(text("message.link-join", null, lang));
            },
            languages: languages.join(", "),
            nfrom: settings.n.min.toFixed(settings.n.decimals),
            nto: settings.n.max.toFixed(settings.n.decimals),
            afrom: settings.angle.min.toFixed(settings.angle.decimals),
            ato: settings.angle.max.toFixed(settings.angle.decimals)
        });
        return;
    }
    showMessage(linkMessage, "");
    if (wanted.lang && wanted.lang !== language) {
        setLanguage(wanted.lang);
    }
    if (wanted.mode) {
        deliver(wanted.mode);
    }
    if (wanted.n !== undefined) {
        reach("n", wanted.n);
    }
    if (wanted.angle !== undefined) {
        reach("angle", wanted.angle);
    }
    // The views once the state is there, so that the address they write
    // is the link's.
    for (var i = 0; i < read.views.length; i++) {
        var view = viewSwitch(read.views[i]);
        if (!view.checked) {
            view.checked = true;
            view.dispatchEvent(new Event("change"));
        }
    }
}

// The fragment of a state, with the panel's digits, and the views on.
function fragmentOf(s) {
    var fragment = "#lang=" + language + "&n=" + s.n + "&angle=" + s.angle + "&mode=" + s.mode;
    for (var i = 0; i < linkViews.length; i++) {
        var view = linkViews[i];
        if (viewSwitch(view).checked) {
            fragment += "&" + view.part + "=" + view.value;
        }
    }
    return fragment;
}

// Puts the current state in the address, replacing its history entry.
function writeFragment() {
    var s = state();
    if (s === null || location.hash === fragmentOf(s)) {
        return;
    }
    try {
        history.replaceState(history.state, "", fragmentOf(s));
    } catch (e) {
        // NOTE: where replaceState is refused, this replaces the entry too.
        location.replace(fragmentOf(s));
    }
}

// At the start, the state of the page's address.
listen(function () {
    if (!linkStarted) {
        linkStarted = true;
        takeFragment(location.hash);
    }
});

// After the start, the address follows each change of the state, and the
// message about a bad fragment goes.
follow(function (s) {
    if (!linkFollowing) {
        linkFollowing = true;
        return;
    }
    clearMessage(linkMessage);
    if (s !== null) {
        later(linkRest, linkDelay);
    }
});

// The address follows a change of the language too, once the program runs.
onLanguage(function () {
    if (linkStarted) {
        later(linkRest, linkDelay);
    }
});

// A fragment typed into the address of the open page.
window.addEventListener("hashchange", function () {
    takeFragment(location.hash);
});
