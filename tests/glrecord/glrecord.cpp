// glrecord.cpp: the recording stand-in for GL and GLUT. Each function appends
// its call to a list; nothing is drawn.
//
// Depends on: the GL and GLUT headers.
#include "tests/glrecord/glrecord.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <cstdio>

namespace glrecord {

static std::vector<Call> recorded;

void reset() {
    recorded.clear();
}

const std::vector<Call> &calls() {
    return recorded;
}

std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const Call &c : recorded) {
        out.push_back(c.args.empty() ? c.name : c.name + " " + c.args);
    }
    return out;
}

int count(const std::string &name) {
    int n = 0;
    for (const Call &c : recorded) {
        n += c.name == name;
    }
    return n;
}

int redisplays() {
    return count("glutPostRedisplay");
}

// Shortest form of a number that reads back as the same float or int.
static std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

template <class... Args> static Call &record(const char *name, Args... args) {
    Call c;
    c.name = name;
    c.nums = {double(args)...};
    for (double v : c.nums) {
        c.args += (c.args.empty() ? "" : " ") + num(v);
    }
    recorded.push_back(c);
    return recorded.back();
}

static const char *mode_name(GLenum mode) {
    switch (mode) {
    case GL_POINTS:
        return "GL_POINTS";
    case GL_LINES:
        return "GL_LINES";
    case GL_QUADS:
        return "GL_QUADS";
    default:
        return "other";
    }
}

} // namespace glrecord

using glrecord::record;

// GL: the functions the program calls, with the real signatures.
void glClear(GLbitfield mask) {
    record("glClear", mask);
}
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    record("glClearColor", r, g, b, a);
}
void glEnable(GLenum cap) {
    record("glEnable", cap);
}
void glBlendFunc(GLenum s, GLenum d) {
    record("glBlendFunc", s, d);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    record("glViewport", x, y, w, h);
}
void glLoadIdentity() {
    record("glLoadIdentity");
}
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    record("glOrtho", l, r, b, t, n, f);
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    record("glColor4f", r, g, b, a);
}
void glBegin(GLenum mode) {
    glrecord::Call &c = record("glBegin");
    c.args = glrecord::mode_name(mode);
}
void glEnd() {
    record("glEnd");
}
void glVertex2i(GLint x, GLint y) {
    record("glVertex2i", x, y);
}
void glLineWidth(GLfloat w) {
    record("glLineWidth", w);
}
void glPointSize(GLfloat s) {
    record("glPointSize", s);
}
void glRasterPos2i(GLint x, GLint y) {
    record("glRasterPos2i", x, y);
}
void glBitmap(GLsizei w, GLsizei h, GLfloat xo, GLfloat yo, GLfloat xm, GLfloat ym,
              const GLubyte *bitmap) {
    glrecord::Call &c = record("glBitmap", w, h, xo, yo, xm, ym);
    // Rows are 4-byte aligned, the default unpack alignment.
    int row = (w + 31) / 32 * 4;
    c.bits.assign(bitmap, bitmap + row * h);
}
void glFlush() {
    record("glFlush");
}

// GLUT: the callbacks' requests and the bitmap font.
void glutPostRedisplay() {
    record("glutPostRedisplay");
}
void glutBitmapCharacter(void *font, int character) {
    record("glutBitmapCharacter", font == GLUT_BITMAP_9_BY_15 ? 915.0 : 0.0, character);
}
void *glutBitmap9By15 = &glutBitmap9By15;
