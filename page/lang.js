// lang.js: the page's languages: every text the page itself shows or says
// comes from the catalogue of the chosen language (page/lang/LANG.json,
// gathered by page/make_page.py into the module "catalogues"), by key, with
// the program's values put in their named places ({n}), every number in the
// language's form (numbers.js).
//
// The language is the link's (#lang=de), else the first of the browser's
// preferred languages that the page has (languages.js), else English; the
// menu (select name="lang") changes it. In Japanese each text keeps its
// English beside it, marked as English, as Japanese classes use both; every
// other language stands alone. Elements with data-text="KEY" are written
// from the catalogue, and written again after a change; modules write
// theirs with put() and hear of a change through onLanguage().
//
// State owned here: the language shown and its catalogue, and the
// listeners of a change.
import { catalogues, languages } from "catalogues";
import { preferredLanguage } from "./languages.js";
import { writeNumber, writePercent } from "./numbers.js";
import { onStart } from "./program.js";

export { languages };

// The language shown, its catalogue, and the catalogue beside Japanese.
let shownLanguage = "en";
let catalogue = catalogues.en;
const english = catalogues.en;

// The functions onLanguage() registered.
const languageListeners = [];

// The language shown.
export function language() {
    return shownLanguage;
}

// Registers fn, called with no arguments after each change of the language.
export function onLanguage(fn) {
    languageListeners.push(fn);
}

// A value for a text's named place that writes a percentage the program
// printed ("10.6") in each language's percent form.
export function percent(printed) {
    return (lang) => writePercent(printed, lang);
}

// The texts pieces() split, by text.
const split = new Map();

// A text split at its named places: its pieces, each place's name between
// two of them ("a {n} b" is ["a ", "n", " b"]); split once each.
function pieces(message) {
    let parts = split.get(message);
    if (parts === undefined) {
        parts = message.split(/\{([a-z0-9]+)\}/);
        split.set(message, parts);
    }
    return parts;
}

// The marks that embed a run of text written left to right or right to
// left (U+202A left-to-right embedding, U+202B right-to-left embedding ...
// U+202C pop directional formatting), and the units that stay with the
// number before them.
// NOTE: embeddings, not isolates (U+2066 ... U+2069): WebKit's
// bidirectional algorithm has no isolates, and lays the degree sign of an
// isolated "60.0°" on the other side of the number.
const LTR_EMBEDDING = "\u202a";
const RTL_EMBEDDING = "\u202b";
const END_EMBEDDING = "\u202c";
const UNIT = /^[°%]+/;

// A value of a text's named place that is a number: a JS number, a number
// as the program printed it, or a function that writes one (percent()).
function isNumber(value) {
    return typeof value === "number" || typeof value === "function" ||
        /^-?[0-9]+(\.[0-9]+)?$/.test(value);
}

// The text of a key in a catalogue (the shown one by default), with each
// {name} replaced by values[name]: a number as the program printed it,
// written in that language's form, or a function called with the language
// for its text.
// NOTE: in a language written right to left each number, with the unit
// that follows its place ("{angle}°"), is embedded as a run written left
// to right: else the bidirectional algorithm puts the degree sign on the
// other side of the number, or the number on the other side of the words
// before it, wherever the text stands in a left-to-right box (the curves'
// plot).
export function text(key, values, lang) {
    const code = lang || shownLanguage;
    const from = catalogues[code];
    const message = Object.hasOwn(from, key) ? from[key] : english[key];
    const isolate = from["language.dir"] === "rtl";
    const parts = pieces(message);
    let out = parts[0];
    for (let i = 1; i < parts.length; i += 2) {
        const name = parts[i];
        let after = parts[i + 1];
        if (!values || !Object.hasOwn(values, name)) {
            out += "{" + name + "}";
        } else {
            const value = values[name];
            const written = typeof value === "function" ? value(code) : writeNumber(value, code);
            if (isolate && isNumber(value)) {
                const unit = UNIT.exec(after);
                const sign = unit === null ? "" : unit[0];
                out += LTR_EMBEDDING + written + sign + END_EMBEDDING;
                after = after.slice(sign.length);
            } else {
                out += written;
            }
        }
        out += after;
    }
    return out;
}

// A text as it stands in a box laid out left to right (the curves' plot),
// in a language written right to left: embedded so that it reads in the
// direction of its first letter: right to left where it starts with a word
// of the language, left to right where it starts with a symbol's letters
// ("R⊥ (s)"). Any other language's text comes back as it is.
export function isolated(message, lang) {
    const from = catalogues[lang || shownLanguage];
    if (from["language.dir"] !== "rtl") {
        return message;
    }
    const first = /\p{L}/u.exec(message);
    const rtl = first !== null && /[\p{Script=Arabic}\p{Script=Hebrew}]/u.test(first[0]);
    return (rtl ? RTL_EMBEDDING : LTR_EMBEDDING) + message + END_EMBEDDING;
}

