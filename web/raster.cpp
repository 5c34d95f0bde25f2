// raster.cpp: the GL 1.x calls of the program, drawn in software into the
// one 800 x 600 RGBA frame of web.h.
//
// The rules are those of Mesa's llvmpipe (the GL the desktop build gets
// under a virtual X server), in its order and its number types, so that a
// frame comes out as the desktop build's frame does under Mesa 25:
// - A vertex goes through the model-view matrix and the viewport in single
//   precision, the viewport's multiply-add rounded once; the frame's y runs
//   down the screen. Nothing is cut at the window's sides: lines and points
//   are drawn whole (a guard band), and what falls off the frame is dropped
//   pixel by pixel.
// - Positions less half a pixel are held in fixed point at 1/256 pixel,
//   rounded to nearest (ties to even), so that pixel centres fall on whole
//   numbers.
// - A shape is the inside of its edge functions: a pixel is drawn when its
//   centre lies inside, or on an edge that faces left, or on a horizontal
//   edge that faces up the screen (GL's fill rule, seen from below).
// - A wide line is a parallelogram: its ends moved along the major axis by
//   the diamond-exit rule (the first end's pixel drawn, the last end's not,
//   as single precision sees the ends: an end a hair off a pixel centre goes
//   by the hair), then widened across the major axis by its rounded width.
// - A point of size 1 is the pixel its position lies in.
// - Colours are clamped and rounded to 8 bits; blending adds the source
//   times its alpha, each channel clipped at 255. Every alpha byte is 255.
// Only what the program calls is drawn; any other call or value stops the
// program with a message naming it.
// glFlush compares the frame, row by row, with the frame it handed on
// before and names the bands of rows that changed (web::changes), which are
// all the page puts on its canvas. Each row keeps the columns written since
// the last clear; the rest of it holds the clear colour, so glClear writes
// only those columns again, and glFlush compares only them and the same
// columns of the frame handed on.
// REF: Mesa 25.0.7, src/gallium/drivers/llvmpipe/lp_setup_line.c,
// lp_setup_tri.c, lp_setup_point.c and lp_rast_tri.c; the draw module's
// viewport (draw_llvm.c) and guard band (draw_pipe_clip.c).
//
// Depends on: web.h, the GL header (for the signatures), the C runtime;
// wasm_simd128.h where built for WebAssembly with SIMD.
#include "web/web.h"

#include <GL/gl.h>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

// ---- State ----

