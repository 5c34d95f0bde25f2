// curves.js: the reflectance curves panel: R⊥, R∥ and their mean against
// the angle of incidence for the program's current n and direction, with
// the current angle, Brewster's angle and the critical angle marked, and a
// table of the numbers every 5 degrees and at the current angle. Shown and
// hidden by its disclosure button.
//
// Every number is the program's: its optics through the bridge (optics(),
// page_angles), in the panel's formats; the script only places them.
//
// Its words are the page language's (lang.js), its numbers in the
// language's form (numbers.js).
//
// State owned here: the curves last made and the plot's measures.
import { isolated, language, onLanguage, put, text } from "./lang.js";
import { writeNumber } from "./numbers.js";
import { angles, limits, onShown, optics, state } from "./program.js";
import { addSvg } from "./svg.js";

export const curvesButton = document.getElementById("curves-button");
export const curvesPanel = document.getElementById("curves");
const curvesPlot = document.getElementById("curves-plot");
const curvesRows = document.getElementById("curves-table").tBodies[0];
const curvesFor = document.getElementById("curves-for");

// The plot area inside the SVG's view box: 0 to 90 degrees across, 0 to
// 100 % up. fitPlot() sets it to the room the plot has, a unit a CSS pixel,
// with the text in the page's own size (plotFont, in units) and the marked
// angles' names on rows of rowHeight, in two lines each where one is too
// narrow (twoLines).
let plotWidth = 480;
let plotLeft = 56;
let plotRight = 466;
let plotTop = 62;
let plotBottom = 262;
let plotFont = 16;
let rowHeight = 20;
let twoLines = false;

// The angles the curves are made of: the keys' range in the keys' step
// (page_limits), as a list of printed angles.
export function keyAngles() {
    const limit = limits().angle;
    const scale = 10 ** limit.decimals;
    const first = Math.round(Number(limit.min) * scale);
    const last = Math.round(Number(limit.max) * scale);
    const step = Math.round(Number(limit.step) * scale);
    const list = [];
    for (let i = first; i <= last; i += step) {
        list.push(i / scale);
    }
    return list;
}

// The lines of the plot: colour and dashes, so that they differ in both.
const lineStyles = {
    perpendicular: { stroke: "#ff8a65", dash: "none", width: 2 },
    parallel: { stroke: "#64b5f6", dash: "8 4", width: 2 },
    mean: { stroke: "#e0e0e0", dash: "2 3", width: 1.5 }
};

// The curves last drawn and the setting they were made for.
let curvesMadeFor = "";
let curvePoints = null;

// Fits the plot to the room it has: the view box as wide as the plot is in
// CSS pixels (rounded down, so that its text is never drawn smaller than
// the page's), margins for the text in the text's size, and a plot area
// about half as high as it is wide (at least 12 lines, and within most of
// the window's height).
function fitPlot() {
    plotWidth = Math.max(Math.floor(curvesPlot.getBoundingClientRect().width), 240);
    plotFont = parseFloat(getComputedStyle(curvesPlot).fontSize) || 16;
    rowHeight = Math.round(1.3 * plotFont);
    twoLines = plotWidth < 26 * plotFont;
    plotLeft = Math.round(3.6 * plotFont);
    plotRight = plotWidth - Math.round(1.2 * plotFont);
    plotTop = (twoLines ? 6 : 3) * rowHeight + Math.round(0.6 * plotFont);
    const high = Math.min((plotRight - plotLeft) * 0.55, window.innerHeight * 0.6);
    plotBottom = plotTop + Math.round(Math.max(high, 12 * plotFont));
}

// x in the SVG of an angle of incidence in degrees.
function plotX(angle) {
    return plotLeft + (plotRight - plotLeft) * angle / 90;
}

// y in the SVG of a reflectance (a fraction).
function plotY(r) {
    return plotBottom - (plotBottom - plotTop) * r;
}

// Adds a text of the page's language; in Japanese the English text after
// it, marked as English, unless english is null. The plot is laid out left
// to right in every language: a text of a language written right to left
// is isolated in it, so that it reads right to left with its numbers and
// units in their places (lang.js).
function addLabel(parent, attributes, shown, english) {
    const label = addSvg(parent, "text", attributes, isolated(shown));
    if (language() === "ja" && english !== null) {
        addSvg(label, "tspan", { "class": "en", lang: "en" }, " " + english);
    }
    return label;
}

