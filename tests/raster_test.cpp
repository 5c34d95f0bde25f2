// raster_test.cpp: the browser build's software raster, built natively: the
// GL calls of the program drawn into the frame, and the program's own frames
// drawn through it, checked as the window tests check the desktop build's.
//
// Depends on: web (raster.cpp, linked in place of GL), scene, shell, GoogleTest.
#include "scene/scene.h"
#include "shell/shell.h"
#include "web/web.h"

#include <GL/glut.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The keys ask GLUT for a new frame; the frames here are drawn on demand.
void glutPostRedisplay() {}

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb black = {0, 0, 0};
const Rgb white = {255, 255, 255};
const Rgb red = {255, 0, 0};
const Rgb material = {13, 13, 13};

Rgb at(int x, int y) {
    const unsigned char *p = web::frame() + (y * web::frame_width + x) * 4;
    return {p[0], p[1], p[2]};
}

bool near(Rgb a, Rgb b, int tol = 1) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

struct Pixel {
    int x, y;
    bool operator==(const Pixel &o) const { return x == o.x && y == o.y; }
};

std::ostream &operator<<(std::ostream &os, const Pixel &p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

// The pixels that are not black, row by row.
std::vector<Pixel> lit() {
    std::vector<Pixel> out;
    for (int y = 0; y < web::frame_height; y++) {
        for (int x = 0; x < web::frame_width; x++) {
            if (!(at(x, y) == black)) {
                out.push_back({x, y});
            }
        }
    }
    return out;
}

// The pixels of the box from (x0, y0) to (x1, y1), both included, row by row.
std::vector<Pixel> box(int x0, int y0, int x1, int y1) {
    std::vector<Pixel> out;
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            out.push_back({x, y});
        }
    }
    return out;
}

// A fresh context with the program's pixel projection (shell::resize) and
// drawing in white, blending off.
void fresh() {
    web::present = nullptr;
    web::reset();
    shell::resize(web::frame_width, web::frame_height);
}

void line(int x1, int y1, int x2, int y2, float width) {
    glLineWidth(width);
    glBegin(GL_LINES);
    glVertex2i(x1, y1);
    glVertex2i(x2, y2);
    glEnd();
}

void point(int x, int y, float size) {
    glPointSize(size);
    glBegin(GL_POINTS);
    glVertex2i(x, y);
    glEnd();
}

// ---- State and frame ----

TEST(RasterFrame, StartsBlackAndOpaque) {
    web::reset();
    const unsigned char *p = web::frame();
    for (int i = 0; i < web::frame_width * web::frame_height; i++) {
        ASSERT_EQ(p[4 * i], 0);
        ASSERT_EQ(p[4 * i + 1], 0);
        ASSERT_EQ(p[4 * i + 2], 0);
        ASSERT_EQ(p[4 * i + 3], 255);
    }
}

