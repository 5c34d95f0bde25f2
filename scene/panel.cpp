// panel.cpp: the readout panel, Japanese text in the upper part of the frame.
// Left column: title, mode keys, n and the angle of incidence with their keys.
// Right column: the angles of incidence and refraction and the reflectance
// for perpendicular (⊥) and parallel (∥) polarisation.
//
// Depends on: shell (scene state and optics results), jtext, GL, C runtime.
#include "jtext/jtext.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <GL/gl.h>
#include <cstdio>

namespace scene {

// Pixel row of the bottom of panel line k (0 = the first line).
static int line_y(int k) {
    return first_line_y + line_height * k;
}

// Left column, drawn before the optics update. The grey set here stays in
// force for all nine lines of the panel.
void draw_panel_settings() {
    char buf[1024];
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    jtext::render_jstring(settings_x, line_y(0), "光の反射/屈折");
    jtext::render_jstring(settings_x, line_y(1), "[1]:空中→物質中 [2]:物質中→空中");
    std::snprintf(buf, sizeof buf, "[+/-]   屈折率(1.0-5.0): %5.2f", shell::en);
    jtext::render_jstring(settings_x, line_y(2), buf);
    std::snprintf(buf, sizeof buf, "[←/→] 入射角( 0ﾟ-90ﾟ): %4.1f°", shell::th);
    jtext::render_jstring(settings_x, line_y(3), buf);
}

// Right column, drawn after the optics update: the results of this frame.
void draw_panel_results() {
    using namespace shell;
    char buf[1024];
    std::snprintf(buf, sizeof buf, "入射角: %5.1f°", th);
    jtext::render_jstring(results_x, line_y(0), buf);
    std::snprintf(buf, sizeof buf, "屈折角: %5.1f°", th1);
    jtext::render_jstring(results_x, line_y(1), buf);
    jtext::render_jstring(results_x, line_y(2), "反射率:");
    std::snprintf(buf, sizeof buf, " ⊥偏光 %5.1f%%", rs * rs * 100);
    jtext::render_jstring(results_x, line_y(3), buf);
    std::snprintf(buf, sizeof buf, " ∥偏光 %5.1f%%", rp * rp * 100);
    jtext::render_jstring(results_x, line_y(4), buf);
}

} // namespace scene
