// lang.js: the page's languages: every text the page itself shows or says
// comes from the catalogue of the chosen language (page/lang/LANG.json,
// inlined by page/make_page.py as catalogues and languages), by key, with
// the program's values put in their named places ({n}) as the program
// prints them, written with the language's decimal sign.
//
// The language is the link's (#lang=de), else the first of the browser's
// preferred languages that the page has, else English; the menu
// (select name="lang") changes it. In Japanese each text keeps its English
// beside it, marked as English, as Japanese classes use both; every other
// language stands alone. Elements with data-text="KEY" are written from the
// catalogue, and written again after a change; scripts write theirs with
// put() and hear of a change through onLanguage().
//
// Depends on: make_page.py's catalogues and languages.

// The language shown, its catalogue, and the catalogue beside Japanese.
var language = "en";
var catalogue = catalogues.en;
var english = catalogues.en;

// The functions onLanguage() registered.
var languageListeners = [];

// Registers fn, called with no arguments after each change of the language.
function onLanguage(fn) {
    languageListeners.push(fn);
}

// The number formats number() made, by language and number of decimals,
// and each language's decimal sign where its short numbers need no more.
var formats = {};
var decimalSigns = {};

// The number format of a language for a number of decimals, made once.
function formatOf(lang, decimals) {
    var name = lang + " " + decimals;
    if (!formats.hasOwnProperty(name)) {
        formats[name] = new Intl.NumberFormat(lang, {
            numberingSystem: "latn", minimumFractionDigits: decimals, maximumFractionDigits: decimals
        });
    }
    return formats[name];
}

// The decimal sign of a language, if Intl writes its numbers below 1000 as
// the digits, that sign and the decimals and nothing else; else null.
function decimalSignOf(lang) {
    if (!decimalSigns.hasOwnProperty(lang)) {
        var parts = formatOf(lang, 1).formatToParts(987.6);
        var plain = parts.length === 3 && parts[0].value === "987" && parts[2].value === "6" &&
                    formatOf(lang, 0).format(987) === "987";
        decimalSigns[lang] = plain ? parts[1].value : null;
    }
    return decimalSigns[lang];
}

// A value as the program prints it ("45.0", "1.33"), written in the
// language's digits and decimal sign with as many decimals as the program
// gave; anything that is not such a number is left as it is.
// NOTE: Intl formats the number the digits stand for, to the program's own
// number of decimals, so the digits stay the program's; in the digits the
// panel has (latn), since some engines write Arabic with Arabic-Indic
// digits and others not. The program's numbers are mostly below 1000 and
// at every frame: those take the language's decimal sign straight, as Intl
// would write them, since formatting costs the page more than the rest of
// the readout.
function number(value, lang) {
    var text = String(value);
    lang = lang || language;
    if (/^(0|[1-9][0-9]{0,2})(\.[0-9]+)?$/.test(text)) {
        var sign = decimalSignOf(lang);
        if (sign !== null) {
            return sign === "." ? text : text.replace(".", sign);
        }
    }
    var digits = /^-?[0-9]+(\.([0-9]+))?$/.exec(text);
    if (!digits) {
        return text;
    }
    return formatOf(lang, digits[2] ? digits[2].length : 0).format(Number(text));
}

// The text of a key in a catalogue (the shown one by default), with each
// {name} replaced by values[name], numbers written in that language; a
// value that is a function is called with the language for its text.
function text(key, values, lang) {
    var from = lang ? catalogues[lang] : catalogue;
    var message = from.hasOwnProperty(key) ? from[key] : english[key];
    var parts = pieces(message);
    var out = parts[0];
    for (var i = 1; i < parts.length; i += 2) {
        var name = parts[i];
        if (!values || !values.hasOwnProperty(name)) {
            out += "{" + name + "}";
        } else {
            var value = values[name];
            out += typeof value === "function" ? value(lang || language) : number(value, lang);
        }
        out += parts[i + 1];
    }
    return out;
}

// The texts pieces() split, by text.
var split = {};

// A text split at its named places: its pieces, each place's name between
// two of them ("a {n} b" is ["a ", "n", " b"]); split once each.
function pieces(message) {
    if (!split.hasOwnProperty(message)) {
        split[message] = message.split(/\{([a-z0-9]+)\}/);
    }
    return split[message];
}

