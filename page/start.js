// start.js: starts the program, once every script of the page has set
// itself up; shows "starting" until its first frame, and says so when it
// cannot start (no WebAssembly, or a start that fails).
//
// Depends on: page.js (program, keyButtons, tell).

// Disables the on-screen keys of a program that does not run.
function disableKeys() {
    for (var j = 0; j < keyButtons.length; j++) {
        keyButtons[j].disabled = true;
    }
}

// The start failed, or the program stopped on an error: the page says so
// and its keys do nothing. Called by the factory's rejection and by the
// runtime's abort, which may both come.
function startFailed() {
    program = null;
    document.getElementById("starting").hidden = true;
    document.getElementById("failed").hidden = false;
    disableKeys();
}

// "Starting" is shown until the first frame is on the canvas.
new MutationObserver(function (records, observer) {
    observer.disconnect();
    document.getElementById("starting").hidden = true;
}).observe(document.getElementById("canvas"), { attributes: true, attributeFilter: ["data-frames"] });

// Starts the program; without WebAssembly the page says so instead.
if (typeof WebAssembly !== "object") {
    document.getElementById("starting").hidden = true;
    document.getElementById("nowasm").hidden = false;
    disableKeys();
    return;
}
// A damaged copy of the page may have lost the program's script.
if (typeof Refraction !== "function") {
    startFailed();
    return;
}
var config = {
    print: function (text) {
        console.log(text);
    },
    printErr: function (text) {
        console.warn(text);
    },
    onRuntimeInitialized: function () {
        program = config;
    },
    // NOTE: runs once main has set the scene state and handed control to
    // the browser's event loop.
    postRun: [function () {
        tell();
    }],
    // NOTE: a policy that forbids WebAssembly, a module that fails to
    // compile or instantiate, or memory that runs out all end here.
    onAbort: startFailed
};
Refraction(config).catch(startFailed);
