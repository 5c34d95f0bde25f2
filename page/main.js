// main.js: the page's script: every module of the page, then the program's
// start. It shows "starting" until the program's first frame, and says so
// when the program cannot start (no WebAssembly, or a start that fails).
//
// The modules set themselves up as they are imported; each imports what it
// uses (page/make_page.py bundles them into the one page).
import "./lang.js";
import "./picture.js";
import { disableKeys } from "./keys.js";
import "./controls.js";
import "./readout.js";
import "./curves.js";
import "./views.js";
import "./link.js";
import "./save.js";
import "./predict.js";
import "./print.js";
import "./sound.js";
import "./worksheet.js";
import { start } from "./program.js";

// The start failed, or the program stopped on an error: the page says so
// and its keys do nothing. Called by the factory's rejection and by the
// runtime's abort, which may both come.
function startFailed() {
    document.getElementById("starting").hidden = true;
    document.getElementById("failed").hidden = false;
    disableKeys();
}

// The program's first frame is on the canvas.
function started() {
    document.getElementById("starting").hidden = true;
}

// Without WebAssembly the page says so instead.
if (!start(started, startFailed)) {
    document.getElementById("starting").hidden = true;
    document.getElementById("nowasm").hidden = false;
    disableKeys();
}
