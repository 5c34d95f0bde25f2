// main.cpp: the program's entry point. Sets the scene state, opens the
// window, prints the help and hands control to the GLUT main loop.
//
// Depends on: shell (state, window and callbacks), scene (display), GLUT.
#include "scene/scene.h"
#include "shell/shell.h"

#include <GL/glut.h>
#include <cstdlib>

// GLUT takes its own options from the command line; the program has none.
int main(int argc, char **argv) {
    shell::start_state();
    shell::open_window(&argc, argv);
    shell::print_help();
    shell::init();
    glutDisplayFunc(scene::display);
    glutReshapeFunc(shell::resize);
    glutKeyboardFunc(shell::keyboard);
    glutSpecialFunc(shell::specialkey);
    glutMainLoop();
    std::exit(0);
}
