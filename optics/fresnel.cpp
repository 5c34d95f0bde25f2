// fresnel.cpp: refraction angle by Snell's law and the amplitude reflection
// coefficients by the Fresnel equations.
//
// REF: Snell's law n0 sin t = n1 sin t1, and the Fresnel equations for
// non-magnetic media written with angles only (E. Hecht, Optics, 4.6):
//   rs = -sin(t - t1) / sin(t + t1),  rp = -tan(t - t1) / tan(t + t1).
// The sign of rp differs between textbooks; only rs^2 and rp^2, the
// reflectances, are ever shown or used, so the sign carries no meaning.
//
// Depends on: shell (scene state), the C maths library.
#include "optics/optics.h"
#include "shell/shell.h"

#include <cmath>

namespace optics {

// NOTE: this value of pi, slightly below the full-precision one, is used in
// both directions of the degree/radian conversion.
static const double pi = 3.14159265358979;

// The refraction angle and both reflection coefficients of one setting.
Optics refract(double en, double th, int mn) {
    Optics o = {};
    o.t = th * pi / 180;
    double s = std::sin(o.t);
    if (mn == 1) {
        s = s / en; // air into the material
    } else {
        s = s * en; // material into air: total reflection is possible
    }
    if (s > total_sine) {
        o.th1 = 90.0;
        o.rs = 1.0;
        o.rp = 1.0;
        o.total = true;
        return o;
    }
    o.t1 = std::atan(s / std::sqrt(1 - s * s));
    o.th1 = 180 * o.t1 / pi;
    o.rs = -std::sin(o.t - o.t1) / std::sin(o.t + o.t1);
    o.rp = -std::tan(o.t - o.t1) / std::tan(o.t + o.t1);
    return o;
}

// Recomputes the refraction angle and both reflection coefficients. In total
// reflection t1 is left as it was, th1 is 90 and both coefficients are 1.
void fresnel() {
    using namespace shell;
    Optics o = refract(en, th, mn);
    t = o.t;
    if (!o.total) {
        t1 = o.t1;
    }
    th1 = o.th1;
    rs = o.rs;
    rp = o.rp;
}

} // namespace optics
