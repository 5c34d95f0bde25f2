// languages.js: which of the page's languages a language tag names, as a
// browser or a link sends it. Pure: the page's languages are passed in.
//
// NOTE: browsers send tags in more than one form: old ones (Android's `in`
// for Indonesian), regional ones (de-AT, pt-PT, ar-EG, zh-TW) and scripts
// (zh-Hant-HK); each names the page's language of that tongue.

// Old tags some browsers still send, by the tag that replaced them.
const oldTags = { in: "id", iw: "he", ji: "yi", jw: "jv", mo: "ro" };

// Chinese tags of regions that write Traditional characters.
const traditional = /^zh-(hant|tw|hk|mo)\b/;

// The language of the page's (a code of languages) that a language tag
// names, or null: the same tag (in any case), else Traditional or
// Simplified Chinese by script or region, else a language of the same
// tongue (its first subtag, old tags read as their new ones).
export function languageOf(tag, languages) {
    const lower = String(tag).toLowerCase().replace(/_/g, "-");
    const exact = languages.find((code) => code.toLowerCase() === lower);
    if (exact !== undefined) {
        return exact;
    }
    const zh = traditional.test(lower) ? "zh-Hant" : /^zh\b/.test(lower) ? "zh-Hans" : null;
    if (zh !== null && languages.includes(zh)) {
        return zh;
    }
    let base = lower.split("-")[0];
    base = oldTags[base] || base;
    const same = languages.find((code) => code.toLowerCase().split("-")[0] === base);
    return same === undefined ? null : same;
}

// The first of a browser's preferred languages (wanted, as it lists them)
// that the page has, or English.
export function preferredLanguage(wanted, languages) {
    for (const tag of wanted) {
        const found = languageOf(tag, languages);
        if (found !== null) {
            return found;
        }
    }
    return "en";
}
