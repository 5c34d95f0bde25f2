// predict.js: predict, then reveal: while the switch is on, the results of
// the settings (the panel's right-hand column, the readout's refraction
// angle and reflectances, the curves) are hidden, from the screen and from a
// screen reader alike, and a field asks for the predicted refraction angle
// (or total reflection); "reveal" shows the results and how far the
// prediction was, and the next change of the settings hides them again.
// The picture keeps the incident ray and the panel's settings; everything
// right of the point of incidence (the reflected and refracted rays, the
// panel's results) lies under a cover, on the screen, in print and in a
// saved picture (page/save.js); the sound (page/sound.js) is silent until
// reveal. Each new question starts with an empty field.
//
// The difference is the program's printed refraction angle (state(): the
// panel's digits) less the prediction, read as a student of the page's
// language types it (numbers.js); nothing here computes any optics.
//
// State owned here: whether the results are hidden, and the listeners of
// its changes.
import { curvesButton, curvesPanel } from "./curves.js";
import { language } from "./lang.js";
import { showMessage } from "./messages.js";
import { readNumber, writeNumber } from "./numbers.js";
import { layOver, pictureMoved } from "./picture.js";
import { limits, onShown, onStart, state } from "./program.js";
import { directionText, outcomeText } from "./readout.js";

const predictSwitch = document.getElementById("predict");
const predictAsk = document.getElementById("predict-ask");
const predictFrame = document.getElementById("predict-frame");
const predictCover = document.getElementById("predict-cover");
const predictSettings = document.getElementById("predict-settings");
const predictField = document.getElementById("prediction");
const predictTotal = document.getElementById("predict-total");
const predictResult = document.getElementById("predict-result");
const revealButton = document.getElementById("reveal");

// Whether the results are hidden now, and the functions onPredict()
// registered.
let hiding = false;
const predictListeners = [];

// How long after the switch shows the settings they are written (ms), and
// the timer that writes them.
const settingsDelay = 500;
let settingsTimer = 0;

// Whether the results are hidden now: nothing may show, sound, save or
// print them.
export function predicting() {
    return hiding;
}

// Registers fn, called with "hide" each time the results are hidden (a new
// question), "reveal" when they are revealed, "off" when the view is turned
// off.
export function onPredict(fn) {
    predictListeners.push(fn);
}

// Tells the listeners of a change.
function tellPredict(what) {
    for (const fn of predictListeners) {
        fn(what);
    }
}

// The settings alone, as the readout words them: the message's key and
// values (the direction in each language, the program's digits).
function settingsText(s) {
    return { key: "predict.settings", values: {
        direction: (lang) => directionText(s, lang), n: s.n, angle: s.angle } };
}

// Hides the results of a state (s may be null), shows its settings and
// asks anew: an empty field, no total reflection pressed.
function hideResults(s) {
    hiding = true;
    document.body.classList.add("predicting");
    predictField.value = "";
    predictTotal.setAttribute("aria-pressed", "false");
    const shownNow = predictFrame.hidden;
    if (predictFrame.hidden) {
        predictFrame.hidden = false;
        pictureMoved();
    }
    showMessage(predictResult, "", null);
    if (!curvesPanel.hidden) {
        curvesButton.click();
    }
    curvesButton.disabled = true;
    if (s !== null) {
        const shown = settingsText(s);
        // NOTE: the settings are a live region, spoken when their text
        // changes, not when they are shown: just shown, they are written
        // a while later, once the browser has them in the page and the
        // page's other changes of the switch are told (Orca 48 passes over
        // a text that comes within a tenth of a second of another).
        if (shownNow) {
            showMessage(predictSettings, "", null);
            clearTimeout(settingsTimer);
            settingsTimer = setTimeout(() => {
                if (predictSwitch.checked) {
                    showMessage(predictSettings, shown.key, shown.values);
                }
            }, settingsDelay);
        } else {
            showMessage(predictSettings, shown.key, shown.values);
        }
    }
    tellPredict("hide");
}

