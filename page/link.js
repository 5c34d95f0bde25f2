// link.js: the language and the state in the page's address, in its
// fragment (fragment.js). A page opened with such a fragment (or given one
// while open) is shown in that language and brought to that state through
// the program's keys; the fragment then follows the state, the language and
// the views, replacing the history entry rather than adding one, so that
// the address is always a link to the page shown. A fragment that is not
// such a state is ignored, with a message over the picture naming the part
// that is not; empty parts are no parts.
//
// After a quit, "Back to where you were" loads the page afresh at the link
// of the state last shown, with its language and views.
//
// State owned here: whether the link has been taken, the address's wait
// and the state last shown.
import { reach } from "./controls.js";
import { fragmentOf, linkViews, partAsTyped, readFragment } from "./fragment.js";
import { language, languages, onLanguage, setLanguage, text } from "./lang.js";
import { clearMessage, showMessage } from "./messages.js";
import { deliver, limits, onShown, onStart, state } from "./program.js";
import { afterLoad, later } from "./rest.js";

const linkMessage = document.getElementById("link-message");
let linkStarted = false;
let linkFollowing = false;

// The state the program last showed: kept after a quit, for the way back.
let lastShown = null;

// The fragment is written once the state has rested this long (ms).
// NOTE: browsers limit how often an address may be replaced (Safari to 100
// times in 30 seconds), and a held key changes the state 25 times a second.
const linkDelay = 400;
const linkRest = { job: writeFragment, timer: 0 };

// How long after the page has loaded a screen reader is given the message
// of the link it was opened at (ms): Orca takes the page as loaded a moment
// after the browser does, and first says what the page holds.
const linkToldDelay = 1500;

// The switch of a view.
function viewSwitch(view) {
    return document.querySelector('input[name="' + view.name + '"]');
}

// What a refused part of a link may be, for its message: the rule of its
// name alone, or for a name no link has, the names a link has. The same
// rule is the same object (a message names each rule once).
const linkRules = new Map();
function ruleOf(part) {
    const name = part.split("=")[0];
    const view = linkViews.find((v) => v.part === name);
    const known = view || ["lang", "n", "angle", "mode"].includes(name);
    const id = known ? name : "";
    if (!linkRules.has(id)) {
        const { n, angle } = limits();
        linkRules.set(id,
            name === "lang" ? { key: "message.link-lang", values: { languages: () =>
                languages.join(", ") } }
            : name === "n" ? { key: "message.link-n", values: { from: n.min, to: n.max } }
            : name === "angle" ? { key: "message.link-angle",
                                   values: { from: angle.min, to: angle.max } }
            : name === "mode" ? { key: "message.link-mode", values: null }
            : view ? { key: "message.link-view", values: { name: () => view.part,
                                                           value: () => view.value } }
            : { key: "message.link-names", values: null });
    }
    return linkRules.get(id);
}

// Brings the program to the state a fragment asks for, through its keys;
// a fragment with a part that is not such a state changes nothing and says
// which part that is.
function takeFragment(fragment) {
    const read = readFragment(fragment, limits(), languages);
    const wanted = read.wanted;
    if (read.refused.length > 0) {
        const refused = read.refused.map(partAsTyped);
        const rules = [...new Set(read.refused.map(ruleOf))];
        showMessage(linkMessage, "message.link", {
            // NOTE: a part is shown as typed, even a number.
            parts: (lang) => refused.map((part) => text("message.link-part", { part: () => part },
                                                         lang))
                .join(text("message.link-join", null, lang)),
            allowed: (lang) => rules.map((rule) => text(rule.key, rule.values, lang))
                .join(text("message.link-join", null, lang))
        });
        return;
    }
    showMessage(linkMessage, "");
    if (wanted.lang && wanted.lang !== language()) {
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
    for (const view of read.views) {
        const box = viewSwitch(view);
        if (!box.checked) {
            box.checked = true;
            box.dispatchEvent(new Event("change"));
        }
    }
}

// The fragment of the state last shown (the last before a quit, once the
// program has ended), with the page's language and the views that are on;
// "" before the first frame.
function fragmentNow() {
    return lastShown === null ? "" : linkOf(lastShown);
}

// The fragment of a state, with the page's language and the views that are
// on.
function linkOf(s) {
    const on = linkViews.filter((view) => viewSwitch(view).checked).map((view) => view.name);
    return fragmentOf(s, language(), on);
}

// Puts the current state in the address, replacing its history entry.
export function writeFragment() {
    const s = state();
    if (s === null) {
        return;
    }
    const fragment = linkOf(s);
    if (location.hash === fragment) {
        return;
    }
    try {
        history.replaceState(history.state, "", fragment);
    } catch (e) {
        // NOTE: where replaceState is refused, this replaces the entry too.
        location.replace(fragment);
    }
}

// At the start, the state of the page's address, before the first frame.
// NOTE: a screen reader passes over an alert that a page writes while it
// loads (Orca 48 ignores what a loading page adds; Orca 43 speaks it): the
// message of the link the page was opened at is shown at once but kept from
// a screen reader until the page has loaded and a while more, when it
// comes, to each of them, as a new alert.
onStart(() => {
    linkStarted = true;
    linkMessage.setAttribute("aria-hidden", "true");
    takeFragment(location.hash);
    afterLoad(() => linkMessage.removeAttribute("aria-hidden"), linkToldDelay);
});

// After the start, the address follows each change of the state, and the
// message about a bad fragment goes.
onShown((s) => {
    if (s !== null) {
        lastShown = s;
    }
    if (!linkFollowing) {
        linkFollowing = true;
        return;
    }
    clearMessage(linkMessage);
    if (s !== null) {
        later(linkRest, linkDelay);
    }
});

// The address follows a change of the language, and of a view.
onLanguage(() => {
    if (linkStarted) {
        later(linkRest, linkDelay);
    }
});
for (const view of linkViews) {
    viewSwitch(view).addEventListener("change", () => {
        if (linkStarted) {
            writeFragment();
        }
    });
}

// A fragment typed into the address of the open page.
window.addEventListener("hashchange", () => takeFragment(location.hash));

// After a quit, the way back: a fresh page at the link of the state last
// shown, as Start again (keys.js) is one at the language alone.
// NOTE: a new fragment alone would only move within the page: the address
// is replaced, then loaded afresh.
document.getElementById("resume").addEventListener("click", () => {
    const address = location.href.split("#")[0] + fragmentNow();
    try {
        history.replaceState(null, "", address);
    } catch (e) {
        // NOTE: where replaceState is refused, the address is replaced (a
        // move within the page), then loaded afresh all the same.
        location.replace(address);
    }
    location.reload();
});
