// keyboard.cpp: the keys that change the scene, and the quit keys.
//
// Depends on: GLUT (glutPostRedisplay), the C runtime (exit).
#include "shell/shell.h"

#include <GL/glut.h>
#include <cstdlib>

namespace shell {

// ESC, Q and q quit at once; + and - step n by 0.01; 1 and 2 pick the
// direction of the light. Only an accepted change asks for a new frame.
// NOTE: the values are stepped by repeated addition and never snapped; the
// guard margins absorb the rounding, so n stays within 1.01 to 5.00.
void keyboard(unsigned char key, int x, int y) {
    (void)x;
    (void)y;
    switch (key) {
    case 27:
    case 'Q':
    case 'q':
        std::exit(0);
    case '+':
        if (en < 4.9901) {
            en = en + 0.01;
            glutPostRedisplay();
        }
        break;
    case '-':
        if (en > 1.0199) {
            en = en - 0.01;
            glutPostRedisplay();
        }
        break;
    case '1':
        if (mn != 1) {
            mn = 1;
            glutPostRedisplay();
        }
        break;
    case '2':
        if (mn != 2) {
            mn = 2;
            glutPostRedisplay();
        }
        break;
    default:
        break;
    }
}

// The right and left arrows step the angle of incidence by 0.1 degree,
// within 0.1 to 89.9, so neither 0 nor 90 degrees is ever reached.
void specialkey(int key, int x, int y) {
    (void)x;
    (void)y;
    if (key == GLUT_KEY_RIGHT && th < 89.8001) {
        th = th + 0.1;
        glutPostRedisplay();
    } else if (key == GLUT_KEY_LEFT && th > 0.1001) {
        th = th - 0.1;
        glutPostRedisplay();
    }
}

} // namespace shell
