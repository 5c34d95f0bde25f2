// web.h: what the browser build puts in place of the system's GL and GLUT.
//
// The GL 1.x calls the program makes are drawn in software into one
// 800 x 600 RGBA frame (raster.cpp, plain C++ that also builds natively for
// its unit tests); each glFlush hands the frame to the page. The GLUT calls
// run on the browser's event loop with the page's canvas as the window
// (glut.cpp, browser build only).
//
// Depends on: the GL and GLUT headers (for the signatures), the C runtime;
// glut.cpp also on emscripten's html5 interface.
#ifndef WEB_WEB_H
#define WEB_WEB_H

namespace web {

// Size of the frame, in pixels.
const int frame_width = 800;
const int frame_height = 600;

// The frame: frame_width x frame_height pixels of 4 bytes (R, G, B, A),
// the top row first, as a canvas takes them. Alpha is 255 from the first
// glClear (or reset) on.
const unsigned char *frame();

// Called by glFlush with the finished frame; null draws nowhere.
extern void (*present)(const unsigned char *rgba);

// The part of the frame that the last glFlush changed from the frame handed
// on before it (the first one, from transparent black, as a new canvas
// is), in bands of band_rows rows, top band first: band b's changed pixels
// lie in columns x0 to x1 - 1 of rows y0 to y1 - 1, and it has none when
// x0 >= x1.
struct Band {
    int x0, y0, x1, y1;
};
const int band_rows = 50;
const int band_count = frame_height / band_rows;
const Band *changes();

// Whether each pixel outside the columns its row has written since the last
// clear holds the clear colour, in the frame and in the frame handed on, as
// glClear and glFlush take it (for tests; checked by glFlush where built
// for debugging).
bool unwritten_is_cleared();

// Puts the GL state back as a fresh context has it and clears the frame
// to black (for tests).
void reset();

} // namespace web

#endif
