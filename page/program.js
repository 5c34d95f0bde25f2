// program.js: the program in the page. This module alone loads it, hands it
// keys and reads its numbers; every other module goes through it.
//
// The program is the C++ program compiled to WebAssembly (its factory,
// Refraction, is the script the page carries before its own, its code the
// compressed module make_page.py puts in the data block #program-code). It changes its
// settings only by its own keys (web_key, web/glut.cpp); the page reads them
// and their optics through the bridge (page/bridge.cpp, page/page.h).
//
// It tells its listeners by name: onStart() once it runs (before its first
// frame), onKey() of each key it took, onFrame() of each frame it put on the
// canvas (from its own put_frame, web/glut.cpp), onShown() of each frame that
// shows a new state (and of its end), onEnd() of its end.
//
// State owned here: the running program, whether it has ended, the state
// read since the last key, the state last shown, and the listeners.

// The program once its runtime is up; null before, and when it cannot run.
let program = null;
let ended = false;

// The state as state() last read it, kept until the next key (the program's
// settings change only by its keys), or null.
let stateRead = null;

// The program's own values (limits()), read once.
let limitsRead = null;

// The functions onStart(), onKey(), onFrame(), onShown() and onEnd()
// registered, and the state onShown() last told of.
const startListeners = [];
const keyListeners = [];
const frameListeners = [];
const shownListeners = [];
const endListeners = [];
let shown = "";

// Calls every function of a list.
function tell(list) {
    for (const fn of list) {
        fn();
    }
}

// Registers fn, called with no arguments once the program runs, before its
// first frame: keys delivered then are drawn in the first frame.
export function onStart(fn) {
    startListeners.push(fn);
}

// Registers fn, called with no arguments after each key the program took,
// the quit key included (state() is null after it).
export function onKey(fn) {
    keyListeners.push(fn);
}

// Registers fn, called with no arguments after each frame the program put
// on the canvas, the first included, in the same animation frame: what the
// page shows beside the picture is then the picture's.
export function onFrame(fn) {
    frameListeners.push(fn);
}

// Registers fn, called with the state (as state() gives it) of each frame
// that changed it, the first frame included, and with null once the program
// has ended. However many keys a frame took, fn hears once.
export function onShown(fn) {
    shownListeners.push(fn);
}

// Calls every onShown() listener if the state has changed since they last
// heard.
function tellShown() {
    const s = state();
    const now = s === null ? "ended" : s.exact.n + " " + s.exact.angle + " " + s.mode;
    if (now === shown) {
        return;
    }
    shown = now;
    for (const fn of shownListeners) {
        fn(s);
    }
}

// Registers fn, called once when the program has ended (a quit key).
export function onEnd(fn) {
    endListeners.push(fn);
}

// Whether the program runs: started and not ended.
function running() {
    return program !== null && !ended;
}

// Whether the program has ended with a quit key.
export function hasEnded() {
    return ended;
}

// Hands a DOM key value to the program; true when the program took it.
// NOTE: a quit key exits inside the call, which ends in emscripten's
// ExitStatus; it is caught here so that it is no page error.
export function deliver(key) {
    if (!running()) {
        return false;
    }
    try {
        const taken = program.ccall("web_key", "number", ["string"], [key]) === 1;
        stateRead = null;
        if (taken) {
            tell(keyListeners);
        }
        return taken;
    } catch (e) {
        if (e && e.name === "ExitStatus") {
            ended = true;
            stateRead = null;
            tell(endListeners);
            tell(keyListeners);
            tellShown();
            return true;
        }
        throw e;
    }
}

// Reads one of the bridge's JSON texts.
function read(name, types, args) {
    return JSON.parse(program.ccall(name, "string", types, args));
}

// The program's current settings and their optics, from the bridge: see
// page/page.h for the fields. Null when the program is not running.
// NOTE: read through the bridge once after each key, however many modules
// ask in a frame; the same object for all, which none changes.
export function state() {
    if (!running()) {
        return null;
    }
    if (stateRead === null) {
        stateRead = read("page_state", [], []);
    }
    return stateRead;
}

// The program's optics for any setting (refractive index, angle of
// incidence in degrees, direction 1 or 2), in the same fields as state();
// null when the program has not started.
export function optics(n, angle, mode) {
    if (program === null) {
        return null;
    }
    return read("page_optics", ["number", "number", "number"], [n, angle, mode]);
}

// Brewster's angle, the critical angle and where total reflection begins, of
// a refractive index and direction (page/page.h); null before the start.
export function angles(n, mode) {
    if (program === null) {
        return null;
    }
    return read("page_angles", ["number", "number"], [n, mode]);
}

// One row of the worksheet's table of a setting (page/page.h), "" where the
// optics has no number.
export function row(n, angle, mode) {
    return program.ccall("page_row", "string", ["number", "number", "number"], [n, angle, mode]);
}

// The program's own values the page needs: the keys' ranges and steps, its
// start state, the point of incidence, the frame's size, the panel's
// results and the threshold of total reflection (page_limits, page/page.h);
// null before the start.
export function limits() {
    if (program === null) {
        return null;
    }
    if (limitsRead === null) {
        limitsRead = read("page_limits", [], []);
    }
    return limitsRead;
}

// The program's compressed code as bytes.
// NOTE: the code is gzip, in base64 so that it can stand in the page's
// text; the browser's own DecompressionStream unpacks it. The stream is fed
// and read in the page itself, which keeps the unpacking in the script's own
// turn (promises, no tasks): the module is then compiled, off the page's
// thread, while the browser lays the page out for the first time.
async function programBytes() {
    const text = atob(document.getElementById("program-code").textContent.trim());
    const packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) {
        packed[i] = text.charCodeAt(i);
    }
    const source = new ReadableStream({
        start(controller) {
            controller.enqueue(packed);
            controller.close();
        }
    });
    const reader = source.pipeThrough(new DecompressionStream("gzip")).getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
        const { done, value } = await reader.read();
        if (done) {
            break;
        }
        chunks.push(value);
        size += value.length;
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    return bytes;
}

// Starts the program. started() is called once its first frame is on the
// canvas, failed() when it cannot start or stops on an error (it may be
// called more than once); false without WebAssembly, where nothing starts.
export function start(started, failed) {
    if (typeof WebAssembly !== "object" || typeof DecompressionStream !== "function") {
        return false;
    }
    // A damaged copy of the page may have lost the program's script.
    if (typeof globalThis.Refraction !== "function") {
        failed();
        return true;
    }
    const stop = () => {
        program = null;
        failed();
    };
    let first = true;
    const config = {
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        onRuntimeInitialized: () => {
            program = config;
        },
        // NOTE: called by the program's put_frame (web/glut.cpp) after each
        // frame it put on the canvas, inside the frame's animation-frame
        // callback; the listeners hear in a microtask straight after that
        // callback, before the browser paints, with no key in between: the
        // state they read is the frame's.
        onFrame: () => queueMicrotask(() => {
            if (first) {
                first = false;
                started();
            }
            tell(frameListeners);
            tellShown();
        }),
        // NOTE: runs once main has set the scene state and handed control to
        // the browser's event loop, before the first frame.
        postRun: [() => tell(startListeners)],
        // NOTE: a policy that forbids WebAssembly, a module that fails to
        // compile or instantiate, or memory that runs out all end here.
        onAbort: stop
    };
    programBytes().then((bytes) => {
        config.wasmBinary = bytes;
        return globalThis.Refraction(config);
    }).catch(stop);
    return true;
}