TEST(RasterFrame, ClearRoundsTheColourAndKeepsAlphaFull) {
    fresh();
    glClearColor(0.05f, 0.7f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(at(0, 0), (Rgb{13, 178, 255}));
    EXPECT_EQ(at(799, 599), (Rgb{13, 178, 255}));
    EXPECT_EQ(web::frame()[3], 255);
}

TEST(RasterFrame, FlushHandsTheFrameToThePage) {
    fresh();
    static int calls;
    static const unsigned char *given;
    calls = 0;
    web::present = [](const unsigned char *rgba) {
        calls++;
        given = rgba;
    };
    glFlush();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(given, web::frame());
    web::present = nullptr;
    glFlush(); // draws nowhere
    EXPECT_EQ(calls, 1);
}

// The bands glFlush names, top band first: each as x0, y0, x1, y1, or
// nothing for a band with no changes.
std::vector<std::vector<int>> named_bands() {
    std::vector<std::vector<int>> out;
    for (int b = 0; b < web::band_count; b++) {
        const web::Band &band = web::changes()[b];
        out.push_back(band.x0 < band.x1 ? std::vector<int>{band.x0, band.y0, band.x1, band.y1}
                                        : std::vector<int>{});
    }
    return out;
}

// Each glFlush names the bands of rows that changed from the frame it handed
// on before, each band from its first changed column and row to its last:
// single pixels at the frame's corners, at the edges of the bands and on
// either side of where the comparison steps, and pixels far apart on a row.
// Flushed again, nothing has changed; cleared, the same pixels change back.
TEST(RasterFrame, FlushNamesTheBandsOfThePixelsThatChanged) {
    struct Case {
        std::vector<Pixel> drawn;
        std::vector<std::pair<int, std::vector<int>>> bands; // band, x0, y0, x1, y1
    };
    const Case cases[] = {
        {{{0, 0}}, {{0, {0, 0, 1, 1}}}},
        {{{799, 599}}, {{11, {799, 599, 800, 600}}}},
        {{{15, 49}, {16, 50}}, {{0, {15, 49, 16, 50}}, {1, {16, 50, 17, 51}}}},
        {{{3, 10}, {790, 10}}, {{0, {3, 10, 791, 11}}}},
        {{{400, 120}, {17, 140}, {799, 149}}, {{2, {17, 120, 800, 150}}}},
        {{{784, 250}, {783, 299}}, {{5, {783, 250, 785, 300}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "first pixel " << c.drawn[0]);
        fresh();
        glFlush(); // the black frame handed on
        for (const Pixel &p : c.drawn) {
            point(p.x, p.y, 1);
        }
        std::vector<std::vector<int>> want(web::band_count);
        for (const auto &band : c.bands) {
            want[band.first] = band.second;
        }
        glFlush();
        EXPECT_EQ(named_bands(), want);
        glFlush();
        EXPECT_EQ(named_bands(), std::vector<std::vector<int>>(web::band_count));
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
        EXPECT_EQ(named_bands(), want);
    }
}

// One GL call of the kinds the program makes, with its values: a clear, the
// blending turned on, or a quadrilateral, line, point or bitmap in a colour.
struct Call {
    enum Kind { clear, blend, quad, line, point, bitmap } kind;
    float color[4];
    int v[8]; // the corners; a line's ends and width; a bitmap's position, size and origin
};

// The bitmaps' bits: 24 columns (4-byte rows) by 12 rows, a scatter of ones.
GLubyte bitmap_bits[12 * 4];

void draw(const Call &c) {
    const float *k = c.color;
    switch (c.kind) {
    case Call::clear:
        glClearColor(k[0], k[1], k[2], k[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        break;
    case Call::blend:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case Call::quad:
        glColor4f(k[0], k[1], k[2], k[3]);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; i++) {
            glVertex2i(c.v[2 * i], c.v[2 * i + 1]);
        }
        glEnd();
        break;
    case Call::line:
        glColor4f(k[0], k[1], k[2], k[3]);
        line(c.v[0], c.v[1], c.v[2], c.v[3], static_cast<float>(c.v[4]));
        break;
    case Call::point:
        glColor4f(k[0], k[1], k[2], k[3]);
        point(c.v[0], c.v[1], 1);
        break;
    case Call::bitmap:
        glColor4f(k[0], k[1], k[2], k[3]);
        glRasterPos2i(c.v[0], c.v[1]);
        glBitmap(c.v[2], c.v[3], static_cast<float>(c.v[4]), static_cast<float>(c.v[5]), 0, 0,
                 bitmap_bits);
        break;
    }
}

// A random frame of calls: a clear (mostly in the colour of the one before,
// sometimes black, grey or another), then up to a dozen calls, now and then
// another clear among them, now and then the call before again in another
// colour. Positions fall anywhere on the frame, off it, and on its edges
// and their neighbours more often than chance would.
std::vector<Call> random_frame(std::mt19937 &rng, int &clear_colour) {
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto coord = [&](int size) {
        const int edges[] = {-1, 0, 1, size - 2, size - 1, size, size + 1};
        return below(3) == 0 ? edges[below(7)] : below(size + 80) - 40;
    };
    const float clears[3][4] = {{0, 0, 0, 0}, {0.05f, 0.05f, 0.05f, 1}, {1, 0.3f, 0.7f, 0.5f}};
    const float channels[] = {0, 0.05f, 0.25f, 0.5f, 0.7f, 1};
    const float alphas[] = {1, 1, 0.5f, 0.25f, 0};
    std::vector<Call> calls;
    int n = below(13);
    for (int i = -1; i < n; i++) {
        Call c = {};
        int kind = i < 0 ? 0 : below(20);
        if (kind == 0) {
            clear_colour = below(3) == 0 ? below(3) : clear_colour;
            c.kind = Call::clear;
            std::memcpy(c.color, clears[clear_colour], sizeof c.color);
            calls.push_back(c);
            continue;
        }
        for (int k = 0; k < 3; k++) {
            c.color[k] = below(4) == 0 ? static_cast<float>(below(1001)) / 1000 : channels[below(6)];
        }
        c.color[3] = alphas[below(5)];
        if (kind == 2 && !calls.empty() && calls.back().kind != Call::clear) {
            // The call before again, in another colour: drawn over itself.
            std::memcpy(c.v, calls.back().v, sizeof c.v);
            c.kind = calls.back().kind;
        } else if (kind == 1) {
            c.kind = Call::blend;
        } else if (kind < 6) {
            // The material's half, the whole frame, or four corners anywhere.
            const int half[8] = {0, 300, 800, 300, 800, 600, 0, 600};
            const int whole[8] = {-5, -5, 805, -5, 805, 605, -5, 605};
            c.kind = Call::quad;
            int shape = below(4);
            for (int j = 0; j < 8; j++) {
                c.v[j] = shape == 0 ? half[j] : shape == 1 ? whole[j] : coord(j % 2 ? 600 : 800);
            }
        } else if (kind < 11) {
            c.kind = Call::line;
            c.v[0] = coord(800);
            c.v[1] = coord(600);
            c.v[2] = below(2) ? c.v[0] + below(81) - 40 : coord(800);
            c.v[3] = below(2) ? c.v[1] + below(81) - 40 : coord(600);
            c.v[4] = 1 + below(4);
        } else if (kind < 16) {
            c.kind = Call::point;
            c.v[0] = coord(800);
            c.v[1] = coord(600);
        } else {
            c.kind = Call::bitmap;
            c.v[0] = coord(800);
            c.v[1] = coord(600);
            c.v[2] = 1 + below(24);
            c.v[3] = 1 + below(12);
            c.v[4] = below(17) - 8;
            c.v[5] = below(17) - 8;
        }
        calls.push_back(c);
    }
    return calls;
}

// The bands of the pixels that differ between two frames, found pixel by
// pixel, as named_bands() gives them.
std::vector<std::vector<int>> bands_between(const std::vector<unsigned char> &before,
                                            const unsigned char *after) {
    std::vector<std::vector<int>> out(web::band_count);
    for (int y = 0; y < web::frame_height; y++) {
        size_t row = size_t(y) * web::frame_width * 4;
        if (std::memcmp(&before[row], after + row, web::frame_width * 4) == 0) {
            continue;
        }
        for (int x = 0; x < web::frame_width; x++) {
            size_t i = row + x * 4;
            if (std::memcmp(&before[i], after + i, 4) == 0) {
                continue;
            }
            std::vector<int> &b = out[y / web::band_rows];
            if (b.empty()) {
                b = {x, y, x + 1, y + 1};
            }
            b[0] = std::min(b[0], x);
            b[2] = std::max(b[2], x + 1);
            b[3] = y + 1;
        }
    }
    return out;
}

// Random frames of the program's calls, each drawn over the one before and
// flushed (some the same frame twice), are each the frame drawn afresh; each
// flush names exactly the bands of the pixels that changed, and outside the
// columns written since the last clear every pixel holds its clear colour.
TEST(RasterFrame, RandomFramesDrawnOverOneAnotherAreThoseDrawnAfresh) {
    const size_t bytes = web::frame_width * web::frame_height * 4;
    std::mt19937 bits(7);
    for (GLubyte &b : bitmap_bits) {
        b = static_cast<GLubyte>(bits() & bits());
    }
    for (unsigned seed = 1; seed <= 12; seed++) {
        std::mt19937 rng(seed);
        fresh();
        glFlush(); // the black frame handed on
        std::vector<unsigned char> before(web::frame(), web::frame() + bytes);
        std::vector<std::vector<Call>> frames;
        std::vector<bool> blending; // at each frame's start
        std::vector<std::vector<unsigned char>> drawn;
        bool blend = false;
        int clear_colour = 0;
        for (int f = 0; f < 16; f++) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", frame " << f);
            frames.push_back(f > 0 && rng() % 5 == 0 ? frames.back()
                                                     : random_frame(rng, clear_colour));
            blending.push_back(blend);
            for (const Call &c : frames.back()) {
                draw(c);
                blend = blend || c.kind == Call::blend;
            }
            glFlush();
            ASSERT_TRUE(web::unwritten_is_cleared());
            EXPECT_EQ(named_bands(), bands_between(before, web::frame()));
            before.assign(web::frame(), web::frame() + bytes);
            drawn.push_back(before);
        }
        for (size_t f = 0; f < frames.size(); f++) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", frame " << f << " afresh");
            fresh();
            if (blending[f]) {
                draw(Call{Call::blend, {}, {}});
            }
            for (const Call &c : frames[f]) {
                draw(c);
            }
            ASSERT_TRUE(web::unwritten_is_cleared());
            EXPECT_EQ(std::memcmp(drawn[f].data(), web::frame(), bytes), 0)
                << "bytes differ from the frame drawn afresh";
        }
    }
}

