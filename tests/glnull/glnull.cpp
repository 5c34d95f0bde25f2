// glnull.cpp: a do-nothing stand-in for the GL and GLUT functions the program
// calls, for the fuzzers and for counting the program's own instructions per
// frame. It keeps only a tally of the glyph bitmaps and checks that each is
// one the renderer may draw.
//
// Depends on: the GL and GLUT headers (for the signatures), the C runtime.
#include "tests/glnull/glnull.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <cstdlib>

namespace glnull {
long bitmaps = 0;
} // namespace glnull

void glClear(GLbitfield) {}
void glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glEnable(GLenum) {}
void glBlendFunc(GLenum, GLenum) {}
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
void glLoadIdentity() {}
void glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {}
void glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glBegin(GLenum) {}
void glEnd() {}
void glVertex2i(GLint, GLint) {}
void glLineWidth(GLfloat) {}
void glPointSize(GLfloat) {}
void glRasterPos2i(GLint, GLint) {}
void glBitmap(GLsizei w, GLsizei h, GLfloat, GLfloat, GLfloat xm, GLfloat, const GLubyte *bits) {
    if ((w != 8 && w != 16) || h != 16 || xm != w || bits == nullptr) {
        std::abort(); // not a glyph the renderer may draw
    }
    glnull::bitmaps++;
}
void glFlush() {}
void glutPostRedisplay() {}
void glutBitmapCharacter(void *, int) {}
void *glutBitmap9By15 = &glutBitmap9By15;
