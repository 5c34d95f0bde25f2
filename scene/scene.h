// scene.h: one complete frame drawn from the scene state: the readout panel,
// the dark material below the boundary and the ray diagram.
//
// Depends on: shell (scene state), optics, toolkit, jtext, GL.
#ifndef SCENE_SCENE_H
#define SCENE_SCENE_H

namespace scene {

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
