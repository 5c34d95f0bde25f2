// init.cpp: GL state prepared once at start-up.
//
// Depends on: GL.
#include "shell/shell.h"

#include <GL/gl.h>

namespace shell {

// Black background; blending adds each primitive's colour to the frame,
// so overlapping drawing brightens up to full intensity.
void init() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

} // namespace shell
