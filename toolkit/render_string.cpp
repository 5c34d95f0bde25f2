// render_string.cpp: a line of ASCII text in GLUT's 9 x 15 bitmap font.
//
// Depends on: GL, GLUT.
#include "toolkit/toolkit.h"

#include <GL/glut.h>

namespace toolkit {

// Each byte in turn, unconverted; the font's own advance moves the raster
// position along.
void render_string(int x, int y, const char *text) {
    glRasterPos2i(x, y);
    for (const char *p = text; *p != '\0'; p++) {
        glutBitmapCharacter(GLUT_BITMAP_9_BY_15, static_cast<unsigned char>(*p));
    }
}

} // namespace toolkit
