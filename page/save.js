// save.js: the save button: the frame exactly as the canvas has it, an
// 800 x 600 PNG, downloaded under a name that tells its state, such as
// refraction-n1.50-72.3deg-mode1.png, and says so. With the labels on (page/views.js)
// they are drawn in, on a copy of the frame; the program's pixels elsewhere
// stay as they are. While a prediction is asked for (page/predict.js) the
// picture saved is the question, as the screen shows it: the labels that
// show, and the cover over everything right of the point of incidence
// drawn in, named ...-question.png; a teacher can hand it out, and it tells
// nothing the screen does not.
//
// NOTE: the picture goes out through a blob URL made in the page, which the
// page's policy allows: nothing is asked of the network.
//
// State owned here: none.
import { download } from "./download.js";
import { clearMessage, showMessage } from "./messages.js";
import { picture } from "./picture.js";
import { coverBox, predicting } from "./predict.js";
import { onShown, state } from "./program.js";
import { labelsLayer, labelsSwitch } from "./views.js";

const saveButton = document.getElementById("save");
const predictCover = document.getElementById("predict-cover");
const saveMessage = document.getElementById("save-message");

// The file name of the picture of a state, with the panel's digits; a
// question's is marked so.
function pictureName(s, question) {
    return "refraction-n" + s.n + "-" + s.angle + "deg-mode" + s.mode +
        (question ? "-question" : "") + ".png";
}

// Draws the labels' layer onto a 2D context in the frame's pixels: its
// lines, arcs and texts with their own computed style; those not shown
// (a result while a prediction is asked for) are left out.
// NOTE: the page's policy allows no image from a blob or data URL, so the
// layer is drawn shape by shape rather than as an SVG image.
function drawLayer(ctx) {
    const shapes = labelsLayer.children;
    for (let i = 0; i < shapes.length; i++) {
        const shape = shapes[i];
        const look = getComputedStyle(shape);
        if (look.display === "none") {
            continue;
        }
        ctx.save();
        ctx.lineWidth = parseFloat(look.strokeWidth);
        ctx.strokeStyle = look.stroke;
        const dashes = look.strokeDasharray === "none" ? [] :
            look.strokeDasharray.split(/[ ,]+/).map(parseFloat);
        ctx.setLineDash(dashes);
        if (shape.tagName === "text") {
            ctx.font = look.fontSize + " " + look.fontFamily;
            ctx.textAlign = shape.getAttribute("text-anchor") === "end" ? "right" : "left";
            ctx.lineJoin = "round";
            const x = Number(shape.getAttribute("x"));
            const y = Number(shape.getAttribute("y"));
            ctx.strokeText(shape.textContent, x, y);
            ctx.fillStyle = look.fill;
            ctx.fillText(shape.textContent, x, y);
        } else if (shape.tagName === "line") {
            ctx.beginPath();
            ctx.moveTo(Number(shape.getAttribute("x1")), Number(shape.getAttribute("y1")));
            ctx.lineTo(Number(shape.getAttribute("x2")), Number(shape.getAttribute("y2")));
            ctx.stroke();
        } else {
            ctx.stroke(new Path2D(shape.getAttribute("d")));
        }
        ctx.restore();
    }
}

// Draws the prediction's cover onto a 2D context in the frame's pixels: its
// box in its own colour, its "?" in the middle.
function drawCover(ctx) {
    const box = coverBox();
    const look = getComputedStyle(predictCover);
    ctx.fillStyle = look.backgroundColor;
    ctx.fillRect(box.x, box.y, box.width, box.height);
    ctx.fillStyle = look.color;
    ctx.font = Math.round(box.height / 8) + "px " + look.fontFamily;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText(predictCover.textContent, box.x + box.width / 2, box.y + box.height / 2);
}

// The picture to save: the canvas itself, or a copy of it with the labels
// drawn in and, while a prediction is asked for, the cover over them.
function pictureToSave(question) {
    if (!labelsSwitch.checked && !question) {
        return picture;
    }
    const copy = document.createElement("canvas");
    copy.width = picture.width;
    copy.height = picture.height;
    const ctx = copy.getContext("2d");
    ctx.drawImage(picture, 0, 0);
    if (labelsSwitch.checked) {
        drawLayer(ctx);
    }
    if (question) {
        drawCover(ctx);
    }
    return copy;
}

saveButton.addEventListener("click", function () {
    const s = state();
    if (s === null) {
        return;
    }
    const question = predicting();
    const name = pictureName(s, question);
    pictureToSave(question).toBlob(function (blob) {
        if (blob === null) {
            return;
        }
        download(blob, name);
        showMessage(saveMessage, "save.done", { name: () => name });
    }, "image/png");
});

// Nothing to save once the program has ended; a new state is not the
// picture saved.
onShown((s) => {
    saveButton.disabled = s === null;
    clearMessage(saveMessage);
});
