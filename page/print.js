// print.js: the picture printed in ink, as a copy of the frame drawn through
// the page's ink (the filter #ink, page.html) into a canvas of its own,
// which is printed in place of the program's canvas (page.css).
//
// NOTE: a browser may draw a filtered element at the paper's resolution
// rather than the frame's: firefox prints the canvas under the ink's CSS
// filter at 72 dots an inch (341 x 256 dots for 12 x 9 cm), where a ray of
// three of the frame's pixels blends with the paper, and the brightest ray
// prints fainter than a dimmer one. The copy holds the frame's 800 x 600
// pixels already in ink, and an unfiltered canvas prints at its own pixels.
// Where a 2D canvas takes no filter (the ink is the filter alone, and no
// table of it is kept here) there is no copy, and the canvas prints
// through the CSS filter as before.
//
// The copy is made when printing starts (beforeprint, or the print media
// matched, as an emulated print has it), kept up with the frames while it
// lasts, and dropped, its pixels too, when printing ends.
//
// State owned here: none beyond the copy's canvas.
import { picture } from "./picture.js";
import { onFrame } from "./program.js";

const inked = document.getElementById("print-picture");
// Whether a 2D canvas here draws through a filter.
const filters = typeof CanvasRenderingContext2D !== "undefined" &&
    "filter" in CanvasRenderingContext2D.prototype;

// Draws the canvas's current frame into the copy, through the ink; false
// where the context refuses the ink as a filter (then nothing is drawn).
function drawInked() {
    if (inked.width !== picture.width || inked.height !== picture.height) {
        inked.width = picture.width;
        inked.height = picture.height;
    }
    const ctx = inked.getContext("2d");
    ctx.filter = "url(#ink)";
    if (ctx.filter === "none") {
        return false;
    }
    ctx.drawImage(picture, 0, 0);
    return true;
}

// Printing starts: the copy is drawn and printed in the canvas's place.
function printStarts() {
    if (!filters) {
        return;
    }
    if (!drawInked()) {
        inked.width = 0;
        inked.height = 0;
        return;
    }
    inked.hidden = false;
    document.body.classList.add("print-inked");
}

// Printing ends: the canvas prints again and the copy keeps no pixels.
function printEnds() {
    if (inked.hidden) {
        return;
    }
    document.body.classList.remove("print-inked");
    inked.hidden = true;
    inked.width = 0;
    inked.height = 0;
}

window.addEventListener("beforeprint", printStarts);
window.addEventListener("afterprint", printEnds);
if (window.matchMedia) {
    const printing = window.matchMedia("print");
    const changed = function () {
        if (printing.matches) {
            printStarts();
        } else {
            printEnds();
        }
    };
    if (printing.addEventListener) {
        printing.addEventListener("change", changed);
    } else if (printing.addListener) {
        printing.addListener(changed);
    }
}
onFrame(function () {
    if (!inked.hidden) {
        drawInked();
    }
});
