// optics_test.cpp: the optics update as pure arithmetic, with the settings
// reached by key presses as a user would reach them.
#include "optics/optics.h"
#include "shell/shell.h"
#include "tests/testing.h"

#include <GL/glut.h>
#include <cmath>
#include <gtest/gtest.h>

using testing_support::format;
using testing_support::reach;

namespace {

const double pi = 3.14159265358979;

struct OpticsCase {
    int mode;
    double n, angle;
    const char *refraction, *perpendicular, *parallel; // as the panel prints them
};

// Refraction angle and reflectances (squares in percent), each "%5.1f",
// as the panel prints them.
TEST(Fresnel, MatchesThePrintedTable) {
    const OpticsCase cases[] = {
        {1, 1.33, 45.0, " 32.1", "  5.2", "  0.3"},
        {2, 1.33, 45.0, " 70.1", " 22.0", "  4.8"},
        {1, 1.33, 53.1, " 37.0", "  7.7", "  0.0"},
        {2, 1.33, 48.7, " 87.7", " 83.2", " 72.1"},
        {2, 1.33, 48.8, " 90.0", "100.0", "100.0"},
        {1, 5.00, 89.9, " 11.5", " 99.9", " 96.5"},
        {2, 5.00, 11.6, " 90.0", "100.0", "100.0"},
        // Just past the threshold: the sine of the refraction angle would
        // be 0.999948, which already counts as total reflection.
        {2, 1.45, 43.6, " 90.0", "100.0", "100.0"},
        // Textbook values for glass (n = 1.5) and diamond (n = 2.42).
        // REF: E. Hecht, Optics, 4.6 and 4.7: the reflectances of glass at 45
        // degrees, Brewster's angle tan(theta) = n, the critical angle
        // sin(theta) = 1 / n (41.8 for glass, 24.4 for diamond).
        {1, 1.50, 45.0, " 28.1", "  9.2", "  0.8"}, // glass, from the air
        {1, 1.50, 56.3, " 33.7", " 14.8", "  0.0"}, // Brewster's angle of glass
        {2, 1.50, 41.8, " 88.9", " 93.1", " 85.1"}, // just below glass's critical angle
        {2, 2.42, 24.5, " 90.0", "100.0", "100.0"}, // diamond: total reflection
    };
    for (const OpticsCase &c : cases) {
        SCOPED_TRACE(format("n %.2f", c.n) + format(" angle %.1f", c.angle) +
                     format(" mode %.0f", c.mode));
        reach(c.n, c.angle, c.mode);
        optics::fresnel();
        EXPECT_EQ(format("%5.1f", shell::th1), c.refraction);
        EXPECT_EQ(format("%5.1f", shell::rs * shell::rs * 100), c.perpendicular);
        EXPECT_EQ(format("%5.1f", shell::rp * shell::rp * 100), c.parallel);
        EXPECT_DOUBLE_EQ(shell::t, shell::th * pi / 180);
    }
}

// Outside total reflection the degrees and radians of the refraction angle
// agree and Snell's law holds.
TEST(Fresnel, RefractionFollowsSnellsLaw) {
    reach(1.33, 45.0, 1);
    optics::fresnel();
    EXPECT_NEAR(std::sin(shell::t), 1.33 * std::sin(shell::t1), 1e-12);
    EXPECT_DOUBLE_EQ(shell::th1, 180 * shell::t1 / pi);
}

struct RefractionCase {
    int mode;
    double n, angle;
    double refraction; // degrees
};

// The refraction angle of the pure function, in degrees and in radians, to
// two decimals of a degree, against Snell's law worked out by hand:
// arcsin(sin(angle) / n) from the air, arcsin(n sin(angle)) from the
// material.
// REF: worked out by hand with a calculator: water at 45 degrees from the
// air, arcsin(0.70711 / 1.33) = arcsin(0.53166) = 32.12; water at 30 degrees
// from the material, arcsin(1.33 x 0.5) = arcsin(0.665) = 41.68; glass at 45
// degrees from the air, arcsin(0.47140) = 28.13; glass at 30 degrees from
// the material, arcsin(0.75) = 48.59; diamond at 20 degrees from the
// material, arcsin(2.42 x 0.34202) = arcsin(0.82769) = 55.86.
TEST(Refract, GivesSnellsAngleWorkedByHand) {
    const RefractionCase cases[] = {
        {1, 1.33, 45.0, 32.12}, {2, 1.33, 30.0, 41.68}, {1, 1.50, 45.0, 28.13},
        {2, 1.50, 30.0, 48.59}, {2, 2.42, 20.0, 55.86},
    };
    for (const RefractionCase &c : cases) {
        SCOPED_TRACE(format("n %.2f", c.n) + format(" angle %.1f", c.angle) +
                     format(" mode %.0f", c.mode));
        optics::Optics o = optics::refract(c.n, c.angle, c.mode);
        EXPECT_FALSE(o.total);
        EXPECT_NEAR(o.th1, c.refraction, 0.005);
        EXPECT_NEAR(o.t1 * 180 / pi, c.refraction, 0.005);
    }
}

// Total reflection keeps the old t1; switching back to mode 1 recomputes it
// at once.
TEST(Fresnel, StaleRefractionAngleIsReplacedOnModeChange) {
    reach(1.33, 48.7, 2);
    optics::fresnel();
    double before = shell::t1;
    EXPECT_NEAR(before * 180 / pi, 87.7, 0.05);

    shell::specialkey(GLUT_KEY_RIGHT, 0, 0); // 48.8: total reflection
    optics::fresnel();
    EXPECT_EQ(shell::th1, 90.0);
    EXPECT_EQ(shell::t1, before);
    EXPECT_EQ(shell::rs, 1.0);
    EXPECT_EQ(shell::rp, 1.0);

    shell::keyboard('1', 0, 0);
    optics::fresnel();
    EXPECT_NEAR(shell::th1, std::asin(std::sin(48.8 * pi / 180) / 1.33) * 180 / pi, 1e-6);
    EXPECT_DOUBLE_EQ(shell::th1, 180 * shell::t1 / pi);
}

// Just short of total reflection: the refraction angle is near 89.1 degrees
// and the coefficients are those of a partial reflection.
TEST(Fresnel, GrazingRefractionWithoutTotalReflection) {
    reach(1.02, 78.6, 2);
    optics::fresnel();
    EXPECT_NEAR(shell::th1, 89.1, 0.05);
    EXPECT_GT(shell::th1, 89.0);
    EXPECT_LT(std::fabs(shell::rs), 1.0);
    EXPECT_LT(std::fabs(shell::rp), 1.0);
}

// Brewster's angle for n = 1.33 (about 53.1 degrees): the parallel
// reflectance changes sign across it.
TEST(Fresnel, ParallelCoefficientChangesSignAtBrewstersAngle) {
    reach(1.33, 53.0, 1);
    optics::fresnel();
    double below = shell::rp;
    shell::specialkey(GLUT_KEY_RIGHT, 0, 0);
    shell::specialkey(GLUT_KEY_RIGHT, 0, 0);
    optics::fresnel();
    EXPECT_LT(below * shell::rp, 0.0);
}

// The pure function gives, bit for bit, what the update writes, for every
// angle the keys reach in both directions, and leaves the scene state alone.
TEST(Refract, IsTheUpdateWithoutTheState) {
    for (double n : {1.01, 1.33, 2.50, 5.00}) {
        for (int mode = 1; mode <= 2; mode++) {
            reach(n, 0.1, mode);
            for (int step = 0; step < 899; step++) {
                double th = shell::th, en = shell::en, before_t1 = shell::t1;
                optics::Optics o = optics::refract(en, th, mode);
                EXPECT_EQ(shell::t1, before_t1);
                optics::fresnel();
                EXPECT_EQ(o.t, shell::t);
                EXPECT_EQ(o.th1, shell::th1);
                EXPECT_EQ(o.rs, shell::rs);
                EXPECT_EQ(o.rp, shell::rp);
                EXPECT_EQ(o.total, shell::th1 == 90.0);
                if (!o.total) {
                    EXPECT_EQ(o.t1, shell::t1);
                } else {
                    EXPECT_EQ(before_t1, shell::t1);
                }
                shell::specialkey(GLUT_KEY_RIGHT, 0, 0);
            }
        }
    }
}

struct CriticalCase {
    double n1, n2, degrees; // -1: no critical angle
};

// The critical angle of total reflection, arcsin(n2 / n1), against textbook
// values; none from the rarer medium into the denser one, nor between equal ones.
// REF: E. Hecht, Optics, 4.7: glass 41.8 degrees, diamond 24.4; the others
// worked out by hand with a calculator: water 48.75 (which teachers give as
// 48.8), ice 49.76, crown glass 41.14, flint glass 38.12, glass into water
// 62.46.
TEST(CriticalAngle, MatchesTextbookValues) {
    const CriticalCase cases[] = {
        {1.50, 1.0, 41.81},  {2.42, 1.0, 24.41}, {1.33, 1.0, 48.75},
        {1.31, 1.0, 49.76},  {1.52, 1.0, 41.14}, {1.62, 1.0, 38.12},
        {1.50, 1.33, 62.46}, {1.0, 1.50, -1},    {1.33, 1.33, -1},
    };
    for (const CriticalCase &c : cases) {
        EXPECT_NEAR(optics::critical_angle(c.n1, c.n2), c.degrees, 0.005)
            << "n1 " << c.n1 << " n2 " << c.n2;
    }
    EXPECT_EQ(optics::critical_angle(std::nan(""), 1.0), -1);
}

} // namespace
