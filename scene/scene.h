// scene.h: one complete frame drawn from the scene state: the readout panel,
// the dark material below the boundary and the ray diagram.
//
// Depends on: shell (scene state and size), optics, toolkit, jtext, GL.
#ifndef SCENE_SCENE_H
#define SCENE_SCENE_H

#include "shell/shell.h"

namespace scene {

// The panel's layout, in pixels: the left end of each column's lines, and
// the bottom row of line k (0 = the first) at first_line_y + line_height k;
// a line is one glyph high.
const int settings_x = 144;
const int results_x = 488;
const int first_line_y = 16;
const int line_height = 16;

// Lines of the right column: the two angles, the heading and the two
// reflectances.
const int results_lines = 5;

// The box of the right column, where each frame's results are printed: from
// results_margin left of its lines to the scene's right edge, and from the
// scene's top edge down to where a line after its last would end, a line's
// room below the text.
const int results_margin = 8;
const int results_box_x = results_x - results_margin;
const int results_box_y = 0;
const int results_box_width = shell::scene_width - results_box_x;
const int results_box_height = first_line_y + line_height * results_lines;

// Display callback: clears, draws the panel around the optics update, the
// material and the diagram of the current mode, then glFlush.
void display();

// The dark rectangle of the material, from the boundary to the scene's
// bottom edge.
void draw_material();

// Rays, incidence dot and arrowhead for light from the air into the material.
void draw_diagram_mode1();

// The same for light from the material into the air; in total reflection
// there is no refracted ray.
void draw_diagram_mode2();

// Left column of the panel: title, mode keys, n and the angle of incidence
// as the keys left them. Drawn before the optics update.
void draw_panel_settings();

// Right column of the panel: the angles and reflectances of this frame.
// Drawn after the optics update.
void draw_panel_results();

} // namespace scene

#endif