// A label's text: a term in a catalogue's words, in a form ("plot.mark",
// "plot.degrees" ...) with an angle (one the program printed) where it
// has one.
function termLabel(form, term, angle, lang) {
    return text(form, { name: text(term, null, lang), angle: angle }, lang);
}

// The three curves of a setting as SVG point lists, from the program's
// optics at every angle the keys reach. The mean is that of the two
// reflectances, the share of unpolarised light the diagram shows reflected.
function makeCurves(n, mode) {
    const points = { perpendicular: [], parallel: [], mean: [] };
    for (const angle of keyAngles()) {
        const o = optics(n, angle, mode);
        if (o === null) {
            continue;
        }
        const x = plotX(angle).toFixed(2) + ",";
        for (const line in points) {
            points[line].push(x + plotY(o.exact[line]).toFixed(2));
        }
    }
    return { perpendicular: points.perpendicular.join(" "), parallel: points.parallel.join(" "),
             mean: points.mean.join(" ") };
}

// A marked angle: a vertical line through the plot and its name (a term)
// with the angle as printed above it, on text row row (0 is the top one),
// in Japanese its English on a line of its own where the plot is narrow;
// the name is kept inside the plot's width.
function markAngle(angle, stroke, dash, row, term, printed) {
    const x = plotX(angle);
    const lines = twoLines ? 2 : 1;
    const y = rowHeight * (1 + row * lines);
    addSvg(curvesPlot, "line", { x1: x, y1: y + rowHeight * (lines - 1) + 4, x2: x,
                                 y2: plotBottom, stroke: stroke, "stroke-width": 1.5,
                                 "stroke-dasharray": dash });
    const left = x < (plotLeft + plotRight) / 2;
    const label = addLabel(curvesPlot, { x: left ? x + 4 : x - 4, y: y,
                                       "text-anchor": left ? "start" : "end", fill: stroke },
                         termLabel("plot.mark", term, printed), text(term, null, "en"));
    // NOTE: only Japanese has a second line, its English (the tspan).
    const second = label.lastChild.nodeType === 1;
    if (twoLines && second) {
        label.lastChild.setAttribute("x", left ? x + 4 : x - 4);
        label.lastChild.setAttribute("dy", rowHeight);
    }
    const width = label.getBBox().width;
    const at = left ? Math.min(x + 4, plotWidth - width - 2) : Math.max(x - 4, width + 2);
    label.setAttribute("x", at);
    if (twoLines && second) {
        label.lastChild.setAttribute("x", at);
    }
}

// Where the program's picture shows total reflection from, as the label
// of a language says it, when that step of the keys is not the critical
// angle as named (the program's threshold lies a little below the critical
// angle: glass is named 41.8 and shows total reflection from 41.9); null
// when it is.
function totalFrom(special, lang) {
    if (special.total_from === null || special.total_from === special.critical) {
        return null;
    }
    return text("plot.total-from", { angle: special.total_from }, lang);
}

// A label in the total reflection range, which starts at x from, on a plate
// of the range's colour, kept inside the plot.
function bandLabel(from, y, japanese, english) {
    const label = addLabel(curvesPlot, { x: (from + plotRight) / 2, y: y, "text-anchor": "middle",
                                       fill: "#f0d060" }, japanese, english);
    const box = label.getBBox();
    const shift = Math.min(0, plotRight - 2 - (box.x + box.width));
    label.setAttribute("x", (from + plotRight) / 2 + shift);
    curvesPlot.insertBefore(addSvg(curvesPlot, "rect", {
        x: box.x + shift - 3, y: box.y - 1, width: box.width + 6, height: box.height + 2,
        fill: "#2a2810" }), label);
}

