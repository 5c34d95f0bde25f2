// numbers.js: every number the page shows or takes, in the page's language:
// the program's numbers written with the language's decimal sign (and, from
// 1000 on, its grouping of thousands), as percentages and as angles, and
// what a student types in a number field read back to a number.
//
// A number to write is given as the program prints it ("45.0", "1.33",
// "-2.5"): its digits and its number of decimals are the program's and stay
// so, only the signs around them are the language's. The digits are the
// Latin ones 0-9 in every language, as on the panel. A number typed may have
// Latin, Arabic-Indic, Eastern Arabic-Indic or Devanagari digits, and the
// point, the Arabic decimal separator or the language's own decimal sign;
// anything that is not plainly one number is refused, not guessed.
//
// Nothing here touches the page: every function is given the language
// (a tag the page has: "de", "pt-BR") and gives back text or a number.
//
// Depends on: Intl.NumberFormat (the languages' forms of numbers).

// A number as the program prints it: an optional minus, the whole part
// without leading zeros, and the decimals if any.
const PRINTED = /^(-?)((0|[1-9][0-9]*)(\.([0-9]+))?)$/;

// The first code of each family of digits a student may type: Latin,
// Arabic-Indic, Eastern Arabic-Indic (Persian, Urdu), Devanagari.
const DIGIT_ZEROS = [0x30, 0x660, 0x6f0, 0x966];

// The signs taken before a typed number for its sign: plus, hyphen-minus and
// the minus sign U+2212.
const MINUS_SIGNS = "-\u2212";
const PLUS_SIGN = "+";

// The decimal signs taken in every language: the point and the Arabic
// decimal separator U+066B.
const DECIMAL_SIGNS = ".\u066b";

// NOTE: the invisible marks of the direction of text (left-to-right and
// right-to-left marks, the Arabic letter mark). The page writes Arabic's
// minus with a left-to-right mark before it, as Intl does, so that a number
// copied from the page is read back; they are passed over wherever they are.
const DIRECTION_MARKS = /[\u200e\u200f\u061c]/g;

// The kinds of part of Intl's formatToParts that make the number itself.
const NUMBER_PARTS = { integer: true, group: true, decimal: true, fraction: true };

// The form of the page's own languages' numbers, as Intl writes them in
// Latin digits: the decimal sign, the minus before a negative number, and
// what follows a percentage.
// NOTE: kept here so that the page writes its first frame's numbers without
// making an Intl format: the first one made in a browser costs a slow
// machine a tenth of a second. Any other language's form is Intl's
// (shapeOf); the tests hold these to how each language writes its numbers.
const KNOWN = {
    "ja": [".", "-", "%"], "en": [".", "-", "%"], "zh-Hans": [".", "-", "%"],
    "zh-Hant": [".", "-", "%"], "ko": [".", "-", "%"], "hi": [".", "-", "%"],
    "es": [",", "-", "\u00a0%"], "fr": [",", "-", "\u00a0%"], "de": [",", "-", "\u00a0%"],
    "pt-BR": [",", "-", "%"], "id": [",", "-", "%"],
    "ar": [".", "\u200e-", "\u200e%\u200e"]
};

// The Intl formats made, by language, style and number of decimals.
const formats = new Map();

// The form of each language's numbers, made once (see shapeOf).
const shapes = new Map();

// The Intl format of a language for a style ("decimal", "percent") and a
// number of decimals, in Latin digits, made once.
// NOTE: the grouping of thousands is left to the language (Intl's "auto"):
// Spanish groups from five digits on (1234,5 but 12.345,6), Hindi in lakhs.
function formatOf(lang, style, decimals) {
    const name = lang + " " + style + " " + decimals;
    let format = formats.get(name);
    if (format === undefined) {
        format = new Intl.NumberFormat(lang, {
            numberingSystem: "latn", style: style,
            minimumFractionDigits: decimals, maximumFractionDigits: decimals
        });
        formats.set(name, format);
    }
    return format;
}

// The text Intl writes before and after a number's own parts, as a pair:
// for -987.6 in Arabic ["\u200e-", ""], for 0.106 as a percentage in German
// ["", "\u00a0%"].
function around(lang, style, value) {
    const parts = formatOf(lang, style, 1).formatToParts(value);
    let before = "";
    let after = "";
    let seen = false;
    for (const part of parts) {
        if (NUMBER_PARTS[part.type]) {
            seen = true;
            after = "";
        } else if (seen) {
            after += part.value;
        } else {
            before += part.value;
        }
    }
    return [before, after];
}

