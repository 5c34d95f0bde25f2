// optics.h: the optics update from the settings of the scene state.
//
// Depends on: shell (scene state). No GL.
#ifndef OPTICS_OPTICS_H
#define OPTICS_OPTICS_H

namespace optics {

// Reads th, en and mn; writes t, t1, th1, rs and rp.
void fresnel();

} // namespace optics

#endif