namespace web {

void (*present)(const unsigned char *rgba) = nullptr;

namespace {

// Sub-pixel precision of positions: 1/256 pixel.
const int fixed_order = 8;
const int fixed_one = 1 << fixed_order;

// Positions are taken at the pixel centres: half a pixel in from the corner.
const float pixel_offset = 0.5f;

// Window coordinates a vertex may have, so that the fixed-point products
// cannot overflow; the program's farthest ray end lies near 172000.
const float guard_band = 1 << 22;

// Widest line, llvmpipe's.
const float max_line_width = 255.0f;

// Allowance added to the raster position before a bitmap's corner is
// rounded down, Mesa's.
const double bitmap_epsilon = 1e-4;

// The frame, top row first.
unsigned char pixels[frame_height * frame_width * 4];

// The frame as glFlush last handed it on (at first transparent black, as a
// new canvas is), and the bands of it that changed then.
unsigned char handed[frame_height * frame_width * 4];
Band bands[band_count];

// Columns x0 to x1 - 1 of a row; none when x0 >= x1.
struct Extent {
    int x0, x1;
};

// The columns each row of the frame has written since the last clear (or
// reset), and the pixel every other column holds: the clear colour.
Extent written[frame_height];
uint32_t cleared;

// The same of the frame handed on: it is the frame as it was then, so its
// rows' written columns and its clear pixel are the frame's then (at first
// none, and transparent black).
Extent handed_written[frame_height];
uint32_t handed_cleared;

// A vertex in window coordinates, the frame's y down the screen, as the
// rasteriser gets it.
struct Vertex {
    float x, y;
};

// The GL state the program can change.
struct State {
    float clear_color[4];
    float color[4];
    bool blend;
    float line_width;
    float modelview[16];          // column-major, as GL keeps it
    float scale[2], translate[2]; // the viewport, the frame's y down
    double raster[2];             // raster position, GL window coordinates (y up)
    bool raster_valid;
    float raster_color[4];
    // Primitive between glBegin and glEnd: its mode, the vertices given so
    // far of the one under way, and how many.
    bool in_begin;
    GLenum mode;
    Vertex vertices[4];
    int given;
};

State gl;

// Stops the program at a GL call or value this raster does not draw.
[[noreturn]] void unsupported(const char *call) {
    std::fprintf(stderr, "web raster: %s is not drawn by this raster\n", call);
    std::abort();
}

// Colour channel to 8 bits: clamped to [0, 1], scaled and rounded.
int to8(float c) {
    if (!(c > 0.0f)) {
        return 0;
    }
    if (c >= 1.0f) {
        return 255;
    }
    return static_cast<int>(std::lrint(c * 255.0f));
}

// What a primitive writes into the frame, in the pixels' byte order: its
// colour (8 bits a channel, alpha 255) for drawing without blending, and its
// share (the channels times alpha, alpha 0) for adding.
struct Pen {
    uint32_t color, share;
};

// Product of two 8-bit values standing for fractions of 1, rounded.
int mul8(int a, int b) {
    int p = a * b + 128;
    return (p + (p >> 8)) >> 8;
}

// The pen of a colour: clamped and rounded to 8 bits a channel.
Pen pen_of(const float *color) {
    int a = to8(color[3]);
    unsigned char bytes[8];
    for (int k = 0; k < 3; k++) {
        bytes[k] = static_cast<unsigned char>(to8(color[k]));
        bytes[4 + k] = static_cast<unsigned char>(mul8(bytes[k], a));
    }
    bytes[3] = 255;
    bytes[7] = 0;
    Pen pen;
    std::memcpy(&pen.color, bytes, 4);
    std::memcpy(&pen.share, bytes + 4, 4);
    return pen;
}

// The pen of the current colour, as glColor4f (or reset) last set it.
Pen color_pen;

void set4(float *d, float a, float b, float c, float e) {
    d[0] = a;
    d[1] = b;
    d[2] = c;
    d[3] = e;
}

// Floor of a / b for b > 0.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The columns of a and b together, from the first to the last.
Extent joined(Extent a, Extent b) {
    if (a.x0 >= a.x1) {
        return b;
    }
    if (b.x0 >= b.x1) {
        return a;
    }
    return Extent{a.x0 < b.x0 ? a.x0 : b.x0, a.x1 > b.x1 ? a.x1 : b.x1};
}

// Written in the last sections.
void plot(int c, int r, const Pen &pen);
void span(int r, int64_t c0, int64_t c1, const Pen &pen);
void put_pixels(unsigned char *p, int n, uint32_t color);

} // namespace

const unsigned char *frame() {
    return pixels;
}

const Band *changes() {
    return bands;
}

// NOTE: before the first reset or glClear the frame is transparent black;
// the program clears it first thing in every frame.
void reset() {
    std::memset(&gl, 0, sizeof gl);
    set4(gl.color, 1, 1, 1, 1);
    color_pen = pen_of(gl.color);
    gl.line_width = 1.0f;
    for (int i = 0; i < 16; i++) {
        gl.modelview[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    glViewport(0, 0, frame_width, frame_height);
    gl.raster[0] = frame_width / 2.0;
    gl.raster[1] = frame_height / 2.0;
    gl.raster_valid = true;
    set4(gl.raster_color, 1, 1, 1, 1);
    const unsigned char opaque_black[4] = {0, 0, 0, 255};
    std::memcpy(&cleared, opaque_black, 4);
    put_pixels(pixels, frame_width * frame_height, cleared);
    std::memset(written, 0, sizeof written);
}

// Whether every pixel outside its row's written columns holds the clear
// pixel, in the frame and in the frame handed on.
bool unwritten_is_cleared() {
    static unsigned char clear_row[frame_width * 4], handed_clear_row[frame_width * 4];
    put_pixels(clear_row, frame_width, cleared);
    put_pixels(handed_clear_row, frame_width, handed_cleared);
    for (int r = 0; r < frame_height; r++) {
        const unsigned char *frames[2] = {pixels, handed};
        const Extent extents[2] = {written[r], handed_written[r]};
        const unsigned char *rows[2] = {clear_row, handed_clear_row};
        for (int k = 0; k < 2; k++) {
            const unsigned char *p = frames[k] + long(r) * frame_width * 4;
            Extent w = extents[k].x0 < extents[k].x1 ? extents[k] : Extent{0, 0};
            if (std::memcmp(p, rows[k], size_t(w.x0) * 4) != 0 ||
                std::memcmp(p + w.x1 * 4, rows[k], size_t(frame_width - w.x1) * 4) != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace web

using web::gl;

// The colour glClear fills the frame with.
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    web::set4(gl.clear_color, r, g, b, a);
}

// Fills the frame with the clear colour; the frame has no other buffers.
// NOTE: in the colour of the last clear, only the columns written since
// differ from it; in another colour every pixel does.
void glClear(GLbitfield mask) {
    if (mask != GL_COLOR_BUFFER_BIT) {
        web::unsupported("glClear of other buffers than colour");
    }
    unsigned char bytes[4] = {0, 0, 0, 255};
    for (int k = 0; k < 3; k++) {
        bytes[k] = static_cast<unsigned char>(web::to8(gl.clear_color[k]));
    }
    uint32_t color;
    std::memcpy(&color, bytes, 4);
    if (color != web::cleared) {
        web::put_pixels(web::pixels, web::frame_width * web::frame_height, color);
        web::cleared = color;
    } else {
        for (int r = 0; r < web::frame_height; r++) {
            const web::Extent &w = web::written[r];
            if (w.x0 < w.x1) {
                web::put_pixels(web::pixels + (long(r) * web::frame_width + w.x0) * 4,
                                w.x1 - w.x0, color);
            }
        }
    }
    std::memset(web::written, 0, sizeof web::written);
}

// Turns blending on, the program's one capability.
void glEnable(GLenum cap) {
    if (cap != GL_BLEND) {
        web::unsupported("glEnable of another capability than GL_BLEND");
    }
    gl.blend = true;
}

// The program's one blend: the source times its alpha added to the frame.
void glBlendFunc(GLenum s, GLenum d) {
    if (s != GL_SRC_ALPHA || d != GL_ONE) {
        web::unsupported("glBlendFunc other than (GL_SRC_ALPHA, GL_ONE)");
    }
}

// The colour of the vertices and raster positions that follow.
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    web::set4(gl.color, r, g, b, a);
    web::color_pen = web::pen_of(gl.color);
}

// The width of the lines that follow, rounded when they are drawn.
void glLineWidth(GLfloat w) {
    if (!(w > 0.0f)) {
        web::unsupported("glLineWidth of no width");
    }
    gl.line_width = w;
}

// Points stay one pixel, the program's one size.
void glPointSize(GLfloat s) {
    if (s != 1.0f) {
        web::unsupported("glPointSize other than 1");
    }
}

// ---- Transform and clipping ----

namespace web {
namespace {

// Window coordinates of the object point (x, y, 0, 1), as llvmpipe's vertex
// stage computes them: the model-view matrix column by column, each step a
// product and a sum in single precision (the projection is the identity);
// then the division by w and the viewport's multiply-add, rounded once.
// NOTE: no cut at the window's sides: with no depth buffer llvmpipe keeps
// every line and point whole (the draw module's guard band) and the
// rasteriser drops what falls off the frame.
Vertex to_window(int xi, int yi) {
    const float *m = gl.modelview;
    float x = static_cast<float>(xi), y = static_cast<float>(yi);
    float clip[4];
    for (int i = 0; i < 4; i++) {
        float r = m[i] * x;
        r = m[4 + i] * y + r;
        r = m[8 + i] * 0.0f + r;
        clip[i] = m[12 + i] * 1.0f + r;
    }
    float inv_w = 1.0f / clip[3];
    Vertex w;
    w.x = std::fma(clip[0] * inv_w, gl.scale[0], gl.translate[0]);
    w.y = std::fma(clip[1] * inv_w, gl.scale[1], gl.translate[1]);
    if (!(std::fabs(w.x) < guard_band && std::fabs(w.y) < guard_band)) {
        unsupported("a vertex outside the guard band");
    }
    return w;
}

// A window coordinate less the half pixel, in fixed point.
int snap(float a) {
    return static_cast<int>(std::lrint(a * static_cast<float>(fixed_one)));
}

} // namespace
} // namespace web

// The viewport as llvmpipe takes it: half the size for the scale, the
// centre for the translation, the frame's y turned to run down.
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    float half_width = 0.5f * static_cast<float>(w);
    float half_height = 0.5f * static_cast<float>(h);
    gl.scale[0] = half_width;
    gl.translate[0] = half_width + static_cast<float>(x);
    gl.scale[1] = -half_height;
    gl.translate[1] = static_cast<float>(web::frame_height) - (half_height + static_cast<float>(y));
}

// The model-view matrix back to the identity (the program never selects
// another matrix).
void glLoadIdentity() {
    for (int i = 0; i < 16; i++) {
        gl.modelview[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

// The model-view matrix times the orthographic projection, Mesa's: the
// bounds taken in single precision, the product row by column.
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    float left = static_cast<float>(l), right = static_cast<float>(r);
    float bottom = static_cast<float>(b), top = static_cast<float>(t);
    float near_z = static_cast<float>(n), far_z = static_cast<float>(f);
    if (left == right || bottom == top || near_z == far_z) {
        web::unsupported("glOrtho of an empty volume");
    }
    float o[16] = {};
    o[0] = 2.0f / (right - left);
    o[5] = 2.0f / (top - bottom);
    o[10] = -2.0f / (far_z - near_z);
    o[12] = -(right + left) / (right - left);
    o[13] = -(top + bottom) / (top - bottom);
    o[14] = -(far_z + near_z) / (far_z - near_z);
    o[15] = 1.0f;
    float p[16];
    const float *a = gl.modelview;
    for (int col = 0; col < 4; col++) {
        for (int row = 0; row < 4; row++) {
            p[col * 4 + row] = a[row] * o[col * 4] + a[4 + row] * o[col * 4 + 1] +
                               a[8 + row] * o[col * 4 + 2] + a[12 + row] * o[col * 4 + 3];
        }
    }
    std::memcpy(gl.modelview, p, sizeof p);
}

// ---- Lines ----

namespace web {
namespace {

// A shape with up to four edges as llvmpipe's rasteriser holds it: for each
// edge from corner i to corner i + 1 (fixed point), the edge function
// c - dcdx X + dcdy Y, positive inside, at pixel centre (X, Y) = 256 (column,
// row).
const int max_edges = 4;
struct Edges {
    int n;
    int64_t c[max_edges], dcdx[max_edges], dcdy[max_edges];
};

// The edge functions of the corners x, y taken in order, the inside on the
// left of each edge as the screen shows it. A centre exactly on an edge is
// kept when the edge faces left (dcdx < 0) or is horizontal and faces up the
// screen (dcdy < 0): GL's fill rule, whose window y runs up.
Edges edges_of(const int *x, const int *y, int n) {
    Edges e;
    e.n = n;
    for (int i = 0; i < n; i++) {
        int j = (i + 1) % n;
        int64_t dcdx = int64_t(y[i]) - y[j], dcdy = int64_t(x[i]) - x[j];
        int64_t c = dcdx * x[i] - dcdy * y[i];
        if (dcdx < 0 || (dcdx == 0 && dcdy < 0)) {
            c++;
        }
        e.c[i] = c;
        e.dcdx[i] = dcdx * fixed_one;
        e.dcdy[i] = dcdy * fixed_one;
    }
    return e;
}

// Fills the pixels inside all edges, rows ymin to ymax (fixed point) cut to
// the frame. Along a row each edge function falls or rises evenly, so the
// pixels inside form one run, found exactly in integers.
void fill(const Edges &e, int ymin, int ymax, const Pen &pen) {
    int64_t r0 = floor_div(ymin, fixed_one), r1 = floor_div(ymax, fixed_one) + 1;
    r0 = r0 < 0 ? 0 : r0;
    r1 = r1 > frame_height - 1 ? frame_height - 1 : r1;
    for (int64_t r = r0; r <= r1; r++) {
        int64_t lo = 0, hi = frame_width - 1;
        for (int i = 0; i < e.n && lo <= hi; i++) {
            // Inside when dcdx X < k, X = 256 column.
            int64_t k = e.c[i] + e.dcdy[i] * r, a = e.dcdx[i];
            if (a > 0) {
                int64_t last = floor_div(k - 1, a);
                hi = last < hi ? last : hi;
            } else if (a < 0) {
                int64_t first = floor_div(-k, -a) + 1;
                lo = first > lo ? first : lo;
            } else if (k <= 0) {
                hi = lo - 1;
            }
        }
        if (lo <= hi) {
            span(static_cast<int>(r), lo, hi, pen);
        }
    }
}

// Rounded line width in fixed point, half of it each side of the line.
int half_width() {
    float width = gl.line_width > max_line_width ? max_line_width : gl.line_width;
    width = width < 1.0f ? 1.0f : width;
    return static_cast<int>(std::lrint(width)) * fixed_one / 2;
}

// Half a pixel: an end nearer than this to its pixel's centre (the sum of
// its distances in x and y) lies inside the pixel's diamond.
const float diamond = 0.5f;

// A wide line from v1 to v2, llvmpipe's way: which end pixels the
// diamond-exit rule keeps, the ends moved by up to half a pixel along the
// major axis so that the parallelogram's short sides give those pixels, then
// the four corners in fixed point and their edge functions.
// NOTE: the rule keeps the first end's pixel and not the last one's for an
// end inside its pixel's diamond, and looks further (at the line's slope
// and the end's side of the centre) only for an end outside it. The
// program's ends are whole units, which its projection (shell::resize, the
// view from -0.5) puts on pixel centres: in single precision within 1/32
// pixel in x and 1/64 in y for any coordinate up to 2^18 (its farthest ray
// end lies near 172000), 3/8 in all up to 2^21, so every end lies inside
// its diamond. Those further looks are left out; an end outside its diamond
// stops the program, as any other call the program does not make.
void draw_line(Vertex v1, Vertex v2, const Pen &pen) {
    float dx = v1.x - v2.x;
    float dy = v1.y - v2.y;
    if (dx * dx + dy * dy == 0.0f) {
        return;
    }
    float x1diff = v1.x - std::floor(v1.x) - 0.5f;
    float y1diff = v1.y - std::floor(v1.y) - 0.5f;
    float x2diff = v2.x - std::floor(v2.x) - 0.5f;
    float y2diff = v2.y - std::floor(v2.y) - 0.5f;
    float x_offset = 0.0f, y_offset = 0.0f, x_offset_end = 0.0f, y_offset_end = 0.0f;
    int half = half_width();
    int x[4], y[4];
    bool will_draw_start, will_draw_end;
    if (std::fabs(x1diff) + std::fabs(y1diff) >= diamond ||
        std::fabs(x2diff) + std::fabs(y2diff) >= diamond) {
        unsupported("a line end off its pixel's centre");
    }
    const bool draw_start = true, draw_end = false; // inside their diamonds
    if (std::fabs(dx) >= std::fabs(dy)) {
        // Along x.
        const float dydx = dy / dx;
        // The ends in order of x, each short side moved where the pixel
        // the parallelogram would give is not the one the rule keeps.
        if (dx < 0.0f) {
            Vertex t = v1;
            v1 = v2;
            v2 = t;
            will_draw_start = x1diff <= 0.0f;
            if (will_draw_start != draw_start) {
                x_offset_end = -x1diff - 0.5f;
                y_offset_end = x_offset_end * dydx;
            }
            will_draw_end = x2diff > 0.0f;
            if (will_draw_end != draw_end) {
                x_offset = -x2diff - 0.5f;
                y_offset = x_offset * dydx;
            }
        } else {
            will_draw_start = x1diff > 0.0f;
            if (will_draw_start != draw_start) {
                x_offset = -x1diff + 0.5f;
                y_offset = x_offset * dydx;
            }
            will_draw_end = x2diff <= 0.0f;
            if (will_draw_end != draw_end) {
                x_offset_end = -x2diff + 0.5f;
                y_offset_end = x_offset_end * dydx;
            }
        }
        x[0] = x[3] = snap(v1.x + x_offset - pixel_offset);
        x[1] = x[2] = snap(v2.x + x_offset_end - pixel_offset);
        int y1 = snap(v1.y + y_offset - pixel_offset);
        int y2 = snap(v2.y + y_offset_end - pixel_offset);
        y[0] = y1 - half;
        y[1] = y2 - half;
        y[2] = y2 + half;
        y[3] = y1 + half;
    } else {
        // Along y: the same with the axes' roles exchanged.
        const float dxdy = dx / dy;
        // The ends in order of y up the screen, as GL's rule is seen from below.
        if (dy > 0.0f) {
            Vertex t = v1;
            v1 = v2;
            v2 = t;
            will_draw_start = y1diff >= 0.0f;
            will_draw_end = y2diff < 0.0f;
            if (will_draw_start != draw_start) {
                y_offset_end = -y1diff + 0.5f;
                x_offset_end = y_offset_end * dxdy;
            }
            if (will_draw_end != draw_end) {
                y_offset = -y2diff + 0.5f;
                x_offset = y_offset * dxdy;
            }
        } else {
            will_draw_start = y1diff < 0.0f;
            will_draw_end = y2diff >= 0.0f;
            if (will_draw_start != draw_start) {
                y_offset = -y1diff - 0.5f;
                x_offset = y_offset * dxdy;
            }
            if (will_draw_end != draw_end) {
                y_offset_end = -y2diff - 0.5f;
                x_offset_end = y_offset_end * dxdy;
            }
        }
        int x1 = snap(v1.x + x_offset - pixel_offset);
        int x2 = snap(v2.x + x_offset_end - pixel_offset);
        x[0] = x1 - half;
        x[1] = x2 - half;
        x[2] = x2 + half;
        x[3] = x1 + half;
        y[0] = y[3] = snap(v1.y + y_offset - pixel_offset);
        y[1] = y[2] = snap(v2.y + y_offset_end - pixel_offset);
    }
    int ymin = y[0], ymax = y[0];
    for (int i = 1; i < 4; i++) {
        ymin = y[i] < ymin ? y[i] : ymin;
        ymax = y[i] > ymax ? y[i] : ymax;
    }
    fill(edges_of(x, y, 4), ymin, ymax, pen);
}

} // namespace
} // namespace web

// ---- Points ----

namespace web {
namespace {

// A point of size 1: the pixel its position lies in, as llvmpipe's legacy
// points take it (the row from the position less one unit, the bottom-left
// rule).
void draw_point(Vertex v, const Pen &pen) {
    int64_t c = floor_div(snap(v.x), fixed_one);
    int64_t r = floor_div(int64_t(snap(v.y)) - 1, fixed_one);
    if (c >= 0 && c < frame_width && r >= 0 && r < frame_height) {
        plot(static_cast<int>(c), static_cast<int>(r), pen);
    }
}

} // namespace
} // namespace web

// ---- Polygons ----

namespace web {
namespace {

// A triangle, llvmpipe's way: the corners in fixed point, turned round when
// they run clockwise on the screen, and filled by their edge functions.
void draw_triangle(Vertex v0, Vertex v1, Vertex v2, const Pen &pen) {
    int x[3] = {snap(v0.x - pixel_offset), snap(v1.x - pixel_offset), snap(v2.x - pixel_offset)};
    int y[3] = {snap(v0.y - pixel_offset), snap(v1.y - pixel_offset), snap(v2.y - pixel_offset)};
    int64_t area = (int64_t(x[0]) - x[1]) * (int64_t(y[2]) - y[0]) -
                   (int64_t(x[2]) - x[0]) * (int64_t(y[0]) - y[1]);
    if (area == 0) {
        return;
    }
    if (area < 0) {
        int t = x[0];
        x[0] = x[1];
        x[1] = t;
        t = y[0];
        y[0] = y[1];
        y[1] = t;
    }
    int ymin = y[0], ymax = y[0];
    for (int i = 1; i < 3; i++) {
        ymin = y[i] < ymin ? y[i] : ymin;
        ymax = y[i] > ymax ? y[i] : ymax;
    }
    fill(edges_of(x, y, 3), ymin, ymax, pen);
}

// Takes the next vertex of the primitive under way and draws what it
// completes, in the colour of the primitive's last vertex.
void assemble(Vertex v) {
    gl.vertices[gl.given++] = v;
    const Pen &pen = color_pen;
    if (gl.mode == GL_POINTS) {
        draw_point(v, pen);
        gl.given = 0;
    } else if (gl.mode == GL_LINES && gl.given == 2) {
        draw_line(gl.vertices[0], gl.vertices[1], pen);
        gl.given = 0;
    } else if (gl.mode == GL_QUADS && gl.given == 4) {
        // NOTE: a quadrilateral goes to the rasteriser as the triangles
        // (0, 1, 3) and (1, 2, 3), as Mesa's draw module splits it.
        draw_triangle(gl.vertices[0], gl.vertices[1], gl.vertices[3], pen);
        draw_triangle(gl.vertices[1], gl.vertices[2], gl.vertices[3], pen);
        gl.given = 0;
    }
}

} // namespace
} // namespace web

// Starts the points, lines or quadrilaterals of the vertices that follow.
void glBegin(GLenum mode) {
    if (mode != GL_POINTS && mode != GL_LINES && mode != GL_QUADS) {
        web::unsupported("glBegin of another mode than GL_POINTS, GL_LINES or GL_QUADS");
    }
    gl.in_begin = true;
    gl.mode = mode;
    gl.given = 0;
}

// A vertex of the primitive under way, in the current colour.
void glVertex2i(GLint x, GLint y) {
    if (!gl.in_begin) {
        web::unsupported("glVertex2i outside glBegin and glEnd");
    }
    web::assemble(web::to_window(x, y));
}

// An unfinished line or quadrilateral is dropped, as GL drops it.
void glEnd() {
    gl.in_begin = false;
}

// ---- Bitmaps and blending ----

namespace web {
namespace {

// The program's blend on one pixel: the pen's share (four bytes) added to
// each channel, clipped at 255. The alpha byte adds 0 and stays 255.
void add_pixel(unsigned char *p, uint32_t share) {
#ifdef __wasm_simd128__
    v128_t sum = wasm_u8x16_add_sat(wasm_v128_load32_zero(p), wasm_u32x4_splat(share));
    wasm_v128_store32_lane(p, sum, 0);
#else
    // Four bytes added at once, each clipped at 255: the sum of the low
    // seven bits, the top bits added without carry, the bytes that carried
    // out of their top bit filled.
    uint32_t a;
    std::memcpy(&a, p, 4);
    uint32_t low = (a & 0x7f7f7f7fu) + (share & 0x7f7f7f7fu);
    uint32_t sum = low ^ ((a ^ share) & 0x80808080u);
    uint32_t carry = ((a & share) | ((a | share) & ~sum)) & 0x80808080u;
    sum |= (carry >> 7) * 0xffu;
    std::memcpy(p, &sum, 4);
#endif
}

// The program's blend on n pixels.
// NOTE: four pixels at a time where the browser has WebAssembly's SIMD (one
// saturating add, i8x16.add_sat_u).
void add(unsigned char *p, int n, uint32_t share) {
    int i = 0;
#ifdef __wasm_simd128__
    v128_t s = wasm_u32x4_splat(share);
    for (; i + 4 <= n; i += 4) {
        wasm_v128_store(p + 4 * i, wasm_u8x16_add_sat(wasm_v128_load(p + 4 * i), s));
    }
#endif
    for (; i < n; i++) {
        add_pixel(p + 4 * i, share);
    }
}

// Writes n pixels of a colour (four bytes).
// NOTE: sixteen bytes at a time where the browser has WebAssembly's SIMD.
void put_pixels(unsigned char *p, int n, uint32_t color) {
    int i = 0;
#ifdef __wasm_simd128__
    v128_t four = wasm_i32x4_splat(static_cast<int32_t>(color));
    for (; i + 4 <= n; i += 4) {
        wasm_v128_store(p + 4 * i, four);
    }
#endif
    for (; i < n; i++) {
        std::memcpy(p + 4 * i, &color, 4);
    }
}

// A run of fragments of the pen on row r of the frame, columns c0 to c1
// inclusive, cut to the frame first; the row's written columns take it in.
// NOTE: a blended run on columns not written since the clear (as the
// material's quadrilateral, drawn over the cleared frame) adds the pen to
// the clear pixel on each, so that sum is found once and written n times.
void span(int r, int64_t c0, int64_t c1, const Pen &pen) {
    c0 = c0 < 0 ? 0 : c0;
    c1 = c1 > frame_width - 1 ? frame_width - 1 : c1;
    if (r < 0 || r >= frame_height || c0 > c1) {
        return;
    }
    unsigned char *p = pixels + (static_cast<long>(r) * frame_width + c0) * 4;
    int n = static_cast<int>(c1 - c0 + 1);
    Extent run = {static_cast<int>(c0), static_cast<int>(c1) + 1};
    Extent &w = written[r];
    if (!gl.blend) {
        put_pixels(p, n, pen.color);
    } else if (w.x0 >= w.x1 || run.x1 <= w.x0 || run.x0 >= w.x1) {
        uint32_t sum = cleared;
        add_pixel(reinterpret_cast<unsigned char *>(&sum), pen.share);
        put_pixels(p, n, sum);
    } else {
        add(p, n, pen.share);
    }
    w = joined(w, run);
}

// Plots one fragment of the pen at pixel (c, r) of the frame.
void plot(int c, int r, const Pen &pen) {
    span(r, c, c, pen);
}

} // namespace
} // namespace web

// The raster position of the bitmaps that follow, and its colour; none
// outside the view volume.
// NOTE: in double precision: the program's raster positions lie on whole
// pixels, far from any rounding edge, and its text came out exact so.
void glRasterPos2i(GLint x, GLint y) {
    const float *m = gl.modelview;
    double clip[4];
    for (int i = 0; i < 4; i++) {
        clip[i] = double(m[i]) * x + double(m[4 + i]) * y + m[12 + i];
    }
    double w = clip[3];
    gl.raster_valid = w > 0 && clip[0] >= -w && clip[0] <= w && clip[1] >= -w && clip[1] <= w &&
                      clip[2] >= -w && clip[2] <= w;
    if (gl.raster_valid) {
        // GL window coordinates, y up: the frame's y turned back.
        gl.raster[0] = clip[0] / w * gl.scale[0] + gl.translate[0];
        gl.raster[1] = web::frame_height - (clip[1] / w * gl.scale[1] + gl.translate[1]);
        std::memcpy(gl.raster_color, gl.color, sizeof gl.raster_color);
    }
}

// Bit i of each row, MSB first, rows padded to 4 bytes, is a fragment in the
// raster colour with the bitmap's lower-left corner at the raster position
// less the origin, rounded down; rows run up the screen.
// NOTE: as in Mesa, a raster position a hair below a whole pixel, as the
// transformation or a sum of moves can leave it, counts as that pixel.
void glBitmap(GLsizei w, GLsizei h, GLfloat xo, GLfloat yo, GLfloat xm, GLfloat ym,
              const GLubyte *bitmap) {
    if (gl.raster_valid && bitmap != nullptr && w > 0 && h > 0) {
        long row_bytes = (w + 31) / 32 * 4;
        double cx = std::floor(gl.raster[0] + web::bitmap_epsilon - xo);
        double cy = std::floor(gl.raster[1] + web::bitmap_epsilon - yo);
        if (!(std::fabs(cx) < web::guard_band && std::fabs(cy) < web::guard_band)) {
            web::unsupported("glBitmap outside the guard band");
        }
        long xll = static_cast<long>(cx), yll = static_cast<long>(cy);
        web::Pen pen = web::pen_of(gl.raster_color);
        for (long j = 0; j < h; j++) {
            const GLubyte *row = bitmap + j * row_bytes;
            long r = web::frame_height - 1 - (yll + j);
            for (long i = 0; i < w; i++) {
                if ((row[i / 8] >> (7 - i % 8)) & 1) {
                    web::plot(static_cast<int>(xll + i), static_cast<int>(r), pen);
                }
            }
        }
    }
    gl.raster[0] += xm;
    gl.raster[1] += ym;
}

// ---- The frame handed on ----

namespace web {
namespace {

// Whether pixels a of p and q differ.
bool differs(const unsigned char *p, const unsigned char *q, int a) {
    return std::memcmp(p + 4 * a, q + 4 * a, 4) != 0;
}

// Whether pixels a to a + 15 of p and q are all the same.
// NOTE: where the browser has WebAssembly's SIMD, as four differences of
// sixteen bytes, gathered and tested once.
bool same16(const unsigned char *p, const unsigned char *q, int a) {
#ifdef __wasm_simd128__
    v128_t d = wasm_i32x4_splat(0);
    for (int k = 0; k < 64; k += 16) {
        d = wasm_v128_or(
            d, wasm_v128_xor(wasm_v128_load(p + 4 * a + k), wasm_v128_load(q + 4 * a + k)));
    }
    return !wasm_v128_any_true(d);
#else
    return std::memcmp(p + 4 * a, q + 4 * a, 64) == 0;
#endif
}

// Compares the frame with the frame handed on before, row by row, and keeps
// the bands that changed: where each row first and last differs, that run
// taken into the frame handed on.
// NOTE: a canvas takes the changed part of a frame (a ray that moved, a
// number of the panel) at a small part of what a whole frame costs it.
// Where both frames hold the same clear pixel, a row can differ only in the
// columns either has written; where not, every column is compared.
void compare_with_handed() {
    for (int b = 0; b < band_count; b++) {
        bands[b] = Band{frame_width, b * band_rows, 0, b * band_rows};
    }
    const bool same_clear = cleared == handed_cleared;
    for (int r = 0; r < frame_height; r++) {
        const unsigned char *p = pixels + static_cast<long>(r) * frame_width * 4;
        unsigned char *q = handed + static_cast<long>(r) * frame_width * 4;
        Extent both = same_clear ? joined(written[r], handed_written[r]) : Extent{0, frame_width};
        int a = both.x0, e = both.x1;
        if (a >= e) {
            continue; // the row is the clear colour in both
        }
        while (a + 16 <= e && same16(p, q, a)) {
            a += 16;
        }
        while (a < e && !differs(p, q, a)) {
            a++;
        }
        if (a == e) {
            continue; // the row is unchanged
        }
        while (e - 16 >= a && same16(p, q, e - 16)) {
            e -= 16;
        }
        while (!differs(p, q, e - 1)) {
            e--;
        }
        std::memcpy(q + 4 * a, p + 4 * a, static_cast<size_t>(e - a) * 4);
        Band &band = bands[r / band_rows];
        if (band.x0 >= band.x1) {
            band.y0 = r;
        }
        band.x0 = a < band.x0 ? a : band.x0;
        band.x1 = e > band.x1 ? e : band.x1;
        band.y1 = r + 1;
    }
    std::memcpy(handed_written, written, sizeof written);
    handed_cleared = cleared;
}

} // namespace
} // namespace web

// The frame is finished: its changes found, and handed to the page.
void glFlush() {
    assert(web::unwritten_is_cleared());
    web::compare_with_handed();
    if (web::present != nullptr) {
        web::present(web::pixels);
    }
}
