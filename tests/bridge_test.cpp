// bridge_test.cpp: what the page reads of the program: the settings the keys
// left and their optics, with the panel's digits.
#include "optics/optics.h"
#include "page/page.h"
#include "shell/shell.h"
#include "tests/testing.h"

#include <GL/glut.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using testing_support::reach;

namespace {

struct BridgeCase {
    double n, angle;
    int mode;
    const char *text; // the text up to its reflectances
};

// The settings reached by keys, read before any frame is drawn: the panel's
// numbers of the frame the keys ask for.
TEST(Bridge, StateHasThePanelsNumbers) {
    const BridgeCase cases[] = {
        {1.33, 45.0, 1,
         "{\"n\": \"1.33\", \"angle\": \"45.0\", \"mode\": 1, \"refraction\": "
         "\"32.1\", \"total\": false, \"perpendicular\": \"5.2\", \"parallel\": \"0.3\""},
        {1.50, 41.8, 2,
         "{\"n\": \"1.50\", \"angle\": \"41.8\", \"mode\": 2, \"refraction\": "
         "\"88.9\", \"total\": false, \"perpendicular\": \"93.1\", \"parallel\": \"85.1\""},
        {1.50, 72.3, 2,
         "{\"n\": \"1.50\", \"angle\": \"72.3\", \"mode\": 2, \"refraction\": "
         "\"90.0\", \"total\": true, \"perpendicular\": \"100.0\", \"parallel\": \"100.0\""},
        {5.00, 0.1, 1,
         "{\"n\": \"5.00\", \"angle\": \"0.1\", \"mode\": 1, \"refraction\": "
         "\"0.0\", \"total\": false, \"perpendicular\": \"44.4\", \"parallel\": \"44.4\""},
    };
    for (const BridgeCase &c : cases) {
        reach(c.n, c.angle, c.mode);
        std::string text = page_state();
        EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text) << text;
        EXPECT_NE(text.find("\"exact\": {\"n\": "), std::string::npos) << text;
        EXPECT_EQ(text.back(), '}');
    }
}

struct ShareCase {
    double n, angle;
    int mode;
    const char *shares; // the reflected and refracted shares, percent
};

// The shares of unpolarised light the two rays carry, (R-perp + R-par) / 2
// and the rest, with the panel's digits; all of it reflected in total
// reflection.
// REF: the Fresnel equations worked out in Python, independently of the
// program: 2.75 % at 1.33, 45 degrees from the air; 89.08 % at 1.50, 41.8
// degrees from the material; 1.06 % at 1.23, 10 degrees; 44.44 % at 5.00.
TEST(Bridge, StateHasTheSharesOfTheLight) {
    const ShareCase cases[] = {
        {1.33, 45.0, 1, "\"reflected\": \"2.8\", \"refracted\": \"97.2\""},
        {1.50, 41.8, 2, "\"reflected\": \"89.1\", \"refracted\": \"10.9\""},
        {1.50, 72.3, 2, "\"reflected\": \"100.0\", \"refracted\": \"0.0\""},
        {1.23, 10.0, 1, "\"reflected\": \"1.1\", \"refracted\": \"98.9\""},
        {5.00, 0.1, 1, "\"reflected\": \"44.4\", \"refracted\": \"55.6\""},
    };
    for (const ShareCase &c : cases) {
        reach(c.n, c.angle, c.mode);
        std::string text = page_state();
        EXPECT_NE(text.find(c.shares), std::string::npos) << text;
    }
}

// Any setting, the program's own state untouched; null where the optics has
// no number.
TEST(Bridge, OpticsOfAnySetting) {
    reach(1.33, 45.0, 1);
    double en = shell::en, th = shell::th;
    std::string glass = page_optics(1.5, 56.3, 1);
    EXPECT_NE(glass.find("\"parallel\": \"0.0\""), std::string::npos) << glass;
    EXPECT_EQ(shell::en, en);
    EXPECT_EQ(shell::th, th);
    EXPECT_EQ(shell::mn, 1);
    EXPECT_STREQ(page_optics(1.5, 0.0, 1), "null");
    EXPECT_STREQ(page_optics(1.5, std::nan(""), 1), "null");
}

