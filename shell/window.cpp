// window.cpp: the program's one window and its help on standard output.
//
// Depends on: GLUT, the C runtime.
#include "shell/shell.h"

#include <GL/glut.h>
#include <cstdio>

namespace shell {

// The 800 x 600 window at (100, 100): position and size are set before
// glutInit, which takes GLUT's own options from the command line; then a
// single-buffered RGBA window (both flags are zero) with the title.
// NOTE: a -geometry with a position but no size leaves GLUT's initial size at
// 0 x 0, which the X server refuses; the scene's own size is kept then.
void open_window(int *argc, char **argv) {
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(scene_width, scene_height);
    glutInit(argc, argv);
    if (glutGet(GLUT_INIT_WINDOW_WIDTH) <= 0 || glutGet(GLUT_INIT_WINDOW_HEIGHT) <= 0) {
        glutInitWindowSize(scene_width, scene_height);
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutCreateWindow("Reflection/Refraction of Light");
}

// The three help lines.
// NOTE: flushed so that the help reaches a pipe or a file at start, not only
// when the process ends.
void print_help() {
    std::printf("[+/-] to change refractive index n\n");
    std::printf("[left/right] to change angle of incidence\n");
    std::printf("Press ESC key to close the window\n");
    std::fflush(stdout);
}

} // namespace shell
