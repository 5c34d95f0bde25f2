// gline2d.cpp: a segment of given width.
//
// Depends on: GL.
#include "toolkit/toolkit.h"

#include <GL/gl.h>

namespace toolkit {

// One GL_LINES batch; the line width stays set after the call.
void gline2D(int x1, int y1, int x2, int y2, double width) {
    glLineWidth(static_cast<GLfloat>(width));
    glBegin(GL_LINES);
    glVertex2i(x1, y1);
    glVertex2i(x2, y2);
    glEnd();
}

} // namespace toolkit
