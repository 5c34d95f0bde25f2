// toolkit_test.cpp: the drawing primitives, asserted call by call through the
// recording stand-in for GL.
#include "shell/shell.h"
#include "tests/testing.h"
#include "toolkit/toolkit.h"

#include <GL/glut.h>
#include <cmath>
#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using Points = std::vector<std::pair<int, int>>;

// The points of each GL_POINTS batch, batch by batch.
std::vector<Points> point_batches() {
    std::vector<Points> out;
    for (const glrecord::Call &c : glrecord::calls()) {
        if (c.name == "glBegin") {
            out.emplace_back();
        } else if (c.name == "glVertex2i") {
            out.back().push_back({int(c.nums[0]), int(c.nums[1])});
        }
    }
    return out;
}

Points all_points() {
    Points out;
    for (const Points &b : point_batches()) {
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

TEST(Gline2D, OneLinesBatchAtTheGivenWidth) {
    glrecord::reset();
    toolkit::gline2D(400, 300, -16788, 270, 3.0);
    std::vector<std::string> want = {"glLineWidth 3", "glBegin GL_LINES", "glVertex2i 400 300",
                                     "glVertex2i -16788 270", "glEnd"};
    EXPECT_EQ(glrecord::lines(), want);
}

TEST(Gcirclef, TheIncidenceDotIsFivePointsInThreeRows) {
    glrecord::reset();
    toolkit::gcirclef(400, 300, 1, 1);
    EXPECT_EQ(glrecord::lines().front(), "glPointSize 1");
    std::vector<Points> want = {{{400, 299}}, {{399, 300}, {400, 300}, {401, 300}}, {{400, 301}}};
    EXPECT_EQ(point_batches(), want);
}

// Rows run from yc - ry to yc + ry; the 0.4 added to the semi-axes widens
// the top and bottom rows of a large ellipse to 17 pixels.
TEST(Gcirclef, RowsOfALargeCircle) {
    glrecord::reset();
    toolkit::gcirclef(400, 300, 100, 100);
    std::vector<Points> rows = point_batches();
    ASSERT_EQ(rows.size(), 201u);
    EXPECT_EQ(rows.front().size(), 17u);
    EXPECT_EQ(rows.front().front(), std::make_pair(392, 200));
    EXPECT_EQ(rows.back().size(), 17u);
    EXPECT_EQ(rows[100].size(), 201u);
}

TEST(Gcirclef, GuardsMakeNoGlCall) {
    const int cases[][4] = {
        {400, 300, 0, 5},     {400, 300, 5, 0}, {400, 300, 10001, 5},
        {400, 300, 5, 10001}, {-5, 300, 4, 4},  {804, 300, 4, 4},
        {400, -5, 4, 4},      {400, 604, 4, 4}, {400, 300, -3, -3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c, c + 4)));
        glrecord::reset();
        toolkit::gcirclef(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(glrecord::calls().empty());
    }
    glrecord::reset();
    toolkit::gcirclef(400, 300, 10000, 1); // the largest semi-axis is accepted
    EXPECT_FALSE(glrecord::calls().empty());
}

// Cut at x = 0 and 799 and at y = 0 and 599: every row is still a batch,
// and no point falls outside the scene.
TEST(Gcirclef, ClippedAtTheSceneEdges) {
    glrecord::reset();
    toolkit::gcirclef(0, 0, 2, 2);
    std::vector<Points> want = {
        {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}, {{0, 2}, {1, 2}}};
    EXPECT_EQ(point_batches(), want);

    glrecord::reset();
    toolkit::gcirclef(799, 599, 50, 3000);
    std::vector<Points> rows = point_batches();
    EXPECT_EQ(rows.size(), 600u);
    for (const auto &p : all_points()) {
        ASSERT_TRUE(p.first >= 0 && p.first <= 799 && p.second >= 0 && p.second <= 599);
    }
}

TEST(Gline, PointsOfEachPath) {
    // (0, 0) to (10, 4): the error term starts at 5.
    const Points x_major = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2},
                            {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}};
    struct Case {
        int x1, y1, x2, y2;
        Points want;
    } cases[] = {
        {10, 10, 10, 10, {{10, 10}}}, // single point, vertical path
        {-5, 3, 5, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}}, // horizontal, clamped
        {7, 597, 7, 650, {{7, 597}, {7, 598}, {7, 599}}},                // vertical, clamped
        {0, 0, 10, 4, x_major},                                          // x-major
        {10, 4, 0, 0, x_major},                                          // drawn from the smaller x
        {3, 3, 0, 6, {{3, 3}, {2, 4}, {1, 5}, {0, 6}}},                  // 45 degrees: y-major
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},  // y-major
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>{c.x1, c.y1, c.x2, c.y2}));
        glrecord::reset();
        toolkit::gline(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(glrecord::lines().front(), "glPointSize 1");
        ASSERT_EQ(point_batches().size(), 1u);
        EXPECT_EQ(all_points(), c.want);
    }
}

