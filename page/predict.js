// predict.js: predict, then reveal: while the switch is on, the results of
// the settings (the panel's right-hand column, the readout's refraction
// angle and reflectances, the curves) are hidden, from the screen and from a
// screen reader alike, and a field asks for the predicted refraction angle
// (or total reflection); "reveal" shows the results and how far the
// prediction was, and the next change of the settings hides them again.
//
// The difference is the program's printed refraction angle (state(): the
// panel's digits) less the prediction; nothing here computes any optics.
//
// Depends on: page.js (state), controls.js (canvas, follow), curves.js
// (curvesButton, curvesPanel), link.js (writeFragment).

var predictSwitch = document.getElementById("predict");
var predictAsk = document.getElementById("predict-ask");
var predictFrame = document.getElementById("predict-frame");
var predictSettings = document.getElementById("predict-settings");
var predictField = document.getElementById("prediction");
var predictTotal = document.getElementById("predict-total");
var predictResult = document.getElementById("predict-result");
var revealButton = document.getElementById("reveal");

// The settings alone, {ja, en}, as the readout words them.
function settingsText(s) {
    return {
        ja: (s.mode === 1 ? "空中から物質中へ" : "物質中から空中へ") + "：屈折率 " + s.n +
            "、入射角 " + s.angle + "°。",
        en: (s.mode === 1 ? "From the air into the material" : "From the material into the air") +
            ": refractive index " + s.n + ", angle of incidence " + s.angle + "°."
    };
}

// Writes a text {ja, en} into an element, the English marked as English.
function writeBoth(element, text) {
    var en = document.createElement("span");
    en.setAttribute("lang", "en");
    en.className = "en";
    en.textContent = text.en;
    element.replaceChildren(document.createTextNode(text.ja + " "), en);
}

// Puts the cover's frame on the canvas's box, at every animation frame while
// it is shown (the box changes with the window and the page's layout).
var coverShown = "";
function placeCover() {
    if (predictFrame.hidden) {
        return;
    }
    var box = canvas.getBoundingClientRect();
    var room = predictFrame.offsetParent.getBoundingClientRect();
    var place = [box.left - room.left, box.top - room.top, box.width, box.height];
    if (place.join() !== coverShown) {
        coverShown = place.join();
        predictFrame.style.left = place[0] + "px";
        predictFrame.style.top = place[1] + "px";
        predictFrame.style.width = place[2] + "px";
        predictFrame.style.height = place[3] + "px";
    }
    requestAnimationFrame(placeCover);
}

// Hides the results of a state (s may be null) and shows its settings.
function hideResults(s) {
    document.body.classList.add("predicting");
    if (predictFrame.hidden) {
        predictFrame.hidden = false;
        placeCover();
    }
    predictResult.textContent = "";
    if (!curvesPanel.hidden) {
        curvesButton.click();
    }
    curvesButton.disabled = true;
    if (s !== null) {
        writeBoth(predictSettings, settingsText(s));
    }
}

// Shows the results again.
function showResults() {
    document.body.classList.remove("predicting");
    predictFrame.hidden = true;
    curvesButton.disabled = false;
}

// How far a prediction was from a state's results, {ja, en}; predicted is
// "total" for total reflection, else the angle typed.
function predictionText(s, predicted) {
    var answer = s.total ? { ja: "全反射が起きています（屈折光はありません）。",
                             en: "Total reflection occurs (no refracted ray)." } :
        { ja: "屈折角は " + s.refraction + "°。", en: "The refraction angle is " +
              s.refraction + "°." };
    if (predicted === "total") {
        return s.total ? { ja: "正解：" + answer.ja, en: "Right: " + answer.en } :
            { ja: "全反射ではありません。" + answer.ja, en: "No total reflection. " + answer.en };
    }
    var typed = Number(predicted);
    if (predicted === "" || !isFinite(typed)) {
        return { ja: "予想なし。" + answer.ja, en: "No prediction. " + answer.en };
    }
    if (s.total) {
        return { ja: "予想 " + predicted + "°。" + answer.ja,
                 en: "Predicted " + predicted + "°. " + answer.en };
    }
    // NOTE: the difference of two printed numbers, in tenths so that it
    // prints as they do.
    var off = (Math.round(Number(s.refraction) * 10) - Math.round(typed * 10)) / 10;
    var signed = (off > 0 ? "+" : off < 0 ? "−" : "±") + Math.abs(off).toFixed(1);
    return { ja: answer.ja + "予想との差 " + signed + "°。",
             en: answer.en + " Off the prediction by " + signed + "°." };
}

// Shows the results and how far the prediction was.
function reveal(predicted) {
    var s = state();
    if (s === null || !predictSwitch.checked) {
        return;
    }
    showResults();
    writeBoth(predictResult, predictionText(s, predicted));
}

revealButton.addEventListener("click", function () {
    reveal(predictTotal.getAttribute("aria-pressed") === "true" ? "total" :
           predictField.value.trim());
});

// The total reflection button is the prediction "total reflection" while
// pressed; typing an angle lets it go.
predictTotal.addEventListener("click", function () {
    var pressed = predictTotal.getAttribute("aria-pressed") !== "true";
    predictTotal.setAttribute("aria-pressed", String(pressed));
});
predictField.addEventListener("input", function () {
    predictTotal.setAttribute("aria-pressed", "false");
});

// Turns the view on or off.
function setPredicting(on) {
    predictSwitch.checked = on;
    predictAsk.hidden = !on;
    if (on) {
        hideResults(state());
    } else {
        showResults();
        predictResult.textContent = "";
    }
}

predictSwitch.addEventListener("change", function () {
    setPredicting(predictSwitch.checked);
    writeFragment();
});

// Each change of the settings hides the results again, and asks anew.
follow(function (s) {
    if (predictSwitch.checked && s !== null) {
        hideResults(s);
    }
});
