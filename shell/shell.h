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

// The keys' range and step of the angle of incidence, degrees: neither 0 nor
// 90 degrees is ever reached. The panel prints it with angle_decimals.
const double angle_min = 0.1;
const double angle_max = 89.9;
const double angle_step = 0.1;
const int angle_decimals = 1;

// The keys' range and step of the refractive index n, printed with
// n_decimals.
const double n_min = 1.01;
const double n_max = 5.00;
const double n_step = 0.01;
const int n_decimals = 2;

// NOTE: the keys step their values by repeated addition and never snap them
// to the step, so a value drifts a little off min + k step (some 1e-12 at
// most, in any run of presses); a key steps only while the stepped value
// stays in its range within this margin, far wider than that drift and far
// narrower than a step.
const double key_guard = 0.0001;

// The settings the program starts with.
const double start_n = 1.33;
const double start_angle = 45.0;
const int start_mode = 1;

// The fixed layout: the point of incidence, on the boundary, in pixels, and
// the pixels per unit of length.
const int incidence_x = 400;
const int incidence_y = 300;
const double pixels_per_unit = 250.0;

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

// Gives the scene state its starting values (start_n, start_angle,
// start_mode) and the fixed layout.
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
