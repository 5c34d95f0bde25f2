#!/usr/bin/env python3
"""compare_test.py: the page's frames against the native program's frames
for the same keys.

For each state of tests/fixtures/frame-states.txt (reached by keys, or by
taps on the on-screen buttons for the state "taps"), and for a storm of
random keys and taps, the page (in headless chromium, through harness/frames.mjs)
and the native program (in a window of the virtual X server, keys by
xdotool, pixels by xwd) are driven alike; then their last frames must agree
byte for byte. On Debian 12 alone, whose Mesa 22 breaks a few exact ties
otherwise than Mesa 25 (the page follows Mesa 25), a pixel may differ where
the native frame of Debian 13 recorded for the same state
(tests/fixtures/mesa25-frames.gz) differs from this machine's native frame
too, and there it must be Debian 13's; nowhere else. On a mismatch both frames and their difference go to
OUT_DIR as PNG files.

Run under xvfb-run (never on the user's display):
    xvfb-run -a -s "-screen 0 1280x1024x24" python3 compare_test.py PROGRAM PAGE OUT_DIR
The storm has a fresh random seed each run, printed;
REFRACTION_STORM_SEED=SEED repeats a run's storm.

Depends on: tests/window/window_test.py (Program, Image), harness/frames.mjs
(node, chromium), the fixture, xdotool, xwd.
"""
import gzip
import json
import operator
import os
import random
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "window"))
import window_test  # noqa: E402
from window_test import Image, Program  # noqa: E402

PAGE = None
OUT_DIR = None
WIDTH, HEIGHT = 800, 600
FIXTURES = os.path.join(HERE, "..", "..", "fixtures")

# The page's key names and the same keys for xdotool. The program answers
# the first six (the keys of the on-screen buttons); it ignores the rest.
XDOTOOL = {"+": "plus", "-": "minus", "ArrowLeft": "Left", "ArrowRight": "Right",
           "1": "1", "2": "2", "a": "a", "=": "equal", " ": "space", "ArrowUp": "Up",
           "ArrowDown": "Down"}
ANSWERED = ["+", "-", "ArrowLeft", "ArrowRight", "1", "2"]
IGNORED = ["a", "=", " ", "ArrowUp", "ArrowDown"]

# The panel's text lines as boxes (x0, y0, x1, y1), both corners included.
# A text line k has its bottom row at 16 + 16 k and is 16 rows high; each
# Shift_JIS byte of the line takes 8 pixels. The byte counts, with the
# widest values the formats give ("%5.2f" of n, "%4.1f" and "%5.1f" of
# angles, "%5.1f%%" of reflectances): left column at x = 144,
#   光の反射/屈折                       13
#   [1]:空中→物質中 [2]:物質中→空中     33
#   [+/-]   屈折率(1.0-5.0):  1.33      30
#   [←/→] 入射角( 0ﾟ-90ﾟ): 45.0°       31  (ﾟ is one byte, ° two)
# right column at x = 488,
#   入射角:  45.0°                      15
#   屈折角:  32.1°                      15
#   反射率:                              7
#    ⊥偏光   5.2%                       14
#    ∥偏光   0.3%                       14
PANEL_LINES = [(144, 0, 13), (144, 1, 33), (144, 2, 30), (144, 3, 31),
               (488, 0, 15), (488, 1, 15), (488, 2, 7), (488, 3, 14), (488, 4, 14)]
PANEL_BOXES = [(x, 16 * k + 1, x + 8 * n - 1, 16 * k + 16) for x, k, n in PANEL_LINES]


# The state file's keys as the page names them.
PAGE_KEYS = {"+": "+", "-": "-", "R": "ArrowRight", "L": "ArrowLeft", "1": "1", "2": "2"}


def fixture_states():
    """(name, actions) for each state of frame-states.txt, in its order: key
    presses, or taps on the on-screen buttons for the state named taps."""
    states = []
    for name, keys in window_test.read_states(os.path.join(FIXTURES, "frame-states.txt")):
        kind = "tap" if name == "taps" else "key"
        states.append((name, [(kind, PAGE_KEYS[key]) for key in keys]))
    return states