// Each field names what it holds: at the start state the whole text up to
// its full values, then those in their order, and none of the scene state's
// own short names (en, th, th1, rs, rp) or the reflectances' letters.
// REF: the panel's numbers at the start state, 32.1 degrees, 5.2 % and
// 0.3 % (panel_test); the shares 2.8 % and 97.2 % of
// StateHasTheSharesOfTheLight.
TEST(Bridge, EachFieldNamesWhatItHolds) {
    testing_support::start();
    std::string text = page_state();
    const std::string want =
        "{\"n\": \"1.33\", \"angle\": \"45.0\", \"mode\": 1, \"refraction\": \"32.1\", "
        "\"total\": false, \"perpendicular\": \"5.2\", \"parallel\": \"0.3\", "
        "\"reflected\": \"2.8\", \"refracted\": \"97.2\", \"exact\": {\"n\": 1.33";
    EXPECT_EQ(text.substr(0, want.size()), want) << text;
    size_t at = want.size();
    for (const char *name : {"angle", "refraction", "perpendicular", "parallel", "mean"}) {
        size_t next = text.find(std::string(", \"") + name + "\": ", at);
        EXPECT_NE(next, std::string::npos) << name << " in " << text;
        at = next == std::string::npos ? at : next;
    }
    EXPECT_EQ(text.substr(text.size() - 2), "}}");
    for (const char *old : {"\"en\"", "\"th\"", "\"th1\"", "\"rs\"", "\"rp\"", "\"Rs\"", "\"Rp\"",
                            "\"R\"", "\"values\""}) {
        EXPECT_EQ(text.find(old), std::string::npos) << old << " in " << text;
    }
}

// The program's own values the page needs, in the panel's formats.
// REF: the keys' ranges and steps as README.md's table of keys gives them
// (0.1 to 89.9 degrees by 0.1, n 1.01 to 5.00 by 0.01), the start state
// (n 1.33, 45 degrees from the air), the point of incidence at the middle of
// the 800 x 600 frame; the panel's right column from x 480 (its lines start
// at 488) across the frame's remaining 320 pixels and down to y 96 (its five
// lines end at 80, and a line more is 96); total reflection from a sine
// above 0.9999.
TEST(Bridge, LimitsAreTheProgramsValues) {
    EXPECT_STREQ(page_limits(),
                 "{\"angle\": {\"min\": \"0.1\", \"max\": \"89.9\", \"step\": \"0.1\", "
                 "\"decimals\": 1}, \"n\": {\"min\": \"1.01\", \"max\": \"5.00\", \"step\": "
                 "\"0.01\", \"decimals\": 2}, \"start\": {\"n\": \"1.33\", \"angle\": \"45.0\", "
                 "\"mode\": 1}, \"incidence\": {\"x\": 400, \"y\": 300}, \"frame\": "
                 "{\"width\": 800, \"height\": 600}, \"results\": {\"x\": 480, \"y\": 0, "
                 "\"width\": 320, \"height\": 96}, \"total_sine\": 0.9999}");
}

