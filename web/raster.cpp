// raster.cpp: the GL 1.x calls of the program, drawn in software into the
// one 800 x 600 RGBA frame of web.h.
//
// The rules are GL's, applied as Mesa's llvmpipe (the GL the desktop build
// gets under a virtual X server) applies them, so that a frame comes out as
// the desktop build's first frame does, but for a few pixels where a wide
// line's edge or end passes exactly through pixel centres (llvmpipe's
// choice there rests on rounding noise).
// - Positions go through the model-view and projection matrices and the
//   viewport and are then held in fixed point at 1/256 pixel, the first
//   row of the frame at the top. Lines are cut by the sides of the view
//   volume moved out by half the line width; points and polygons only by a
//   guard band far outside the window; what falls off the frame is dropped
//   pixel by pixel.
// - A pixel is drawn when its centre lies inside the shape. A centre on an
//   edge is drawn when the shape lies to the right of the edge, or, for a
//   horizontal edge, above it; not on the other edges.
// - A line of rounded width w covers, across its major axis, the pixels
//   whose centres lie within w / 2 of it, and along its major axis the
//   pixels the diamond-exit rule gives: the first point's is drawn, the
//   last point's not. A point of rounded size s is an s x s square.
// - Colours are clamped and rounded to 8 bits before blending; blending
//   works on the 8-bit values and clips each channel at 255. The frame has
//   no alpha of its own: destination alpha reads as 1, every alpha byte is
//   255.
// Not kept: depth, stencil, scissor, fog, lighting, textures, stipple,
// smoothing; a primitive takes the colour of its last vertex throughout
// (a polygon of its first).
// NOTE: after its first frames llvmpipe truncates colours to 8 bits instead
// of rounding them (0.05 gives 12, not 13); this raster always rounds.
//
// Depends on: web.h, the GL header (for the signatures), the C runtime.
#include "web/web.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace web {

void (*present)(const unsigned char *rgba) = nullptr;

