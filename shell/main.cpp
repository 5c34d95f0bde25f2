// main.cpp: the program's entry point. Sets the scene state, opens the
// window, prints the help and hands control to the GLUT main loop.
//
// Depends on: shell (state and callbacks), scene (display), GLUT, C runtime.
#include "scene/scene.h"
#include "shell/shell.h"

#include <GL/glut.h>
#include <cstdio>
#include <cstdlib>

// GLUT takes its own options from the command line; the program has none.
int main(int argc, char **argv) {
    shell::start_state();
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(800, 600);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutCreateWindow("Reflection/Refraction of Light");
    std::printf("[+/-] to change refractive index n\n");
    std::printf("[left/right] to change angle of incidence\n");
    std::printf("Press ESC key to close the window\n");
    // NOTE: flushed so that the help reaches a pipe or a file at start,
    // not only when the process ends.
    std::fflush(stdout);
    shell::init();
    glutDisplayFunc(scene::display);
    glutReshapeFunc(shell::resize);
    glutKeyboardFunc(shell::keyboard);
    glutSpecialFunc(shell::specialkey);
    glutMainLoop();
    std::exit(0);
}