// The text of field name in the object named object (the whole text for
// none) of one line of the bridge's JSON, without its quotes.
std::string field(const std::string &text, const std::string &object, const std::string &name) {
    size_t from = object.empty() ? 0 : text.find("\"" + object + "\": {");
    size_t at = text.find("\"" + name + "\": ", from);
    if (from == std::string::npos || at == std::string::npos) {
        ADD_FAILURE() << object << "." << name << " in " << text;
        return "";
    }
    at += name.size() + 4;
    size_t end = text.find_first_of(",}", at);
    std::string value = text.substr(at, end - at);
    if (value.size() >= 2 && value.front() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// Holds a key down until it is refused.
void hold(bool special, int key) {
    for (int i = 0; i < 2000; i++) {
        glrecord::reset();
        special ? shell::specialkey(key, 0, 0)
                : shell::keyboard(static_cast<unsigned char>(key), 0, 0);
        if (glrecord::redisplays() == 0) {
            return;
        }
    }
}

// What the page is told of the keys is what they do: the start state, one
// press a step, the stops at the ends of the range, as page_state shows
// them; and the point of incidence the start state lays out.
TEST(Bridge, LimitsAreWhereTheKeysStop) {
    std::string limits = page_limits();
    testing_support::start();
    std::string state = page_state();
    EXPECT_EQ(field(state, "", "n"), field(limits, "start", "n"));
    EXPECT_EQ(field(state, "", "angle"), field(limits, "start", "angle"));
    EXPECT_EQ(field(state, "", "mode"), field(limits, "start", "mode"));
    EXPECT_EQ(std::to_string(shell::ixc), field(limits, "incidence", "x"));
    EXPECT_EQ(std::to_string(shell::iyc), field(limits, "incidence", "y"));
    struct StopCase {
        bool special;
        int up, down;
        const char *object, *name; // the object in limits and the field in page_state
    } cases[] = {
        {true, GLUT_KEY_RIGHT, GLUT_KEY_LEFT, "angle", "angle"},
        {false, '+', '-', "n", "n"},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.object);
        int decimals = std::stoi(field(limits, c.object, "decimals"));
        double step = std::stod(field(limits, c.object, "step"));
        testing_support::start();
        double first = std::stod(field(page_state(), "", c.name));
        c.special ? shell::specialkey(c.up, 0, 0)
                  : shell::keyboard(static_cast<unsigned char>(c.up), 0, 0);
        char stepped[32];
        std::snprintf(stepped, sizeof stepped, "%.*f", decimals, first + step);
        EXPECT_EQ(field(page_state(), "", c.name), stepped);
        hold(c.special, c.up);
        EXPECT_EQ(field(page_state(), "", c.name), field(limits, c.object, "max"));
        hold(c.special, c.down);
        EXPECT_EQ(field(page_state(), "", c.name), field(limits, c.object, "min"));
    }
}

struct AnglesCase {
    double n;
    int mode;
    const char *brewster, *critical, *total_from; // as the panel prints them; null for none
    double critical_exact;                        // degrees, arcsin(1 / n)
};

// Reads an angle's full value out of the text of page_angles; -1 for null.
double angle_exact(const std::string &text, const std::string &name) {
    size_t at = text.find("\"" + name + "_exact\": ");
    if (at == std::string::npos) {
        return -1;
    }
    return std::stod(text.substr(at + name.size() + 10));
}

// Brewster's angle (where the program's rp passes through 0), the critical
// angle arcsin(1 / n), and the first 0.1 degree step at which the program's
// picture shows total reflection, which counts it from a sine of 0.9999.
// REF: textbook arithmetic, worked out by hand with a calculator: Brewster's
// angle arctan(n) from the air and arctan(1 / n) from the material, the
// critical angle arcsin(1 / n) (E. Hecht, Optics, 4.6 and 4.7: 41.8 degrees
// for glass, 24.4 for diamond); total reflection from the first step where
// n sin(angle) > 0.9999: for glass n sin(41.8) = 0.99980, n sin(41.9) =
// 1.00172.
TEST(Bridge, BrewsterAndCriticalAngles) {
    const AnglesCase cases[] = {
        {1.50, 1, "56.3", nullptr, nullptr, -1},      {1.50, 2, "33.7", "41.8", "41.9", 41.810315},
        {1.33, 1, "53.1", nullptr, nullptr, -1},      {1.33, 2, "36.9", "48.8", "48.8", 48.753467},
        {1.01, 1, "45.3", nullptr, nullptr, -1},      {1.01, 2, "44.7", "81.9", "81.9", 81.930699},
        {2.42, 2, "22.5", "24.4", "24.5", 24.407469}, {5.00, 1, "78.7", nullptr, nullptr, -1},
        {5.00, 2, "11.3", "11.5", "11.6", 11.536959},
    };
    for (const AnglesCase &c : cases) {
        std::string text = page_angles(c.n, c.mode);
        std::string want = std::string("{\"brewster\": \"") + c.brewster + "\"";
        EXPECT_EQ(text.substr(0, want.size()), want) << text;
        double brewster = angle_exact(text, "brewster");
        EXPECT_LT(std::fabs(optics::refract(c.n, brewster, c.mode).rp), 1e-9) << text;
        if (c.critical == nullptr) {
            EXPECT_NE(text.find("\"critical\": null, \"total_from\": null}"), std::string::npos)
                << text;
            continue;
        }
        EXPECT_NE(text.find(std::string("\"critical\": \"") + c.critical + "\""), std::string::npos)
            << text;
        EXPECT_NEAR(angle_exact(text, "critical"), c.critical_exact, 1e-6) << text;
        EXPECT_NE(text.find(std::string("\"total_from\": \"") + c.total_from + "\""),
                  std::string::npos)
            << text;
        // The picture at that step is total reflection, one step before it not.
        double from = angle_exact(text, "total_from");
        EXPECT_TRUE(optics::refract(c.n, from, c.mode).total) << text;
        EXPECT_FALSE(optics::refract(c.n, from - 0.1, c.mode).total) << text;
        EXPECT_LT(brewster, from) << text;
    }
    EXPECT_STREQ(page_angles(std::nan(""), 1), "null");
}

// The full values end with the reflectance of unpolarised light, the mean
// of the two the program computes.
TEST(Bridge, UnpolarisedReflectanceIsTheMeanOfBoth) {
    for (int mode = 1; mode <= 2; mode++) {
        optics::Optics o = optics::refract(1.5, 30.0, mode);
        char want[64];
        std::snprintf(want, sizeof want, "\"mean\": %.17g}}", (o.rs * o.rs + o.rp * o.rp) / 2);
        std::string text = page_optics(1.5, 30.0, mode);
        ASSERT_GT(text.size(), std::strlen(want));
        EXPECT_EQ(text.substr(text.size() - std::strlen(want)), want) << text;
    }
}

// Reads a full value out of the text of page_optics.
double full_value(const std::string &text, const std::string &name) {
    size_t at = text.find("\"" + name + "\": ", text.find("\"exact\""));
    EXPECT_NE(at, std::string::npos) << name << " in " << text;
    return at == std::string::npos ? -1 : std::stod(text.substr(at + name.size() + 4));
}

struct MeanCase {
    const char *name;
    double n, angle;
    int mode;
    double refraction; // degrees, by Snell's law
    double Rs, Rp, R;  // worked out by hand from the textbook's forms below
};

// The full values: the setting itself, the angle of refraction, the
// reflectances and their mean against textbook values, worked out apart
// from the program's sine and tangent forms.
// REF: E. Hecht, Optics, 4.6: at normal incidence R = ((n - 1) / (n + 1))^2,
// 0.04 for glass; at Brewster's angle (tan theta = n, 56.31 degrees for glass
// from the air, 33.69 from the glass) R parallel is 0 and R perpendicular
// ((n^2 - 1) / (n^2 + 1))^2 = 0.147929; at 45 degrees from the air
// R parallel = R perpendicular^2, with R perpendicular
// ((cos 45 - n cos 28.1255) / (cos 45 + n cos 28.1255))^2 = 0.0920134 for
// glass; from the glass at 30 degrees (refraction angle 48.5904) the cosine
// forms give 0.1057728 and 0.0046075. The refraction angles are
// arcsin(sin(angle) / n) from the air and arcsin(n sin(angle)) from the
// material, worked out in Python.
TEST(Bridge, UnpolarisedReflectanceHasTheTextbookValues) {
    const MeanCase cases[] = {
        {"glass, near normal", 1.50, 0.1, 1, 0.0666666, 0.0400002, 0.0399998, 0.0400000},
        {"glass, 45 degrees", 1.50, 45.0, 1, 28.1255057, 0.0920134, 0.0084665, 0.0502399},
        {"glass, Brewster's angle", 1.50, 56.3099324740, 1, 33.6900675, 0.1479290, 0.0, 0.0739645},
        {"from glass, 30 degrees", 1.50, 30.0, 2, 48.5903779, 0.1057728, 0.0046075, 0.0551902},
        {"from glass, Brewster's angle", 1.50, 33.6900675260, 2, 56.3099325, 0.1479290, 0.0,
         0.0739645},
        {"water, 45 degrees", 1.33, 45.0, 1, 32.1176313, 0.0523068, 0.0027360, 0.0275214},
    };
    for (const MeanCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = page_optics(c.n, c.angle, c.mode);
        EXPECT_EQ(full_value(text, "n"), c.n) << text;
        EXPECT_EQ(full_value(text, "angle"), c.angle) << text;
        EXPECT_NEAR(full_value(text, "refraction"), c.refraction, 1e-6) << text;
        EXPECT_NEAR(full_value(text, "perpendicular"), c.Rs, 1e-7) << text;
        EXPECT_NEAR(full_value(text, "parallel"), c.Rp, 1e-7) << text;
        EXPECT_NEAR(full_value(text, "mean"), c.R, 1e-7) << text;
    }
}

// The worksheet's rows against the textbook values above (to two decimals),
// the refraction angle empty in total reflection.
// REF: the values of UnpolarisedReflectanceHasTheTextbookValues; water at
// 45 degrees refracts to arcsin(sin 45 / 1.33) = 32.12 degrees.
TEST(Bridge, RowsOfTheWorksheet) {
    struct RowCase {
        double n, angle;
        int mode;
        const char *row;
    };
    const RowCase cases[] = {
        {1.50, 45.0, 1, "45.00,28.13,9.20,0.85,5.02"},
        {1.50, 30.0, 2, "30.00,48.59,10.58,0.46,5.52"},
        {1.33, 45.0, 1, "45.00,32.12,5.23,0.27,2.75"},
        {1.50, 0.1, 1, "0.10,0.07,4.00,4.00,4.00"},
        {1.50, 72.3, 2, "72.30,,100.00,100.00,100.00"},
    };
    for (const RowCase &c : cases) {
        EXPECT_STREQ(page_row(c.n, c.angle, c.mode), c.row) << c.n << " " << c.angle;
    }
    EXPECT_STREQ(page_row(1.50, std::nan(""), 1), "");
}

} // namespace