// Shows the results again; what is "reveal" or "off", for the listeners.
function showResults(what) {
    hiding = false;
    document.body.classList.remove("predicting");
    predictFrame.hidden = true;
    curvesButton.disabled = false;
    tellPredict(what);
}

// How far a prediction was from a state's results, as a message's key and
// values; predicted is "total" for total reflection, else the text typed.
function predictionText(s, predicted) {
    const answer = (lang) => outcomeText(s, lang);
    if (predicted === "total") {
        return { key: s.total ? "predict.right" : "predict.not-total", values: { answer } };
    }
    const typed = readNumber(predicted, language());
    if (predicted === "" || !Number.isFinite(typed)) {
        return { key: "predict.none", values: { answer } };
    }
    // NOTE: the typed angle in tenths, as the program prints its own.
    const tenths = Math.round(typed * 10);
    if (s.total) {
        return { key: "predict.typed", values: { angle: String(typed), answer } };
    }
    // NOTE: the difference of two printed numbers, in tenths so that it
    // prints as they do.
    const off = (Math.round(Number(s.refraction) * 10) - tenths) / 10;
    const sign = off > 0 ? "+" : off < 0 ? "−" : "±";
    return { key: "predict.off", values: { answer, off: (lang) =>
        sign + writeNumber(Math.abs(off).toFixed(1), lang) } };
}

// Shows the results and how far the prediction was.
function reveal(predicted) {
    const s = state();
    if (s === null || !predictSwitch.checked) {
        return;
    }
    showResults("reveal");
    const result = predictionText(s, predicted);
    showMessage(predictResult, result.key, result.values);
}

// Reveals with the prediction given: total reflection pressed, else the
// angle typed.
function revealPrediction() {
    reveal(predictTotal.getAttribute("aria-pressed") === "true" ? "total"
        : predictField.value.trim());
}

revealButton.addEventListener("click", revealPrediction);

// Enter in the field reveals, as a form's field sends it.
predictField.addEventListener("keydown", (e) => {
    if (e.key === "Enter" && !e.isComposing) {
        e.preventDefault();
        revealPrediction();
    }
});

// The total reflection button is the prediction "total reflection" while
// pressed; typing an angle lets it go.
predictTotal.addEventListener("click", () => {
    const pressed = predictTotal.getAttribute("aria-pressed") !== "true";
    predictTotal.setAttribute("aria-pressed", String(pressed));
});
predictField.addEventListener("input", () => {
    predictTotal.setAttribute("aria-pressed", "false");
});

// Turns the view on or off.
function setPredicting(on) {
    predictSwitch.checked = on;
    predictAsk.hidden = !on;
    if (on) {
        hideResults(state());
    } else {
        showResults("off");
        predictResult.textContent = "";
    }
}

predictSwitch.addEventListener("change", () => setPredicting(predictSwitch.checked));

// Each change of the settings hides the results again, and asks anew.
onShown((s) => {
    if (predictSwitch.checked && s !== null) {
        hideResults(s);
    }
});

// The part of the frame the cover hides: everything right of the point of
// incidence, from the top edge to the bottom, where the reflected and the
// refracted ray leave in either direction, in the frame's pixels.
// NOTE: the panel's results (page_limits) lie there too, right of the
// point of incidence; its settings lie left of it.
export function coverBox() {
    const { frame, incidence } = limits();
    return { x: incidence.x, y: 0, width: frame.width - incidence.x, height: frame.height };
}

// The cover's frame lies over the picture (picture.js lays it whenever the
// picture moves); the cover lies on its box, in percent of the frame, so
// that it stays there at every size of the picture.
layOver(predictFrame);
onStart(() => {
    const { frame } = limits();
    const box = coverBox();
    const style = predictCover.style;
    style.left = (100 * box.x / frame.width) + "%";
    style.top = (100 * box.y / frame.height) + "%";
    style.width = (100 * box.width / frame.width) + "%";
    style.height = (100 * box.height / frame.height) + "%";
});
