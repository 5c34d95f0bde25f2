// glut.cpp: the GLUT calls the program makes, on the browser's event loop,
// with the page's canvas as the one window.
//
// The display callback runs on the browser's next animation frame after a
// redisplay request; glFlush hands the finished frame to present(), which
// puts it on the canvas. Keys reach the program through web_key(), called
// by the page's own script with the DOM key value, so that the page can
// catch the exit of a quit key (see page/program.js).
//
// Depends on: web (the frame and the present hook), the GLUT header (for the
// signatures and key codes), emscripten's html5 interface and its runtime.
#include "web/web.h"

#include <GL/glut.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

namespace web {

namespace {

// The size asked for with glutInitWindowSize.
int init_width = 300;
int init_height = 300;

// The callbacks the program registered; null until it does.
void (*display_func)() = nullptr;
void (*reshape_func)(int, int) = nullptr;
void (*keyboard_func)(unsigned char, int, int) = nullptr;
void (*special_func)(int, int, int) = nullptr;

// The animation frame a redisplay is waiting for, 0 when none is.
long pending_frame = 0;

// Set once the program has exited: nothing more runs or is drawn.
bool exited = false;

// A named key of the page and the GLUT special-key code it stands for.
struct SpecialKey {
    const char *name;
    int code;
};

// The named keys GLUT reports to the special-key callback.
const SpecialKey special_keys[21] = {
    {"ArrowLeft", GLUT_KEY_LEFT}, {"ArrowUp", GLUT_KEY_UP},     {"ArrowRight", GLUT_KEY_RIGHT},
    {"ArrowDown", GLUT_KEY_DOWN}, {"PageUp", GLUT_KEY_PAGE_UP}, {"PageDown", GLUT_KEY_PAGE_DOWN},
    {"Home", GLUT_KEY_HOME},      {"End", GLUT_KEY_END},        {"Insert", GLUT_KEY_INSERT},
    {"F1", GLUT_KEY_F1},          {"F2", GLUT_KEY_F2},          {"F3", GLUT_KEY_F3},
    {"F4", GLUT_KEY_F4},          {"F5", GLUT_KEY_F5},          {"F6", GLUT_KEY_F6},
    {"F7", GLUT_KEY_F7},          {"F8", GLUT_KEY_F8},          {"F9", GLUT_KEY_F9},
    {"F10", GLUT_KEY_F10},        {"F11", GLUT_KEY_F11},        {"F12", GLUT_KEY_F12},
};

// Draws the frame of a redisplay request on the animation frame it waited for.
EM_BOOL on_animation_frame(double time, void *user_data) {
    (void)time;
    (void)user_data;
    pending_frame = 0;
    if (!exited && display_func != nullptr) {
        display_func();
    }
    return EM_FALSE;
}

// Runs as the program exits: a frame still waiting is not drawn.
void on_exit() {
    exited = true;
    if (pending_frame != 0) {
        emscripten_cancel_animation_frame(pending_frame);
        pending_frame = 0;
    }
}

} // namespace

// Puts a finished frame on the canvas: only its changed bands (count of them
// at bands, as web::changes() gives them), since the canvas holds the frame
// before; then tells the page (its onFrame, page/program.js) and counts the
// frame in the canvas's data-frames attribute, for whoever watches the page
// from outside (its tests and benches).
// NOTE: the canvas takes the frame straight from the heap, through an
// ImageData over the frame's bytes, made again only when the heap's buffer
// has been replaced (as memory grows). A canvas whose memory the browser
// took back (contextlost) is given the whole frame again when restored.
EM_JS(void, put_frame, (const unsigned char *rgba, int width, int height, const int *bands,
                        int count), {
    if (!Module.webCanvas) {
        Module.webCanvas = document.getElementById("canvas");
        // NOTE: a canvas the page only writes whole images to is kept in
        // memory rather than on the graphics card: WebKitGTK shows no SVG
        // filter (the projector view, page/page.css) on a card's canvas.
        Module.webContext = Module.webCanvas.getContext("2d", { willReadFrequently: true });
        Module.webFrames = 0;
        Module.webImage = null;
        Module.webCanvas.addEventListener("contextrestored", function () {
            if (Module.webImage !== null) {
                Module.webContext.putImageData(Module.webImage, 0, 0);
            }
        });
    }
    var image = Module.webImage;
    if (image === null || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba) {
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        image = Module.webImage = new ImageData(bytes, width, height);
    }
    for (var b = 0; b < count; b++) {
        var x0 = HEAP32[(bands >> 2) + 4 * b], y0 = HEAP32[(bands >> 2) + 4 * b + 1];
        var x1 = HEAP32[(bands >> 2) + 4 * b + 2], y1 = HEAP32[(bands >> 2) + 4 * b + 3];
        if (x0 < x1) {
            Module.webContext.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
        }
    }
    Module.webFrames++;
    if (Module.onFrame) {
        Module.onFrame();
    }
    Module.webCanvas.setAttribute("data-frames", String(Module.webFrames));
});

// The present hook: the frame's changes go on the canvas.
void present_on_canvas(const unsigned char *rgba) {
    static_assert(sizeof(Band) == 4 * sizeof(int), "a band is four ints");
    put_frame(rgba, frame_width, frame_height, &changes()[0].x0, band_count);
}

} // namespace web

