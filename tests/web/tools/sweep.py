#!/usr/bin/env python3
"""sweep.py: every angle of incidence, in both directions of the light, at a
few refractive indices: the page's frame against the native program's frame
of each state (not part of make test: it takes a quarter of an hour).

For each n of N_VALUES and each direction, the page (sweep.mjs, headless
chromium) and the native program (a window of the virtual X server, keys by
xdotool, pixels by xwd) are taken to 0.1 degrees and then stepped by the
right arrow to 89.9, their frames compared after every step. A state is
identical when every pixel is within one level in each channel. Prints each
state that is not, then the share of identical states and the worst.

Run under xvfb-run (never on the user's display):
    xvfb-run -a -s "-screen 0 1280x1024x24" python3 sweep.py PROGRAM PAGE OUT_DIR
    xvfb-run -a -s "-screen 0 1280x1024x24" python3 sweep.py PROGRAM --raster RASTER OUT_DIR
With --raster, RASTER (raster_frames, the page's raster built natively)
stands in for the page, where no browser is at hand: tools/record-frames.sh
--sweep runs the sweep so in a Debian 13 root.

Depends on: sweep.mjs (node, chromium) or raster_frames (harness/raster_frames.cpp),
tests/window/window_test.py (Program), picture/compare_test.py (frame comparison), xdotool,
xwd.
"""
import operator
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "window"))
sys.path.insert(0, os.path.join(HERE, "..", "picture"))
import window_test  # noqa: E402
import compare_test  # noqa: E402
from compare_test import rgb_of_rgba  # noqa: E402

WIDTH, HEIGHT = 800, 600
# The refractive indices swept, and the presses of + (or -) from the start's 1.33.
N_VALUES = [("1.01", "-", 32), ("1.33", "+", 0), ("2.50", "+", 117), ("5.00", "+", 367)]
STEPS = 899  # 0.1 to 89.9 degrees
XDOTOOL = {"+": "plus", "-": "minus", "2": "2", "ArrowLeft": "Left", "ArrowRight": "Right"}


def more_than_a_level(a, b):
    """The pixels (x, y) where two RGB frames are more than one level apart.
    NOTE: a row's differences are taken at once (map), and pixel by pixel
    only in a row with one beyond a level: frames one level apart all over
    the material, as Debian 12's and the page's are, are still quick."""
    off, row = [], WIDTH * 3
    for y in range(HEIGHT if a != b else 0):
        ra, rb = a[y * row:(y + 1) * row], b[y * row:(y + 1) * row]
        if ra == rb:
            continue
        d = list(map(operator.sub, ra, rb))
        if max(d) <= 1 and min(d) >= -1:
            continue
        off.extend((x, y) for x in range(WIDTH)
                   if max(d[3 * x], d[3 * x + 1], d[3 * x + 2]) > 1
                   or min(d[3 * x], d[3 * x + 1], d[3 * x + 2]) < -1)
    return off


class Page:
    """The page in sweep.mjs (or the raster in raster_frames), one command at
    a time."""

    def __init__(self, command, out):
        self.out = out
        self.proc = subprocess.Popen(command + [out], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def answer(self, want):
        got = self.proc.stdout.readline().strip()
        if got != want:
            raise RuntimeError("sweep.mjs answered %r, not %r" % (got, want))

    def frame(self):
        self.answer("frame")
        with open(self.out, "rb") as f:
            return rgb_of_rgba(f.read())

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=60)


def native_after(app, names, web):
    """Sends the keys to the native program and returns its frame once it
    agrees with the page's, or has stayed the same for a second (or 60
    seconds have passed)."""
    app.keys(*names)
    deadline = time.monotonic() + 60
    last, since = None, time.monotonic()
    while True:
        frame = app.capture_rgb()
        now = time.monotonic()
        if not more_than_a_level(web, frame):
            return frame
        if frame != last:
            last, since = frame, now
        elif now - since > 1.0 or now > deadline:
            return frame
        time.sleep(0.05)


def native_next(app, previous):
    """Steps the native program right by one key and returns its next frame.
    NOTE: every step changes the panel's angle, and the program draws into
    its single buffer a whole frame at a time (llvmpipe puts the frame on
    the window at glFlush), so the first frame that differs is the step's."""
    app.keys("Right")
    deadline = time.monotonic() + 20
    while True:
        frame = app.capture_rgb()
        if frame != previous:
            return frame
        if time.monotonic() > deadline:
            raise AssertionError("the native program did not draw the step")
        time.sleep(0.01)


def sweep_line(page, n, n_key, n_presses, mode):
    """The states of one n and direction: a list of (angle, pixels more than
    one level apart)."""
    keys = [n_key] * n_presses + (["2"] if mode == 2 else []) + ["ArrowLeft"] * 449
    app = window_test.Program()
    try:
        page.send("open")
        page.answer("ready")
        page.send("keys " + " ".join(keys))
        web = page.frame()
        native = native_after(app, [XDOTOOL[k] for k in keys], web)
        states = []
        for step in range(STEPS):
            angle = (step + 1) / 10
            off = more_than_a_level(web, native)
            states.append((angle, len(off)))
            if off:
                print("n %s, mode %d, %.1f degrees: %d pixels more than one level apart, first %s"
                      % (n, mode, angle, len(off), off[:4]), flush=True)
            if step + 1 < STEPS:
                page.send("keys ArrowRight")
                native = native_next(app, native)
                web = page.frame()
        return states
    finally:
        app.close()


def main():
    args = sys.argv[1:]
    if len(args) == 4 and args[1] == "--raster":
        command = [os.path.abspath(args.pop(2))]
    elif len(args) == 3:
        command = ["node", os.path.join(HERE, "sweep.mjs"), os.path.abspath(args[1])]
    else:
        sys.exit(__doc__)
    window_test.PROGRAM = os.path.abspath(args[0])
    os.makedirs(args[2], exist_ok=True)
    page = Page(command, os.path.join(args[2], "sweep.rgba"))
    start = time.monotonic()
    total = identical = 0
    worst = (0, None)
    try:
        for n, n_key, n_presses in N_VALUES:
            for mode in (1, 2):
                states = sweep_line(page, n, n_key, n_presses, mode)
                same = sum(1 for _, off in states if off == 0)
                print("n %s, mode %d: %d of %d states identical" % (n, mode, same, len(states)),
                      flush=True)
                total += len(states)
                identical += same
                for angle, off in states:
                    if off > worst[0]:
                        worst = (off, "n %s, mode %d, %.1f degrees" % (n, mode, angle))
    finally:
        page.close()
    print("sweep: %d of %d states identical (%.1f %%); worst: %s; %d min"
          % (identical, total, 100.0 * identical / total,
             "%d pixels at %s" % worst if worst[1] else "none",
             (time.monotonic() - start) // 60), flush=True)
    sys.exit(0 if identical == total else 1)


if __name__ == "__main__":
    compare_test.WIDTH = WIDTH
    main()
