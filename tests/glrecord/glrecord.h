// glrecord.h: a recording stand-in for the GL and GLUT functions the program
// calls. Linked into the unit tests in place of the real libraries, it keeps
// every call with its arguments so that a test can assert the exact calls a
// function makes.
//
// Depends on: the GL and GLUT headers (for the signatures).
#ifndef TESTS_GLRECORD_GLRECORD_H
#define TESTS_GLRECORD_GLRECORD_H

#include <string>
#include <vector>

namespace glrecord {

// One recorded call: its name and its arguments in a readable form, such as
// "glVertex2i 400 300" or "glColor4f 0.7 0.7 0.7 1".
struct Call {
    std::string name;
    std::string args;
    std::vector<double> nums;        // the numeric arguments, in order
    std::vector<unsigned char> bits; // glBitmap: the rows the bitmap holds
};

// Forgets every call recorded so far.
void reset();

// The calls since the last reset, in order.
const std::vector<Call> &calls();

// The calls as lines "name args", for comparing whole sequences.
std::vector<std::string> lines();

// Counts the recorded calls of the named function.
int count(const std::string &name);

// Number of glutPostRedisplay calls since the last reset.
int redisplays();

} // namespace glrecord

#endif