// The nodes of a text: one text node; in a Japanese text of the markup,
// with each run of Latin letters (a key's name, a program's name) in a span
// marked as English.
function textNodes(message, latin) {
    if (!latin) {
        return [document.createTextNode(message)];
    }
    var nodes = [];
    var parts = message.split(/([A-Za-z][A-Za-z]+)/);
    for (var i = 0; i < parts.length; i++) {
        if (i % 2 === 1) {
            var word = document.createElement("span");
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
// element. The key and its values are kept, so that a change of language
// writes it again.
// NOTE: an element may be an alert, spoken at each change: its text is
// replaced in one go, and left alone when it is already there.
function put(element, key, values, pair, sep, markup) {
    element.textKey = { key: key, values: values, pair: pair, sep: sep };
    var nodes = [];
    if (key !== "") {
        nodes = textNodes(text(key, values), markup && language === "ja");
        if (language === "ja" && pair !== false) {
            var en = document.createElement("span");
            en.setAttribute("lang", "en");
            if (!element.closest("button")) {
                en.className = "en";
            }
            en.textContent = (sep === undefined ? " " : sep) + text(pair || key, values, "en");
            nodes.push(en);
        }
    }
    var shown = "";
    for (var i = 0; i < nodes.length; i++) {
        shown += nodes[i].textContent;
    }
    if (element.textContent === shown && element.childNodes.length === nodes.length) {
        return;
    }
    element.replaceChildren.apply(element, nodes);
}

// Writes every element of the markup that names its text (data-text, with
// data-pair for another key beside Japanese, "" for none, and data-sep for
// what comes before it), and every program number of the markup
// (data-digits) in the language's digits.
function putMarkup() {
    var named = document.querySelectorAll("[data-text]");
    for (var i = 0; i < named.length; i++) {
        var e = named[i];
        var pair = e.hasAttribute("data-pair") ? e.getAttribute("data-pair") || false : undefined;
        var sep = e.hasAttribute("data-sep") ? e.getAttribute("data-sep") : undefined;
        put(e, e.getAttribute("data-text"), null, pair, sep, true);
    }
    var numbers = document.querySelectorAll("[data-digits]");
    for (var j = 0; j < numbers.length; j++) {
        numbers[j].textContent = number(numbers[j].getAttribute("data-digits"));
    }
}

// The language of the page's that a language tag names (de-AT is German,
// zh-TW and zh-HK are Traditional Chinese, any Portuguese is Brazil's), or
// null.
function languageOf(tag) {
    var lower = String(tag).toLowerCase();
    var i;
    for (i = 0; i < languages.length; i++) {
        if (languages[i].toLowerCase() === lower) {
            return languages[i];
        }
    }
    if (/^zh-(hant|tw|hk|mo)\b/.test(lower) && catalogues["zh-Hant"]) {
        return "zh-Hant";
    }
    if (/^zh\b/.test(lower) && catalogues["zh-Hans"]) {
        return "zh-Hans";
    }
    var base = lower.split("-")[0];
    for (i = 0; i < languages.length; i++) {
        if (languages[i].toLowerCase().split("-")[0] === base) {
            return languages[i];
        }
    }
    return null;
}

// The first of the browser's preferred languages the page has, or English.
function preferredLanguage() {
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages
        : [navigator.language || "en"];
    for (var i = 0; i < wanted.length; i++) {
        var found = languageOf(wanted[i]);
        if (found !== null) {
            return found;
        }
    }
    return "en";
}

// The language a link asks for (#lang=de&...): the code, "" when it names
// none, or null when it names one the page does not have.
function linkLanguage(fragment) {
    var found = /(?:^#?|&)lang=([^&]*)/.exec(fragment);
    if (!found) {
        return "";
    }
    return catalogues.hasOwnProperty(found[1]) ? found[1] : null;
}

// The language menu: each language named in itself, marked as its own.
var languageMenu = document.getElementById("lang-menu");
for (var l = 0; l < languages.length; l++) {
    var option = document.createElement("option");
    option.value = languages[l];
    option.lang = languages[l];
    option.textContent = catalogues[languages[l]]["language.name"];
    languageMenu.appendChild(option);
}

// Shows the page in a language: the document's language and direction,
// every text, and the menu; then tells the listeners.
function setLanguage(code) {
    language = code;
    catalogue = catalogues[code];
    document.documentElement.lang = code;
    document.documentElement.dir = catalogue["language.dir"];
    document.getElementById("panel-words").hidden = code === "ja";
    languageMenu.value = code;
    putMarkup();
    for (var i = 0; i < languageListeners.length; i++) {
        languageListeners[i]();
    }
}

languageMenu.addEventListener("change", function () {
    setLanguage(languageMenu.value);
});

// At the start: the link's language, else the browser's.
setLanguage(linkLanguage(location.hash) || preferredLanguage());
