// svg.js: SVG elements made in the page, for the curves' plot and the
// labels over the picture.

const svgSpace = "http://www.w3.org/2000/svg";

// Adds an SVG element with attributes (and a text) to parent; returns it.
export function addSvg(parent, tag, attributes, text) {
    const e = document.createElementNS(svgSpace, tag);
    for (const [name, value] of Object.entries(attributes)) {
        e.setAttribute(name, value);
    }
    if (text !== undefined) {
        e.textContent = text;
    }
    parent.appendChild(e);
    return e;
}