namespace {

// Sub-pixel precision of positions: 1/256 pixel.
const int64_t fixed_one = 256;

// Half-width of the guard band around the window, in pixels: positions stay
// within it, so that the fixed-point products cannot overflow.
const double guard_pixels = 1 << 20;

// Largest viewport side and offset, line width and point size accepted, as
// llvmpipe's.
const int max_viewport = 16384;
const int max_viewport_offset = 32768;
const float max_width = 255.0f;

// Allowance added to the raster position before a bitmap's corner is
// rounded down, Mesa's.
const double bitmap_epsilon = 1e-4;

// The frame, top row first.
unsigned char pixels[frame_height * frame_width * 4];

// A position in the frame's fixed point: x to the right, y down the screen,
// 1/256 pixel a unit, the centre of pixel (c, r) at (256 c, 256 r).
struct Fixed {
    int64_t x, y;
};

// A vertex of the primitive under way: its clip coordinates and colour.
struct Vertex {
    double clip[4];
    float color[4];
};

// The GL state the program can change.
struct State {
    float clear_color[4];
    float color[4];
    bool blend;
    GLenum blend_src, blend_dst;
    float line_width, point_size;
    int viewport[4]; // x, y, width, height, in window coordinates (y up)
    GLenum matrix_mode;
    double modelview[16], projection[16]; // column-major, as GL keeps them
    // Raster position: window coordinates (y up), validity and colour.
    double raster[2];
    bool raster_valid;
    float raster_color[4];
    int unpack_alignment, unpack_row_length, unpack_skip_rows, unpack_skip_pixels;
    bool unpack_lsb_first;
    // Primitive between glBegin and glEnd: its mode, its first vertex, the
    // last three given and the count of vertices given so far.
    bool in_begin;
    GLenum mode;
    Vertex first, held[3];
    long given;
};

State gl;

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

// Product of two 8-bit values standing for fractions of 1, rounded.
int mul8(int a, int b) {
    int p = a * b + 128;
    return (p + (p >> 8)) >> 8;
}

// Blend factor for a colour channel: s and d the source and destination
// channels, sa the source alpha; destination alpha is always 255.
int factor(GLenum f, int s, int d, int sa) {
    switch (f) {
    case GL_ZERO:
        return 0;
    case GL_ONE:
        return 255;
    case GL_SRC_COLOR:
        return s;
    case GL_ONE_MINUS_SRC_COLOR:
        return 255 - s;
    case GL_DST_COLOR:
        return d;
    case GL_ONE_MINUS_DST_COLOR:
        return 255 - d;
    case GL_SRC_ALPHA:
        return sa;
    case GL_ONE_MINUS_SRC_ALPHA:
        return 255 - sa;
    case GL_DST_ALPHA:
        return 255;
    case GL_ONE_MINUS_DST_ALPHA:
        return 0;
    case GL_SRC_ALPHA_SATURATE: // min(source alpha, 1 - destination alpha)
    default:
        return 0;
    }
}

// One fragment of colour rgba (8 bits a channel) at pixel (c, r) of the
// frame; outside the frame it is dropped.
void fragment(int c, int r, const int *rgba) {
    if (c < 0 || c >= frame_width || r < 0 || r >= frame_height) {
        return;
    }
    unsigned char *p = pixels + (static_cast<long>(r) * frame_width + c) * 4;
    for (int k = 0; k < 3; k++) {
        int s = rgba[k];
        if (gl.blend) {
            int d = p[k];
            int v = mul8(s, factor(gl.blend_src, s, d, rgba[3])) +
                    mul8(d, factor(gl.blend_dst, s, d, rgba[3]));
            s = v > 255 ? 255 : v;
        }
        p[k] = static_cast<unsigned char>(s);
    }
    p[3] = 255;
}

// A run of fragments on row r, columns c0 to c1 inclusive, clipped to the frame.
void span(int r, int64_t c0, int64_t c1, const int *rgba) {
    if (r < 0 || r >= frame_height) {
        return;
    }
    if (c0 < 0) {
        c0 = 0;
    }
    if (c1 > frame_width - 1) {
        c1 = frame_width - 1;
    }
    unsigned char *p = pixels + (static_cast<long>(r) * frame_width + c0) * 4;
    unsigned char *end = pixels + (static_cast<long>(r) * frame_width + c1 + 1) * 4;
    if (!gl.blend) {
        for (; p < end; p += 4) {
            p[0] = static_cast<unsigned char>(rgba[0]);
            p[1] = static_cast<unsigned char>(rgba[1]);
            p[2] = static_cast<unsigned char>(rgba[2]);
            p[3] = 255;
        }
    } else if (gl.blend_src == GL_SRC_ALPHA && gl.blend_dst == GL_ONE) {
        // NOTE: the program's additive blending, the one mode every frame
        // uses, runs without the general factors: the source's share is the
        // same for the whole run, and d times a factor of 255 is d. The
        // three channels are added at once as the bytes of one 32-bit word,
        // each clipped at 255: the low seven bits of every byte are added
        // apart, and a carry out of a byte's top bit fills that byte. The
        // alpha byte adds 0 to 255 and stays 255.
        unsigned char share[4] = {0, 0, 0, 0};
        for (int k = 0; k < 3; k++) {
            share[k] = static_cast<unsigned char>(mul8(rgba[k], rgba[3]));
        }
        uint32_t a;
        std::memcpy(&a, share, 4);
        for (; p < end; p += 4) {
            uint32_t d;
            std::memcpy(&d, p, 4);
            uint32_t low = (d & 0x7f7f7f7fu) + (a & 0x7f7f7f7fu);
            uint32_t carry = ((d & a) | ((d | a) & low)) & 0x80808080u;
            uint32_t sum = (low ^ ((d ^ a) & 0x80808080u)) | ((carry >> 7) * 0xffu);
            std::memcpy(p, &sum, 4);
        }
    } else {
        for (int64_t c = c0; c <= c1; c++) {
            fragment(static_cast<int>(c), r, rgba);
        }
    }
}

void color8(const float *color, int *rgba) {
    for (int k = 0; k < 4; k++) {
        rgba[k] = to8(color[k]);
    }
}

// Floor and ceiling of a / b for b > 0.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t ceil_div(int64_t a, int64_t b) {
    return -floor_div(-a, b);
}

