// bridge.cpp: the page's reading of the program's numbers.
//
// The settings come from the scene state as the keys left them; their optics
// from the program's own optics (optics::refract, the very function the
// frame's update calls), so that a value shown by the page is the value the
// panel prints, even before the key's frame is drawn. Brewster's angle and
// where total reflection begins, which the page's reflectance curves mark,
// are searched for in that same optics; the critical angle they name is the
// textbook's (optics::critical_angle). The program's own values the page
// needs, the keys' ranges among them, come from where the program names
// them (limits()).
//
// Depends on: shell (scene state, keys' ranges, layout), optics, scene (the
// panel's layout), the C runtime.
#include "page/page.h"
#include "optics/optics.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace page {

// The text of the last call.
static char text[text_size];

// The optics of a setting, as JSON text.
// "perpendicular" and "parallel" are the reflectances rs squared and rp
// squared; "reflected" and "refracted" are the shares of unpolarised light
// each ray carries; all in percent, as the page's labels print them.
// NOTE: the formats are the panel's ("%5.2f", "%5.1f") without the field
// width, so that the page shows the panel's digits; %.17g gives each double
// back exactly.
const char *describe(double en, double th, int mn) {
    optics::Optics o = optics::refract(en, th, mn);
    double Rs = o.rs * o.rs;
    double Rp = o.rp * o.rp;
    double R = (Rs + Rp) / 2; // unpolarised light, half of it in each polarisation
    // NOTE: at 0 degrees the coefficients are 0 / 0; JSON has no NaN.
    if (!std::isfinite(en) || !std::isfinite(th) || !std::isfinite(o.th1) || !std::isfinite(Rs) ||
        !std::isfinite(Rp)) {
        std::snprintf(text, sizeof text, "null");
        return text;
    }
    std::snprintf(text, sizeof text,
                  "{\"n\": \"%.*f\", \"angle\": \"%.*f\", \"mode\": %d, \"refraction\": "
                  "\"%.1f\", \"total\": %s, \"perpendicular\": \"%.1f\", \"parallel\": \"%.1f\", "
                  "\"reflected\": \"%.1f\", \"refracted\": \"%.1f\", \"exact\": {\"n\": %.17g, "
                  "\"angle\": %.17g, \"refraction\": %.17g, \"perpendicular\": %.17g, "
                  "\"parallel\": %.17g, \"mean\": %.17g}}",
                  shell::n_decimals, en, shell::angle_decimals, th, mn, o.th1,
                  o.total ? "true" : "false", Rs * 100, Rp * 100, R * 100, (1 - R) * 100, en, th,
                  o.th1, Rs, Rp, R);
    return text;
}

// Halvings of a search: far more than a double's 53 bits need.
static const int search_steps = 80;

// The smallest angle of incidence, in the keys' range of angles, at which
// the program's optics gives total reflection, as far as a double can tell;
// -1 where it gives none.
static double total_angle(double en, int mn) {
    double lo = shell::angle_min, hi = shell::angle_max;
    if (optics::refract(en, lo, mn).total || !optics::refract(en, hi, mn).total) {
        return -1;
    }
    for (int i = 0; i < search_steps; i++) {
        double mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi) {
            break;
        }
        if (optics::refract(en, mid, mn).total) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return hi;
}

// Steps of the keys' angle in a degree.
// NOTE: the steps are counted as whole numbers and each angle made as
// step / steps_per_degree, so that it is the double the panel's digits
// name; this needs a step that divides a degree.
static const int steps_per_degree = static_cast<int>(1 / shell::angle_step + 0.5);

// The first of the keys' steps of the angle at which the program's optics
// gives total reflection, from total, where it begins; -1 where it gives none.
static double total_step(double en, int mn, double total) {
    if (total < 0) {
        return -1;
    }
    int step = static_cast<int>(total * steps_per_degree);
    int last = static_cast<int>(shell::angle_max * steps_per_degree + 0.5);
    while (step < last &&
           !optics::refract(en, static_cast<double>(step) / steps_per_degree, mn).total) {
        step++;
    }
    return static_cast<double>(step) / steps_per_degree;
}

