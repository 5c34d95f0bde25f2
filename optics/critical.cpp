// critical.cpp: the critical angle of total reflection, by Snell's law.
//
// REF: total reflection sets in where the refraction angle would reach 90
// degrees: n1 sin(theta) = n2, so theta = arcsin(n2 / n1), for light going
// from the denser medium n1 into n2 (E. Hecht, Optics, 4.7).
// NOTE: the program's own update does not call this: it counts total
// reflection from a sine of total_sine (optics.h), a little below this angle.
// The page names this angle beside what the program draws.
//
// Depends on: the C maths library.
#include "optics/optics.h"

#include <cmath>

namespace optics {

// NOTE: the same value of pi as fresnel.cpp's degree/radian conversion.
static const double pi = 3.14159265358979;

// The critical angle in degrees from refractive index n1 into n2; -1 where
// there is none (n1 not above n2, or either not a number).
double critical_angle(double n1, double n2) {
    if (!(n1 > n2) || !(n2 > 0) || !std::isfinite(n1)) {
        return -1;
    }
    return std::asin(n2 / n1) * 180 / pi;
}

} // namespace optics
