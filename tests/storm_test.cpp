// storm_test.cpp: thousands of random keys and special keys (quit keys aside)
// against the real callbacks, and window sizes from 1 x 1 to 4000 x 3000.
// The state never leaves its ranges and every requested frame is drawn whole.
#include "scene/scene.h"
#include "shell/shell.h"
#include "tests/testing.h"

#include <GL/glut.h>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// The scene state and the optics results lie within what the program shows.
void expect_in_range() {
    using namespace shell;
    ASSERT_GE(en, 1.01 - 1e-9);
    ASSERT_LE(en, 5.00 + 1e-9);
    ASSERT_GE(th, 0.1 - 1e-9);
    ASSERT_LE(th, 89.9 + 1e-9);
    ASSERT_TRUE(mn == 1 || mn == 2);
}

// A whole frame: the 128 panel glyphs, the material, three or four rays and
// barbs, and glFlush last; the results of this frame are finite and in range.
void expect_whole_frame() {
    using namespace shell;
    glrecord::reset();
    scene::display();
    const auto &calls = glrecord::calls();
    ASSERT_EQ(glrecord::count("glBitmap"), 128);
    ASSERT_EQ(glrecord::count("glFlush"), 1);
    ASSERT_EQ(calls.back().name, "glFlush");
    int segments = int(testing_support::segments(calls).size());
    ASSERT_TRUE(segments == 5 || (mn == 2 && segments == 4)) << segments;
    ASSERT_TRUE(std::isfinite(rs) && std::isfinite(rp) && std::isfinite(th1));
    ASSERT_LE(rs * rs, 1.0 + 1e-12);
    ASSERT_LE(rp * rp, 1.0 + 1e-12);
    ASSERT_GE(th1, 0.0);
    ASSERT_LE(th1, 90.0);
    for (const glrecord::Call &c : calls) {
        if (c.name == "glColor4f") {
            ASSERT_TRUE(c.nums[0] >= 0 && c.nums[0] <= 1) << c.args;
        }
    }
}

TEST(Storm, RandomKeysKeepTheStateInRange) {
    testing_support::start();
    std::mt19937 random(20261222);
    const int specials[] = {GLUT_KEY_LEFT, GLUT_KEY_RIGHT, GLUT_KEY_UP,  GLUT_KEY_DOWN,
                            GLUT_KEY_F1,   GLUT_KEY_HOME,  GLUT_KEY_END, GLUT_KEY_PAGE_UP};
    // Mostly the keys that act, in long runs so that the limits are reached.
    const unsigned char acting[] = {'+', '-', '1', '2'};
    int frames = 0;
    for (int i = 0; i < 6000; i++) {
        glrecord::reset();
        int run = 1 + int(random() % 60);
        int pick = int(random() % 10);
        unsigned char key = acting[random() % 4];
        int special = pick < 4 ? GLUT_KEY_RIGHT : GLUT_KEY_LEFT;
        if (pick == 9) {
            special = specials[random() % 8];
        }
        for (int k = 0; k < run; k++) {
            if (pick < 8) {
                shell::specialkey(special, int(random() % 800), int(random() % 600));
            } else if (pick == 8) {
                unsigned char any = static_cast<unsigned char>(random() % 256);
                shell::keyboard(any == 27 || any == 'q' || any == 'Q' ? key : any, 0, 0);
            } else {
                shell::keyboard(key, 0, 0);
            }
        }
        expect_in_range();
        if (glrecord::redisplays() > 0) {
            expect_whole_frame();
            frames++;
        }
    }
    EXPECT_GT(frames, 1000);
}

TEST(Storm, ResizeKeepsOnePixelPerUnit) {
    std::mt19937 random(7);
    for (int i = 0; i < 2000; i++) {
        int w = 1 + int(random() % 4000), h = 1 + int(random() % 3000);
        if (i < 2) {
            w = i ? 4000 : 1;
            h = i ? 3000 : 1;
        }
        glrecord::reset();
        shell::resize(w, h);
        const auto &calls = glrecord::calls();
        ASSERT_EQ(calls.size(), 3u);
        ASSERT_EQ(calls[0].nums, (std::vector<double>{0, 0, double(w), double(h)}));
        ASSERT_EQ(calls[2].nums, (std::vector<double>{-0.5, w - 0.5, h - 0.5, -0.5, -1, 1}));
    }
}

} // namespace
