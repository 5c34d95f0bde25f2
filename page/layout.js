// layout.js: how the picture is scaled: sharp, each frame pixel a square,
// once it is shown at least as large as the frame in device pixels, and
// smoothed below that, so that no one-pixel line of the frame drops out.
//
// NOTE: it is the picture's own size on the screen that decides, in device
// pixels (zoom and devicePixelRatio included), not the window's size: the
// readout, the keys and the curves take a share of the window that differs
// with the text size and the language.
//
// Depends on: lang.js (onLanguage), page.js (listen), the canvas (#canvas) and its style
// (page.html).

var shownCanvas = document.getElementById("canvas");

// Sets the canvas sharp or smooth from its box in device pixels (width,
// height); the picture is contained in the box with its proportions.
function scalePicture(width, height) {
    var scale = Math.min(width / shownCanvas.width, height / shownCanvas.height);
    // NOTE: a box measured in CSS pixels times the ratio may come out a
    // hair under a whole number of device pixels.
    shownCanvas.classList.toggle("sharp", Math.round(scale * 1000) >= 1000);
}

// Sets the canvas sharp or smooth from its box now: its CSS pixels times
// the device's pixel ratio.
// NOTE: not the observer's device-pixel box, which Chromium reports in CSS
// pixels where the ratio is emulated.
function watchPicture() {
    var box = shownCanvas.getBoundingClientRect();
    scalePicture(box.width * window.devicePixelRatio, box.height * window.devicePixelRatio);
}

// Looks at the picture again in the next animation frame, when the layout
// has settled, once however often it is asked.
var pictureFrame = 0;
function lookAgain() {
    if (pictureFrame === 0) {
        pictureFrame = requestAnimationFrame(function () {
            pictureFrame = 0;
            watchPicture();
        });
    }
}

// The box changes with the window (its zoom and screen too), with the
// page's own classes (the curves open), with the readout under it once
// the first frame has written it, and with a change of language.
// NOTE: not a ResizeObserver on the canvas: WebKit reports its loop as an
// uncaught error on the page. Not at every key: the readout keeps the
// height of its longest text (page.html), so the keys leave the box as it
// is, and a read of it after a frame's readout was written would lay the
// page out there and then.
var pictureLooked = false;
window.addEventListener("resize", lookAgain);
new MutationObserver(lookAgain).observe(document.body, { attributes: true,
                                                          attributeFilter: ["class"] });
listen(function () {
    if (!pictureLooked) {
        pictureLooked = true;
        lookAgain();
    }
});
onLanguage(lookAgain);
watchPicture();