def fixture_frames():
    """The RGB frames Debian 13's native program drew, by state name."""
    with gzip.open(os.path.join(FIXTURES, "mesa25-frames.gz")) as f:
        data = f.read()
    frames, pos = {}, data.index(b"\n") + 1
    while pos < len(data):
        end = data.index(b"\n", pos)
        name = data[pos:end].decode()
        frames[name] = data[end + 1:end + 1 + WIDTH * HEIGHT * 3]
        pos = end + 1 + WIDTH * HEIGHT * 3
    return frames


def on_debian_12():
    """Whether this machine runs Debian 12, whose Mesa 22 breaks a few exact
    ties otherwise than Mesa 25."""
    try:
        with open("/etc/os-release") as f:
            fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    except OSError:
        return False
    return fields.get("ID") == "debian" and fields.get("VERSION_ID", "").strip('"') == "12"


CASES = fixture_states()

STORM_ACTIONS = 3000


def storm(seed):
    """A few thousand keys and taps in runs of one action repeated 1 to 40
    times, so that the settings wander over their whole ranges; the ignored
    keys come in now and then. No quit key."""
    rng = random.Random(seed)
    actions = []
    while len(actions) < STORM_ACTIONS:
        if rng.random() < 0.1:
            action = ("key", rng.choice(IGNORED))
        else:
            action = (rng.choice(["key", "key", "tap"]), rng.choice(ANSWERED))
        actions.extend([action] * rng.randint(1, 40))
    return actions[:STORM_ACTIONS]


def settings_after(actions):
    """The settings (n, angle, direction) the program holds after the
    actions from its start, stepped as its keys step them."""
    n, angle, mode = 1.33, 45.0, 1
    for _, key in actions:
        if key == "+" and n < 4.9901:
            n = n + 0.01
        elif key == "-" and n > 1.0199:
            n = n - 0.01
        elif key in ("1", "2"):
            mode = int(key)
        elif key == "ArrowRight" and angle < 89.8001:
            angle = angle + 0.1
        elif key == "ArrowLeft" and angle > 0.1001:
            angle = angle - 0.1
    return n, angle, mode


def back_to(actions, state):
    """Keys that take the program from where the actions leave it to the
    settings of the given state (its own actions)."""
    (n, angle, mode), (n1, angle1, mode1) = settings_after(actions), settings_after(state)
    dn, da = round((n1 - n) / 0.01), round((angle1 - angle) / 0.1)
    return ([("key", "+" if dn > 0 else "-")] * abs(dn) +
            [("key", "ArrowRight" if da > 0 else "ArrowLeft")] * abs(da) +
            [("key", str(mode1))])


def rgb_of_rgba(rgba):
    """RGB bytes of RGBA bytes."""
    rgb = bytearray(WIDTH * HEIGHT * 3)
    for c in range(3):
        rgb[c::3] = rgba[c::4]
    return bytes(rgb)


def image_of_rgb(rgb):
    """An Image of RGB bytes, for its PNG."""
    img = Image.__new__(Image)
    img.width, img.height = WIDTH, HEIGHT
    img.rows = [[tuple(rgb[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3]) for x in range(WIDTH)]
                for y in range(HEIGHT)]
    return img


def in_panel_text(x, y):
    """Whether pixel (x, y) lies in a box of the panel's text."""
    return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in PANEL_BOXES)


# Above the boundary (y = 300) only the text is grey. One byte a pixel:
# 0xff there off the panel's text, else 0; as a number, to mask a channel of
# a whole frame at once.
BOUNDARY = 300
OFF_TEXT = int.from_bytes(bytes(0xff if y < BOUNDARY and not in_panel_text(x, y) else 0
                                for y in range(HEIGHT) for x in range(WIDTH)), "big")


