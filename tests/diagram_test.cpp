// diagram_test.cpp: whole frames from display, through the recording
// stand-in for GL: the material, the rays with their brightness, the dot and
// the arrowhead, for both modes, total reflection and grazing angles.
#include "scene/scene.h"
#include "shell/shell.h"
#include "tests/testing.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

using testing_support::after_panel;
using testing_support::format;
using testing_support::reach;
using testing_support::Segment;
using testing_support::segments;

namespace {

// The red of each glColor4f call, in order.
std::vector<double> reds(const std::vector<glrecord::Call> &calls) {
    std::vector<double> out;
    for (const glrecord::Call &c : calls) {
        if (c.name == "glColor4f") {
            out.push_back(c.nums[0]);
        }
    }
    return out;
}

// The start state's frame, from the material on, call by call.
TEST(Frame, StartStateCallSequence) {
    reach(1.33, 45.0, 1);
    scene::display();
    const auto &all = glrecord::calls();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().name + " " + all.front().args,
              format("glClear %.0f", GL_COLOR_BUFFER_BIT));
    std::vector<glrecord::Call> diagram = after_panel();
    ASSERT_GE(diagram.size(), 15u);
    double refracted = diagram[7].nums[0], reflected = diagram[13].nums[0];
    EXPECT_NEAR(refracted, 0.986, 0.0005);
    EXPECT_NEAR(reflected, 0.166, 0.0005);
    std::string refr = format("glColor4f %.9g 0 0 1", float(refracted));
    std::string refl = format("glColor4f %.9g 0 0 1", float(reflected));
    std::vector<std::string> want = {
        "glColor4f 0.0500000007 0.0500000007 0.0500000007 1",
        "glBegin GL_QUADS",
        "glVertex2i 0 300",
        "glVertex2i 800 300",
        "glVertex2i 800 600",
        "glVertex2i 0 600",
        "glEnd",
        refr,
        "glLineWidth 3",
        "glBegin GL_LINES",
        "glVertex2i 400 300",
        "glVertex2i 588 600",
        "glEnd",
        refl,
        "glLineWidth 3",
        "glBegin GL_LINES",
        "glVertex2i 400 300",
        "glVertex2i 700 0",
        "glEnd",
        "glColor4f 1 0 0 1",
        "glPointSize 1",
        "glBegin GL_POINTS",
        "glVertex2i 400 299",
        "glEnd",
        "glBegin GL_POINTS",
        "glVertex2i 399 300",
        "glVertex2i 400 300",
        "glVertex2i 401 300",
        "glEnd",
        "glBegin GL_POINTS",
        "glVertex2i 400 301",
        "glEnd",
        "glLineWidth 3",
        "glBegin GL_LINES",
        "glVertex2i 400 300",
        "glVertex2i 100 0",
        "glEnd",
        "glLineWidth 3",
        "glBegin GL_LINES",
        "glVertex2i 223 123",
        "glVertex2i 213 120",
        "glEnd",
        "glLineWidth 3",
        "glBegin GL_LINES",
        "glVertex2i 223 123",
        "glVertex2i 220 113",
        "glEnd",
        "glFlush",
    };
    std::vector<std::string> got;
    for (const glrecord::Call &c : diagram) {
        got.push_back(c.args.empty() ? c.name : c.name + " " + c.args);
    }
    EXPECT_EQ(got, want);
}

// End points of every segment (refracted, reflected, incident ray, then the
// two barbs) and the red of the refracted and reflected rays.
TEST(Frame, RayEndPoints) {
    struct Case {
        const char *name;
        int mode, right_presses;
        double n;
        std::vector<std::pair<int, int>> ends; // second end of each segment
        double refracted_red, reflected_red;   // negative: not checked
    } cases[] = {
        // 89.0 as shown is a double just below 89: still drawn in full.
        {"mode 1, 440 presses", 1, 440, 1.33, {{-1, 600}, {17587, 0}, {-16786, 0}}, -1, -1},
        {"mode 1, 441 presses", 1, 441, 1.33, {{-1, 600}, {2310, 270}, {-1509, 270}}, -1, -1},
        {"mode 1, 89.9", 1, 449, 1.33, {{-1, 600}, {17589, 270}, {-16788, 270}}, -1, -1},
        {"mode 2, 89.9", 2, 449, 1.33, {{17589, 330}, {-16788, 330}}, 0.0, 1.0},
        {"mode 2, 48.8", 2, 38, 1.33, {{-1, 600}, {-1, 600}}, 0.0, 1.0},
        {"mode 2, n 1.02, 78.6", 2, 336, 1.02, {{-1, 270}, {-1, 600}, {-1, 600}}, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.n, 45.0 + c.right_presses * 0.1, c.mode);
        scene::display();
        std::vector<Segment> segs = segments(after_panel());
        ASSERT_EQ(segs.size(), c.ends.size() + 2);
        for (size_t i = 0; i < c.ends.size(); i++) {
            EXPECT_EQ(segs[i].x1, 400);
            EXPECT_EQ(segs[i].y1, 300);
            if (c.ends[i].first != -1) {
                EXPECT_EQ(segs[i].x2, c.ends[i].first) << "segment " << i;
            }
            EXPECT_EQ(segs[i].y2, c.ends[i].second) << "segment " << i;
        }
        for (const Segment &s : segs) {
            EXPECT_EQ(s.width, 3.0);
        }
        // The colour is set before the refracted ray even when it is skipped.
        std::vector<double> r = reds(after_panel());
        ASSERT_EQ(r.size(), 4u);
        if (c.refracted_red >= 0) {
            EXPECT_EQ(r[1], c.refracted_red);
            EXPECT_EQ(r[2], c.reflected_red);
        }
        EXPECT_EQ(r[3], 1.0);
    }
}

