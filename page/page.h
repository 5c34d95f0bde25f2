// page.h: the bridge through which the browser page reads the program's
// numbers: the current settings with their optics, and the optics of any
// setting, each as one line of JSON text, with the numbers as the panel
// prints them and in full.
//
// The page never changes the program through the bridge: it changes the
// settings only with the program's own keys (web_key, web/glut.cpp).
//
// Depends on: shell (scene state), optics, the C runtime.
#ifndef PAGE_PAGE_H
#define PAGE_PAGE_H

namespace page {

// Size of the text buffer each call below returns.
const int text_size = 1024;

// The optics of a setting as JSON text in a fixed buffer, valid until the
// next call: {"n": "1.33", "angle": "45.0", "mode": 1, "refraction": "32.1",
// "total": false, "rs": "5.2", "rp": "0.3", "reflected": "2.8", "refracted":
// "97.2", "values": {"en": ..., "th": ...,
// "th1": ..., "Rs": ..., "Rp": ..., "R": ...}}. The quoted numbers have the
// panel's formats without its padding (n with two decimals, angles and
// reflectances in percent with one; "reflected" and "refracted" are the
// shares of unpolarised light, R and 100 - R percent, in the same format); "values" has the same numbers in full,
// the reflectances as fractions (rs squared, rp squared, and R, their mean:
// the reflectance for unpolarised light). The text is null
// where the optics has no number (at 0 degrees the coefficients are 0 / 0).
const char *describe(double en, double th, int mn);

// Brewster's angle, the critical angle and where total reflection begins,
// for refractive index en and direction mn, as JSON text in the same buffer:
// {"brewster": "33.7", "brewster_value": ..., "critical": "41.8",
// "critical_value": ..., "total_from": "41.9", "total_from_value": 41.9},
// each in the panel's format and in full (degrees). Brewster's angle is
// found in the program's own optics (where rp passes through 0, within the
// keys' range of angles); the critical angle is arcsin(1 / en) from the
// material into the air (optics::critical_angle); total_from is the first of
// the keys' 0.1 degree steps at which the program's optics gives total
// reflection (its threshold lies a little below the critical angle, so this
// can be the step after it). An angle there is not is null ("critical" and
// "total_from" in direction 1); the text is null when en is not a number.
const char *angles(double en, int mn);

// One row of the worksheet's table (the page's CSV) of a setting, in the
// same buffer: "45.00,32.12,5.23,0.27,2.75": the angle of incidence, the
// angle of refraction (empty in total reflection: "72.30,,100.00,100.00,
// 100.00"), R perpendicular, R parallel and their mean in percent, each
// with two decimals; empty text where the optics has no number.
const char *row(double en, double th, int mn);

} // namespace page

// The entry points the page's script calls (exported by the page build).
extern "C" {

// The program's current settings and their optics, as describe() gives them.
const char *page_state();

// The optics of refractive index n, angle of incidence angle (degrees) and
// direction mode, as describe() gives them.
const char *page_optics(double n, double angle, int mode);

// Brewster's angle, the critical angle and the first step of total
// reflection of refractive index n and direction mode, as angles() gives
// them.
const char *page_angles(double n, int mode);

// One row of the worksheet's table of refractive index n, angle of
// incidence angle and direction mode, as row() gives it.
const char *page_row(double n, double angle, int mode);
}

#endif
