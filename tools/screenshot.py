#!/usr/bin/env python3
"""screenshot.py: the README's picture and the menu icon, made from the
start-state frame of the real program in a virtual X server.

Run under xvfb-run (never on the user's display):
    xvfb-run -a -s "-screen 0 1280x1024x24" python3 tools/screenshot.py PROGRAM SCREENSHOT ICON
SCREENSHOT gets the whole 800 x 600 frame, ICON a 128 x 128 picture of the
rays around the point of incidence.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
import window_test  # noqa: E402  (the program's window and its pixels)


def icon(img, size):
    """A size x size image of the square below the panel around the point of
    incidence, each pixel the brightest of the block it stands for, so that
    the thin rays stay visible."""
    small = window_test.Image.__new__(window_test.Image)
    small.width = small.height = size
    small.rows = []
    for j in range(size):
        y0, y1 = 100 + j * 500 // size, 100 + (j + 1) * 500 // size - 1
        row = []
        for i in range(size):
            x0, x1 = 150 + i * 500 // size, 150 + (i + 1) * 500 // size - 1
            block = img.region(x0, y0, x1, y1)
            row.append(tuple(max(p[k] for p in block) for k in range(3)))
        small.rows.append(row)
    return small


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    window_test.PROGRAM = os.path.abspath(sys.argv[1])
    app = window_test.Program()
    try:
        app.frame.png(sys.argv[2])
        icon(app.frame, 128).png(sys.argv[3])
    finally:
        app.close()


if __name__ == "__main__":
    main()
