// keyboard.cpp: the keys that change the scene, and the quit keys.
//
// Depends on: GLUT (glutPostRedisplay), the C runtime (exit).
#include "shell/shell.h"

#include <GL/glut.h>
#include <cstdlib>

namespace shell {

// ESC, Q and q quit at once; + and - step n by n_step within n_min to n_max;
// 1 and 2 pick the direction of the light. Only an accepted change asks for
// a new frame.
// NOTE: the values are stepped by repeated addition and never snapped; a key
// steps only while the stepped value stays in range, within key_guard,
// which absorbs the rounding (shell.h).
void keyboard(unsigned char key, int x, int y) {
    (void)x;
    (void)y;
    switch (key) {
    case 27:
    case 'Q':
    case 'q':
        std::exit(0);
    case '+':
        if (en < n_max - n_step + key_guard) {
            en = en + n_step;
            glutPostRedisplay();
        }
        break;
    case '-':
        if (en > n_min + n_step - key_guard) {
            en = en - n_step;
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

// The right and left arrows step the angle of incidence by angle_step,
// within angle_min to angle_max, so neither 0 nor 90 degrees is ever reached.
void specialkey(int key, int x, int y) {
    (void)x;
    (void)y;
    if (key == GLUT_KEY_RIGHT && th < angle_max - angle_step + key_guard) {
        th = th + angle_step;
        glutPostRedisplay();
    } else if (key == GLUT_KEY_LEFT && th > angle_min + angle_step - key_guard) {
        th = th - angle_step;
        glutPostRedisplay();
    }
}

} // namespace shell
