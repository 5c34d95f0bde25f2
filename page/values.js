// values.js: a value asked for one of the program's settings (typed into a
// field, or in a link), checked against the program's own range and step
// for it (a limit of page_limits: {min, max, step, decimals}, page/page.h).
// Pure: no page, no program.

// The number on the setting's grid (its decimals), or the problem with it:
// { value } or { problem: "nan" | "range" }.
export function onGrid(number, limit) {
    if (typeof number !== "number" || !Number.isFinite(number)) {
        return { problem: "nan" };
    }
    const value = Number(number.toFixed(limit.decimals));
    if (value < Number(limit.min) || value > Number(limit.max)) {
        return { problem: "range" };
    }
    return { value };
}

// The number of the keys' steps that bring a setting from its current
// value (in full) to value: positive up, negative down.
// NOTE: the program steps its values by repeated addition, so they drift
// off the grid; the steps are counted from the current value as it is.
export function stepsTo(current, value, limit) {
    return Math.round((value - current) / Number(limit.step));
}

// The angle of incidence of the line from the point of incidence to p (in
// the frame's pixels, y down), in degrees from the normal on the light's
// side (above the boundary from the air, mode 1; below it from the
// material, mode 2), on the angle's grid and within its range; the light
// comes from the left.
export function dragAngle(p, mode, incidence, limit) {
    const along = mode === 1 ? incidence.y - p.y : p.y - incidence.y;
    const angle = Math.atan2(incidence.x - p.x, along) * 180 / Math.PI;
    const scale = 10 ** limit.decimals;
    const grid = Math.round(angle * scale) / scale;
    return Math.min(Number(limit.max), Math.max(Number(limit.min), grid));
}

// The distance, in the frame's pixels, of p from the incident ray as the
// program draws it (scene/diagram.cpp): from the point of incidence to the
// frame's top edge (from the air, mode 1) or bottom edge (from the
// material, mode 2), leaning to the left by the angle of incidence (degrees
// from the normal).
// NOTE: from 89 degrees on the program draws only a tenth of the way, which
// still ends far past the frame's left edge (30 tan 89 = 1719 pixels to the
// left), so the whole way serves as well inside the frame.
export function rayDistance(p, mode, angle, incidence, frame) {
    const way = mode === 1 ? incidence.y : frame.height - incidence.y;
    const dx = -Math.tan(angle * Math.PI / 180) * way;
    const dy = mode === 1 ? -way : way;
    // The segment's nearest point to p, as a share of the way along it.
    const along = ((p.x - incidence.x) * dx + (p.y - incidence.y) * dy) / (dx * dx + dy * dy);
    const share = Math.min(1, Math.max(0, along));
    return Math.hypot(p.x - incidence.x - share * dx, p.y - incidence.y - share * dy);
}

// A number written plainly, as a link writes it ("1.50", "56.3"; a sign and
// an exponent allowed, nothing else), or NaN.
export function readPlain(written) {
    if (!/^\s*[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?\s*$/.test(written)) {
        return NaN;
    }
    return Number(written);
}