TEST(RasterFrame, ResetForgetsTheState) {
    fresh();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 0, 0, 1);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    web::reset();
    EXPECT_EQ(at(5, 5), black);
    shell::resize(web::frame_width, web::frame_height);
    point(5, 5, 1);
    EXPECT_EQ(at(5, 5), white); // white, blending off
}

// ---- Points ----

TEST(RasterPoints, OneUnitIsOnePixel) {
    fresh();
    point(0, 0, 1);
    point(799, 599, 1);
    point(400, 300, 1);
    point(800, 300, 1); // off the frame
    point(-1, 300, 1);
    EXPECT_EQ(lit(), (std::vector<Pixel>{{0, 0}, {400, 300}, {799, 599}}));
}

// The calls and values the program never makes stop with a message naming
// them, rather than draw by an untested rule.
TEST(RasterPointsDeathTest, OtherCallsThanTheProgramsStopWithTheirName) {
    struct Case {
        void (*call)();
        const char *message;
    };
    const Case cases[] = {
        {[] { glPointSize(2.0f); }, "glPointSize other than 1"},
        {[] { glBlendFunc(GL_ONE, GL_ONE); }, "glBlendFunc other than"},
        {[] { glEnable(GL_DEPTH_TEST); }, "glEnable of another capability"},
        {[] { glBegin(GL_TRIANGLES); }, "glBegin of another mode"},
        {[] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }, "glClear of other buffers"},
        {[] { glVertex2i(1, 1); }, "glVertex2i outside glBegin"},
        {[] {
             glBegin(GL_POINTS);
             glVertex2i(1 << 23, 0);
         },
         "a vertex outside the guard band"},
        // A view not from -0.5 puts whole units on pixel corners.
        {[] {
             glLoadIdentity();
             glOrtho(0, 800, 600, 0, -1, 1);
             line(10, 10, 20, 10, 1);
         },
         "a line end off its pixel's centre"},
        // Far out, single precision puts a whole unit on a pixel's corner:
        // x 3277203 lands at 3277203.0.
        {[] { line(0, 0, 3277203, 0, 1); }, "a line end off its pixel's centre"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        fresh();
        EXPECT_DEATH(c.call(), c.message);
    }
}