void identity(double *m) {
    for (int i = 0; i < 16; i++) {
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
}

double *current_matrix() {
    return gl.matrix_mode == GL_PROJECTION ? gl.projection : gl.modelview;
}

// Clip coordinates of the object point (x, y, z, 1).
void to_clip(double x, double y, double z, double *clip) {
    double eye[4];
    const double *m = gl.modelview;
    for (int i = 0; i < 4; i++) {
        eye[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
    }
    const double *p = gl.projection;
    for (int i = 0; i < 4; i++) {
        clip[i] = p[i] * eye[0] + p[4 + i] * eye[1] + p[8 + i] * eye[2] + p[12 + i] * eye[3];
    }
}

bool inside_view_volume(const double *clip) {
    double w = clip[3];
    return w > 0 && clip[0] >= -w && clip[0] <= w && clip[1] >= -w && clip[1] <= w &&
           clip[2] >= -w && clip[2] <= w;
}

// Window coordinates (y up) of a point in front of the eye (w > 0).
void to_window(const double *clip, double *win) {
    double w = clip[3];
    const int *v = gl.viewport;
    win[0] = (clip[0] / w + 1.0) * 0.5 * v[2] + v[0];
    win[1] = (clip[1] / w + 1.0) * 0.5 * v[3] + v[1];
}

// Frame fixed point of a point inside the guard band or the view volume: y
// flipped so that it runs down the screen, and pixel centres on whole pixels.
Fixed to_fixed(const double *clip) {
    double win[2];
    to_window(clip, win);
    Fixed f;
    f.x = std::llround((win[0] - 0.5) * fixed_one);
    f.y = std::llround((frame_height - win[1] - 0.5) * fixed_one);
    return f;
}

// Points and polygons are cut only by the near and far planes and by a
// guard band far outside the window, so that a wide point whose centre lies
// just outside the window still shows its inner part, as with llvmpipe.
// Half-widths of the guard band in clip coordinates, per unit of w, for x,
// y and z.
void guard(double *g) {
    const int *v = gl.viewport;
    g[0] = guard_pixels / (v[2] > 2 ? v[2] / 2.0 : 1.0);
    g[1] = guard_pixels / (v[3] > 2 ? v[3] / 2.0 : 1.0);
    g[2] = 1.0;
}

bool inside_guard(const double *clip) {
    double g[3];
    guard(g);
    double w = clip[3];
    if (!(w > 0)) {
        return false;
    }
    for (int axis = 0; axis < 3; axis++) {
        if (clip[axis] < -g[axis] * w || clip[axis] > g[axis] * w) {
            return false;
        }
    }
    return true;
}

// Whether a centre lying exactly on an edge is drawn, from the edge's inward
// normal (nx, ny) in frame coordinates: when it points right, or straight up
// the screen (the shape lies right of the edge, or above it).
bool tie_drawn(int64_t nx, int64_t ny) {
    return nx > 0 || (nx == 0 && ny < 0);
}

// ---- Points ----

// A square of size x size pixels, the size rounded: for an odd size centred
// on the pixel the point lies in, for an even size on the pixel corner
// nearest the point.
void draw_point(const Vertex &v) {
    if (!inside_guard(v.clip)) {
        return;
    }
    Fixed p = to_fixed(v.clip);
    int64_t size = std::lround(gl.point_size > max_width ? max_width : gl.point_size);
    size = size < 1 ? 1 : size;
    // Lower-left pixel, in window coordinates (y up): the point's window
    // position less (size - 1) / 2, rounded down.
    int64_t xll = floor_div(p.x + fixed_one / 2 - (size - 1) * fixed_one / 2, fixed_one);
    int64_t yll = floor_div(
        frame_height * fixed_one - fixed_one / 2 - p.y - (size - 1) * fixed_one / 2, fixed_one);
    int rgba[4];
    color8(v.color, rgba);
    for (int64_t j = 0; j < size; j++) {
        int64_t r = frame_height - 1 - (yll + j);
        if (r >= 0 && r < frame_height) {
            span(static_cast<int>(r), xll, xll + size - 1, rgba);
        }
    }
}

// ---- Lines ----

// Cuts the segment from a to b to the planes -g w <= coordinate <= g w, with
// g given for x, y and z; false when nothing is left.
bool clip_segment(const double *a, const double *b, const double *g, double *ca, double *cb) {
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 3; axis++) {
        for (int side = -1; side <= 1; side += 2) {
            // Inside when g w - side * coordinate >= 0.
            double da = g[axis] * a[3] - side * a[axis];
            double db = g[axis] * b[3] - side * b[axis];
            if (da < 0 && db < 0) {
                return false;
            }
            if (da < 0) {
                double t = da / (da - db);
                if (t > t0) {
                    t0 = t;
                }
            } else if (db < 0) {
                double t = da / (da - db);
                if (t < t1) {
                    t1 = t;
                }
            }
        }
    }
    if (t0 > t1) {
        return false;
    }
    for (int i = 0; i < 4; i++) {
        ca[i] = t0 == 0.0 ? a[i] : a[i] + (b[i] - a[i]) * t0;
        cb[i] = t1 == 1.0 ? b[i] : a[i] + (b[i] - a[i]) * t1;
    }
    return true;
}

// Where, along the major axis, a line leaves the diamond of the pixel it
// crosses at major-axis centre c: the line runs in the +major direction with
// slope m (|m| <= 1) and crosses the centre line at minor coordinate q (all
// in pixels). The diamond is that of the pixel whose centre is nearest q.
double diamond_exit(double c, double q, double m) {
    double v0 = q - std::floor(q + 0.5); // from -0.5 to below 0.5
    double u = (0.5 - v0) / (1.0 + m);   // leaving through an edge on the +minor side
    if (!(1.0 + m > 0.0) || v0 + m * u < 0.0) {
        u = (0.5 + v0) / (1.0 - m); // through an edge on the -minor side
    }
    return c + u;
}

// The fragments of a segment from p to q, in frame fixed point, already
// clipped.
void draw_segment(Fixed p, Fixed q, const int *rgba) {
    int64_t dx = q.x - p.x, dy = q.y - p.y;
    if (dx == 0 && dy == 0) {
        return;
    }
    bool xmajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Work in (major, minor) coordinates; mirrored so that the line runs
    // toward a larger major coordinate.
    int64_t a0 = xmajor ? p.x : p.y, b0 = xmajor ? p.y : p.x;
    int64_t a1 = xmajor ? q.x : q.y, b1 = xmajor ? q.y : q.x;
    int flip = a1 < a0 ? -1 : 1;
    a0 *= flip;
    a1 *= flip;
    int64_t da = a1 - a0, db = b1 - b0;
    double m = static_cast<double>(db) / static_cast<double>(da);
    // Major-axis pixels from the diamond-exit rule: each pixel whose diamond
    // the line leaves between the first point (excluded) and the last one
    // (included); only the pixels of the two end points need the test.
    double s0 = static_cast<double>(a0) / fixed_one, s1 = static_cast<double>(a1) / fixed_one;
    double q0 = static_cast<double>(b0) / fixed_one;
    int64_t c0 = static_cast<int64_t>(std::floor(s0 + 0.5));
    int64_t c1 = static_cast<int64_t>(std::floor(s1 + 0.5));
    auto exit_at = [&](int64_t c) { return diamond_exit(double(c), q0 + (c - s0) * m, m); };
    int64_t first = c0, last = c1;
    double e0 = exit_at(c0);
    if (!(s0 < e0 && e0 <= s1)) {
        first = c0 + 1;
    }
    if (c1 != c0 && !(exit_at(c1) <= s1)) {
        last = c1 - 1;
    }
    // Keep to the major-axis pixels inside the frame.
    int64_t lo = 0, hi = (xmajor ? frame_width : frame_height) - 1;
    if (flip < 0) {
        int64_t t = -hi;
        hi = -lo;
        lo = t;
    }
    if (first < lo) {
        first = lo;
    }
    if (last > hi) {
        last = hi;
    }
    // Across: the pixels whose centres lie within half the rounded width of
    // the line, whose minor coordinate at major-axis centre c is
    // b0 + (256 c - a0) db / da.
    int64_t width = std::lround(gl.line_width > max_width ? max_width : gl.line_width);
    int64_t half = (width < 1 ? 1 : width) * fixed_one / 2;
    // Inward normals of the two long edges, in frame coordinates, for the
    // tie rule: the edge on the -minor side faces +minor, and so on.
    int64_t dfx = q.x - p.x, dfy = q.y - p.y;
    int64_t nlx = -dfy, nly = dfx; // one of the two normals
    // The edge on the -minor side has an inward normal with a positive minor
    // component.
    if ((xmajor ? nly : nlx) < 0) {
        nlx = -nlx;
        nly = -nly;
    }
    bool low_tie = tie_drawn(nlx, nly);
    bool high_tie = tie_drawn(-nlx, -nly);
    for (int64_t c = first; c <= last; c++) {
        // Centre offset numerator: minor * da at the centre line.
        int64_t num = b0 * da + (c * fixed_one - a0) * db;
        int64_t lo_num = num - half * da, hi_num = num + half * da;
        int64_t den = fixed_one * da;
        int64_t k0 = low_tie ? ceil_div(lo_num, den) : floor_div(lo_num, den) + 1;
        int64_t k1 = high_tie ? floor_div(hi_num, den) : ceil_div(hi_num, den) - 1;
        int64_t major = c * flip;
        if (xmajor) {
            for (int64_t k = k0; k <= k1; k++) {
                if (k >= 0 && k < frame_height) {
                    fragment(static_cast<int>(major), static_cast<int>(k), rgba);
                }
            }
        } else {
            span(static_cast<int>(major), k0, k1, rgba);
        }
    }
}

// Lines, unlike points and polygons, are cut by the sides of the view volume,
// moved out by half the line width, so that a wide line along the window's
// edge keeps its inner part.
void draw_line(const Vertex &a, const Vertex &b) {
    double ca[4], cb[4];
    const int *vp = gl.viewport;
    double pad = (gl.line_width > max_width ? max_width : gl.line_width) / 2;
    double g[3] = {1.0 + pad / (vp[2] > 2 ? vp[2] / 2.0 : 1.0),
                   1.0 + pad / (vp[3] > 2 ? vp[3] / 2.0 : 1.0), 1.0};
    if (!clip_segment(a.clip, b.clip, g, ca, cb)) {
        return;
    }
    int rgba[4];
    color8(b.color, rgba);
    draw_segment(to_fixed(ca), to_fixed(cb), rgba);
}

// ---- Polygons ----

// Most corners a triangle can have once cut by the six planes of the guard band.
const int max_corners = 9;

// Fills the convex polygon of n corners, in frame fixed point.
void fill_convex(const Fixed *v, int n, const int *rgba) {
    // Orientation from twice the signed area.
    int64_t area = 0;
    for (int i = 0; i < n; i++) {
        const Fixed &a = v[i], &b = v[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0) {
        return;
    }
    int64_t xmin = v[0].x, xmax = v[0].x, ymin = v[0].y, ymax = v[0].y;
    for (int i = 1; i < n; i++) {
        xmin = v[i].x < xmin ? v[i].x : xmin;
        xmax = v[i].x > xmax ? v[i].x : xmax;
        ymin = v[i].y < ymin ? v[i].y : ymin;
        ymax = v[i].y > ymax ? v[i].y : ymax;
    }
    int64_t r0 = ceil_div(ymin, fixed_one), r1 = floor_div(ymax, fixed_one);
    int64_t c0 = ceil_div(xmin, fixed_one), c1 = floor_div(xmax, fixed_one);
    r0 = r0 < 0 ? 0 : r0;
    r1 = r1 > frame_height - 1 ? frame_height - 1 : r1;
    c0 = c0 < 0 ? 0 : c0;
    c1 = c1 > frame_width - 1 ? frame_width - 1 : c1;
    // Edge i: inside when e = nx (x - ax) + ny (y - ay) > 0, or = 0 on a
    // drawn tie.
    int64_t nx[max_corners], ny[max_corners], ax[max_corners], ay[max_corners];
    bool tie[max_corners];
    for (int i = 0; i < n; i++) {
        const Fixed &a = v[i], &b = v[(i + 1) % n];
        int64_t ex = b.x - a.x, ey = b.y - a.y;
        // Counter-clockwise on the screen (area < 0 with y down) has the
        // inside on the left of each edge.
        nx[i] = area > 0 ? -ey : ey;
        ny[i] = area > 0 ? ex : -ex;
        ax[i] = a.x;
        ay[i] = a.y;
        tie[i] = tie_drawn(nx[i], ny[i]);
    }
    // Along a row each edge's e is a c + b for column c, so the columns
    // inside all edges form one run, found exactly in integers.
    for (int64_t r = r0; r <= r1; r++) {
        int64_t y = r * fixed_one;
        int64_t lo = c0, hi = c1;
        for (int i = 0; i < n && lo <= hi; i++) {
            int64_t a = nx[i] * fixed_one;
            int64_t b = ny[i] * (y - ay[i]) - nx[i] * ax[i];
            if (a > 0) { // inside from the column where e turns positive
                int64_t first = tie[i] ? ceil_div(-b, a) : floor_div(-b, a) + 1;
                lo = first > lo ? first : lo;
            } else if (a < 0) { // inside up to the column where e stops positive
                int64_t last = tie[i] ? floor_div(b, -a) : ceil_div(b, -a) - 1;
                hi = last < hi ? last : hi;
            } else if (!(b > 0 || (b == 0 && tie[i]))) {
                hi = lo - 1;
            }
        }
        if (lo <= hi) {
            span(static_cast<int>(r), lo, hi, rgba);
        }
    }
}

// Cuts the polygon in clip coordinates by the plane g w - side * coordinate
// >= 0; returns the new corner count.
int clip_polygon(double (*in)[4], int n, double (*out)[4], int axis, int side, double g) {
    int m = 0;
    for (int i = 0; i < n; i++) {
        const double *a = in[i], *b = in[(i + 1) % n];
        double da = g * a[3] - side * a[axis], db = g * b[3] - side * b[axis];
        if (da >= 0) {
            std::memcpy(out[m++], a, sizeof(double) * 4);
        }
        if ((da >= 0) != (db >= 0)) {
            double t = da / (da - db);
            for (int k = 0; k < 4; k++) {
                out[m][k] = a[k] + (b[k] - a[k]) * t;
            }
            m++;
        }
    }
    return m;
}

void draw_triangle(const Vertex &a, const Vertex &b, const Vertex &c, const float *color) {
    double poly[max_corners][4], next[max_corners][4];
    std::memcpy(poly[0], a.clip, sizeof poly[0]);
    std::memcpy(poly[1], b.clip, sizeof poly[1]);
    std::memcpy(poly[2], c.clip, sizeof poly[2]);
    int n = 3;
    if (!(inside_guard(a.clip) && inside_guard(b.clip) && inside_guard(c.clip))) {
        double g[3];
        guard(g);
        for (int axis = 0; axis < 3 && n > 0; axis++) {
            for (int side = -1; side <= 1 && n > 0; side += 2) {
                n = clip_polygon(poly, n, next, axis, side, g[axis]);
                std::memcpy(poly, next, sizeof(double) * 4 * n);
            }
        }
    }
    if (n < 3) {
        return;
    }
    Fixed f[max_corners];
    for (int i = 0; i < n; i++) {
        f[i] = to_fixed(poly[i]);
    }
    int rgba[4];
    color8(color, rgba);
    fill_convex(f, n, rgba);
}

// ---- Primitive assembly ----

// Takes vertex number i of the primitive under way; held keeps the three
// vertices before it, the last one given at the end, and first the first.
void assemble(const Vertex &v) {
    long i = gl.given++;
    const Vertex &p1 = gl.held[2], &p2 = gl.held[1], &p3 = gl.held[0];
    switch (gl.mode) {
    case GL_POINTS:
        draw_point(v);
        break;
    case GL_LINES:
        if (i % 2 == 1) {
            draw_line(p1, v);
        }
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        if (i >= 1) {
            draw_line(p1, v);
        }
        break;
    case GL_TRIANGLES:
        if (i % 3 == 2) {
            draw_triangle(p2, p1, v, v.color);
        }
        break;
    case GL_TRIANGLE_STRIP:
        // Every other triangle turns its first two vertices round, so that
        // all keep the winding of the first.
        if (i >= 2) {
            if (i % 2 == 0) {
                draw_triangle(p2, p1, v, v.color);
            } else {
                draw_triangle(p1, p2, v, v.color);
            }
        }
        break;
    case GL_TRIANGLE_FAN:
        if (i >= 2) {
            draw_triangle(gl.first, p1, v, v.color);
        }
        break;
    case GL_POLYGON:
        // A polygon takes its first vertex's colour.
        if (i >= 2) {
            draw_triangle(gl.first, p1, v, gl.first.color);
        }
        break;
    case GL_QUADS:
        // The quadrilateral (p3, p2, p1, v) as two triangles.
        if (i % 4 == 3) {
            draw_triangle(p3, p2, v, v.color);
            draw_triangle(p2, p1, v, v.color);
        }
        break;
    case GL_QUAD_STRIP:
        // Each new pair closes the quadrilateral (p3, p2, v, p1).
        if (i >= 3 && i % 2 == 1) {
            draw_triangle(p3, p2, v, v.color);
            draw_triangle(p3, v, p1, v.color);
        }
        break;
    default:
        break;
    }
    if (i == 0) {
        gl.first = v;
    }
    gl.held[0] = gl.held[1];
    gl.held[1] = gl.held[2];
    gl.held[2] = v;
}

bool valid_mode(GLenum mode) {
    switch (mode) {
    case GL_POINTS:
    case GL_LINES:
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP:
    case GL_POLYGON:
        return true;
    default:
        return false;
    }
}

void set4(float *d, float a, float b, float c, float e) {
    d[0] = a;
    d[1] = b;
    d[2] = c;
    d[3] = e;
}

// The frame black and the state as a fresh context has it, before the first
// GL call.
bool start() {
    reset();
    return true;
}
[[maybe_unused]] const bool started = start();

} // namespace

const unsigned char *frame() {
    return pixels;
}

void reset() {
    std::memset(&gl, 0, sizeof gl);
    set4(gl.clear_color, 0, 0, 0, 0);
    set4(gl.color, 1, 1, 1, 1);
    gl.blend = false;
    gl.blend_src = GL_ONE;
    gl.blend_dst = GL_ZERO;
    gl.line_width = 1.0f;
    gl.point_size = 1.0f;
    gl.viewport[0] = gl.viewport[1] = 0;
    gl.viewport[2] = frame_width;
    gl.viewport[3] = frame_height;
    gl.matrix_mode = GL_MODELVIEW;
    identity(gl.modelview);
    identity(gl.projection);
    gl.raster[0] = frame_width / 2.0;
    gl.raster[1] = frame_height / 2.0;
    gl.raster_valid = true;
    set4(gl.raster_color, 1, 1, 1, 1);
    gl.unpack_alignment = 4;
    gl.in_begin = false;
    for (int i = 0; i < frame_width * frame_height; i++) {
        pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = 0;
        pixels[4 * i + 3] = 255;
    }
}

} // namespace web

