// link.js: the language and the state in the page's address, in its
// fragment: #lang=de&n=1.50&angle=56.3&mode=1. A page opened with such a
// fragment (or given one while open) is shown in that language and brought
// to that state through the program's keys; the fragment then follows the
// state and the language, replacing the history entry rather than adding
// one, so that the address is always a link to the page shown. A fragment
// that is not such a state is ignored, with a message.
//
// Depends on: lang.js (language, languages, catalogues, setLanguage,
// onLanguage), page.js (listen, deliver, state), controls.js (follow,
// reach, readValue, showMessage, settings, messageElements).

var linkMessage = document.getElementById("link-message");
messageElements.push(linkMessage);
var linkStarted = false;
var linkFollowing = false;

// The fragment is written once the state has rested this long (ms).
// NOTE: browsers limit how often an address may be replaced (Safari to 100
// times in 30 seconds), and a held key changes the state 25 times a second.
var linkDelay = 400;
var linkTimer = 0;

// The settings a fragment asks for, {lang, n, angle, mode}, each only if named;
// null unless every part of it is one of them with a good value.
function readFragment(fragment) {
    var wanted = {};
    var parts = fragment.replace(/^#/, "").split("&");
    for (var i = 0; i < parts.length; i++) {
        var pair = parts[i].split("=");
        var name = pair[0];
        if (pair.length !== 2 || wanted.hasOwnProperty(name)) {
            return null;
        }
        if (name === "lang" && catalogues.hasOwnProperty(pair[1])) {
            wanted.lang = pair[1];
        } else if (name === "mode" && (pair[1] === "1" || pair[1] === "2")) {
            wanted.mode = pair[1];
        } else if (name === "n" || name === "angle") {
            var read = readValue(name, pair[1]);
            if (read.problem) {
                return null;
            }
            wanted[name] = read.value;
        } else {
            return null;
        }
    }
    return wanted;
}

// Brings the program to the state a fragment asks for, through its keys;
// a bad fragment changes nothing and says so.
function takeFragment(fragment) {
    if (fragment === "" || fragment === "#") {
        return;
    }
    var wanted = readFragment(fragment);
    if (wanted === null) {
        showMessage(linkMessage, "message.link", {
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
}

// The fragment of a state in the page's language, with the panel's digits.
function fragmentOf(s) {
    return "#lang=" + language + "&n=" + s.n + "&angle=" + s.angle + "&mode=" + s.mode;
}

// Puts the current state in the address, replacing its history entry.
function writeFragment() {
    linkTimer = 0;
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
    showMessage(linkMessage, "");
    if (s !== null) {
        clearTimeout(linkTimer);
        linkTimer = setTimeout(writeFragment, linkDelay);
    }
});

// The address follows a change of the language too, once the program runs.
onLanguage(function () {
    if (linkStarted) {
        clearTimeout(linkTimer);
        linkTimer = setTimeout(writeFragment, linkDelay);
    }
});

// A fragment typed into the address of the open page.
window.addEventListener("hashchange", function () {
    takeFragment(location.hash);
});
