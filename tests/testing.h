// testing.h: helpers shared by the unit tests: reaching a setting the way a
// user does, by key presses from the start state, and picking calls out of
// a recorded frame.
//
// Depends on: shell, glrecord.
#ifndef TESTS_TESTING_H
#define TESTS_TESTING_H

#include "tests/glrecord/glrecord.h"

#include <string>
#include <vector>

namespace testing_support {

// Resets the scene state to the start state and clears the optics results.
void start();

// From the start state, presses + or - and the arrows until n and the angle
// read as given to two and one decimals, then selects the mode.
void reach(double n, double angle, int mode);

// Presses a keyboard key, or a special key, the given number of times.
void press(unsigned char key, int times);
void press_special(int key, int times);

// A segment drawn with gline2D: its end points and width.
struct Segment {
    int x1, y1, x2, y2;
    double width;
};

// The GL_LINES segments among the recorded calls, in order.
std::vector<Segment> segments(const std::vector<glrecord::Call> &calls);

// A glyph drawn with glBitmap: its raster position, its width, and its rows
// top row first as they appear on screen (1 byte a row half-width, 2 bytes
// full-width: only the bytes that the width covers).
struct Glyph {
    int x, y, width;
    std::vector<unsigned char> rows;
};

// The glyphs among the recorded calls, in order.
std::vector<Glyph> glyphs(const std::vector<glrecord::Call> &calls);

// The recorded calls from the first one after the last glBitmap on.
std::vector<glrecord::Call> after_panel();

// printf-style formatting into a std::string.
std::string format(const char *fmt, double v);

} // namespace testing_support

#endif
