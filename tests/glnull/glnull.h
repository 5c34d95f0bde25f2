// glnull.h: tallies kept by the do-nothing GL stand-in.
#ifndef TESTS_GLNULL_GLNULL_H
#define TESTS_GLNULL_GLNULL_H

namespace glnull {
extern long bitmaps; // glBitmap calls so far
} // namespace glnull

#endif
