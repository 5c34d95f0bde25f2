// shell.h: the scene state shared by every part of the program, and the
// GLUT callbacks for start-up, reshape and keyboard.
//
// The scene state is a set of process-wide variables: the shell writes the
// settings and the layout, the optics writes its results, the drawing reads
// both. Everything runs on the one GLUT main-loop thread.
//
// Depends on: nothing.
#ifndef SHELL_SHELL_H
#define SHELL_SHELL_H

namespace shell {

// Size of the scene in pixels: the window opens at this size, the drawing is
// laid out for it, and the point-plotted primitives are clipped to it.
const int scene_width = 800;
const int scene_height = 600;

// Settings, changed by the keys.
extern double en; // refractive index n of the material
extern double th; // angle of incidence, degrees
extern int mn;    // direction: 1 = air into material, 2 = material into air

// Fixed layout, set once by main.
extern int ixc;      // x of the point of incidence, pixels
extern int iyc;      // y of the point of incidence and of the boundary, pixels
extern double scale; // pixels per unit of length

// Results of the optics update (optics::fresnel).
extern double t;   // angle of incidence, radians
extern double t1;  // refraction angle, radians (kept as it was in total reflection)
extern double th1; // refraction angle, degrees (90 in total reflection)
extern double rs;  // amplitude reflection coefficient, perpendicular polarisation
extern double rp;  // amplitude reflection coefficient, parallel polarisation

// Gives the scene state its starting values: n 1.33, 45 degrees, mode 1.
void start_state();

// Opens the program's one window, 800 x 600 at (100, 100), with its title;
// GLUT takes its own options from the command line.
void open_window(int *argc, char **argv);

// Prints the three help lines on standard output.
void print_help();

// Black background and additive blending.
void init();

// Reshape callback: one unit per pixel, origin at the top-left, y downward.
void resize(int w, int h);

// Keyboard callback: quit, refractive index and direction keys.
void keyboard(unsigned char key, int x, int y);

// Special-key callback: the left and right arrows change the angle.
void specialkey(int key, int x, int y);

} // namespace shell

#endif
