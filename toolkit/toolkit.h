// toolkit.h: drawing primitives in the pixel coordinates set by
// shell::resize (origin top-left, y downward). All draw in the current GL
// colour; those drawn point by point are clipped to the 800 x 600 scene.
//
// Depends on: shell (scene state, for chg), GL, GLUT (render_string).
#ifndef TOOLKIT_TOOLKIT_H
#define TOOLKIT_TOOLKIT_H

#include "shell/shell.h"

namespace toolkit {

// Bounds of the scene area, in pixels, inclusive.
const int scene_xmax = shell::scene_width - 1;
const int scene_ymax = shell::scene_height - 1;

// Segment from (x1, y1) to (x2, y2), width pixels wide; GL clips it.
void gline2D(int x1, int y1, int x2, int y2, double width);

// Filled axis-aligned ellipse of one-pixel points, one batch per row.
void gcirclef(int xc, int yc, int rx, int ry);

// True when the ellipse lies wholly outside the scene or a semi-axis is
// outside 1 to 10000: gcirclef and gcircle then draw nothing.
bool ellipse_rejected(int xc, int yc, int rx, int ry);

// One-pixel line of points from (x1, y1) to (x2, y2), both ends included.
void gline(int x1, int y1, int x2, int y2);

// Outline of an axis-aligned ellipse (a circle when rx == ry), as points.
void gcircle(int xc, int yc, int rx, int ry);

// World point (wx, wy), y up and one unit = scale pixels from the point of
// incidence, to pixels.
void chg(int *sx, int *sy, double wx, double wy);

// ASCII text in GLUT's 9 x 15 bitmap font, starting at raster position (x, y).
void render_string(int x, int y, const char *text);

} // namespace toolkit

#endif
