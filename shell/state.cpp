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
    ixc = 400;
    iyc = 300;
    scale = 250.0;
    en = 1.33;
    th = 45.0;
    mn = 1;
}

} // namespace shell