using web::gl;

// ---- GL: state ----

void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    web::set4(gl.clear_color, r, g, b, a);
}

void glClear(GLbitfield mask) {
    if (gl.in_begin || !(mask & GL_COLOR_BUFFER_BIT)) {
        return;
    }
    unsigned char c[4];
    for (int k = 0; k < 3; k++) {
        c[k] = static_cast<unsigned char>(web::to8(gl.clear_color[k]));
    }
    c[3] = 255;
    for (int i = 0; i < web::frame_width * web::frame_height; i++) {
        std::memcpy(web::pixels + 4 * i, c, 4);
    }
}

void glEnable(GLenum cap) {
    if (cap == GL_BLEND) {
        gl.blend = true;
    }
}

void glDisable(GLenum cap) {
    if (cap == GL_BLEND) {
        gl.blend = false;
    }
}

void glBlendFunc(GLenum s, GLenum d) {
    gl.blend_src = s;
    gl.blend_dst = d;
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    web::set4(gl.color, r, g, b, a);
}

void glLineWidth(GLfloat w) {
    if (w > 0) {
        gl.line_width = w;
    }
}

void glPointSize(GLfloat s) {
    if (s > 0) {
        gl.point_size = s;
    }
}

void glPixelStorei(GLenum name, GLint value) {
    switch (name) {
    case GL_UNPACK_ALIGNMENT:
        if (value == 1 || value == 2 || value == 4 || value == 8) {
            gl.unpack_alignment = value;
        }
        break;
    case GL_UNPACK_ROW_LENGTH:
        gl.unpack_row_length = value < 0 ? 0 : value;
        break;
    case GL_UNPACK_SKIP_ROWS:
        gl.unpack_skip_rows = value < 0 ? 0 : value;
        break;
    case GL_UNPACK_SKIP_PIXELS:
        gl.unpack_skip_pixels = value < 0 ? 0 : value;
        break;
    case GL_UNPACK_LSB_FIRST:
        gl.unpack_lsb_first = value != 0;
        break;
    default:
        break;
    }
}

