// optics.h: the optics update from the settings of the scene state, and the
// same optics for any setting, as pure arithmetic; and the critical angle
// by its textbook formula.
//
// Depends on: shell (scene state). No GL.
#ifndef OPTICS_OPTICS_H
#define OPTICS_OPTICS_H

namespace optics {

// Sine of the refraction angle above which the program counts total
// reflection; it keeps the refraction angle below about 89.2 degrees
// otherwise.
// NOTE: a little below 1, so that from the material the program's total
// reflection begins at arcsin(total_sine / n), a little below the critical
// angle arcsin(1 / n).
const double total_sine = 0.9999;

// The optics of one setting: the values the update writes into the scene
// state. In total reflection t1 is 0 (the update keeps its old value), th1
// is 90 and both coefficients are 1.
struct Optics {
    double t;    // angle of incidence, radians
    double t1;   // refraction angle, radians
    double th1;  // refraction angle, degrees
    double rs;   // amplitude reflection coefficient, perpendicular polarisation
    double rp;   // amplitude reflection coefficient, parallel polarisation
    bool total;  // total reflection: no refracted ray
};

// The optics of refractive index en, angle of incidence th (degrees) and
// direction mn (1 = air into material, 2 = material into air).
Optics refract(double en, double th, int mn);

// Reads th, en and mn; writes t, t1, th1, rs and rp.
void fresnel();

// The critical angle (degrees) of light going from refractive index n1 into
// n2, arcsin(n2 / n1); -1 where there is none (n1 not above n2). The page
// names it; the program's update counts total reflection from total_sine.
double critical_angle(double n1, double n2);

} // namespace optics

#endif