// ---- Lines ----

// Horizontal and vertical width-3 lines, each way. Which end pixels they
// keep follows where the transform puts the ends, a hair off the pixel
// centres: x 10 and 20 land at 10.5000019 and 20.5000153, y 10 and 20 at
// 10.5000076 and 20.4999981. So a horizontal line keeps its left end, not
// its right, either way; a vertical one from 10 down to 20 keeps both, the
// end at 20 being snapped onto the centre of its row (Mesa 25's rules).
TEST(RasterLines, ThickAxisLinesEndsFollowTheTransform) {
    struct Case {
        int x1, y1, x2, y2;
        int bx0, by0, bx1, by1; // the box the line fills
    };
    const Case cases[] = {
        {10, 20, 20, 20, 10, 19, 19, 21},
        {20, 20, 10, 20, 10, 19, 19, 21},
        {50, 10, 50, 20, 49, 10, 51, 20},
        {50, 20, 50, 10, 49, 11, 51, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")");
        fresh();
        line(c.x1, c.y1, c.x2, c.y2, 3);
        EXPECT_EQ(lit(), box(c.bx0, c.by0, c.bx1, c.by1));
    }
}

TEST(RasterLines, DiagonalLineIsOnePixelAColumn) {
    fresh();
    line(100, 100, 110, 110, 1);
    std::vector<Pixel> want;
    for (int i = 0; i < 10; i++) {
        want.push_back({100 + i, 100 + i});
    }
    EXPECT_EQ(lit(), want);
}

// A width-3 line in each of the eight octants: every step along its major
// axis, from the first end up to but not including the last, lights the
// three pixels across it nearest the line. The slopes 8/21 and 21/8 never
// pass exactly between two pixel centres, so no tie rule enters.
TEST(RasterLines, ThickLinesInAllEightOctants) {
    const int ends[8][2] = {{21, 8},   {8, 21},   {-8, 21}, {-21, 8},
                            {-21, -8}, {-8, -21}, {8, -21}, {21, -8}};
    for (const auto &d : ends) {
        SCOPED_TRACE(testing::Message() << "towards (" << d[0] << ", " << d[1] << ")");
        fresh();
        line(400, 300, 400 + d[0], 300 + d[1], 3);
        bool x_major = std::abs(d[0]) > std::abs(d[1]);
        int steps = x_major ? std::abs(d[0]) : std::abs(d[1]);
        std::vector<Pixel> want;
        for (int i = 0; i < steps; i++) {
            double major = i * (x_major ? (d[0] > 0 ? 1 : -1) : (d[1] > 0 ? 1 : -1));
            double minor = major * (x_major ? double(d[1]) / d[0] : double(d[0]) / d[1]);
            int m = static_cast<int>(std::lround(minor));
            for (int k = -1; k <= 1; k++) {
                int x = 400 + static_cast<int>(x_major ? major : m + k);
                int y = 300 + static_cast<int>(x_major ? m + k : major);
                want.push_back({x, y});
            }
        }
        std::vector<Pixel> got = lit();
        auto by_row = [](const Pixel &a, const Pixel &b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        };
        std::sort(want.begin(), want.end(), by_row);
        EXPECT_EQ(got, want);
    }
}