// Draws the plot of a state: axes and their names, the total reflection
// range, the three curves, the marked angles and the legend.
function drawPlot(s) {
    fitPlot();
    const made = s.exact.n + " " + s.mode + " " + plotWidth + " " + plotTop + " " + plotBottom;
    if (made !== curvesMadeFor) {
        curvePoints = makeCurves(s.exact.n, s.mode);
        curvesMadeFor = made;
    }
    const special = angles(s.exact.n, s.mode);
    while (curvesPlot.firstChild) {
        curvesPlot.removeChild(curvesPlot.firstChild);
    }
    const from = special.critical === null ? 0 : plotX(special.critical_exact);
    if (special.critical !== null) {
        addSvg(curvesPlot, "rect", { x: from, y: plotTop, width: plotRight - from,
                                     height: plotBottom - plotTop, fill: "#2a2810" });
    }
    let a, r;
    for (a = 0; a <= 90; a += 10) {
        addSvg(curvesPlot, "line", { x1: plotX(a), y1: plotTop, x2: plotX(a), y2: plotBottom,
                                     stroke: a === 0 ? "#999" : "#333" });
        addSvg(curvesPlot, "text", { x: plotX(a), y: plotBottom + Math.round(1.2 * plotFont),
                                     "text-anchor": "middle" }, writeNumber(a, language()));
    }
    for (r = 0; r <= 100; r += 20) {
        addSvg(curvesPlot, "line", { x1: plotLeft, y1: plotY(r / 100), x2: plotRight,
                                     y2: plotY(r / 100), stroke: r === 0 ? "#999" : "#333" });
        addSvg(curvesPlot, "text", { x: plotLeft - Math.round(0.3 * plotFont),
                                     y: plotY(r / 100) + Math.round(0.35 * plotFont),
                                     "text-anchor": "end" }, writeNumber(r, language()));
    }
    const axisX = (plotLeft + plotRight) / 2;
    const axis = addLabel(curvesPlot, { x: axisX,
                                      y: plotBottom + Math.round(2.5 * plotFont),
                                      "text-anchor": "middle" },
                        termLabel("plot.degrees", "term.angle"), text("term.angle", null, "en"));
    // In Japanese the axis's English takes a line of its own where the two,
    // centred under the plot, would pass the edge, and the legend goes a
    // line down.
    let axisLines = 1;
    if (axis.lastChild.nodeType === 1 &&
        axis.getBBox().width > 2 * Math.min(axisX, plotWidth - axisX) - 4) {
        axis.lastChild.setAttribute("x", axisX);
        axis.lastChild.setAttribute("dy", rowHeight);
        axisLines = 2;
    }
    addLabel(curvesPlot, { x: 0, y: 0, "text-anchor": "middle",
                           transform: "translate(" + Math.round(1.1 * plotFont) + " " +
                                      (plotTop + plotBottom) / 2 + ") rotate(-90)" },
             termLabel("plot.percent", "term.reflectance"), text("term.reflectance", null, "en"));
    const names = { perpendicular: [text("plot.rs"), null], parallel: [text("plot.rp"), null],
                  mean: [text("term.mean"), text("term.mean", null, "en")] };
    let legendX = plotLeft;
    let legendY = plotBottom + Math.round(3.9 * plotFont) + (axisLines - 1) * rowHeight;
    for (const line in lineStyles) {
        const style = lineStyles[line];
        addSvg(curvesPlot, "polyline", { points: curvePoints[line], fill: "none",
                                         stroke: style.stroke, "stroke-width": style.width,
                                         "stroke-dasharray": style.dash,
                                         "stroke-linejoin": "round" });
        const key = addLabel(curvesPlot, { x: legendX + 34, y: legendY }, names[line][0],
                           names[line][1]);
        const keyWidth = 34 + key.getBBox().width;
        // An entry that would pass the plot's right edge starts a new row.
        if (legendX > plotLeft && legendX + keyWidth > plotWidth) {
            legendX = plotLeft;
            legendY += rowHeight;
            key.setAttribute("x", legendX + 34);
            key.setAttribute("y", legendY);
        }
        curvesPlot.insertBefore(addSvg(curvesPlot, "line", {
            x1: legendX, y1: legendY - 0.3 * plotFont,
            x2: legendX + 28, y2: legendY - 0.3 * plotFont,
            stroke: style.stroke, "stroke-width": style.width,
            "stroke-dasharray": style.dash }), key);
        legendX += keyWidth + plotFont * 1.5;
    }
    curvesPlot.setAttribute("viewBox", "0 0 " + plotWidth + " " +
                            Math.round(legendY + 0.6 * plotFont));
    markAngle(s.exact.angle, "#ff5252", "none", 0, "term.angle", s.angle);
    if (special.brewster !== null) {
        markAngle(special.brewster_exact, "#81c784", "6 3", 1, "term.brewster", special.brewster);
    }
    if (special.critical !== null) {
        markAngle(special.critical_exact, "#f0d060", "2 2", 2, "term.critical", special.critical);
    }
    // NOTE: the total reflection labels come after the grid and the marked
    // angles, on a plate of the range's colour, so that no grid line and no
    // marked angle's line runs through their text.
    if (special.critical !== null) {
        bandLabel(from, plotTop + 2.5 * plotFont, text("term.total"),
                  text("term.total", null, "en"));
        const shownFrom = totalFrom(special);
        if (shownFrom !== null) {
            bandLabel(from, plotTop + 4 * plotFont, shownFrom, totalFrom(special, "en"));
        }
    }
    // NOTE: the plot is one picture to a screen reader, named by the
    // panel's heading, whose numbers are the table's: its ticks, labels and
    // legend are not read one by one.
    for (const shape of curvesPlot.children) {
        shape.setAttribute("aria-hidden", "true");
    }
}

