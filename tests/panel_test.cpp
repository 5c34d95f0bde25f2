// panel_test.cpp: the readout panel within a whole frame: the nine lines'
// positions, glyph widths and texts, and the numbers they show.
#include "jtext/jtext.h"
#include "optics/optics.h"
#include "scene/scene.h"
#include "shell/shell.h"
#include "tests/testing.h"

#include <GL/glut.h>
#include <cstring>
#include <gtest/gtest.h>

using testing_support::reach;

namespace {

using testing_support::Glyph;

// The glyphs that render_jstring draws for the text at (x, y), on its own.
std::vector<Glyph> glyphs_of(int x, int y, const char *text) {
    glrecord::reset();
    jtext::render_jstring(x, y, text);
    return testing_support::glyphs(glrecord::calls());
}

// The panel's lines as the frame draws them: the glyphs at each line's y
// in one column, compared with the text drawn on its own.
void expect_line(const std::vector<Glyph> &frame, int x, int y, const char *text) {
    SCOPED_TRACE(text);
    std::vector<Glyph> got;
    for (const Glyph &g : frame) {
        if (g.y == y && (x < 300 ? g.x < 480 : g.x >= 480)) {
            got.push_back(g);
        }
    }
    std::vector<Glyph> want = glyphs_of(x, y, text);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].width, want[i].width);
        EXPECT_EQ(got[i].rows, want[i].rows) << "glyph " << i;
    }
}

std::vector<Glyph> frame() {
    glrecord::reset();
    scene::display();
    return testing_support::glyphs(glrecord::calls());
}

struct PanelCase {
    const char *name;
    double n, angle;
    int mode;
    const char *lines[6]; // left third and fourth line, right column's numbers
};

TEST(Panel, LinesShowTheStateAndTheResults) {
    const PanelCase cases[] = {
        {"start state",
         1.33,
         45.0,
         1,
         {"[+/-]   屈折率(1.0-5.0):  1.33", "[←/→] 入射角( 0ﾟ-90ﾟ): 45.0°", "入射角:  45.0°",
          "屈折角:  32.1°", " ⊥偏光   5.2%", " ∥偏光   0.3%"}},
        {"total reflection",
         1.33,
         48.8,
         2,
         {"[+/-]   屈折率(1.0-5.0):  1.33", "[←/→] 入射角( 0ﾟ-90ﾟ): 48.8°", "入射角:  48.8°",
          "屈折角:  90.0°", " ⊥偏光 100.0%", " ∥偏光 100.0%"}},
        {"largest n, smallest angle",
         5.00,
         0.1,
         1,
         {"[+/-]   屈折率(1.0-5.0):  5.00", "[←/→] 入射角( 0ﾟ-90ﾟ):  0.1°", "入射角:   0.1°",
          "屈折角:   0.0°", " ⊥偏光  44.4%", " ∥偏光  44.4%"}},
    };
    for (const PanelCase &c : cases) {
        SCOPED_TRACE(c.name);
        reach(c.n, c.angle, c.mode);
        std::vector<Glyph> f = frame();
        ASSERT_EQ(f.size(), 128u);
        expect_line(f, 144, 16, "光の反射/屈折");
        expect_line(f, 144, 32, "[1]:空中→物質中 [2]:物質中→空中");
        expect_line(f, 144, 48, c.lines[0]);
        expect_line(f, 144, 64, c.lines[1]);
        expect_line(f, 488, 16, c.lines[2]);
        expect_line(f, 488, 32, c.lines[3]);
        expect_line(f, 488, 48, "反射率:");
        expect_line(f, 488, 64, c.lines[4]);
        expect_line(f, 488, 80, c.lines[5]);
    }
}

// Glyphs per line: 7, 21, 27, 25 on the left, 11, 11, 4, 11, 11 on the right,
// in the order drawn; the grey is set once, right after glClear.
TEST(Panel, SameGlyphCountsInEveryFrame) {
    reach(1.33, 45.0, 1);
    std::vector<Glyph> f = frame();
    const int ys[] = {16, 32, 48, 64, 16, 32, 48, 64, 80};
    const int counts[] = {7, 21, 27, 25, 11, 11, 4, 11, 11};
    size_t k = 0;
    for (int line = 0; line < 9; line++) {
        for (int i = 0; i < counts[line]; i++, k++) {
            ASSERT_LT(k, f.size());
            EXPECT_EQ(f[k].y, ys[line]) << "line " << line;
        }
    }
    EXPECT_EQ(k, f.size());
    const auto &calls = glrecord::calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].name + " " + calls[1].args,
              "glColor4f 0.699999988 0.699999988 0.699999988 1");
    int greys = 0;
    for (const glrecord::Call &c : calls) {
        greys += c.name == "glColor4f" && c.nums[1] != 0 && c.nums[0] > 0.5;
    }
    EXPECT_EQ(greys, 1);
}

// The left block shows the settings as the keys left them; the right block
// the results computed in this very frame, even when they were stale before.
TEST(Panel, RightBlockShowsThisFramesResults) {
    reach(1.33, 48.7, 2);
    frame();
    shell::specialkey(GLUT_KEY_RIGHT, 0, 0); // into total reflection
    std::vector<Glyph> f = frame();
    expect_line(f, 144, 64, "[←/→] 入射角( 0ﾟ-90ﾟ): 48.8°");
    expect_line(f, 488, 32, "屈折角:  90.0°");
    shell::keyboard('1', 0, 0);
    f = frame();
    expect_line(f, 488, 32, "屈折角:  34.5°");
}

// The box of the right column (what the page covers to hide the results)
// holds every glyph of the results and none of the settings, in states with
// the widest numbers; a glyph covers x to x + width - 1 and the 16 rows up to
// its y.
TEST(Panel, ResultsBoxHoldsTheResultsColumnAlone) {
    const int x0 = scene::results_box_x, y0 = scene::results_box_y;
    const int x1 = x0 + scene::results_box_width, y1 = y0 + scene::results_box_height;
    const double states[][3] = {{1.33, 45.0, 1}, {1.33, 48.8, 2}, {5.00, 89.9, 1}, {1.01, 0.1, 2}};
    for (const auto &state : states) {
        SCOPED_TRACE(testing_support::format("n %.2f", state[0]) +
                     testing_support::format(" angle %.1f", state[1]));
        reach(state[0], state[1], int(state[2]));
        optics::fresnel();
        glrecord::reset();
        scene::draw_panel_results();
        std::vector<Glyph> results = testing_support::glyphs(glrecord::calls());
        ASSERT_EQ(results.size(), 48u);
        for (const Glyph &g : results) {
            EXPECT_GE(g.x, x0);
            EXPECT_LE(g.x + g.width, x1);
            EXPECT_GE(g.y - 15, y0);
            EXPECT_LT(g.y, y1);
        }
        glrecord::reset();
        scene::draw_panel_settings();
        std::vector<Glyph> settings = testing_support::glyphs(glrecord::calls());
        ASSERT_EQ(settings.size(), 80u);
        for (const Glyph &g : settings) {
            bool apart = g.x + g.width <= x0 || g.x >= x1 || g.y < y0 || g.y - 15 >= y1;
            EXPECT_TRUE(apart) << g.x << " " << g.y;
        }
    }
}

} // namespace
