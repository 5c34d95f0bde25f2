// chg.cpp: world coordinates to pixels.
//
// Depends on: shell (ixc, iyc, scale).
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace toolkit {

// World origin at the point of incidence, y up, scale pixels per unit;
// each result truncated toward zero.
void chg(int *sx, int *sy, double wx, double wy) {
    *sx = static_cast<int>(shell::ixc + wx * shell::scale);
    *sy = static_cast<int>(shell::iyc - wy * shell::scale);
}

} // namespace toolkit