// Adds a row of the table: angle, refraction angle, R⊥, R∥ as the panel
// prints them; the current angle's row is marked, and in total reflection,
// where there is no refracted ray, the refraction angle's cell says so.
function addRow(o, current) {
    const row = curvesRows.insertRow(-1);
    const head = document.createElement("th");
    head.setAttribute("scope", "row");
    head.textContent = writeNumber(o.angle, language());
    row.appendChild(head);
    const cells = [o.refraction, o.perpendicular, o.parallel];
    for (let i = 0; i < cells.length; i++) {
        row.insertCell(-1).textContent = writeNumber(cells[i], language());
    }
    if (o.total) {
        put(row.cells[1], "term.total");
    }
    if (current) {
        row.className = "current";
        row.setAttribute("aria-current", "true");
    }
    if (o.total) {
        row.classList.add("total");
    }
}

// Fills the table of a state: every 5 degrees, and the current angle in its
// place (its own numbers, in place of a row at the same printed angle).
function fillTable(s) {
    while (curvesRows.rows.length > 0) {
        curvesRows.deleteRow(0);
    }
    let placed = false;
    for (let a = 5; a <= 85; a += 5) {
        const o = optics(s.exact.n, a, s.mode);
        if (!placed && s.exact.angle < a + 0.05) {
            addRow(s, true);
            placed = true;
            if (o.angle === s.angle) {
                continue;
            }
        }
        addRow(o, false);
    }
    if (!placed) {
        addRow(s, true);
    }
}

// Shows the curves of a state, when the panel is open.
function drawCurves(s) {
    if (curvesPanel.hidden || s === null) {
        return;
    }
    const direction = s.mode === 1 ? "term.mode1" : "term.mode2";
    put(curvesFor, "curves.for", { n: s.n, direction: text(direction) }, direction);
    drawPlot(s);
    fillTable(s);
}

onShown(drawCurves);

// A new language draws them in its words.
onLanguage(() => drawCurves(state()));

// The disclosure button shows and hides the panel.
curvesButton.addEventListener("click", function () {
    const open = curvesPanel.hidden;
    curvesPanel.hidden = !open;
    curvesButton.setAttribute("aria-expanded", open ? "true" : "false");
    document.body.classList.toggle("curves-open", open);
    drawCurves(state());
});

// The plot is fitted again to a window of another size, and to the page
// when it is printed.
window.addEventListener("resize", function () {
    drawCurves(state());
});
if (window.matchMedia) {
    const printing = window.matchMedia("print");
    const printed = function () {
        drawCurves(state());
    };
    if (printing.addEventListener) {
        printing.addEventListener("change", printed);
    } else if (printing.addListener) {
        printing.addListener(printed);
    }
}
window.addEventListener("beforeprint", function () {
    drawCurves(state());
});
