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

// The settings alone, as the readout words them: the message's key and
// values (the direction in each language, the program's digits).
function settingsText(s) {
    return { key: "predict.settings", values: {
        direction: function (lang) {
            return text(s.mode === 1 ? "readout.mode1" : "readout.mode2", null, lang);
        },
        n: s.n, angle: s.angle } };
}

// The settings line and the result are written again in a new language.
messageElements.push(predictSettings, predictResult);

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
    showMessage(predictResult, "", null);
    if (!curvesPanel.hidden) {
        curvesButton.click();
    }
    curvesButton.disabled = true;
    if (s !== null) {
        var shown = settingsText(s);
        showMessage(predictSettings, shown.key, shown.values);
    }
}

// Shows the results again.
function showResults() {
    document.body.classList.remove("predicting");
    predictFrame.hidden = true;
    curvesButton.disabled = false;
}

// How far a prediction was from a state's results, as a message's key and
// values; predicted is "total" for total reflection, else the angle typed.
function predictionText(s, predicted) {
    var answer = function (lang) {
        return s.total ? text("readout.total", null, lang) :
            text("readout.refraction", { angle: s.refraction }, lang);
    };
    if (predicted === "total") {
        return { key: s.total ? "predict.right" : "predict.not-total", values: { answer: answer } };
    }
    var typed = Number(predicted);
    if (predicted === "" || !isFinite(typed)) {
        return { key: "predict.none", values: { answer: answer } };
    }
    if (s.total) {
        return { key: "predict.typed", values: { angle: predicted, answer: answer } };
    }
    // NOTE: the difference of two printed numbers, in tenths so that it
    // prints as they do.
    var off = (Math.round(Number(s.refraction) * 10) - Math.round(typed * 10)) / 10;
    var sign = off > 0 ? "+" : off < 0 ? "−" : "±";
    return { key: "predict.off", values: { answer: answer, off: function (lang) {
        return sign + number(Math.abs(off).toFixed(1), lang);
    } } };
}

// Shows the results and how far the prediction was.
function reveal(predicted) {
    var s = state();
    if (s === null || !predictSwitch.checked) {
        return;
    }
    showResults();
    var result = predictionText(s, predicted);
    showMessage(predictResult, result.key, result.values);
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
