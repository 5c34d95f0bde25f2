// display.cpp: the display callback, which draws one whole frame.
//
// Depends on: shell (scene state), optics, GL.
#include "optics/optics.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <GL/gl.h>

namespace scene {

// The material fills the scene below the boundary line y = iyc.
void draw_material() {
    glColor4f(0.05f, 0.05f, 0.05f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2i(0, shell::iyc);
    glVertex2i(shell::scene_width, shell::iyc);
    glVertex2i(shell::scene_width, shell::scene_height);
    glVertex2i(0, shell::scene_height);
    glEnd();
}

// NOTE: the settings part of the panel is drawn before fresnel and the
// results part after it, so the results are always those of this frame.
void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    draw_panel_settings();
    optics::fresnel();
    draw_panel_results();
    draw_material();
    if (shell::mn == 1) {
        draw_diagram_mode1();
    } else if (shell::mn == 2) {
        draw_diagram_mode2();
    }
    glFlush();
}

} // namespace scene
