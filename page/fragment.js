// fragment.js: the page's address fragment, #lang=de&n=1.50&angle=56.3&mode=1
// with the views that are on (&labels=1, &view=projector, &predict=1,
// &sound=1): what one asks for, and the fragment of a state. Pure: the
// program's limits (page_limits) and the page's languages are passed in.
import { onGrid, readPlain } from "./values.js";

// The views a link can turn on: its part for each, and the name of the
// view's switch (input type="checkbox"), which the view's own module
// follows.
export const linkViews = [
    { part: "labels", value: "1", name: "labels" },
    { part: "view", value: "projector", name: "projector" },
    { part: "predict", value: "1", name: "predict" },
    { part: "sound", value: "1", name: "sound" }
];

// The view a fragment's part turns on, or null.
function viewOfPart(name, value) {
    return linkViews.find((view) => view.part === name && view.value === value) || null;
}

// A fragment's part as it was typed, for a message: escapes decoded where
// they can be, and a long part cut short.
export function partAsTyped(part) {
    let typed = part;
    try {
        typed = decodeURIComponent(part);
    } catch (e) {
        // NOTE: a stray % is not an escape; the part is shown as it is.
    }
    return typed.length > 40 ? typed.slice(0, 40) + "…" : typed;
}

// What a fragment asks for: {wanted: {lang, n, angle, mode}, each only if
// named, views: the views it turns on, refused: the parts that are none of
// these with a good value}. Empty parts ("#n=1.50&" or "&&") are no parts.
export function readFragment(fragment, limits, languages) {
    const wanted = {};
    const views = [];
    const refused = [];
    for (const part of fragment.replace(/^#/, "").split("&")) {
        if (part === "") {
            continue;
        }
        const pair = part.split("=");
        const name = pair[0];
        const view = pair.length === 2 ? viewOfPart(name, pair[1]) : null;
        if (pair.length !== 2 || Object.hasOwn(wanted, name)) {
            refused.push(part);
        } else if (view !== null) {
            wanted[name] = pair[1];
            views.push(view);
        } else if (name === "lang" && languages.includes(pair[1])) {
            wanted.lang = pair[1];
        } else if (name === "mode" && (pair[1] === "1" || pair[1] === "2")) {
            wanted.mode = pair[1];
        } else if (name === "n" || name === "angle") {
            const read = onGrid(readPlain(pair[1]), limits[name]);
            if (read.problem) {
                refused.push(part);
            } else {
                wanted[name] = read.value;
            }
        } else {
            refused.push(part);
        }
    }
    return { wanted, views, refused };
}

// The fragment of a state (the panel's digits) in a language, with the
// views that are on (on: the names of their switches that are checked).
export function fragmentOf(s, lang, on) {
    let fragment = "#lang=" + lang + "&n=" + s.n + "&angle=" + s.angle + "&mode=" + s.mode;
    for (const view of linkViews) {
        if (on.includes(view.name)) {
            fragment += "&" + view.part + "=" + view.value;
        }
    }
    return fragment;
}
