// gcirclef.cpp: a filled ellipse drawn point by point, clipped to the scene.
//
// Depends on: GL, the C maths library.
#include "toolkit/toolkit.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdint>

namespace toolkit {

// NOTE: the sums are taken in 64 bits, so that a centre near the ends of the
// int range cannot overflow.
bool ellipse_rejected(int xc, int yc, int rx, int ry) {
    int64_t x = xc, y = yc;
    return x + rx < 0 || x - rx > scene_xmax || y + ry < 0 || y - ry > scene_ymax || ry < 1 ||
           ry > 10000 || rx < 1 || rx > 10000;
}

// Rows from yc - ry to yc + ry, each one GL_POINTS batch. Each row's
// half-width is taken from semi-axes enlarged by 0.4 before truncation, which
// rounds off the one-pixel tips at top and bottom. Draws nothing for a shape
// wholly outside the scene or with a semi-axis outside 1 to 10000.
void gcirclef(int xc, int yc, int rx, int ry) {
    if (ellipse_rejected(xc, yc, rx, ry)) {
        return;
    }
    glPointSize(1.0f);
    // NOTE: rows, columns and bounds are 16-bit; the guards above keep every
    // value within -20000 to 20800.
    int16_t ys = static_cast<int16_t>(yc - ry < 0 ? 0 : yc - ry);
    int16_t ye = static_cast<int16_t>(yc + ry > scene_ymax ? scene_ymax : yc + ry);
    for (int16_t y = ys; y <= ye; y++) {
        double d = (y - yc) / (ry + 0.4);
        int16_t h = static_cast<int16_t>(std::sqrt(1 - d * d) * (rx + 0.4));
        int16_t xs = static_cast<int16_t>(xc - h < 0 ? 0 : xc - h);
        int16_t xe = static_cast<int16_t>(xc + h > scene_xmax ? scene_xmax : xc + h);
        glBegin(GL_POINTS);
        for (int16_t x = xs; x <= xe; x++) {
            glVertex2i(x, y);
        }
        glEnd();
    }
}

} // namespace toolkit
