// picture.js: the picture, the canvas the program draws on, and its box on
// the screen, which this module alone measures.
//
// The canvas keeps its 800 x 600 pixels and is scaled, its proportions kept
// (object-fit: contain, page.css). It is set sharp, each frame pixel a
// square, once it is shown at least as large as the frame in device pixels,
// and smoothed below that, so that no one-pixel line of the frame drops out.
// Layers over the picture (the labels, the prediction's cover) are laid
// exactly over the canvas's box whenever it moves.
//
// NOTE: the box is measured only when it can have moved (the window, the
// page's classes, the language, the first frame's readout under it, a layer
// shown), in the next animation frame, when the layout has settled, and
// never at rest: a read after a frame's readout was written would lay the
// page out there and then.
//
// State owned here: the layers laid over the picture and the animation
// frame a measurement waits for.
import { onLanguage } from "./lang.js";
import { onStart } from "./program.js";

// The canvas.
export const picture = document.getElementById("canvas");

// The layers laid over the picture's box.
const layers = [];
// The animation frame a measurement waits for, 0 when none does.
let waiting = 0;

// Sets the canvas sharp or smooth from its box in device pixels (width,
// height); the picture is contained in the box with its proportions.
function scalePicture(width, height) {
    const scale = Math.min(width / picture.width, height / picture.height);
    // NOTE: a box measured in CSS pixels times the ratio may come out a
    // hair under a whole number of device pixels.
    picture.classList.toggle("sharp", Math.round(scale * 1000) >= 1000);
}

// Lays a layer over the canvas's box, in the pixels of the canvas's offset
// parent, in which every layer is placed (an SVG layer has no offset parent
// of its own).
// NOTE: from the boxes on the screen rather than offsetLeft and the like,
// which are whole pixels: the canvas's box may start between two.
function lay(layer, box) {
    const room = picture.offsetParent;
    if (!room) {
        return;
    }
    const from = room.getBoundingClientRect();
    const style = layer.style;
    const place = [box.left - from.left, box.top - from.top, box.width, box.height];
    const [left, top, width, height] = place.map((v) => v + "px");
    if (style.left !== left || style.top !== top || style.width !== width ||
        style.height !== height) {
        style.left = left;
        style.top = top;
        style.width = width;
        style.height = height;
    }
}

// Measures the picture now: its scaling, and every shown layer over it.
function measure() {
    waiting = 0;
    const box = picture.getBoundingClientRect();
    scalePicture(box.width * window.devicePixelRatio, box.height * window.devicePixelRatio);
    for (const layer of layers) {
        if (!layer.hasAttribute("hidden")) {
            lay(layer, box);
        }
    }
}

// Measures the picture again in the next animation frame, once however
// often it is asked: after anything that may have moved it.
export function pictureMoved() {
    if (waiting === 0) {
        waiting = requestAnimationFrame(measure);
    }
}

// Lays a layer over the picture from now on, whenever it is shown (the
// module that shows it calls pictureMoved()).
export function layOver(layer) {
    layers.push(layer);
}

// A pointer event's place in the frame's pixels: the canvas keeps its
// proportions inside its box, centred.
export function framePoint(e) {
    const box = picture.getBoundingClientRect();
    const scale = Math.min(box.width / picture.width, box.height / picture.height);
    return {
        x: (e.clientX - box.left - (box.width - picture.width * scale) / 2) / scale,
        y: (e.clientY - box.top - (box.height - picture.height * scale) / 2) / scale
    };
}

// The box changes with the window (its zoom and screen too), with the
// page's own classes (the curves open), with a change of language, and
// with the readout under it once the program runs.
// NOTE: first measured in the animation frame of the program's first frame,
// after it, so that the page is laid out once for the first frame's paint
// with the first readout in it.
// NOTE: not a ResizeObserver on the canvas: WebKit reports its loop as an
// uncaught error on the page.
window.addEventListener("resize", pictureMoved);
new MutationObserver(pictureMoved).observe(document.body, { attributes: true,
                                                            attributeFilter: ["class"] });
onLanguage(pictureMoved);
onStart(pictureMoved);
