// keys_test.cpp: the keyboard and special-key callbacks, the start state and
// the GL set-up of init and resize.
#include "shell/shell.h"
#include "tests/testing.h"

#include <GL/glut.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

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

// One key held down: pressed until its guard refuses.
struct Leg {
    int key, accepted; // the key, and the presses accepted before it is refused
    const char *stop;  // the value then, as the panel prints it
    const char *exact; // and in full (%.17g)
};

struct HoldCase {
    const char *name;
    bool angle;  // the arrows and the angle, or + and - and n
    Leg legs[3]; // to one stop, back to the other, and again
};

// The value as printed with the panel's decimals, made from whole steps.
std::string steps_text(int steps, int per_unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%0*d", steps / per_unit, per_unit == 10 ? 1 : 2,
                  steps % per_unit);
    return text;
}

// From the start state each key is held to its stop, then the other key to
// the other stop, and the first again: every accepted press moves the printed
// value by one step and asks for one frame; the refused press neither changes
// the value nor asks for a frame.
// Worked out by hand: the angle runs from 45.0 to 89.9 in 449 steps of 0.1,
// down to 0.1 in 449, and 0.1 to 89.9 is 898 steps; n runs from 1.33 to 5.00
// in 367 steps of 0.01, down to 1.01 in 32, and 1.01 to 5.00 is 399.
// REF: the full values are repeated addition of 0.1 and 0.01 from 45.0 and
// 1.33 in Python's doubles, never snapped to the step: 449 additions of 0.1
// to 45.0 give 89.899999999998798, and n held at its top is just below 5,
// although it reads 5.00.
TEST(Keys, RepeatedPressesStopAtTheLimits) {
    const int right = GLUT_KEY_RIGHT, left = GLUT_KEY_LEFT;
    const HoldCase cases[] = {
        {"angle, up first",
         true,
         {{right, 449, "89.9", "89.899999999998798"},
          {left, 898, "0.1", "0.099999999999629441"},
          {right, 898, "89.9", "89.899999999998798"}}},
        {"angle, down first",
         true,
         {{left, 449, "0.1", "0.099999999999629441"},
          {right, 898, "89.9", "89.899999999998798"},
          {left, 898, "0.1", "0.099999999999629441"}}},
        {"n, up first",
         false,
         {{'+', 367, "5.00", "4.9999999999999369"},
          {'-', 399, "1.01", "1.01"},
          {'+', 399, "5.00", "4.9999999999999369"}}},
        {"n, down first",
         false,
         {{'-', 32, "1.01", "1.0099999999999998"},
          {'+', 399, "5.00", "4.9999999999999369"},
          {'-', 399, "1.01", "1.01"}}},
    };
    const int most = 2000; // far more presses than any leg needs
    for (const HoldCase &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        double *value = c.angle ? &shell::th : &shell::en;
        int per_unit = c.angle ? 10 : 100; // printed steps in one unit
        const char *panel = c.angle ? "%.1f" : "%.2f";
        int steps = c.angle ? 450 : 133; // the start value in printed steps
        for (const Leg &leg : c.legs) {
            SCOPED_TRACE(leg.stop);
            int up = leg.key == right || leg.key == '+' ? 1 : -1;
            int accepted = 0;
            for (int i = 0; i < most; i++) {
                double before = *value;
                glrecord::reset();
                c.angle ? press_special(leg.key, 1) : press(leg.key, 1);
                if (glrecord::redisplays() == 0) {
                    EXPECT_EQ(*value, before); // refused: not even a rounding changed
                    break;
                }
                EXPECT_EQ(glrecord::redisplays(), 1);
                accepted++;
                steps += up;
                ASSERT_EQ(format(panel, *value), steps_text(steps, per_unit))
                    << "press " << accepted;
            }
            EXPECT_EQ(accepted, leg.accepted);
            EXPECT_EQ(format(panel, *value), leg.stop);
            EXPECT_EQ(format("%.17g", *value), leg.exact);
        }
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