// The nodes of a text: one text node; in a Japanese text of the markup,
// with each run of Latin letters (a key's name, a program's name) in a span
// marked as English.
function textNodes(message, latin) {
    if (!latin) {
        return [document.createTextNode(message)];
    }
    const nodes = [];
    const parts = message.split(/([A-Za-z][A-Za-z]+)/);
    for (let i = 0; i < parts.length; i++) {
        if (i % 2 === 1) {
            const word = document.createElement("span");
            word.setAttribute("lang", "en");
            word.textContent = parts[i];
            nodes.push(word);
        } else if (parts[i] !== "") {
            nodes.push(document.createTextNode(parts[i]));
        }
    }
    return nodes;
}

// Writes a key's text into an element; in Japanese, the English follows in
// a span marked as English, after sep (a space unless given), of the key
// pair (the same key unless given; false for none). The key "" empties the
// element. The key and its values are kept (element.textKey), so that a
// change of language writes it again.
// NOTE: an element may be an alert, spoken at each change: its text is
// replaced in one go, and left alone when it is already there.
export function put(element, key, values, pair, sep, markup) {
    element.textKey = { key, values, pair, sep };
    const nodes = [];
    if (key !== "") {
        nodes.push(...textNodes(text(key, values), markup && shownLanguage === "ja"));
        if (shownLanguage === "ja" && pair !== false) {
            const en = document.createElement("span");
            en.setAttribute("lang", "en");
            if (!element.closest("button")) {
                en.className = "en";
            }
            en.textContent = (sep === undefined ? " " : sep) + text(pair || key, values, "en");
            nodes.push(en);
        }
    }
    const shown = nodes.map((node) => node.textContent).join("");
    if (element.textContent === shown && element.childNodes.length === nodes.length) {
        return;
    }
    element.replaceChildren(...nodes);
}

// Writes every element of the markup that names its text (data-text, with
// data-pair for another key beside Japanese, "" for none, and data-sep for
// what comes before it), and every program number of the markup
// (data-digits) in the language's form.
function putMarkup() {
    for (const e of document.querySelectorAll("[data-text]")) {
        const pair = e.hasAttribute("data-pair") ? e.getAttribute("data-pair") || false : undefined;
        const sep = e.hasAttribute("data-sep") ? e.getAttribute("data-sep") : undefined;
        put(e, e.getAttribute("data-text"), null, pair, sep, true);
    }
    for (const e of document.querySelectorAll("[data-digits]")) {
        e.textContent = writeNumber(e.getAttribute("data-digits"), shownLanguage);
    }
}

// Whether the page has a language.
function hasLanguage(code) {
    return Object.hasOwn(catalogues, code);
}

// The language a link asks for (#lang=de&...): the code, "" when it names
// none, or null when it names one the page does not have.
function linkLanguage(fragment) {
    const found = /(?:^#?|&)lang=([^&]*)/.exec(fragment);
    if (!found) {
        return "";
    }
    return hasLanguage(found[1]) ? found[1] : null;
}

// The language menu: each language named in itself, marked as its own.
const languageMenu = document.getElementById("lang-menu");
for (const code of languages) {
    const option = document.createElement("option");
    option.value = code;
    option.lang = code;
    option.textContent = catalogues[code]["language.name"];
    languageMenu.appendChild(option);
}

// Titles the document with the page's heading in its language, in
// Japanese with the English after it, as the heading is shown.
function putTitle() {
    document.title = text("heading") + (shownLanguage === "ja" ? " " + text("heading", null, "en") : "");
}

// Shows the page in a language: the document's language, direction and
// title, every text, and the menu; then tells the listeners.
export function setLanguage(code) {
    shownLanguage = code;
    catalogue = catalogues[code];
    document.documentElement.lang = code;
    // NOTE: Firefox keeps telling a screen reader the language the page
    // loaded with until the elements themselves say the new one.
    for (const part of document.body.children) {
        part.lang = code;
    }
    document.documentElement.dir = catalogue["language.dir"];
    putTitle();
    document.getElementById("panel-words").hidden = code === "ja";
    languageMenu.value = code;
    putMarkup();
    for (const fn of languageListeners) {
        fn();
    }
}

languageMenu.addEventListener("change", () => setLanguage(languageMenu.value));

// NOTE: the program titles its window as it starts (glutCreateWindow,
// web/glut.cpp), in English, after the page has its language: the title
// is put back in the page's language once the program runs.
onStart(putTitle);

// At the start: the link's language, else the browser's.
const wanted = navigator.languages && navigator.languages.length ? navigator.languages
    : [navigator.language || "en"];
setLanguage(linkLanguage(location.hash) || preferredLanguage(wanted, languages));