// Points outside the scene are dropped one by one on sloped lines.
TEST(Gline, SlopedLineClippedPointByPoint) {
    glrecord::reset();
    toolkit::gline(-10, -10, 10, 10);
    Points want;
    for (int i = 0; i <= 10; i++) {
        want.push_back({i, i});
    }
    EXPECT_EQ(all_points(), want);
}

TEST(Gline, LinesBesideTheSceneMakeNoGlCall) {
    const int cases[][4] = {
        {-1, 5, -9, 50},
        {5, -1, 50, -9},
        {800, 5, 900, 50},
        {5, 600, 50, 700},
    };
    for (const auto &c : cases) {
        glrecord::reset();
        toolkit::gline(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(glrecord::calls().empty());
    }
}

TEST(Gcircle, CircleOfRadiusOneRepeatsItsFourPoints) {
    glrecord::reset();
    toolkit::gcircle(100, 200, 1, 1);
    std::vector<Points> batches = point_batches();
    ASSERT_EQ(batches.size(), 1u);
    Points want = {{101, 200}, {99, 200},  {101, 200}, {99, 200},
                   {100, 201}, {100, 201}, {100, 199}, {100, 199}};
    EXPECT_EQ(batches[0], want);
}

// Every point of a larger circle lies within half a pixel or so of the
// radius, and the outline is closed under its eight-way symmetry.
TEST(Gcircle, CirclePointsLieOnTheCircle) {
    glrecord::reset();
    toolkit::gcircle(400, 300, 50, 50);
    std::set<std::pair<int, int>> seen;
    for (const auto &p : all_points()) {
        double dx = p.first - 400, dy = p.second - 300;
        double r = std::sqrt(dx * dx + dy * dy);
        EXPECT_NEAR(r, 50.0, 1.0);
        seen.insert(p);
    }
    for (const auto &p : seen) {
        EXPECT_TRUE(seen.count({800 - p.first, p.second}) &&
                    seen.count({400 + (p.second - 300), 300 + (p.first - 400)}));
    }
}

// The ellipse (6, 8): the first arc stops at x = 3, the second at y = 6.
TEST(Gcircle, EllipseArcLimits) {
    glrecord::reset();
    toolkit::gcircle(0, 0, 6, 8);
    std::vector<Points> batches = point_batches();
    int max_x_first = -1, max_y_second = -1;
    bool second = false;
    for (const Points &b : batches) {
        ASSERT_EQ(b.size(), 4u);
        int x = b[0].first, y = b[0].second;
        if (!second && y < 8 && x == 6) {
            second = true; // the second arc starts on the x axis
        }
        if (second) {
            max_y_second = std::max(max_y_second, y);
        } else {
            max_x_first = std::max(max_x_first, x);
        }
    }
    EXPECT_EQ(max_x_first, 3);
    EXPECT_EQ(max_y_second, 6);
    EXPECT_EQ(batches.front()[0], std::make_pair(0, 8));
}

TEST(Gcircle, GuardsMakeNoGlCall) {
    const int cases[][4] = {
        {-11, 300, 10, 10},    {810, 300, 10, 10},    {400, 300, 0, 10},  {400, 300, 10, 0},
        {400, 300, 10001, 10}, {400, 300, 10, 10001}, {400, -11, 10, 10}, {400, 610, 10, 10},
    };
    for (const auto &c : cases) {
        glrecord::reset();
        toolkit::gcircle(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(glrecord::calls().empty());
    }
}

// Centres at the ends of the int range lie far outside the scene; the guards
// reject them without overflowing (the sanitizer build checks that).
TEST(EllipseGuards, ExtremeCentresMakeNoGlCall) {
    const int cases[][4] = {
        {INT_MAX, 300, 10000, 5}, {INT_MIN, 300, 10000, 5}, {400, INT_MAX, 5, 10000},
        {400, INT_MIN, 5, 10000}, {INT_MAX, INT_MIN, 1, 1}, {INT_MIN, INT_MAX, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c, c + 4)));
        glrecord::reset();
        toolkit::gcirclef(c[0], c[1], c[2], c[3]);
        toolkit::gcircle(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(glrecord::calls().empty());
    }
}

TEST(Chg, WorldToPixels) {
    testing_support::start();
    const double cases[][4] = {
        {0, 0, 400, 300}, {1, 1, 650, 50}, {-0.5, -0.5, 275, 425}, {0.0039, -0.0039, 400, 300}};
    for (const auto &c : cases) {
        int sx = -1, sy = -1;
        toolkit::chg(&sx, &sy, c[0], c[1]);
        EXPECT_EQ(sx, int(c[2]));
        EXPECT_EQ(sy, int(c[3]));
    }
}

TEST(RenderString, SetsTheRasterPositionThenDrawsEachByte) {
    glrecord::reset();
    toolkit::render_string(10, 20, "");
    EXPECT_EQ(glrecord::lines(), std::vector<std::string>{"glRasterPos2i 10 20"});

    glrecord::reset();
    toolkit::render_string(5, 15, "n=\xE9");
    std::vector<std::string> want = {"glRasterPos2i 5 15", "glutBitmapCharacter 915 110",
                                     "glutBitmapCharacter 915 61", "glutBitmapCharacter 915 233"};
    EXPECT_EQ(glrecord::lines(), want);
}

} // namespace
