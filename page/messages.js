// messages.js: the page's messages (a refused value at its field, a refused
// link over the picture, the prediction's settings and verdict, the
// worksheet's copy): each in the page's language, in Japanese with its
// English after it, written again after a change of language.
//
// State owned here: the elements that have shown a message.
import { onLanguage, put } from "./lang.js";

// Every element showMessage() has written, to write again in a new language.
const shownIn = new Set();

// Shows the message of a key, with its values, in an element (in Japanese
// with its English after it); the key "" clears it.
// NOTE: some message elements are alerts, spoken at each change: put()
// replaces the text in one go, and leaves it alone when it is already there.
// NOTE: a message is spoken in the page's language alone: in Japanese its
// English stays on the screen, hidden from a screen reader, which would
// speak the message twice.
export function showMessage(element, key, values) {
    shownIn.add(element);
    put(element, key, values, undefined, " / ");
    for (const en of element.querySelectorAll(":scope > [lang=en]")) {
        en.setAttribute("aria-hidden", "true");
    }
}

// Clears an element's message, if it shows one.
export function clearMessage(element) {
    if (element.textKey && element.textKey.key !== "") {
        showMessage(element, "");
    }
}

// A new language writes every message shown in it.
onLanguage(() => {
    for (const element of shownIn) {
        const shown = element.textKey;
        if (shown) {
            showMessage(element, shown.key, shown.values);
        }
    }
});
