// views.js: two ways of showing the same picture, each off at the start
// and turned on by its switch: the labelled angles, an SVG layer over the
// picture with the normal, the angles of incidence, reflection and
// refraction and the share of the light each ray carries; and the projector
// view, the picture shown through a steep brightness curve (a filter in
// page.html) so that faint rays and the material stand out in a bright room.
//
// Neither changes the program's frame: the labels lie over the canvas, the
// filter is the canvas's style. Every number on the labels is the program's
// own, as the bridge prints it (state()), in the page language's decimal
// sign; the directions of their rays come from its angles th and th1.
//
// Depends on: lang.js (number, onLanguage), page.js (state, listen),
// controls.js (follow), page.html (the switches, the layer #labels-layer
// and the filter #projector-curve).

var labelsSwitch = document.getElementById("labels");
var projectorSwitch = document.getElementById("projector");
var labelsLayer = document.getElementById("labels-layer");
var labelsCanvas = document.getElementById("canvas");
var labelsState = null;

// The point of incidence in the frame's pixels, y downwards.
// NOTE: the program's ixc and iyc (shell/state.cpp), which never change.
var incidenceX = 400;
var incidenceY = 300;

// Radii around the point of incidence, in the frame's pixels: the arcs, the
// angles' values and the shares beside the rays. The smallest keeps every
// label clear of the point itself.
var arcRadius = 55;
var angleRadius = 90;
var shareRadius = 190;
var shareOffset = 16;
// How far the normal runs either way from the point of incidence.
var normalLength = 190;

var svgSpace = "http://www.w3.org/2000/svg";

// A point at angle degrees from the normal (towards the right when
// positive), radius pixels from the point of incidence, above the boundary
// (side -1) or below it (side +1).
function pointAt(angle, radius, side) {
    var a = angle * Math.PI / 180;
    return { x: incidenceX + Math.sin(a) * radius, y: incidenceY + side * Math.cos(a) * radius };
}

// Adds an SVG element with attributes to the layer.
function addShape(tag, attributes, text) {
    var shape = document.createElementNS(svgSpace, tag);
    for (var name in attributes) {
        shape.setAttribute(name, attributes[name]);
    }
    if (text !== undefined) {
        shape.textContent = text;
    }
    labelsLayer.appendChild(shape);
    return shape;
}

// An arc from the normal to angle degrees on a side, and its value beside
// it, with its name (θ₁ or θ₂). The refraction angle is a result, which a
// prediction hides (class result: page/predict.js).
function addAngle(angle, side, name, value, kind) {
    var result = kind === "refraction" ? " result" : "";
    var from = pointAt(0, arcRadius, side);
    var to = pointAt(angle, arcRadius, side);
    // NOTE: the arc turns clockwise on the screen (y down) from the upward
    // normal towards the right, and from the downward normal towards the left.
    var sweep = (angle > 0) === (side < 0) ? 1 : 0;
    addShape("path", { "class": "arc" + result, "data-angle": kind,
                       d: "M " + from.x.toFixed(2) + " " + from.y.toFixed(2) + " A " + arcRadius +
                          " " + arcRadius + " 0 0 " + sweep + " " + to.x.toFixed(2) + " " +
                          to.y.toFixed(2) });
    var at = pointAt(angle / 2, angleRadius, side);
    addShape("text", { "class": "value" + result, "data-angle": kind, x: at.x.toFixed(2),
                       y: (at.y + 6).toFixed(2), "text-anchor": angle < 0 ? "end" : "start" },
             name + " " + number(value) + "°");
}

// The share of the light a ray carries, beside it on its right: a result.
function addShare(angle, side, value, kind) {
    var along = pointAt(angle, shareRadius, side);
    var a = angle * Math.PI / 180;
    var x = along.x + Math.cos(a) * shareOffset;
    var y = along.y - side * Math.sin(a) * shareOffset;
    addShape("text", { "class": "share result", "data-share": kind, x: x.toFixed(2),
                       y: (y + 6).toFixed(2), "text-anchor": "start" }, number(value) + "%");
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
    var side = s.mode === 1 ? -1 : 1;
    addShape("line", { "class": "normal", x1: incidenceX, y1: incidenceY - normalLength,
                       x2: incidenceX, y2: incidenceY + normalLength });
    addAngle(-s.values.th, side, "θ₁", s.angle, "incidence");
    addAngle(s.values.th, side, "θ₁", s.angle, "reflection");
    addShare(s.values.th, side, s.reflected, "reflected");
    if (!s.total) {
        addAngle(s.values.th1, -side, "θ₂", s.refraction, "refraction");
        addShare(s.values.th1, -side, s.refracted, "refracted");
    }
}

// Lays the layer exactly over the canvas's box; its viewBox, scaled as the
// canvas's object-fit scales the frame, puts the frame's pixels under it.
// NOTE: from the boxes on the screen rather than offsetLeft and the like,
// which are whole pixels: the canvas's box may start between two.
function placeLabels() {
    var style = labelsLayer.style;
    var box = labelsCanvas.getBoundingClientRect();
    var room = labelsCanvas.offsetParent.getBoundingClientRect();
    var left = (box.left - room.left) + "px";
    var top = (box.top - room.top) + "px";
    var width = box.width + "px";
    var height = box.height + "px";
    if (style.left !== left || style.top !== top || style.width !== width ||
        style.height !== height) {
        style.left = left;
        style.top = top;
        style.width = width;
        style.height = height;
    }
}

// Shows or hides the labels from their switch.
function showLabels() {
    // NOTE: an SVG element has no hidden property; its attribute it has.
    labelsLayer.toggleAttribute("hidden", !labelsSwitch.checked);
    placeLabels();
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

labelsSwitch.addEventListener("change", function () {
    showLabels();
    writeFragment();
});
projectorSwitch.addEventListener("change", function () {
    showProjector();
    writeFragment();
});

// The labels follow each frame, as the readout does; the layer follows the
// canvas's box, which changes with the window and the page's layout.
// NOTE: the boxes are read only while the labels are shown: a read after a
// frame's readout and controls were written lays the page out there and then.
follow(function (s) {
    labelsState = s;
    if (labelsSwitch.checked) {
        placeLabels();
    }
    drawLabels(s);
});

// Lays the layer over the canvas again in the next animation frame, while the
// labels are shown (showLabels lays it when they are turned on).
function placeAgain() {
    if (labelsSwitch.checked) {
        requestAnimationFrame(placeLabels);
    }
}
window.addEventListener("resize", placeAgain);
new MutationObserver(placeAgain).observe(document.body, { attributes: true,
                                                          attributeFilter: ["class"] });
listen(placeAgain);
// A new language writes the numbers with its decimal sign, and may move the
// picture.
onLanguage(function () {
    drawLabels(labelsState);
    placeAgain();
});