TEST(RasterLines, WidthRoundsToWholePixels) {
    fresh();
    line(10, 20, 20, 20, 2.6f);
    EXPECT_EQ(lit(), box(10, 19, 19, 21));
    fresh();
    line(10, 20, 20, 20, 0.2f); // at least one pixel
    EXPECT_EQ(lit(), box(10, 20, 19, 20));
}

// Where a long edge of a thick line passes through pixel centres, the centre
// is drawn when the line lies right of the edge or above it.
TEST(RasterLines, CentresOnALongEdgeGoToTheLeftOrBottomEdge) {
    fresh();
    line(10, 10, 20, 13, 3); // at x = 15 the line is at y = 11.5
    EXPECT_EQ(at(15, 10), black);
    EXPECT_EQ(at(15, 13), white);
    fresh();
    line(10, 13, 20, 10, 3);
    EXPECT_EQ(at(15, 10), white);
    EXPECT_EQ(at(15, 13), black);
}

TEST(RasterLines, OffTheWindowTheyAreCutAndAlongItsEdgeTheyKeepTheirWidth) {
    fresh();
    line(-100, 300, 900, 300, 3);
    EXPECT_EQ(lit(), box(0, 299, 799, 301));
    fresh();
    line(-1, 100, -1, 200, 3); // centre just off the left edge
    EXPECT_EQ(lit(), box(0, 100, 0, 199));
    fresh();
    line(400, 300, 400 + 171887, 0, 3); // as steep a ray as the diagram draws
    EXPECT_EQ(at(400, 300), white);
    EXPECT_EQ(at(799, 299), white);
}

// ---- Polygons ----

TEST(RasterPolygons, TheMaterialQuadStartsBelowTheBoundary) {
    fresh();
    glBegin(GL_QUADS);
    glVertex2i(0, 300);
    glVertex2i(800, 300);
    glVertex2i(800, 600);
    glVertex2i(0, 600);
    glEnd();
    EXPECT_EQ(lit(), box(0, 301, 799, 599));
}

TEST(RasterPolygons, TheTrianglesOfAQuadNeitherOverlapNorLeaveGaps) {
    fresh();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    // The triangles (10, 10), (60, 13), (17, 50) and (60, 13), (70, 45), (17, 50).
    glBegin(GL_QUADS);
    glVertex2i(10, 10);
    glVertex2i(60, 13);
    glVertex2i(70, 45);
    glVertex2i(17, 50);
    glEnd();
    std::vector<Pixel> on = lit();
    ASSERT_FALSE(on.empty());
    for (const Pixel &p : on) {
        ASSERT_EQ(at(p.x, p.y), (Rgb{128, 128, 128})) << p;
    }
    // Every pixel along the shared edge's middle is covered once.
    for (int y = 20; y <= 40; y++) {
        int x = 60 - (60 - 17) * (y - 13) / (50 - 13);
        EXPECT_EQ(at(x, y), (Rgb{128, 128, 128})) << x << ", " << y;
    }
}

TEST(RasterPolygons, TheTrianglesOfATwistedQuadOverlapAndAddTwice) {
    fresh();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.25f, 0.25f, 0.25f, 1.0f);
    // The triangles (10, 10), (60, 10), (50, 40) and (60, 10), (20, 40),
    // (50, 40) share the middle, around (45, 30).
    glBegin(GL_QUADS);
    glVertex2i(10, 10);
    glVertex2i(60, 10);
    glVertex2i(20, 40);
    glVertex2i(50, 40);
    glEnd();
    const Rgb once = {64, 64, 64}, twice = {128, 128, 128};
    int in_both = 0, in_one = 0;
    for (const Pixel &p : lit()) {
        ASSERT_TRUE(at(p.x, p.y) == once || at(p.x, p.y) == twice) << p << " " << at(p.x, p.y);
        (at(p.x, p.y) == twice ? in_both : in_one)++;
    }
    EXPECT_GT(in_both, 100);
    EXPECT_GT(in_one, 100);
    EXPECT_EQ(at(45, 30), twice);
}

