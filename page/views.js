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
// How far the normal runs either way from the point of incidence.
const normalLength = 190;
// The farthest an angle's value goes out inside its angle, and the gap it
// and a share keep from every line (beyond their text's outline).
const wedgeRadius = 130;
const clearance = 4;
// NOTE: the labels' text is drawn 22 of the frame's pixels high in print
// (page.css's print block), 16 on the screen; it is laid out for the larger,
// so that one placement serves both (see placeText).
const printFontSize = 22;

// The direction angle degrees from the normal (towards the right when
// positive), above the boundary (side -1) or below it (side +1).
function direction(angle, side) {
    const a = angle * Math.PI / 180;
    return { x: Math.sin(a), y: side * Math.cos(a) };
}

// A point at angle degrees from the normal on a side, radius pixels from
// the point of incidence.
function pointAt(angle, radius, side) {
    const { x, y } = limits().incidence;
    const d = direction(angle, side);
    return { x: x + d.x * radius, y: y + d.y * radius };
}

// The unit vector across the ray at angle degrees on a side, pointing away
// from the normal (outward) or towards it.
function across(angle, side, outward) {
    const a = angle * Math.PI / 180;
    const sign = (angle < 0) === outward ? -1 : 1;
    return { x: sign * Math.cos(a), y: -sign * side * Math.sin(a) };
}

// How far a box of half width w and half height h reaches from its centre
// towards a unit vector n: the centre must lie that far (and the clearance)
// from a line of normal n for the box to keep off it.
function reach(box, n) {
    return Math.abs(n.x) * box.w + Math.abs(n.y) * box.h + clearance;
}

// Adds an SVG element with attributes to the layer.
function addShape(tag, attributes, text) {
    return addSvg(labelsLayer, tag, attributes, text);
}

// Adds a text to the layer and moves it so that its box, laid out at the
// larger of its own size and the printed one, is centred on where(box): box
// is that box's half width and height, grown by the text's outline.
// NOTE: a text's box grows about its anchor (the start of its baseline), so
// the screen's smaller box lies inside the printed one wherever that is put.
// It is measured before its class is given, as a hidden result (display:
// none) has no box. The texts of a state are added first and placed
// together (placeTexts), so that the browser lays the layer out once a
// frame rather than once a text.
const unplaced = [];
function placeText(className, attributes, text, where) {
    const shape = addShape("text", { ...attributes, x: 0, y: 0, "text-anchor": "start" }, text);
    unplaced.push({ shape, className, where });
}

// Places the texts added since the last call: every box read, then every
// text moved.
function placeTexts() {
    const placed = unplaced.map(({ shape, className, where }) => {
        const look = getComputedStyle(shape);
        const scale = Math.max(1, printFontSize / parseFloat(look.fontSize));
        const b = shape.getBBox();
        const outline = parseFloat(look.strokeWidth) / 2;
        const box = { w: b.width * scale / 2 + outline, h: b.height * scale / 2 + outline };
        const centre = where(box);
        return { shape, className, x: centre.x - (b.x + b.width / 2) * scale,
                 y: centre.y - (b.y + b.height / 2) * scale };
    });
    unplaced.length = 0;
    for (const { shape, className, x, y } of placed) {
        shape.setAttribute("x", x.toFixed(2));
        shape.setAttribute("y", y.toFixed(2));
        shape.setAttribute("class", className);
    }
}

// The centre of a box beside the ray at angle degrees on a side, along
// pixels out along it, on its outer side (away from the normal) or its
// inner one, just clear of it.
function besideRay(box, angle, side, along, outward) {
    const p = pointAt(angle, along, side);
    const n = across(angle, side, outward);
    const off = reach(box, n);
    return { x: p.x + n.x * off, y: p.y + n.y * off };
}

// The centre of an angle's value: inside the angle, on the line halving it,
// at the nearest radius (angleRadius at least) where its box keeps off both
// the normal and the ray, each of which lies the radius times the sine of
// half the angle from that centre; where that would be farther out than
// wedgeRadius (an angle too narrow for the text), beyond the ray instead,
// beside it where the arc meets it.
function angleCentre(box, angle, side) {
    const half = Math.sin(Math.abs(angle) / 2 * Math.PI / 180);
    const fromNormal = reach(box, { x: 1, y: 0 }) / half;
    const fromRay = reach(box, across(angle, side, false)) / half;
    const radius = Math.max(angleRadius, fromNormal, fromRay);
    if (radius > wedgeRadius) {
        return besideRay(box, angle, side, angleRadius, true);
    }
    return pointAt(angle / 2, radius, side);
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
    placeText("value" + result, { "data-angle": kind },
              name + " " + writeDegrees(value, language()), (box) => angleCentre(box, angle, side));
}

// The share of the light a ray carries, beside it shareRadius out: a result.
// It lies on the ray's side with the wider angle to the next line (the
// boundary or the normal), the side away from the normal unless the ray is
// nearer the boundary.
function addShare(angle, side, value, kind) {
    placeText("share result", { "data-share": kind }, writePercent(value, language()),
              (box) => besideRay(box, angle, side, shareRadius, Math.abs(angle) <= 45));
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
    placeTexts();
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
