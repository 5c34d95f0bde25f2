// resize.cpp: the reshape callback, mapping drawing units to window pixels.
//
// Depends on: GL.
#include "shell/shell.h"

#include <GL/gl.h>

namespace shell {

// One unit per pixel, x to the right, y downward, integer coordinates on
// pixel centres. Nothing is scaled: a smaller window cuts the scene off.
// NOTE: no matrix mode is selected, so this sets the model-view matrix and
// the projection stays the identity.
void resize(int w, int h) {
    glViewport(0, 0, w, h);
    glLoadIdentity();
    glOrtho(-0.5, w - 0.5, h - 0.5, -0.5, -1.0, 1.0);
}

} // namespace shell