// ---- GL: transformation ----

void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    if (w < 0 || h < 0) {
        return;
    }
    gl.viewport[0] = x < -web::max_viewport_offset  ? -web::max_viewport_offset
                     : x > web::max_viewport_offset ? web::max_viewport_offset
                                                    : x;
    gl.viewport[1] = y < -web::max_viewport_offset  ? -web::max_viewport_offset
                     : y > web::max_viewport_offset ? web::max_viewport_offset
                                                    : y;
    gl.viewport[2] = w > web::max_viewport ? web::max_viewport : w;
    gl.viewport[3] = h > web::max_viewport ? web::max_viewport : h;
}

void glMatrixMode(GLenum mode) {
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION) {
        gl.matrix_mode = mode;
    }
}

void glLoadIdentity() {
    web::identity(web::current_matrix());
}

// The current matrix times the orthographic projection.
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    if (l == r || b == t || n == f) {
        return;
    }
    double o[16];
    web::identity(o);
    o[0] = 2.0 / (r - l);
    o[5] = 2.0 / (t - b);
    o[10] = -2.0 / (f - n);
    o[12] = -(r + l) / (r - l);
    o[13] = -(t + b) / (t - b);
    o[14] = -(f + n) / (f - n);
    double *m = web::current_matrix();
    double p[16];
    for (int col = 0; col < 4; col++) {
        for (int row = 0; row < 4; row++) {
            double s = 0;
            for (int k = 0; k < 4; k++) {
                s += m[k * 4 + row] * o[col * 4 + k];
            }
            p[col * 4 + row] = s;
        }
    }
    std::memcpy(m, p, sizeof p);
}

