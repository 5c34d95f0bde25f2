// floor.cpp: replays the start-state frame's GL calls.
//
// Depends on: GL.
#include "bench/floor.h"

#include <GL/gl.h>

namespace bench {

// Walks the prepared table from first entry to last and issues one GL call per entry. The op field
// decides which other fields are read: a and b for integers, f for floats, bitmap as an index into
// the glyph bitmaps. Order matters, since colour, raster position and widths are GL state that
// later entries draw with.
void floor_frame() {
    for (int i = 0; i < floor_call_count; i++) {
        const FloorCall &c = floor_calls[i];
        switch (c.op) {
        case op_clear:
            glClear(static_cast<GLbitfield>(c.a));
            break;
        case op_color:
            glColor4f(c.f[0], c.f[1], c.f[2], c.f[3]);
            break;
        case op_raster:
            glRasterPos2i(c.a, c.b);
            break;
        case op_bitmap:
            // The width doubles as the x advance, so the raster position ends at the glyph's right
            // edge.
            glBitmap(c.a, c.b, 0, 0, static_cast<GLfloat>(c.a), 0, floor_bitmaps[c.bitmap]);
            break;
        case op_begin:
            glBegin(static_cast<GLenum>(c.a));
            break;
        case op_end:
            glEnd();
            break;
        case op_vertex:
            glVertex2i(c.a, c.b);
            break;
        case op_linewidth:
            glLineWidth(c.f[0]);
            break;
        case op_pointsize:
            glPointSize(c.f[0]);
            break;
        case op_flush:
            glFlush();
            break;
        }
    }
}

} // namespace bench
