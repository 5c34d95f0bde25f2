// state.cpp: the scene state, defined once for the whole program.
//
// Depends on: nothing.
#include "shell/shell.h"

namespace shell {

double en, th;
int mn;
int ixc, iyc;
double scale;
double t, t1, th1, rs, rp;

// Starting values; all other state stays zero until the first frame.
void start_state() {
    ixc = incidence_x;
    iyc = incidence_y;
    scale = pixels_per_unit;
    en = start_n;
    th = start_angle;
    mn = start_mode;
}

} // namespace shell
