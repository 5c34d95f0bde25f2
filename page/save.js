// save.js: the save button: the frame exactly as the canvas has it, an
// 800 x 600 PNG, downloaded under a name that tells its state, such as
// refraction-n1.50-72.3deg-mode1.png.
//
// NOTE: the picture goes out through a blob URL made in the page, which the
// page's policy allows: nothing is asked of the network.
//
// Depends on: page.js (state), controls.js (canvas, follow).

var saveButton = document.getElementById("save");

// How long a saved picture's blob URL is kept for its download (ms).
var saveKeep = 60000;

// The file name of the picture of a state, with the panel's digits.
function pictureName(s) {
    return "refraction-n" + s.n + "-" + s.angle + "deg-mode" + s.mode + ".png";
}

saveButton.addEventListener("click", function () {
    var s = state();
    if (s === null) {
        return;
    }
    var name = pictureName(s);
    canvas.toBlob(function (blob) {
        if (blob === null) {
            return;
        }
        var url = URL.createObjectURL(blob);
        var link = document.createElement("a");
        link.href = url;
        link.download = name;
        link.hidden = true;
        document.body.appendChild(link);
        link.click();
        document.body.removeChild(link);
        setTimeout(function () {
            URL.revokeObjectURL(url);
        }, saveKeep);
    }, "image/png");
});

// Nothing to save once the program has ended.
follow(function (s) {
    saveButton.disabled = s === null;
});
