#!/usr/bin/env python3
"""record_frames.py: the native program's frames for a list of states, as
its window shows them in a virtual X server, for the raster's fixture.

For each state of STATES (tests/fixtures/frame-states.txt) the program is
started afresh, given the state's keys by xdotool, and its window read back
by xwd until the frame has stayed the same for a second. OUT gets one line
naming the GL that drew the frames, then per state a line with its name and
its 800 x 600 RGB pixels, top row first.

Run under xvfb-run (tools/record-frames.sh does, in a Debian 13 root):
    xvfb-run -a -s "-screen 0 1280x1024x24" python3 record_frames.py PROGRAM STATES GL OUT

Depends on: tests/window/window_test.py (Program), xdotool, xwd.
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
import window_test  # noqa: E402

# The state file's keys as xdotool names them.
XDOTOOL = {"+": "plus", "-": "minus", "R": "Right", "L": "Left", "1": "1", "2": "2"}


def read_states(path):
    """(name, [key, ...]) for each state of the file, in its order."""
    states = window_test.read_states(path)
    for name, keys in states:
        for key in keys:
            if key not in XDOTOOL:
                sys.exit("%s: unknown key %r in state %s" % (path, key, name))
    return states


def settled_frame(app):
    """The window's pixels once they have stayed the same for a second."""
    last, since = None, time.monotonic()
    deadline = since + 60
    while True:
        rgb = app.capture_rgb()
        now = time.monotonic()
        if rgb != last:
            last, since = rgb, now
        elif now - since > 1.0:
            return rgb
        if now > deadline:
            raise AssertionError("the window never settled")
        time.sleep(0.1)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    window_test.PROGRAM = os.path.abspath(sys.argv[1])
    states = read_states(sys.argv[2])
    with open(sys.argv[4], "wb") as out:
        out.write(("frames of %d states, 800 x 600 RGB, drawn by %s\n"
                   % (len(states), sys.argv[3])).encode())
        for name, keys in states:
            app = window_test.Program()
            try:
                names = [XDOTOOL[k] for k in keys]
                for i in range(0, len(names), 250):
                    app.keys(*names[i:i + 250])
                rgb = settled_frame(app)
            finally:
                app.close()
            assert len(rgb) == 800 * 600 * 3, name
            out.write((name + "\n").encode())
            out.write(rgb)
            print("%s: %d keys" % (name, len(keys)), flush=True)


if __name__ == "__main__":
    main()