// ---- Blending ----

TEST(RasterBlending, AdditiveBlendingClipsAtFullIntensity) {
    fresh();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    point(1, 1, 1);
    point(2, 2, 1);
    point(2, 2, 1);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    point(1, 1, 1);
    EXPECT_EQ(at(1, 1), (Rgb{255, 178, 178}));
    EXPECT_EQ(at(2, 2), white);
}

TEST(RasterBlending, WithoutBlendingTheLastColourStays) {
    fresh();
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    point(1, 1, 1);
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    point(1, 1, 1);
    EXPECT_EQ(at(1, 1), (Rgb{0, 0, 255}));
}

// ---- Bitmaps ----

TEST(RasterBitmaps, RowsRunUpFromTheRasterPositionInItsColour) {
    fresh();
    const GLubyte bits[8] = {0x81, 0, 0, 0, 0x40, 0, 0, 0}; // 4-byte rows
    glColor4f(1, 0, 0, 1);
    glRasterPos2i(10, 20);
    glColor4f(0, 0, 1, 1); // after the raster position: not its colour
    glBitmap(8, 2, 0, 0, 8, 0, bits);
    EXPECT_EQ(lit(), (std::vector<Pixel>{{11, 19}, {10, 20}, {17, 20}}));
    EXPECT_EQ(at(10, 20), red);
    // The move of 8 pixels took the raster position along.
    glBitmap(8, 2, 0, 0, 8, 0, bits);
    EXPECT_EQ(at(18, 20), red);
    EXPECT_EQ(at(19, 19), red);
}

TEST(RasterBitmaps, OriginMovesTheCornerAndPartsOffTheFrameAreCut) {
    fresh();
    const GLubyte bits[8] = {0xff, 0, 0, 0, 0xff, 0, 0, 0};
    glRasterPos2i(0, 599);
    glBitmap(8, 2, 2.0f, 1.0f, 0, 0, bits);
    // Two pixels left of and one below the raster position, on screen.
    EXPECT_EQ(lit(), box(0, 599, 5, 599));
}

TEST(RasterBitmaps, OutsideTheViewTheRasterPositionIsInvalid) {
    fresh();
    const GLubyte bits[4] = {0xff, 0, 0, 0};
    glRasterPos2i(800, 10);
    glBitmap(8, 1, 0, 0, -100, 0, bits);
    EXPECT_TRUE(lit().empty());
    glRasterPos2i(799, 10);
    glBitmap(1, 1, 0, 0, 0, 0, bits);
    EXPECT_EQ(lit(), (std::vector<Pixel>{{799, 10}}));
}

// ---- The program's frames ----

// The program's start: scene state, additive blending, pixel projection,
// then frames drawn as GLUT would ask for them.
void program_frame(double n, double angle, int mode) {
    fresh();
    shell::start_state();
    shell::en = n;
    shell::th = angle;
    shell::mn = mode;
    shell::init();
    shell::resize(web::frame_width, web::frame_height);
    scene::display();
}

// The checks of the window test's start frame, on the frame drawn here.
TEST(RasterProgram, StartFrameAsTheWindowShowsIt) {
    program_frame(1.33, 45.0, 1);
    for (Pixel p : {Pixel{50, 550}, Pixel{790, 310}, Pixel{300, 590}}) {
        EXPECT_EQ(at(p.x, p.y), material) << p;
    }
    for (Pixel p : {Pixel{750, 250}, Pixel{50, 200}, Pixel{600, 120}}) {
        EXPECT_EQ(at(p.x, p.y), black) << p;
    }
    EXPECT_EQ(at(400, 300).r, 255); // the dot
    EXPECT_EQ(at(400, 299), red);
    for (Pixel p : {Pixel{250, 150}, Pixel{150, 50}, Pixel{350, 250}}) {
        EXPECT_EQ(at(p.x, p.y), red) << p; // the incident ray
    }
    for (Pixel p : {Pixel{550, 150}, Pixel{650, 50}}) {
        EXPECT_TRUE(near(at(p.x, p.y), {42, 0, 0})) << p << at(p.x, p.y); // reflected
    }
    EXPECT_TRUE(near(at(494, 450), {255, 13, 13})) << at(494, 450); // refracted
    // The arrowhead's barbs end at (213, 120) and (220, 113), within a pixel.
    for (Pixel end : {Pixel{213, 120}, Pixel{220, 113}}) {
        bool found = false;
        for (Pixel p : box(end.x - 1, end.y - 1, end.x + 1, end.y + 1)) {
            found = found || at(p.x, p.y) == red;
        }
        EXPECT_TRUE(found) << end;
    }
    EXPECT_EQ(at(214, 112), black); // the head is open
}