// The angle of incidence, from the keys' lowest angle to below, at which the
// program's parallel coefficient rp changes sign (it passes through 0
// there); -1 where it keeps one sign.
static double brewster_angle(double en, int mn, double below) {
    double lo = shell::angle_min, hi = below;
    bool low_sign = optics::refract(en, lo, mn).rp < 0;
    if ((optics::refract(en, hi, mn).rp < 0) == low_sign) {
        return -1;
    }
    for (int i = 0; i < search_steps; i++) {
        double mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi) {
            break;
        }
        if ((optics::refract(en, mid, mn).rp < 0) == low_sign) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

// An angle for the text of angles(): the panel's format and in full, or null.
static int put_angle(char *out, int size, const char *name, double angle) {
    if (angle < 0) {
        return std::snprintf(out, size, "\"%s\": null", name);
    }
    return std::snprintf(out, size, "\"%s\": \"%.1f\", \"%s_exact\": %.17g", name, angle, name,
                         angle);
}

// Brewster's angle, the critical angle and the first step of total
// reflection of a refractive index and direction.
// NOTE: Brewster's angle is searched for in the program's own optics rather
// than worked out from its formula, so that the page marks it exactly where
// its curves, made of the same optics, show it; below total reflection only,
// since there rp is held at 1.
// NOTE: the optics counts total reflection from a sine of optics::total_sine,
// a little below the critical angle arcsin(1 / n): for n 1.50 the critical
// angle is 41.8 degrees, but the picture at 41.8 still has a refracted ray,
// and total reflection from 41.9 on.
const char *angles(double en, int mn) {
    if (!std::isfinite(en)) {
        std::snprintf(text, sizeof text, "null");
        return text;
    }
    double total = total_angle(en, mn);
    double brewster =
        brewster_angle(en, mn, total < 0 ? shell::angle_max : std::nextafter(total, 0.0));
    double critical = mn == 1 ? -1 : optics::critical_angle(en, 1.0); // into the air
    int used = std::snprintf(text, sizeof text, "{");
    used += put_angle(text + used, text_size - used, "brewster", brewster);
    used += std::snprintf(text + used, text_size - used, ", ");
    used += put_angle(text + used, text_size - used, "critical", critical);
    used += std::snprintf(text + used, text_size - used, ", ");
    used += put_angle(text + used, text_size - used, "total_from", total_step(en, mn, total));
    std::snprintf(text + used, text_size - used, "}");
    return text;
}

// One row of the worksheet's table of a setting, as CSV text: angle of
// incidence, angle of refraction (empty in total reflection), R perpendicular,
// R parallel and their mean, the angles in degrees and the reflectances in
// percent, each to two decimals; empty where the optics has no number.
const char *row(double en, double th, int mn) {
    optics::Optics o = optics::refract(en, th, mn);
    double Rs = o.rs * o.rs;
    double Rp = o.rp * o.rp;
    double R = (Rs + Rp) / 2;
    if (!std::isfinite(th) || !std::isfinite(o.th1) || !std::isfinite(Rs) || !std::isfinite(Rp)) {
        text[0] = '\0';
        return text;
    }
    char refraction[32] = "";
    if (!o.total) {
        std::snprintf(refraction, sizeof refraction, "%.2f", o.th1);
    }
    std::snprintf(text, sizeof text, "%.2f,%s,%.2f,%.2f,%.2f", th, refraction, Rs * 100, Rp * 100,
                  R * 100);
    return text;
}

// A double in the fewest digits (15 to 17) that read back as the same
// double, so that 0.9999 reads 0.9999.
static void put_shortest(char *out, int size, double v) {
    for (int digits = 15; digits <= 17; digits++) {
        std::snprintf(out, size, "%.*g", digits, v);
        if (std::strtod(out, nullptr) == v) {
            return;
        }
    }
}

// The program's own values the page needs, as JSON text: the keys' ranges
// and steps and the start settings in the panel's formats, the layout in
// pixels, the optics' threshold of total reflection.
const char *limits() {
    using namespace shell;
    const int ad = angle_decimals, nd = n_decimals;
    char sine[32];
    put_shortest(sine, sizeof sine, optics::total_sine);
    std::snprintf(
        text, sizeof text,
        "{\"angle\": {\"min\": \"%.*f\", \"max\": \"%.*f\", \"step\": \"%.*f\", \"decimals\": %d}, "
        "\"n\": {\"min\": \"%.*f\", \"max\": \"%.*f\", \"step\": \"%.*f\", \"decimals\": %d}, "
        "\"start\": {\"n\": \"%.*f\", \"angle\": \"%.*f\", \"mode\": %d}, "
        "\"incidence\": {\"x\": %d, \"y\": %d}, \"frame\": {\"width\": %d, \"height\": %d}, "
        "\"results\": {\"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d}, "
        "\"total_sine\": %s}",
        ad, angle_min, ad, angle_max, ad, angle_step, ad, nd, n_min, nd, n_max, nd, n_step, nd, nd,
        start_n, ad, start_angle, start_mode, incidence_x, incidence_y, scene_width, scene_height,
        scene::results_box_x, scene::results_box_y, scene::results_box_width,
        scene::results_box_height, sine);
    return text;
}

} // namespace page

// The current settings, as the keys left them.
const char *page_state() {
    return page::describe(shell::en, shell::th, shell::mn);
}

// Any setting.
const char *page_optics(double n, double angle, int mode) {
    return page::describe(n, angle, mode);
}

// Brewster's angle, the critical angle and the first step of total
// reflection of any setting.
const char *page_angles(double n, int mode) {
    return page::angles(n, mode);
}

// One row of the worksheet's table of any setting.
const char *page_row(double n, double angle, int mode) {
    return page::row(n, angle, mode);
}

// The program's own values the page needs.
const char *page_limits() {
    return page::limits();
}
