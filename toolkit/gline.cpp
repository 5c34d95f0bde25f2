// gline.cpp: a one-pixel line drawn point by point, clipped to the scene.
//
// Depends on: GL.
#include "toolkit/toolkit.h"

#include <GL/gl.h>
#include <cstdint>

namespace toolkit {

// Plots (x, y) only when it lies inside the scene area.
static void plot_in_scene(int x, int y) {
    if (x >= 0 && x <= scene_xmax && y >= 0 && y <= scene_ymax) {
        glVertex2i(x, y);
    }
}

// Span between two coordinates, kept to 16 bits like the error term.
// NOTE: taken through 64 bits first, so that a huge span cannot overflow int.
static int16_t span16(int a, int b) {
    int64_t d = a > b ? int64_t(a) - b : int64_t(b) - a;
    return static_cast<int16_t>(d);
}

// Bresenham line from (x1, y1) to (x2, y2). Lines wholly to one side of the
// scene make no GL call; vertical and horizontal lines are clamped to the
// scene before their loop, sloped ones test each point.
void gline(int x1, int y1, int x2, int y2) {
    if (((x1 & x2) | (y1 & y2)) < 0) {
        return; // both x negative, or both y negative
    }
    if ((x1 > scene_xmax && x2 > scene_xmax) || (y1 > scene_ymax && y2 > scene_ymax)) {
        return;
    }
    glPointSize(1.0f);
    glBegin(GL_POINTS);
    int16_t dx = span16(x1, x2);
    int16_t dy = span16(y1, y2);
    if (dx == 0) {
        int lo = y1 < y2 ? y1 : y2;
        int hi = y1 < y2 ? y2 : y1;
        int16_t ys = static_cast<int16_t>(lo < 0 ? 0 : lo);
        int16_t ye = static_cast<int16_t>(hi > scene_ymax ? scene_ymax : hi);
        for (int16_t y = ys; y <= ye; y++) {
            glVertex2i(x1, y);
        }
    } else if (dy == 0) {
        int lo = x1 < x2 ? x1 : x2;
        int hi = x1 < x2 ? x2 : x1;
        int16_t xs = static_cast<int16_t>(lo < 0 ? 0 : lo);
        int16_t xe = static_cast<int16_t>(hi > scene_xmax ? scene_xmax : hi);
        for (int16_t x = xs; x <= xe; x++) {
            glVertex2i(x, y1);
        }
    } else if (dx > dy) {
        // x-major: walk x upward from the end with the smaller x.
        bool swap = x1 > x2;
        int x = swap ? x2 : x1, y = swap ? y2 : y1;
        int xend = swap ? x1 : x2, yend = swap ? y1 : y2;
        int step = yend > y ? 1 : -1;
        plot_in_scene(x, y);
        int16_t e = static_cast<int16_t>(dx >> 1);
        while (x != xend) {
            e = static_cast<int16_t>(e - dy);
            if (e < 0) {
                y += step;
                e = static_cast<int16_t>(e + dx);
            }
            x++;
            plot_in_scene(x, y);
        }
    } else {
        // y-major (45 degrees included): walk y upward from the smaller y.
        bool swap = y1 > y2;
        int x = swap ? x2 : x1, y = swap ? y2 : y1;
        int xend = swap ? x1 : x2, yend = swap ? y1 : y2;
        int step = xend > x ? 1 : -1;
        plot_in_scene(x, y);
        int16_t e = static_cast<int16_t>(dy >> 1);
        while (y != yend) {
            e = static_cast<int16_t>(e - dx);
            if (e < 0) {
                x += step;
                e = static_cast<int16_t>(e + dy);
            }
            y++;
            plot_in_scene(x, y);
        }
    }
    glEnd();
}

} // namespace toolkit