// Rays at 89 degrees from the normal or more are drawn a tenth of the way
// (to y 270 above the boundary, 330 below it), rays below 89 to the edge:
// the angle set directly in the scene state, 0.01 degree either side of 89
// and on it, for the incident and reflected rays (th) and the refracted ray
// (th1, from the material into the air at n 1.02, where th 78.59092 gives
// th1 88.9900 and 78.59265 gives 89.0100 by Snell's law).
TEST(Frame, GrazingThresholdAtEightyNineDegrees) {
    struct Case {
        const char *name;
        int mode;
        double n, th;
        double th1;                               // the refraction angle, 0: not near 89
        int refracted_y, reflected_y, incident_y; // -1: no refracted ray
    } cases[] = {
        {"mode 1, 88.99", 1, 1.33, 88.99, 0, 600, 0, 0},
        {"mode 1, 89.00", 1, 1.33, 89.00, 0, 600, 270, 270},
        {"mode 1, 89.01", 1, 1.33, 89.01, 0, 600, 270, 270},
        {"mode 2, 88.99", 2, 1.33, 88.99, 0, -1, 600, 600},
        {"mode 2, 89.00", 2, 1.33, 89.00, 0, -1, 330, 330},
        {"mode 2, 89.01", 2, 1.33, 89.01, 0, -1, 330, 330},
        {"mode 2, refraction 88.99", 2, 1.02, 78.59092, 88.99, 0, 600, 600},
        {"mode 2, refraction 89.01", 2, 1.02, 78.59265, 89.01, 270, 600, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.n, 45.0, c.mode);
        shell::th = c.th;
        scene::display();
        std::vector<Segment> segs = segments(after_panel());
        std::vector<int> want;
        if (c.refracted_y >= 0) {
            want.push_back(c.refracted_y);
        }
        want.push_back(c.reflected_y);
        want.push_back(c.incident_y);
        ASSERT_EQ(segs.size(), want.size() + 2); // the rays, then the two barbs
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(segs[i].y2, want[i]) << "segment " << i;
        }
        if (c.th1 > 0) {
            EXPECT_NEAR(shell::th1, c.th1, 0.0001);
        }
    }
}

// Mode 2 draws from the lower left: the arrowhead lies below the boundary
// and its barbs open back toward the light.
TEST(Frame, ModeTwoArrowheadBelowTheBoundary) {
    reach(1.33, 45.0, 2);
    scene::display();
    std::vector<Segment> segs = segments(after_panel());
    ASSERT_EQ(segs.size(), 5u);
    EXPECT_EQ(segs[0].y2, 0);   // refracted, up into the air
    EXPECT_EQ(segs[1].x2, 700); // reflected, down into the material
    EXPECT_EQ(segs[1].y2, 600);
    EXPECT_EQ(segs[2].x2, 100);
    EXPECT_EQ(segs[2].y2, 600);
    EXPECT_EQ(segs[3].x1, 223);
    EXPECT_EQ(segs[3].y1, 477);
    EXPECT_EQ(segs[3].x2, 213);
    EXPECT_EQ(segs[3].y2, 480);
    EXPECT_EQ(segs[4].x2, 220);
    EXPECT_EQ(segs[4].y2, 487);
}

// Any mode other than 1 or 2 draws no diagram, only the material.
TEST(Frame, UnknownModeDrawsNoDiagram) {
    reach(1.33, 45.0, 1);
    shell::mn = 3;
    scene::display();
    EXPECT_TRUE(segments(after_panel()).empty());
    EXPECT_EQ(glrecord::count("glFlush"), 1);
}

} // namespace
