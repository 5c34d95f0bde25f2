// start.js: starts the program, once every script of the page has set
// itself up; without WebAssembly the page says so instead.
//
// Depends on: page.js (program, keyButtons, tell).

// Starts the program; without WebAssembly the page says so instead.
if (typeof WebAssembly !== "object") {
    document.getElementById("nowasm").hidden = false;
    for (var j = 0; j < keyButtons.length; j++) {
        keyButtons[j].disabled = true;
    }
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
    }]
};
Refraction(config);