// The form of a language's numbers as Intl writes them: its decimal sign;
// whether a number below 1000 is just its digits with that sign (then
// written here straight, without Intl); and what comes before and after a
// number, positive and negative, plain and as a percentage.
function shapeOf(lang) {
    let shape = shapes.get(lang);
    if (shape === undefined && Object.hasOwn(KNOWN, lang)) {
        const [sign, minus, percent] = KNOWN[lang];
        shape = { sign: sign, short: true, plain: [["", ""], [minus, ""]],
                  percent: [["", percent], [minus, percent]] };
        shapes.set(lang, shape);
    }
    if (shape === undefined) {
        const parts = formatOf(lang, "decimal", 1).formatToParts(987.6);
        const signs = parts.filter((part) => part.type === "decimal");
        const sign = signs.length === 1 ? signs[0].value : ".";
        const own = parts.filter((part) => NUMBER_PARTS[part.type]).map((part) => part.value);
        shape = {
            sign: sign,
            short: own.join(" ") === "987 " + sign + " 6" &&
                   digitsOf(formatOf(lang, "decimal", 0).formatToParts(987)) === "987",
            plain: [around(lang, "decimal", 987.6), around(lang, "decimal", -987.6)],
            percent: [around(lang, "percent", 0.106), around(lang, "percent", -0.106)]
        };
        shapes.set(lang, shape);
    }
    return shape;
}

// The number's own parts of Intl's formatToParts, joined: the digits with
// the decimal sign and the group separators.
function digitsOf(parts) {
    let out = "";
    for (const part of parts) {
        if (NUMBER_PARTS[part.type]) {
            out += part.value;
        }
    }
    return out;
}

// A printed number (or a JS number, as String writes it) in the language's
// form, as a plain number or a percentage, with a unit after it; any other
// text comes back as it is.
// NOTE: the program's numbers are mostly below 1000 and written at every
// frame: those take the language's decimal sign straight, as Intl would
// write them, since formatting costs the page more than the rest of the
// readout. Intl is given the printed text, not a number, so that it writes
// those very digits (engines without decimal strings read it as a number,
// the same below 2^53).
function write(printed, lang, percent, unit) {
    const text = String(printed);
    const match = PRINTED.exec(text);
    if (match === null) {
        return text;
    }
    const shape = shapeOf(lang);
    const unsigned = match[2];
    let digits;
    if (shape.short && match[3].length <= 3) {
        digits = shape.sign === "." ? unsigned : unsigned.replace(".", shape.sign);
    } else {
        const decimals = match[5] === undefined ? 0 : match[5].length;
        digits = digitsOf(formatOf(lang, "decimal", decimals).formatToParts(unsigned));
    }
    const sides = (percent ? shape.percent : shape.plain)[match[1] === "-" ? 1 : 0];
    return sides[0] + digits + sides[1] + unit;
}

// A number as the program prints it ("45.0", "-2.5") in the language's
// form ("45,0" in German).
export function writeNumber(printed, lang) {
    return write(printed, lang, false, "");
}

// A percentage as the program prints it ("10.6", already times 100) in the
// language's form of a percentage ("10,6 %" in German, "10.6%" in English).
export function writePercent(printed, lang) {
    return write(printed, lang, true, "");
}

// An angle as the program prints it ("45.0") with its unit, the degree sign
// right after the number in every language ("45,0°" in German).
// NOTE: Intl's unit "degree" writes "45.0 deg" in English, "45.0 度" in
// Japanese and a word in Arabic and Hindi; the page's picture and panel
// show the sign, so the sign it is.
export function writeDegrees(printed, lang) {
    return write(printed, lang, false, "\u00b0");
}

// The decimal sign of a language as Intl writes it in Latin digits: "," in
// German, French, Spanish, Portuguese and Indonesian, "." in the others
// (Arabic's too, in Latin digits).
export function decimalSign(lang) {
    return shapeOf(lang).sign;
}

// The value of a typed digit of any family DIGIT_ZEROS names, or -1.
function digitValue(code) {
    for (const zero of DIGIT_ZEROS) {
        if (code >= zero && code <= zero + 9) {
            return code - zero;
        }
    }
    return -1;
}

// What a student typed, in a language, as a number; NaN unless it is one
// number: white space around it, a sign (+, -, U+2212) before it, digits of
// any family DIGIT_ZEROS names, and at most one decimal sign (the point, the
// Arabic decimal separator, or the language's own).
// NOTE: group separators and exponents are refused, and so is a comma where
// the language's decimal sign is the point: "4,5" in English is not taken as
// 45, nor "1.234" in German as 1234 (the point is always a decimal sign).
export function readNumber(typed, lang) {
    const text = String(typed).replace(DIRECTION_MARKS, "").trim();
    const own = decimalSign(lang);
    let plain = "";
    let digits = 0;
    let decimal = false;
    let at = 0;
    if (text !== "" && (MINUS_SIGNS.includes(text[0]) || text[0] === PLUS_SIGN)) {
        plain = text[0] === PLUS_SIGN ? "" : "-";
        at = 1;
    }
    for (; at < text.length; at++) {
        const c = text[at];
        const value = digitValue(text.charCodeAt(at));
        if (value >= 0) {
            plain += value;
            digits++;
        } else if (!decimal && (DECIMAL_SIGNS.includes(c) || c === own)) {
            plain += ".";
            decimal = true;
        } else {
            return NaN;
        }
    }
    return digits > 0 ? Number(plain) : NaN;
}
