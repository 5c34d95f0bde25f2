// views.js: two ways of showing the same picture, each off at the start
// and turned on by its switch: the labelled angles, an SVG layer over the
// picture with the normal, the angles of incidence, reflection and
// refraction and the share of the light each ray carries; and the projector
// view, the picture shown through a steep brightness curve (a filter in
// page.html) so that faint rays and the material stand out in a bright room.
//
// Neither changes the program's frame: the labels lie over the canvas, the
// filter is the canvas's style. Every number on the labels is the program's
// own, as the bridge prints it (state()), in the page language's form; the
// directions of their rays come from its exact angles, drawn from its point
// of incidence (page_limits).
//
// State owned here: the state the labels show.
import { language, onLanguage } from "./lang.js";
import { writeDegrees, writePercent } from "./numbers.js";
import { layOver, pictureMoved } from "./picture.js";
import { limits, onShown, onStart } from "./program.js";
import { addSvg } from "./svg.js";

export const labelsSwitch = document.getElementById("labels");
const projectorSwitch = document.getElementById("projector");
export const labelsLayer = document.getElementById("labels-layer");
let labelsState = null;

// Radii around the point of incidence, in the frame's pixels: the arcs, the
// angles' values and the shares beside the rays. The smallest keeps every
// label clear of the point itself.
const arcRadius = 55;
const angleRadius = 90;
const shareRadius = 190;
const shareOffset = 16;
// How far the normal runs either way from the point of incidence.
const normalLength = 190;

// A point at angle degrees from the normal (towards the right when
// positive), radius pixels from the point of incidence, above the boundary
// (side -1) or below it (side +1).
function pointAt(angle, radius, side) {
    const { x, y } = limits().incidence;
    const a = angle * Math.PI / 180;
    return { x: x + Math.sin(a) * radius, y: y + side * Math.cos(a) * radius };
}

// Adds an SVG element with attributes to the layer.
function addShape(tag, attributes, text) {
    return addSvg(labelsLayer, tag, attributes, text);
}

// An arc from the normal to angle degrees on a side, and its value beside
// it, with its name (θ₁ or θ₂). The refraction angle is a result, which a
// prediction hides (class result: page/predict.js).
function addAngle(angle, side, name, value, kind) {
    const result = kind === "refraction" ? " result" : "";
    const from = pointAt(0, arcRadius, side);
    const to = pointAt(angle, arcRadius, side);
    // NOTE: the arc turns clockwise on the screen (y down) from the upward
    // normal towards the right, and from the downward normal towards the left.
    const sweep = (angle > 0) === (side < 0) ? 1 : 0;
    addShape("path", { "class": "arc" + result, "data-angle": kind,
                       d: "M " + from.x.toFixed(2) + " " + from.y.toFixed(2) + " A " + arcRadius +
                          " " + arcRadius + " 0 0 " + sweep + " " + to.x.toFixed(2) + " " +
                          to.y.toFixed(2) });
    const at = pointAt(angle / 2, angleRadius, side);
    addShape("text", { "class": "value" + result, "data-angle": kind, x: at.x.toFixed(2),
                       y: (at.y + 6).toFixed(2), "text-anchor": angle < 0 ? "end" : "start" },
             name + " " + writeDegrees(value, language()));
}

// The share of the light a ray carries, beside it on its right: a result.
function addShare(angle, side, value, kind) {
    const along = pointAt(angle, shareRadius, side);
    const a = angle * Math.PI / 180;
    const x = along.x + Math.cos(a) * shareOffset;
    const y = along.y - side * Math.sin(a) * shareOffset;
    addShape("text", { "class": "share result", "data-share": kind, x: x.toFixed(2),
                       y: (y + 6).toFixed(2), "text-anchor": "start" }, writePercent(value, language()));
}

// Draws the labels of a state afresh: the normal through both media, the
// three angles (no refraction in total reflection) and the two shares.
function drawLabels(s) {
    if (labelsLayer.firstChild !== null) {
        labelsLayer.replaceChildren();
    }
    if (s === null || !labelsSwitch.checked) {
        return;
    }
    // The light comes from above the boundary from the air (mode 1), from
    // below it from the material (mode 2); the refracted ray leaves on the
    // other side.
    const side = s.mode === 1 ? -1 : 1;
    const { x, y } = limits().incidence;
    addShape("line", { "class": "normal", x1: x, y1: y - normalLength,
                       x2: x, y2: y + normalLength });
    addAngle(-s.exact.angle, side, "θ₁", s.angle, "incidence");
    addAngle(s.exact.angle, side, "θ₁", s.angle, "reflection");
    addShare(s.exact.angle, side, s.reflected, "reflected");
    if (!s.total) {
        addAngle(s.exact.refraction, -side, "θ₂", s.refraction, "refraction");
        addShare(s.exact.refraction, -side, s.refracted, "refracted");
    }
}

// Shows or hides the labels from their switch.
function showLabels() {
    // NOTE: an SVG element has no hidden property; its attribute it has.
    labelsLayer.toggleAttribute("hidden", !labelsSwitch.checked);
    if (labelsSwitch.checked) {
        pictureMoved();
    }
    drawLabels(labelsState);
}

// Shows the picture through the projector's curve, or not, from its switch.
function showProjector() {
    document.body.classList.toggle("projector", projectorSwitch.checked);
}

// A display asking for more contrast, or in forced colours, starts with the
// projector view on.
if (window.matchMedia("(prefers-contrast: more), (forced-colors: active)").matches) {
    projectorSwitch.checked = true;
}
showProjector();
showLabels();

labelsSwitch.addEventListener("change", showLabels);
projectorSwitch.addEventListener("change", showProjector);

// The labels follow each frame, as the readout does; picture.js lays the
// layer over the canvas's box whenever it moves.
onShown((s) => {
    labelsState = s;
    drawLabels(s);
});
layOver(labelsLayer);

// The layer's view box is the program's frame.
onStart(() => {
    const { width, height } = limits().frame;
    labelsLayer.setAttribute("viewBox", "0 0 " + width + " " + height);
});

// A new language writes the numbers in its form.
onLanguage(() => drawLabels(labelsState));
