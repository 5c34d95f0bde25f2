// keys_test.cpp: the keyboard and special-key callbacks, the start state and
// the GL set-up of init and resize.
#include "shell/shell.h"
#include "tests/testing.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

using testing_support::format;
using testing_support::press;
using testing_support::press_special;
using testing_support::start;

namespace {

TEST(StartState, HoldsTheStartValues) {
    start();
    EXPECT_EQ(shell::en, 1.33);
    EXPECT_EQ(shell::th, 45.0);
    EXPECT_EQ(shell::mn, 1);
    EXPECT_EQ(shell::ixc, 400);
    EXPECT_EQ(shell::iyc, 300);
    EXPECT_EQ(shell::scale, 250.0);
}

// From the start state each key is pressed until its guard refuses: the
// presses accepted, the value then shown, and that the refused press neither
// changes the value nor asks for a frame.
TEST(Keys, RepeatedPressesStopAtTheLimits) {
    struct Case {
        bool special;
        int key, accepted;
        double *value;
        const char *fmt, *shown;
    } cases[] = {
        {false, '-', 32, &shell::en, "%.2f", "1.01"},
        {false, '+', 367, &shell::en, "%.2f", "5.00"},
        {true, GLUT_KEY_RIGHT, 449, &shell::th, "%.1f", "89.9"},
        {true, GLUT_KEY_LEFT, 449, &shell::th, "%.1f", "0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        start();
        c.special ? press_special(c.key, c.accepted) : press(c.key, c.accepted);
        EXPECT_EQ(glrecord::redisplays(), c.accepted);
        EXPECT_EQ(format(c.fmt, *c.value), c.shown);
        double at_limit = *c.value;
        glrecord::reset();
        c.special ? press_special(c.key, 1) : press(c.key, 1);
        EXPECT_EQ(*c.value, at_limit);
        EXPECT_EQ(glrecord::redisplays(), 0);
    }
    // Just below 5 and never 5 itself, although it reads 5.00.
    start();
    press('+', 367);
    EXPECT_LT(shell::en, 5.0);
}

TEST(Keys, ModeKeysRedrawOnlyOnAChange) {
    start();
    press('1', 1);
    EXPECT_EQ(glrecord::redisplays(), 0);
    press('2', 1);
    EXPECT_EQ(shell::mn, 2);
    EXPECT_EQ(glrecord::redisplays(), 1);
    press('2', 1);
    EXPECT_EQ(glrecord::redisplays(), 1);
    press('1', 1);
    EXPECT_EQ(shell::mn, 1);
    EXPECT_EQ(glrecord::redisplays(), 2);
}

// Keys that are not listed, = for + among them, change nothing.
TEST(Keys, OtherKeysDoNothing) {
    start();
    const int keys[] = {'=', '_', '3', '0', 'a', ' ', 13, 0, 255};
    for (int key : keys) {
        press(static_cast<unsigned char>(key), 1);
    }
    const int specials[] = {GLUT_KEY_UP, GLUT_KEY_DOWN, GLUT_KEY_F1, GLUT_KEY_HOME, 27, 43};
    for (int key : specials) {
        press_special(key, 1);
    }
    EXPECT_EQ(shell::en, 1.33);
    EXPECT_EQ(shell::th, 45.0);
    EXPECT_EQ(shell::mn, 1);
    EXPECT_EQ(glrecord::redisplays(), 0);
}

TEST(KeysDeathTest, QuitKeysExitWithStatusZero) {
    const unsigned char quit_keys[] = {27, 'Q', 'q'};
    for (unsigned char key : quit_keys) {
        SCOPED_TRACE(int(key));
        EXPECT_EXIT(shell::keyboard(key, 0, 0), ::testing::ExitedWithCode(0), "");
    }
}

TEST(Setup, InitPreparesAdditiveBlendingOnBlack) {
    glrecord::reset();
    shell::init();
    std::vector<std::string> want = {
        "glClearColor 0 0 0 1",
        format("glEnable %.0f", GL_BLEND),
        format("glBlendFunc %.0f", GL_SRC_ALPHA) + format(" %.0f", GL_ONE),
    };
    EXPECT_EQ(glrecord::lines(), want);
}

// One unit per pixel with the origin on the top-left pixel's centre, for
// any window size.
TEST(Setup, ResizeMapsUnitsToPixels) {
    for (int w : {800, 1, 4000}) {
        int h = w * 3 / 4;
        glrecord::reset();
        shell::resize(w, h);
        std::vector<std::string> want = {
            format("glViewport 0 0 %.0f", w) + format(" %.0f", h),
            "glLoadIdentity",
            format("glOrtho -0.5 %.9g", w - 0.5) + format(" %.9g -0.5 -1 1", h - 0.5),
        };
        EXPECT_EQ(glrecord::lines(), want);
    }
}

} // namespace
