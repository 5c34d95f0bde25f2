// gcircle.cpp: outline of a circle or an axis-aligned ellipse, as points.
//
// Depends on: GL, the C maths library.
#include "toolkit/toolkit.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdint>

namespace toolkit {

// The four mirror images of (x, y) about the centre, as one batch.
static void plot_four(int xc, int yc, int x, int y) {
    glBegin(GL_POINTS);
    glVertex2i(xc + x, yc + y);
    glVertex2i(xc - x, yc + y);
    glVertex2i(xc + x, yc - y);
    glVertex2i(xc - x, yc - y);
    glEnd();
}

// Midpoint circle of radius r, eight-way symmetric, one batch per step.
// The diagonal point is skipped when the last step did not move x.
static void circle_outline(int xc, int yc, int r) {
    int16_t x = static_cast<int16_t>(r), y = 0, e = static_cast<int16_t>(r);
    int16_t px = static_cast<int16_t>(r);
    while (x >= y) {
        if (!(y == x && x == px)) {
            glBegin(GL_POINTS);
            glVertex2i(xc + x, yc + y);
            glVertex2i(xc - x, yc + y);
            glVertex2i(xc + x, yc - y);
            glVertex2i(xc - x, yc - y);
            glVertex2i(xc + y, yc + x);
            glVertex2i(xc - y, yc + x);
            glVertex2i(xc + y, yc - x);
            glVertex2i(xc - y, yc - x);
            glEnd();
        }
        px = x;
        e = static_cast<int16_t>(e - (2 * y + 1));
        if (e < 0) {
            x = static_cast<int16_t>(x - 1);
            e = static_cast<int16_t>(e + 2 * x);
        }
        y = static_cast<int16_t>(y + 1);
    }
}

// Where an arc stops: a^2 / h in single precision, plus 0.4 in double,
// truncated; kept below the semi-axis a.
static int arc_limit(int a, float h) {
    float q = static_cast<float>(a * a) / h;
    int limit = static_cast<int>(static_cast<double>(q) + 0.4);
    return limit < a ? limit : a - 1;
}

// Ellipse in two arcs, each walked from an axis to where the tangent lies
// at 45 degrees; a point counts as on the outline while it is inside
// x^2 / ((rx + 1) rx) + y^2 / ((ry + 1) ry) < 1, in single precision.
static void ellipse_outline(int xc, int yc, int rx, int ry) {
    float ka = 1.0f / static_cast<float>((rx + 1) * rx);
    float kb = 1.0f / static_cast<float>((ry + 1) * ry);
    float h = std::sqrt(static_cast<float>(rx * rx + ry * ry));
    auto inside = [ka, kb](int x, int y) {
        return static_cast<float>(x * x) * ka + static_cast<float>(y * y) * kb < 1.0f;
    };
    int l1 = arc_limit(rx, h);
    for (int x = 0, y = ry; x <= l1;) {
        if (inside(x, y)) {
            plot_four(xc, yc, x, y);
            x++;
        } else {
            y--;
        }
    }
    int l2 = arc_limit(ry, h);
    for (int y = 0, x = rx; y <= l2;) {
        if (inside(x, y)) {
            plot_four(xc, yc, x, y);
            y++;
        } else {
            x--;
        }
    }
}

// Outline of the ellipse with centre (xc, yc) and semi-axes rx, ry. Shapes
// wholly outside the scene, or with a semi-axis outside 1 to 10000, make no
// GL call; points outside the window are left for GL to discard.
void gcircle(int xc, int yc, int rx, int ry) {
    if (ellipse_rejected(xc, yc, rx, ry)) {
        return;
    }
    glPointSize(1.0f);
    if (rx == ry) {
        circle_outline(xc, yc, rx);
    } else {
        ellipse_outline(xc, yc, rx, ry);
    }
}

} // namespace toolkit