TEST(RasterProgram, PanelTextInGreyAndTheRayAddedOverIt) {
    program_frame(1.33, 45.0, 1);
    const Rgb grey = {178, 178, 178};
    int greys = 0;
    for (Pixel p : box(144, 1, 799, 80)) {
        Rgb c = at(p.x, p.y);
        greys += c == grey;
        ASSERT_TRUE(c == black || c == grey || c.r > c.g) << p << c;
    }
    EXPECT_GT(greys, 1500);
    bool crossed = false;
    for (Pixel p : box(140, 49, 170, 64)) {
        crossed = crossed || at(p.x, p.y) == (Rgb{255, 178, 178});
    }
    EXPECT_TRUE(crossed);
    for (Pixel p : box(0, 120, 60, 290)) {
        ASSERT_EQ(at(p.x, p.y), black) << p;
    }
}

TEST(RasterProgram, TotalReflectionLeavesTheAirAboveDark) {
    program_frame(1.33, 48.8, 2);
    for (Pixel p : box(402, 100, 799, 290)) {
        ASSERT_EQ(at(p.x, p.y), black) << p;
    }
    bool full = false;
    for (Pixel p : box(540, 430, 560, 470)) {
        full = full || at(p.x, p.y) == (Rgb{255, 13, 13});
    }
    EXPECT_TRUE(full);
    // Mode 2 below the critical angle: the refracted ray rises into the air.
    program_frame(1.33, 30.0, 2);
    bool up = false;
    for (Pixel p : box(402, 100, 799, 290)) {
        up = up || (at(p.x, p.y).r > 100 && at(p.x, p.y).g == 0);
    }
    EXPECT_TRUE(up);
}

TEST(RasterProgram, EachFrameIsHandedOnceAndTheSameEveryTime) {
    static int calls;
    static std::vector<unsigned char> last;
    calls = 0;
    program_frame(2.5, 70.3, 1);
    std::vector<unsigned char> first(web::frame(),
                                     web::frame() + web::frame_width * web::frame_height * 4);
    web::present = [](const unsigned char *rgba) {
        calls++;
        last.assign(rgba, rgba + web::frame_width * web::frame_height * 4);
    };
    scene::display();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, first);
    web::present = nullptr;
}

// A recorded native frame: the state's name, its keys, and its RGB pixels.
struct NativeFrame {
    std::string name;
    std::string keys; // one byte a key: + - 1 2, R and L for the arrows
    std::vector<unsigned char> rgb;
};

// The states of FRAME_STATES with the frames of NATIVE_FRAMES, in order.
std::vector<NativeFrame> native_frames() {
    std::vector<NativeFrame> out;
    std::ifstream states(FRAME_STATES);
    std::string line;
    while (std::getline(states, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        NativeFrame f;
        if (!(words >> f.name)) {
            continue;
        }
        for (std::string word; words >> word;) {
            int count = word.size() > 2 ? std::atoi(word.c_str() + 2) : 1;
            f.keys.append(static_cast<size_t>(count), word[0]);
        }
        out.push_back(f);
    }
    std::ifstream frames(NATIVE_FRAMES, std::ios::binary);
    std::getline(frames, line); // what drew them
    for (NativeFrame &f : out) {
        std::string name;
        std::getline(frames, name);
        EXPECT_EQ(name, f.name) << "the fixture does not follow " FRAME_STATES;
        f.rgb.resize(web::frame_width * web::frame_height * 3);
        frames.read(reinterpret_cast<char *>(f.rgb.data()), std::streamsize(f.rgb.size()));
    }
    EXPECT_TRUE(frames) << NATIVE_FRAMES " is shorter than " FRAME_STATES " asks";
    return out;
}

// The program's keys, one byte a key: + - 1 2, R and L for the arrows.
void press(const std::string &keys) {
    for (char k : keys) {
        if (k == 'R' || k == 'L') {
            shell::specialkey(k == 'R' ? GLUT_KEY_RIGHT : GLUT_KEY_LEFT, 0, 0);
        } else {
            shell::keyboard(static_cast<unsigned char>(k), 0, 0);
        }
    }
}

// The program's start, its keys, and the frame GLUT would then ask for.
void program_frame_after(const std::string &keys) {
    fresh();
    shell::start_state();
    shell::init();
    shell::resize(web::frame_width, web::frame_height);
    press(keys);
    scene::display();
}

// Each frame of a run of keys, drawn over the frame before, is the frame
// drawn afresh for the same keys: nothing of a frame is left in the next.
// The steps move every ray, change the panel's text, turn the light round
// both ways, go into total reflection and out, and reach the shortened
// grazing rays.
TEST(RasterProgram, FramesDrawnOneAfterAnotherAreThoseDrawnAfresh) {
    const std::string steps[] = {"",
                                 "+",
                                 "R",
                                 "2",
                                 std::string(40, 'R'),
                                 "L",
                                 std::string(39, 'L'),
                                 "1",
                                 std::string(20, '+'),
                                 std::string(445, 'R'),
                                 "2",
                                 "L",
                                 "1",
                                 std::string(400, 'L'),
                                 std::string(30, '-'),
                                 "2",
                                 "1"};
    const size_t bytes = web::frame_width * web::frame_height * 4;
    std::vector<std::vector<unsigned char>> drawn;
    program_frame_after("");
    std::string keys;
    for (const std::string &step : steps) {
        press(step);
        scene::display();
        drawn.emplace_back(web::frame(), web::frame() + bytes);
    }
    for (size_t i = 0; i < drawn.size(); i++) {
        keys += steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " (" + std::to_string(keys.size()) + " keys)");
        program_frame_after(keys);
        long off = 0;
        for (size_t b = 0; b < bytes; b++) {
            off += drawn[i][b] != web::frame()[b];
        }
        EXPECT_EQ(off, 0) << "bytes differ from the frame drawn afresh";
    }
}

