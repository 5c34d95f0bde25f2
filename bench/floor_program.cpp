// floor_program.cpp: the floor for start-up time and memory: opens the same
// window as the program, prints the same help and draws the same first frame
// from GL calls prepared in advance, with no font, tables or conversion.
//
// Depends on: shell (init, resize), the floor, GLUT.
#include "bench/floor.h"
#include "shell/shell.h"

#include <GL/glut.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(800, 600);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutCreateWindow("Reflection/Refraction of Light");
    std::printf("[+/-] to change refractive index n\n");
    std::printf("[left/right] to change angle of incidence\n");
    std::printf("Press ESC key to close the window\n");
    std::fflush(stdout);
    shell::init();
    glutDisplayFunc(bench::floor_frame);
    glutReshapeFunc(shell::resize);
    glutMainLoop();
    std::exit(0);
}
