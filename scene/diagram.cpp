// diagram.cpp: the ray diagram: refracted, reflected and incident rays from
// the point of incidence to the edge of the scene, the incidence dot and the
// arrowhead. Brightness follows the Fresnel reflectance for unpolarised light.
//
// Depends on: shell (scene state and optics results), toolkit, GL, C maths.
#include "scene/scene.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

#include <GL/gl.h>
#include <cmath>

namespace scene {

static const double ray_width = 3.0;
static const int barb_length = 10;
static const double barb_opening = 0.5; // radians either side of the ray

// Rays at this angle from the normal or more are drawn a tenth of the way.
static const double shorten_angle = 89.0;

// Rounded to the nearest pixel (v + 0.5, truncated toward zero).
static int rounded(double v) {
    return static_cast<int>(v + 0.5);
}

// Truncated toward zero.
static int truncated(double v) {
    return static_cast<int>(v);
}

// Which rounding the y of a shortened ray takes.
enum ShortY { short_y_truncated, short_y_rounded };

// A ray from P = (ixc, iyc) to the top (ydir -1) or bottom (ydir +1) edge,
// dist pixels away, leaning by slope pixels in x per pixel in y. At an angle
// of 89 degrees or more only a tenth of the way is drawn.
static void draw_ray(double angle, double slope, int dist, int ydir, ShortY short_y) {
    using namespace shell;
    if (angle < shorten_angle) {
        toolkit::gline2D(ixc, iyc, rounded(ixc + slope * dist), iyc + ydir * dist, ray_width);
        return;
    }
    double y = iyc + ydir * (dist * 0.1);
    toolkit::gline2D(ixc, iyc, rounded(ixc + slope * dist * 0.1),
                     short_y == short_y_rounded ? rounded(y) : truncated(y), ray_width);
}

// Arrowhead on the incident ray, scale pixels from P, its two barbs opening
// back toward the light source; ydir is the side the light comes from.
static void draw_arrowhead(int ydir) {
    using namespace shell;
    int ax = rounded(ixc - std::sin(t) * scale);
    int ay = rounded(iyc + ydir * (std::cos(t) * scale));
    const double barbs[2] = {t + barb_opening, t - barb_opening};
    for (double a : barbs) {
        toolkit::gline2D(ax, ay, rounded(ax - std::sin(a) * barb_length),
                         rounded(ay + ydir * (std::cos(a) * barb_length)), ray_width);
    }
}

// Red share of the refracted ray: square root of the transmitted share.
static float refracted_red() {
    using namespace shell;
    return static_cast<float>(std::sqrt((2 - rs * rs - rp * rp) * 0.5));
}

// Red share of the reflected ray: square root of the reflected share.
static float reflected_red() {
    using namespace shell;
    return static_cast<float>(std::sqrt((rs * rs + rp * rp) * 0.5));
}

// Light from the upper left through the air, refracted down into the material.
void draw_diagram_mode1() {
    using namespace shell;
    int up = iyc, down = scene_height - iyc;
    glColor4f(refracted_red(), 0.0f, 0.0f, 1.0f);
    draw_ray(th1, std::tan(t1), down, +1, short_y_truncated);
    glColor4f(reflected_red(), 0.0f, 0.0f, 1.0f);
    draw_ray(th, std::tan(t), up, -1, short_y_truncated);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    toolkit::gcirclef(ixc, iyc, 1, 1);
    draw_ray(th, -std::tan(t), up, -1, short_y_truncated);
    draw_arrowhead(-1);
}

// Light from the lower left through the material, refracted up into the air.
// NOTE: the refracted ray's colour is set even when total reflection leaves
// no refracted ray to draw.
void draw_diagram_mode2() {
    using namespace shell;
    int up = iyc, down = scene_height - iyc;
    glColor4f(refracted_red(), 0.0f, 0.0f, 1.0f);
    if (th1 < 89.99) {
        draw_ray(th1, std::tan(t1), up, -1, short_y_truncated);
    }
    glColor4f(reflected_red(), 0.0f, 0.0f, 1.0f);
    draw_ray(th, std::tan(t), down, +1, short_y_rounded);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    toolkit::gcirclef(ixc, iyc, 1, 1);
    draw_ray(th, -std::tan(t), down, +1, short_y_rounded);
    draw_arrowhead(+1);
}

} // namespace scene