// Each frame handed on names the bands it changed, tightly: every pixel
// that differs from the frame before lies in its row's band, and each
// band's edges hold such a pixel; a key that changes nothing changes no
// band. The steps move the refracted ray (+), every ray and the panel's
// angles (R), and nothing (1, the direction already on).
TEST(RasterProgram, EachFrameNamesTheBandsItChanged) {
    const size_t bytes = web::frame_width * web::frame_height * 4;
    program_frame_after("");
    for (const char *key : {"+", "R", "1"}) {
        SCOPED_TRACE(key);
        std::vector<unsigned char> before(web::frame(), web::frame() + bytes);
        press(key);
        scene::display();
        const web::Band *bands = web::changes();
        std::vector<bool> edges(web::band_count * 4, false);
        long differing = 0;
        for (int y = 0; y < web::frame_height; y++) {
            const web::Band &b = bands[y / web::band_rows];
            for (int x = 0; x < web::frame_width; x++) {
                size_t i = (size_t(y) * web::frame_width + x) * 4;
                if (std::memcmp(&before[i], web::frame() + i, 4) == 0) {
                    continue;
                }
                differing++;
                ASSERT_TRUE(x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1)
                    << Pixel{x, y} << " changed outside its band";
                int k = (y / web::band_rows) * 4;
                edges[k] = edges[k] || x == b.x0;
                edges[k + 1] = edges[k + 1] || y == b.y0;
                edges[k + 2] = edges[k + 2] || x == b.x1 - 1;
                edges[k + 3] = edges[k + 3] || y == b.y1 - 1;
            }
        }
        for (int k = 0; k < web::band_count; k++) {
            if (bands[k].x0 < bands[k].x1) {
                EXPECT_TRUE(edges[4 * k] && edges[4 * k + 1] && edges[4 * k + 2] &&
                            edges[4 * k + 3])
                    << "band " << k << " is wider than its changes";
            }
        }
        if (key[0] == '1') {
            EXPECT_EQ(differing, 0);
            for (int k = 0; k < web::band_count; k++) {
                EXPECT_GE(bands[k].x0, bands[k].x1) << "band " << k;
            }
        } else {
            EXPECT_GT(differing, 0);
        }
    }
}

// Byte for byte: the fixture is the frames of the Mesa the raster draws as.
TEST(RasterProgram, EveryStateAsDebian13DrawsIt) {
    for (const NativeFrame &f : native_frames()) {
        SCOPED_TRACE(f.name);
        program_frame_after(f.keys);
        std::vector<Pixel> off;
        std::ostringstream first;
        for (int y = 0; y < web::frame_height; y++) {
            for (int x = 0; x < web::frame_width; x++) {
                const unsigned char *n = &f.rgb[(y * web::frame_width + x) * 3];
                Rgb want = {n[0], n[1], n[2]};
                if (!(at(x, y) == want)) {
                    if (off.size() < 8) {
                        first << " " << Pixel{x, y} << " " << at(x, y) << " not " << want;
                    }
                    off.push_back({x, y});
                }
            }
        }
        EXPECT_TRUE(off.empty()) << off.size() << " pixels differ:" << first.str();
    }
}

} // namespace
