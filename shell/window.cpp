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
void open_window(int *argc, char **argv) {
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(800, 600);
    glutInit(argc, argv);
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
