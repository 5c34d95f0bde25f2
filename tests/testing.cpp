// testing.cpp: helpers shared by the unit tests.
//
// Depends on: shell, glrecord, GoogleTest.
#include "tests/testing.h"
#include "shell/shell.h"

#include <GL/glut.h>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace testing_support {

void start() {
    shell::start_state();
    // Clears what an earlier test may have left in these shared variables.
    shell::t = shell::t1 = shell::th1 = shell::rs = shell::rp = 0;
    glrecord::reset();
}

void press(unsigned char key, int times) {
    for (int i = 0; i < times; i++) {
        shell::keyboard(key, 0, 0);
    }
}

void press_special(int key, int times) {
    for (int i = 0; i < times; i++) {
        shell::specialkey(key, 0, 0);
    }
}

// Presses one key while the value reads on the wrong side of the target in
// the given steps per unit; a refused press fails the test rather than
// spinning for ever.
static void press_towards(bool special, int key, const double *value, double target,
                          double per_unit, int direction) {
    // Both sides are rounded to the displayed step, so drift from repeated additions causes no
    // extra press: with 100 steps per unit, a target of 1.52 and a value of 1.5199999 both give
    // 152 and the loop ends. A direction of -1 flips the comparison for keys that lower the value.
    while (direction * (std::round(target * per_unit) - std::round(*value * per_unit)) > 0) {
        double before = *value;
        special ? press_special(key, 1) : press(static_cast<unsigned char>(key), 1);
        if (*value == before) {
            ADD_FAILURE() << "the key stopped at " << before << " short of " << target;
            return;
        }
    }
}

void reach(double n, double angle, int mode) {
    start();
    // Each setting gets a call per direction; the one that is not needed finds its loop condition
    // false and presses nothing.
    press_towards(false, '+', &shell::en, n, 100, 1);
    press_towards(false, '-', &shell::en, n, 100, -1);
    press_towards(true, GLUT_KEY_RIGHT, &shell::th, angle, 10, 1);
    press_towards(true, GLUT_KEY_LEFT, &shell::th, angle, 10, -1);
    press(mode == 1 ? '1' : '2', 1);
    // Drops whatever the key presses recorded, so the caller's next frame stands alone.
    glrecord::reset();
}

std::vector<Segment> segments(const std::vector<glrecord::Call> &calls) {
    std::vector<Segment> out;
    // Line width is GL state: it applies to each later segment until the next glLineWidth.
    double width = 0;
    for (size_t i = 0; i < calls.size(); i++) {
        if (calls[i].name == "glLineWidth") {
            width = calls[i].nums[0];
        }
        // The two calls after glBegin are read as the end points; the size check keeps a cut-off
        // recording from being read past its end.
        if (calls[i].name == "glBegin" && calls[i].args == "GL_LINES" && i + 2 < calls.size()) {
            const auto &a = calls[i + 1].nums, &b = calls[i + 2].nums;
            out.push_back({int(a[0]), int(a[1]), int(b[0]), int(b[1]), width});
        }
    }
    return out;
}

std::vector<Glyph> glyphs(const std::vector<glrecord::Call> &calls) {
    std::vector<Glyph> out;
    int x = 0, y = 0;
    for (const glrecord::Call &c : calls) {
        if (c.name == "glRasterPos2i") {
            x = int(c.nums[0]), y = int(c.nums[1]);
        } else if (c.name == "glBitmap") {
            int w = int(c.nums[0]), h = int(c.nums[1]);
            Glyph g{x, y, w, {}};
            for (int r = h - 1; r >= 0; r--) { // GL bitmap rows run upward
                for (int b = 0; b < w / 8; b++) {
                    // Rows start 4 bytes apart whatever the width. For a 16 x 16 glyph the top row
                    // is r = 15, bytes 60 and 61.
                    g.rows.push_back(c.bits[size_t(4 * r + b)]);
                }
            }
            out.push_back(g);
        }
    }
    return out;
}

std::vector<glrecord::Call> after_panel() {
    const auto &all = glrecord::calls();
    // Stays 0 when no glBitmap was recorded, so the whole recording is returned.
    size_t first = 0;
    for (size_t i = 0; i < all.size(); i++) {
        if (all[i].name == "glBitmap") {
            first = i + 1;
        }
    }
    return std::vector<glrecord::Call>(all.begin() + long(first), all.end());
}

std::string format(const char *fmt, double v) {
    char buf[64];
    // Output beyond 63 characters is cut off.
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

} // namespace testing_support
