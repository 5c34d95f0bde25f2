// page.h: the bridge through which the browser page reads the program's
// numbers: the current settings with their optics, the optics of any
// setting, and the program's own values the page needs (the keys' ranges,
// the layout), each as one line of JSON text, with the numbers as the panel
// prints them and in full.
//
// The page never changes the program through the bridge: it changes the
// settings only with the program's own keys (web_key, web/glut.cpp).
//
// Depends on: shell (scene state, keys' ranges, layout), optics, scene (the
// panel's layout), the C runtime.
#ifndef PAGE_PAGE_H
#define PAGE_PAGE_H

namespace page {

// Size of the text buffer each call below returns.
const int text_size = 1024;

// The optics of a setting as JSON text in a fixed buffer, valid until the
// next call: {"n": "1.33", "angle": "45.0", "mode": 1, "refraction": "32.1",
// "total": false, "perpendicular": "5.2", "parallel": "0.3", "reflected":
// "2.8", "refracted": "97.2", "exact": {"n": ..., "angle": ..., "refraction":
// ..., "perpendicular": ..., "parallel": ..., "mean": ...}}. The quoted
// numbers are as the panel prints them, without its padding: n with
// shell::n_decimals, the angle of incidence with shell::angle_decimals, the
// angle of refraction (90.0 in total reflection) with one; "perpendicular"
// and "parallel" are the reflectances for the two polarisations (rs squared
// and rp squared) and "reflected" and "refracted" the shares of unpolarised
// light the two rays carry (R and 1 - R, R the mean of the two
// reflectances), all in percent with one decimal. "exact" holds the same
// numbers as full doubles (%.17g), degrees for the angles and fractions for
// the reflectances: rs squared, rp squared, and "mean", R. The text is null
// where the optics has no number (at 0 degrees the coefficients are 0 / 0).
const char *describe(double en, double th, int mn);

// Brewster's angle, the critical angle and where total reflection begins,
// for refractive index en and direction mn, as JSON text in the same buffer:
// {"brewster": "33.7", "brewster_exact": ..., "critical": "41.8",
// "critical_exact": ..., "total_from": "41.9", "total_from_exact": 41.9},
// each in the panel's format and in full (degrees). Brewster's angle is
// found in the program's own optics (where rp passes through 0, within the
// keys' range of angles); the critical angle is arcsin(1 / en) from the
// material into the air (optics::critical_angle); total_from is the first of
// the keys' steps of the angle at which the program's optics gives total
// reflection (its threshold, optics::total_sine, lies a little below the
// critical angle, so this can be the step after it). An angle there is not
// is null ("critical" and "total_from" in direction 1); the text is null
// when en is not a number.
const char *angles(double en, int mn);

// One row of the worksheet's table (the page's CSV) of a setting, in the
// same buffer: "45.00,32.12,5.23,0.27,2.75": the angle of incidence, the
// angle of refraction (empty in total reflection: "72.30,,100.00,100.00,
// 100.00"), R perpendicular, R parallel and their mean in percent, each
// with two decimals; empty text where the optics has no number.
const char *row(double en, double th, int mn);

// The program's own values the page needs, as JSON text in the same buffer:
// {"angle": {"min": "0.1", "max": "89.9", "step": "0.1", "decimals": 1},
// "n": {"min": "1.01", "max": "5.00", "step": "0.01", "decimals": 2},
// "start": {"n": "1.33", "angle": "45.0", "mode": 1}, "incidence": {"x": 400,
// "y": 300}, "frame": {"width": 800, "height": 600}, "results": {"x": 480,
// "y": 0, "width": 320, "height": 96}, "total_sine": 0.9999}. The keys'
// ranges and steps (shell::angle_min ... shell::n_step) and the start
// settings are in the panel's formats, with the decimals the panel prints;
// "incidence" is the point of incidence and "frame" the scene's size, in
// pixels; "results" the box of the panel's right column in the frame's
// pixels (scene::results_box_x ...); "total_sine" the sine of the refraction
// angle above which the optics counts total reflection.
const char *limits();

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

// The program's own values the page needs, as limits() gives them.
const char *page_limits();
}

#endif
