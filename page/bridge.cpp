// bridge.cpp: the page's reading of the program's numbers.
//
// The settings come from the scene state as the keys left them; their optics
// from the program's own optics (optics::refract, the very function the
// frame's update calls), so that a value shown by the page is the value the
// panel prints, even before the key's frame is drawn.
//
// Depends on: shell (scene state), optics, the C runtime.
#include "page/page.h"
#include "optics/optics.h"
#include "shell/shell.h"

#include <cmath>
#include <cstdio>

namespace page {

// The text of the last call.
static char text[text_size];

// The optics of a setting, as JSON text.
// NOTE: the formats are the panel's ("%5.2f", "%5.1f") without the field
// width, so that the page shows the panel's digits; %.17g gives each double
// back exactly.
const char *describe(double en, double th, int mn) {
    optics::Optics o = optics::refract(en, th, mn);
    double Rs = o.rs * o.rs;
    double Rp = o.rp * o.rp;
    // NOTE: at 0 degrees the coefficients are 0 / 0; JSON has no NaN.
    if (!std::isfinite(en) || !std::isfinite(th) || !std::isfinite(o.th1) ||
        !std::isfinite(Rs) || !std::isfinite(Rp)) {
        std::snprintf(text, sizeof text, "null");
        return text;
    }
    std::snprintf(text, sizeof text,
                  "{\"n\": \"%.2f\", \"angle\": \"%.1f\", \"mode\": %d, \"refraction\": \"%.1f\", "
                  "\"total\": %s, \"rs\": \"%.1f\", \"rp\": \"%.1f\", \"values\": {\"en\": %.17g, "
                  "\"th\": %.17g, \"th1\": %.17g, \"Rs\": %.17g, \"Rp\": %.17g}}",
                  en, th, mn, o.th1, o.total ? "true" : "false", Rs * 100, Rp * 100, en, th,
                  o.th1, Rs, Rp);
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