// Hands one key to the program, by its DOM key value: a key value of one
// ASCII character goes to the keyboard callback as that byte, Escape as 27,
// the named special keys to the special-key callback; anything else is not
// delivered. Returns 1 when the key was delivered, 0 otherwise.
// NOTE: a quit key exits inside this call; the page's script catches the
// exit there (the key handlers of emscripten's html5 interface would let
// it escape as an uncaught error).
extern "C" int web_key(const char *key) {
    using namespace web;
    if (exited || key == nullptr) {
        return 0;
    }
    int byte = -1;
    if (key[0] != '\0' && key[1] == '\0' && static_cast<unsigned char>(key[0]) < 128) {
        byte = static_cast<unsigned char>(key[0]);
    } else if (std::strcmp(key, "Escape") == 0) {
        byte = 27;
    }
    if (byte >= 0) {
        if (keyboard_func == nullptr) {
            return 0;
        }
        keyboard_func(static_cast<unsigned char>(byte), 0, 0);
        return 1;
    }
    for (const SpecialKey &special : special_keys) {
        if (std::strcmp(key, special.name) == 0) {
            if (special_func == nullptr) {
                return 0;
            }
            special_func(special.code, 0, 0);
            return 1;
        }
    }
    return 0;
}

// No window position in a page.
void glutInitWindowPosition(int x, int y) {
    (void)x;
    (void)y;
}

// Remembered for glutGet; the canvas stays 800 x 600 whatever is asked.
void glutInitWindowSize(int width, int height) {
    web::init_width = width;
    web::init_height = height;
}

// A page has no command line for GLUT to take options from. From here on,
// an exit of the program also drops a frame still waiting to be drawn.
void glutInit(int *argc, char **argv) {
    (void)argc;
    (void)argv;
    std::atexit(web::on_exit);
}

// The canvas is always a single RGBA frame.
void glutInitDisplayMode(unsigned int mode) {
    (void)mode;
}

// The canvas is the window: the title becomes the page's title, and each
// finished frame goes on the canvas.
int glutCreateWindow(const char *title) {
    emscripten_set_window_title(title);
    web::present = web::present_on_canvas;
    return 1;
}

// The initial window size as asked for, and the window's own size; 0 for
// anything else.
int glutGet(GLenum query) {
    switch (query) {
    case GLUT_INIT_WINDOW_WIDTH:
        return web::init_width;
    case GLUT_INIT_WINDOW_HEIGHT:
        return web::init_height;
    case GLUT_WINDOW_WIDTH:
        return web::frame_width;
    case GLUT_WINDOW_HEIGHT:
        return web::frame_height;
    default:
        return 0;
    }
}

// Registers the display callback.
void glutDisplayFunc(void (*func)()) {
    web::display_func = func;
}

// Registers the reshape callback.
void glutReshapeFunc(void (*func)(int, int)) {
    web::reshape_func = func;
}

// Registers the keyboard callback.
void glutKeyboardFunc(void (*func)(unsigned char, int, int)) {
    web::keyboard_func = func;
}

// Registers the special-key callback.
void glutSpecialFunc(void (*func)(int, int, int)) {
    web::special_func = func;
}

// GLUT's 9 x 15 font, by the address the header names it with.
void *glutBitmap9By15 = &glutBitmap9By15;

// The page has no GLUT bitmap fonts: the program's panel is drawn in its own
// Japanese font, and a character in one of GLUT's stops the program with a
// message naming the call.
void glutBitmapCharacter(void *font, int character) {
    (void)font;
    std::fprintf(stderr, "web GLUT: glutBitmapCharacter (character %d) is not drawn in the page\n",
                 character);
    std::abort();
}

// Asks for one display on the next animation frame, however many times it is
// asked before then.
void glutPostRedisplay() {
    if (web::exited || web::pending_frame != 0) {
        return;
    }
    web::pending_frame = emscripten_request_animation_frame(web::on_animation_frame, nullptr);
}

// The window appears as GLUT shows one: a reshape to the canvas's size, then
// the first display. Control then goes back to the browser for good: the
// caller's code after this call never runs, and the runtime lives on for the
// callbacks until the program exits.
// NOTE: emscripten_exit_with_live_runtime would keep the runtime alive past
// the program's exit, and then neither the exit handlers run nor does the
// runtime shut down; unwinding keeps the program's exit a real one.
void glutMainLoop() {
    if (web::reshape_func != nullptr) {
        web::reshape_func(web::frame_width, web::frame_height);
    }
    glutPostRedisplay();
    emscripten_unwind_to_js_event_loop();
}
