// floor_program.cpp: the floor for start-up time and memory: opens the same
// window as the program, prints the same help and draws the same first frame
// from GL calls prepared in advance, with no font, tables or conversion.
//
// Depends on: shell (init, resize), the floor, GLUT.
#include "bench/floor.h"
#include "shell/shell.h"

#include <GL/glut.h>
#include <cstdlib>

int main(int argc, char **argv) {
    shell::open_window(&argc, argv);
    shell::print_help();
    shell::init();
    glutDisplayFunc(bench::floor_frame);
    glutReshapeFunc(shell::resize);
    glutMainLoop();
    std::exit(0);
}