// ---- GL: drawing ----

void glBegin(GLenum mode) {
    if (gl.in_begin || !web::valid_mode(mode)) {
        return;
    }
    gl.in_begin = true;
    gl.mode = mode;
    gl.given = 0;
}

void glVertex2i(GLint x, GLint y) {
    if (!gl.in_begin) {
        return;
    }
    web::Vertex v;
    web::to_clip(x, y, 0.0, v.clip);
    std::memcpy(v.color, gl.color, sizeof v.color);
    web::assemble(v);
}

void glEnd() {
    if (!gl.in_begin) {
        return;
    }
    if (gl.mode == GL_LINE_LOOP && gl.given >= 2) {
        web::draw_line(gl.held[2], gl.first);
    }
    gl.in_begin = false;
}

void glRasterPos2i(GLint x, GLint y) {
    if (gl.in_begin) {
        return;
    }
    double clip[4];
    web::to_clip(x, y, 0.0, clip);
    gl.raster_valid = web::inside_view_volume(clip);
    if (gl.raster_valid) {
        web::to_window(clip, gl.raster);
        std::memcpy(gl.raster_color, gl.color, sizeof gl.raster_color);
    }
}

// Bit i of each row, MSB first unless GL_UNPACK_LSB_FIRST, is a fragment in
// the raster colour with the bitmap's lower-left corner at the raster
// position less the origin, rounded down; rows run up the screen.
// NOTE: as in Mesa, a raster position a hair below a whole pixel, as the
// transformation or a sum of moves can leave it, counts as that pixel.
void glBitmap(GLsizei w, GLsizei h, GLfloat xo, GLfloat yo, GLfloat xm, GLfloat ym,
              const GLubyte *bitmap) {
    if (gl.in_begin || w < 0 || h < 0 || !gl.raster_valid) {
        return;
    }
    if (bitmap != nullptr && w > 0 && h > 0) {
        long row_pixels = gl.unpack_row_length > 0 ? gl.unpack_row_length : w;
        long a = gl.unpack_alignment;
        long row_bytes = ((row_pixels + 7) / 8 + a - 1) / a * a;
        double cx = std::floor(gl.raster[0] + web::bitmap_epsilon - xo);
        double cy = std::floor(gl.raster[1] + web::bitmap_epsilon - yo);
        // A corner moved far off (or to no number at all) draws nothing.
        if (!(std::fabs(cx) < web::guard_pixels && std::fabs(cy) < web::guard_pixels)) {
            gl.raster[0] += xm;
            gl.raster[1] += ym;
            return;
        }
        long xll = static_cast<long>(cx), yll = static_cast<long>(cy);
        int rgba[4];
        web::color8(gl.raster_color, rgba);
        for (long j = 0; j < h; j++) {
            long r = web::frame_height - 1 - (yll + j);
            if (r < 0 || r >= web::frame_height) {
                continue;
            }
            const GLubyte *row = bitmap + (j + gl.unpack_skip_rows) * row_bytes;
            for (long i = 0; i < w; i++) {
                long bit = i + gl.unpack_skip_pixels;
                int shift = gl.unpack_lsb_first ? bit % 8 : 7 - bit % 8;
                if ((row[bit / 8] >> shift) & 1) {
                    long c = xll + i;
                    if (c >= 0 && c < web::frame_width) {
                        web::fragment(static_cast<int>(c), static_cast<int>(r), rgba);
                    }
                }
            }
        }
    }
    gl.raster[0] += xm;
    gl.raster[1] += ym;
}

// The frame is finished: handed to the page.
void glFlush() {
    if (web::present != nullptr) {
        web::present(web::pixels);
    }
}
