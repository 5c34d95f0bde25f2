// record_refract.cpp: the optics update as it was before the pure function
// was split out of it, run for a set of settings; its outputs are the
// expected values of tests/fixtures/refract-before-split.txt.
//
// Built by tools/record-refract.sh against that commit's optics/fresnel.cpp
// and shell/shell.h, never against the current tree.
//
// Depends on: the old optics update and scene state, the C runtime.
#include "optics/optics.h"
#include "shell/shell.h"

#include <cstdio>

// The scene state the old update reads and writes.
namespace shell {
double en, th, t, t1, th1, rs, rp;
int mn, ixc, iyc;
double scale;
} // namespace shell

namespace {

// Refractive indices: the lowest, water, glass, diamond, the highest.
const double indices[] = {1.01, 1.33, 1.50, 2.42, 5.00};

// Angles of incidence: every 5 degrees, the ends of the keys' range, both
// sides of the grazing threshold, and near the critical and Brewster's
// angles of the indices above.
const double angles[] = {0.1,  1.0,  5.0,  10.0,  11.5, 11.6,  15.0, 20.0, 24.4, 24.5,
                         25.0, 30.0, 33.7, 35.0,  40.0, 41.8,  41.9, 43.6, 45.0, 48.7,
                         48.8, 50.0, 53.1, 55.0,  56.3, 60.0,  65.0, 67.5, 70.0, 75.0,
                         78.7, 80.0, 85.0, 88.99, 89.0, 89.01, 89.9};

// Stands for "not written" in t1: the update leaves t1 alone in total
// reflection.
const double unwritten = -1.0;

} // namespace

// One line per setting: en th mn, then t t1 th1 rs rp as the update left
// them (t1 as "kept" where it was not written), every double in hex.
int main() {
    std::printf("# en th mn t t1 th1 rs rp\n");
    for (double en : indices) {
        for (int mn = 1; mn <= 2; mn++) {
            for (double th : angles) {
                shell::en = en;
                shell::th = th;
                shell::mn = mn;
                shell::t1 = unwritten;
                optics::fresnel();
                std::printf("%a %a %d %a ", en, th, mn, shell::t);
                if (shell::t1 == unwritten) {
                    std::printf("kept");
                } else {
                    std::printf("%a", shell::t1);
                }
                std::printf(" %a %a %a\n", shell::th1, shell::rs, shell::rp);
            }
        }
    }
    return 0;
}