def differing(a, b):
    """The pixels (x, y) where two RGB frames differ in any channel.
    NOTE: rows are compared whole first, and pixel by pixel only in a row
    that differs; the pixels of a row are taken three bytes at a time (map)."""
    off, row = [], WIDTH * 3
    for y in range(HEIGHT if a != b else 0):
        ra, rb = a[y * row:(y + 1) * row], b[y * row:(y + 1) * row]
        if ra == rb:
            continue
        pa = map(operator.getitem, [ra] * WIDTH, PIXEL_SLICES)
        pb = map(operator.getitem, [rb] * WIDTH, PIXEL_SLICES)
        off.extend((x, y) for x, same in enumerate(map(operator.eq, pa, pb)) if not same)
    return off


# The three bytes of each pixel of a row.
PIXEL_SLICES = [slice(3 * x, 3 * x + 3) for x in range(WIDTH)]


# The rows that hold panel text.
TEXT_ROWS = range(min(b[1] for b in PANEL_BOXES), max(b[3] for b in PANEL_BOXES) + 1)


def compare(web, native, allowed=frozenset(), debian_13=None):
    """Compares two RGB frames. Returns (faults, off, text_faults): a list of
    what is wrong (empty when they agree), the pixels that differ outside the
    allowed ones or, at the allowed ones, from Debian 13's frame, and the
    pixels of the panel's text that differ.
    NOTE: the rays are pure red and the grey material lies below the
    boundary, so in the panel green and blue are the text alone, and red is
    too where neither frame has a ray over the text (red = green)."""
    faults, text_faults = [], []
    off = [p for p in differing(web, native) if p not in allowed]
    if allowed:
        off += [p for p in differing(web, debian_13) if p in allowed]
    row = WIDTH * 3
    for y in TEXT_ROWS if web != native else ():
        if web[y * row:(y + 1) * row] == native[y * row:(y + 1) * row]:
            continue
        for i in range(y * row, (y + 1) * row, 3):
            a, b = web[i:i + 3], native[i:i + 3]
            x = (i - y * row) // 3
            if a != b and in_panel_text(x, y):
                no_ray = a[0] == a[1] and b[0] == b[1]
                if a[1:] != b[1:] or (no_ray and a[0] != b[0]):
                    text_faults.append((x, y, tuple(a), tuple(b)))
    for frame, name in ((web, "page"), (native, "native program")):
        if int.from_bytes(frame[1::3], "big") & OFF_TEXT:
            i = next(i for i in range(WIDTH * BOUNDARY)
                     if frame[3 * i + 1] and not in_panel_text(i % WIDTH, i // WIDTH))
            faults.append("%s: grey at (%d, %d), outside the panel's text"
                          % (name, i % WIDTH, i // WIDTH))
    if text_faults:
        faults.append("%d pixels of the panel's text differ, first (x, y, page, native) %s"
                      % (len(text_faults), text_faults[:5]))
    if off:
        faults.append("%d pixels differ, first %s" % (len(off), off[:8]))
    return faults, off, text_faults


def write_pngs(name, web, native, off, text_faults):
    """The page's frame, the native frame and their difference (white: a
    pixel that differs, grey: one that differs where it is allowed, magenta:
    the panel's text)."""
    os.makedirs(OUT_DIR, exist_ok=True)
    paths = [os.path.join(OUT_DIR, "%s-%s.png" % (name, part)) for part in ("web", "native",
                                                                            "diff")]
    image_of_rgb(web).png(paths[0])
    image_of_rgb(native).png(paths[1])
    diff = bytearray(WIDTH * HEIGHT * 3)
    for i in range(len(diff)):
        if web[i] != native[i]:
            diff[i - i % 3:i - i % 3 + 3] = b"\x60\x60\x60"
    for x, y in off:
        j = (y * WIDTH + x) * 3
        diff[j:j + 3] = b"\xff\xff\xff"
    for x, y, _, _ in text_faults:
        j = (y * WIDTH + x) * 3
        diff[j:j + 3] = b"\xff\x00\xff"
    image_of_rgb(bytes(diff)).png(paths[2])
    return paths


def native_frame(actions, web, allowed_in, debian_13):
    """Starts the native program, sends the actions' keys and captures its
    window until the frame agrees with the page's (with the pixels
    allowed_in(frame) gives allowed, there Debian 13's frame), or stops
    changing (for a second) without agreeing, or 60 seconds pass. Returns
    the last frame."""
    app = Program()
    try:
        names = [XDOTOOL[key] for _, key in actions]
        for i in range(0, len(names), 250):
            app.keys(*names[i:i + 250])
        deadline = time.monotonic() + 60
        last, still_since = None, time.monotonic()
        while True:
            frame = app.capture_rgb()
            if not compare(web, frame, allowed_in(frame), debian_13)[0]:
                return frame
            now = time.monotonic()
            if frame != last:
                last, still_since = frame, now
            elif now - still_since > 1.0 or now > deadline:
                return frame
            time.sleep(0.05)
    finally:
        app.close()


class CompareTest(unittest.TestCase):
    web = {}        # RGB frames of the page, by case name
    reports = {}    # what frames.mjs saw of each case

    @classmethod
    def setUpClass(cls):
        seed = os.environ.get("REFRACTION_STORM_SEED")
        seed = int(seed) if seed else random.SystemRandom().randrange(1 << 32)
        print("storm seed %d (REFRACTION_STORM_SEED=%d repeats it)" % (seed, seed), flush=True)
        cls.debian_13 = fixture_frames() if on_debian_12() else {}
        cls.cases = dict(CASES)
        cls.cases["storm"] = storm(seed)
        # NOTE: on Debian 12 the storm ends by going back to one of the
        # recorded states, chosen by the seed, so that Debian 13's frame of
        # its last state is known; elsewhere it ends where it ends.
        cls.storm_state = None
        if cls.debian_13:
            cls.storm_state = random.Random(seed).choice([n for n, _ in CASES])
            cls.cases["storm"] += back_to(cls.cases["storm"], cls.cases[cls.storm_state])
            print("storm: back to the state %s at the end" % cls.storm_state, flush=True)
        os.makedirs(OUT_DIR, exist_ok=True)
        cases_file = os.path.join(OUT_DIR, "cases.json")
        with open(cases_file, "w") as f:
            json.dump([{"name": n, "actions": a} for n, a in cls.cases.items()], f)
        frames_mjs = os.path.join(HERE, "..", "harness", "frames.mjs")
        out = subprocess.run(["node", frames_mjs, PAGE, cases_file, OUT_DIR],
                             check=True, capture_output=True, text=True, timeout=900).stdout
        for line in out.splitlines():
            report = json.loads(line)
            cls.reports[report["name"]] = report
            raw = os.path.join(OUT_DIR, report["name"] + ".rgba")
            with open(raw, "rb") as f:
                cls.web[report["name"]] = rgb_of_rgba(f.read())
            os.remove(raw)

    def check_case(self, name):
        actions = self.cases[name]
        report = self.reports[name]
        self.assertEqual((report["consoleErrors"], report["errors"], report["blocked"]),
                         ([], [], []), name)
        web = self.web[name]
        # On Debian 12: where Debian 13's own frame of the state differs too.
        debian_13 = self.debian_13.get(self.storm_state if name == "storm" else name)

        def allowed_in(native):
            return frozenset(differing(debian_13, native)) if debian_13 else frozenset()
        native = native_frame(actions, web, allowed_in, debian_13)
        allowed = allowed_in(native)
        faults, off, text_faults = compare(web, native, allowed, debian_13)
        if faults:
            paths = write_pngs(name, web, native, off, text_faults)
            self.fail("%s: %s; frames written to %s" % (name, "; ".join(faults),
                                                         ", ".join(paths)))
        print("%s: %d keys, %d frames in the page, %d pixels differ, "
              "%d allowed where Debian 13 differs too"
              % (name, len(actions), report["frames"], len(differing(web, native)),
                 len(allowed)), flush=True)

    def test_key_sequences(self):
        for name, _ in CASES:
            with self.subTest(name):
                self.check_case(name)

    def test_storm(self):
        self.check_case("storm")


if __name__ == "__main__":
    args = sys.argv[1:]
    window_test.PROGRAM = os.path.abspath(args[0])
    PAGE, OUT_DIR = os.path.abspath(args[1]), os.path.abspath(args[2])
    unittest.main(argv=[sys.argv[0]] + args[3:], verbosity=2)
