#!/usr/bin/env python3
"""window_test.py: the real program in a window of a virtual X server.

Run under xvfb-run (never on the user's display): starts the program, reads
its standard output, finds its window, sends keys with xdotool and reads the
window's pixels back with xwd.

Usage: xvfb-run -a -s "-screen 0 1280x1024x24" python3 window_test.py PROGRAM [TEST...]
"""
import os
import struct
import subprocess
import sys
import time
import unittest
import zlib

PROGRAM = None
TITLE = "Reflection/Refraction of Light"
HELP = ("[+/-] to change refractive index n\n"
        "[left/right] to change angle of incidence\n"
        "Press ESC key to close the window\n")

if not os.environ.get("DISPLAY"):
    sys.exit("window_test.py: no DISPLAY; run it under xvfb-run")


class Image:
    """Pixels of a window as read back by xwd, as (r, g, b) tuples."""

    def __init__(self, xwd):
        fields = struct.unpack(">25I", xwd[:100])
        header_size, width, height = fields[0], fields[4], fields[5]
        byte_order, bpp, bytes_per_line = fields[7], fields[11], fields[12]
        masks, ncolors = fields[14:17], fields[19]
        assert bpp == 32, "expected a 24-bit visual at 32 bits per pixel"
        data = xwd[header_size + 12 * ncolors:]
        fmt = "<" if byte_order == 0 else ">"
        self.width, self.height = width, height
        self.rows = []
        shifts = [(m & -m).bit_length() - 1 for m in masks]
        for y in range(height):
            line = struct.unpack_from(fmt + "%dI" % width, data, y * bytes_per_line)
            self.rows.append([tuple((p & m) >> s for m, s in zip(masks, shifts)) for p in line])

    def at(self, x, y):
        return self.rows[y][x]

    def region(self, x0, y0, x1, y1):
        """Pixels of the box from (x0, y0) to (x1, y1), both included."""
        return [self.rows[y][x] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]

    def png(self, path):
        raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in self.rows)

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def rgb_of_xwd(xwd):
    """The pixels of an xwd dump (a 24-bit visual at 32 bits a pixel) as RGB
    bytes, the top row first: the quick road for whole frames."""
    fields = struct.unpack(">25I", xwd[:100])
    header_size, width, height, byte_order = fields[0], fields[4], fields[5], fields[7]
    bytes_per_line, masks, ncolors = fields[12], fields[14:17], fields[19]
    assert (fields[11], bytes_per_line) == (32, width * 4)
    data = xwd[header_size + 12 * ncolors:header_size + 12 * ncolors + width * height * 4]
    rgb = bytearray(width * height * 3)
    for c, mask in enumerate(masks):
        byte = ((mask & -mask).bit_length() - 1) // 8
        rgb[c::3] = data[byte if byte_order == 0 else 3 - byte::4]
    return bytes(rgb)


def read_states(path):
    """(name, [key, ...]) for each state of a state file such as
    tests/fixtures/frame-states.txt, in its order: a name, then keys, each
    possibly with *COUNT; # starts a comment."""
    states = []
    with open(path) as f:
        for line in f:
            words = line.split("#")[0].split()
            if not words:
                continue
            keys = []
            for word in words[1:]:
                key, _, count = word.partition("*")
                keys += [key] * int(count or 1)
            states.append((words[0], keys))
    return states


def near(pixel, want, tol=1):
    return all(abs(a - b) <= tol for a, b in zip(pixel, want))


def xdotool(*args, timeout=30):
    return subprocess.run(["xdotool"] + list(args), check=True, capture_output=True,
                          text=True, timeout=timeout).stdout


class Program:
    """The program running in its own window."""

    def __init__(self, *args, ready=lambda img: img.at(50, 550) != (0, 0, 0)):
        """Starts the program with the given arguments and waits until its
        window shows a frame for which ready(image) holds (by default, the
        material is drawn)."""
        self.proc = subprocess.Popen([PROGRAM] + list(args), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        out = xdotool("search", "--sync", "--onlyvisible", "--name", "^%s$" % TITLE)
        self.window = out.split()[0]
        self.frame = self.wait_for(ready)

    def xwd(self):
        return subprocess.run(["xwd", "-silent", "-id", self.window], check=True,
                              capture_output=True, timeout=30).stdout

    def capture(self):
        return Image(self.xwd())

    def capture_rgb(self):
        """The window's pixels as RGB bytes (rgb_of_xwd)."""
        return rgb_of_xwd(self.xwd())

    def wait_for(self, ready, seconds=20):
        """Captures until ready(image) holds; fails after the time given."""
        deadline = time.monotonic() + seconds
        while True:
            img = self.capture()
            if ready(img):
                return img
            if time.monotonic() > deadline:
                raise AssertionError("the window never showed the expected frame")
            time.sleep(0.05)

    def keys(self, *names):
        xdotool("windowfocus", self.window)
        xdotool("key", "--clearmodifiers", "--delay", "5", *names)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(timeout=30)
        self.proc.stdout.close()
        self.proc.stderr.close()


BLACK = (0, 0, 0)
MATERIAL = (13, 13, 13)
RED = (255, 0, 0)
GREY_TEXT = (179, 179, 179)  # 0.7 of full; Mesa gives 178


class GeometryTest(unittest.TestCase):
    """GLUT's own -geometry option: a full geometry sets the window's size and
    position; a position alone keeps the scene's 800 x 600."""

    def check(self, geometry, position, size):
        # The incident ray at (250, 150) shows in a window of either size.
        app = Program("-geometry", geometry, ready=lambda img: img.at(250, 150) == RED)
        try:
            self.assertEqual(app.proc.stdout.readline(), HELP.splitlines(True)[0])
            info = xdotool("getwindowgeometry", app.window)
            self.assertIn("Position: %d,%d" % position, info)
            self.assertIn("Geometry: %dx%d" % size, info)
            app.keys("Escape")
            self.assertEqual(app.proc.wait(timeout=30), 0)
            self.assertEqual(app.proc.stderr.read(), "")
        finally:
            app.close()

    def test_position_without_size_keeps_the_scene_size(self):
        self.check("+5+5", (5, 5), (800, 600))

    def test_full_geometry_is_taken(self):
        self.check("400x300+10+20", (10, 20), (400, 300))


class StartTest(unittest.TestCase):
    def setUp(self):
        self.app = Program()

    def tearDown(self):
        self.app.close()

    def test_help_lines_reach_standard_output_at_start(self):
        lines = [self.app.proc.stdout.readline() for _ in range(3)]
        self.assertEqual("".join(lines), HELP)
        self.app.keys("Escape")
        self.assertEqual(self.app.proc.wait(timeout=30), 0)
        self.assertEqual(self.app.proc.stdout.read(), "")

    def test_window_title_position_and_size(self):
        self.assertEqual(xdotool("getwindowname", self.app.window).strip(), TITLE)
        geometry = xdotool("getwindowgeometry", self.app.window)
        self.assertIn("Position: 100,100", geometry)
        self.assertIn("Geometry: 800x600", geometry)
        img = self.app.frame
        self.assertEqual((img.width, img.height), (800, 600))

    def test_start_frame_pixels(self):
        img = self.app.frame
        for x, y in [(50, 550), (790, 310), (300, 590)]:
            self.assertTrue(near(img.at(x, y), MATERIAL), (x, y, img.at(x, y)))
        for x, y in [(750, 250), (50, 200), (600, 120)]:
            self.assertEqual(img.at(x, y), BLACK, (x, y))
        self.assertEqual(img.at(400, 300)[0], 255)           # the dot
        self.assertEqual(img.at(400, 299), RED)
        for x, y in [(250, 150), (150, 50), (350, 250)]:     # the incident ray
            self.assertEqual(img.at(x, y), RED, (x, y))
        for x, y in [(550, 150), (650, 50)]:                 # the reflected ray
            self.assertTrue(near(img.at(x, y), (42, 0, 0)), (x, y, img.at(x, y)))
        self.assertTrue(near(img.at(494, 450), (255, 13, 13)), img.at(494, 450))  # refracted
        # The arrowhead's barbs end at (213, 120) and (220, 113); GL leaves
        # a segment's last pixel out, so look within a pixel of each end.
        for x, y in [(213, 120), (220, 113)]:
            self.assertIn(RED, img.region(x - 1, y - 1, x + 1, y + 1), (x, y))
        # Between the barbs, off the ray, the head is open.
        self.assertEqual(img.at(214, 112), BLACK)

    def test_panel_text_and_blending_over_it(self):
        img = self.app.frame
        panel = img.region(144, 1, 799, 80)
        grey = sum(1 for p in panel if near(p, GREY_TEXT))
        self.assertGreater(grey, 1500)
        self.assertTrue(all(p == BLACK or near(p, GREY_TEXT) or p[0] > p[1] for p in panel))
        # The incident ray crosses the start of the fourth left line.
        crossed = [p for p in img.region(140, 49, 170, 64) if near(p, (255, 179, 179))]
        self.assertTrue(crossed)
        # Nothing is drawn left of the panel above the ray, nor below it.
        self.assertEqual(set(img.region(0, 120, 60, 290)), {BLACK})

    def test_keys_change_the_picture(self):
        panel_before = self.app.frame.region(144, 33, 479, 64)
        refracted_up = lambda img: any(p[0] > 100 for p in img.region(402, 100, 799, 290)
                                       if p[1] == 0)
        self.app.keys("2")
        img = self.app.wait_for(refracted_up)
        self.assertTrue(near(img.at(50, 550), MATERIAL))
        # 38 presses take 45.0 to 48.8 degrees: total reflection.
        self.app.keys(*(["Right"] * 38))
        img = self.app.wait_for(lambda img: not refracted_up(img))
        self.assertEqual(set(img.region(402, 100, 799, 290)), {BLACK})
        # In total reflection the reflected ray is full red, over the material.
        self.assertTrue(any(near(p, (255, 13, 13)) for p in img.region(540, 430, 560, 470)))
        self.app.keys("plus")
        img = self.app.wait_for(lambda img: img.region(144, 33, 479, 64) != panel_before)
        # Back to mode 1: the bright refracted ray runs down into the material.
        self.app.keys("1")
        self.app.wait_for(lambda img: any(p[0] > 240 and near(p[1:], (13, 13))
                                          for p in img.region(460, 400, 520, 460)))

    def test_quit_keys_end_with_status_zero(self):
        self.app.keys("q")
        self.assertEqual(self.app.proc.wait(timeout=30), 0)
        for key in ("Escape", "Q"):
            self.app.close()
            self.app = Program()
            self.app.keys(key)
            self.assertEqual(self.app.proc.wait(timeout=30), 0, key)

    def test_larger_window_keeps_pixel_positions(self):
        self.app.keys("2")
        self.app.wait_for(lambda img: img.at(600, 500)[0] > 60)  # mode 2's reflected ray
        xdotool("windowsize", self.app.window, "1000", "700")
        # The refracted ray to (1230, 0) runs on into the extra width.
        img = self.app.wait_for(lambda img: img.width == 1000 and img.height == 700 and
                                any(p[0] > 100 for p in img.region(890, 110, 910, 130)))
        # The material still ends at x = 800 and y = 600.
        self.assertTrue(near(img.at(790, 500), MATERIAL))
        self.assertEqual(img.at(900, 500), BLACK)
        self.assertEqual(img.at(500, 650), BLACK)

    def test_smaller_window_cuts_the_scene_off(self):
        xdotool("windowsize", self.app.window, "400", "300")
        img = self.app.wait_for(lambda img: img.width == 400 and img.height == 300)
        img = self.app.wait_for(lambda img: img.at(250, 150) == RED)
        self.assertEqual(img.at(150, 50), RED)
        self.assertEqual(img.at(50, 200), BLACK)

    def test_resize_storm(self):
        sizes = [(1, 1), (4000, 3000), (2, 700), (1, 1), (3999, 1), (1, 2999), (640, 480),
                 (4000, 3000), (801, 601), (37, 5)] * 3 + [(800, 600)]
        for w, h in sizes:
            xdotool("windowsize", self.app.window, str(w), str(h))
            time.sleep(0.02)
            self.assertIsNone(self.app.proc.poll(), (w, h))
        # Back at 800 x 600 the pixel mapping is the start frame's.
        img = self.app.wait_for(lambda img: img.width == 800 and img.at(250, 150) == RED)
        self.assertTrue(near(img.at(50, 550), MATERIAL))
        self.assertEqual(img.at(750, 250), BLACK)
        self.assertTrue(near(img.at(550, 150), (42, 0, 0)))
        self.app.keys("Escape")
        self.assertEqual(self.app.proc.wait(timeout=30), 0)


if __name__ == "__main__":
    args = sys.argv[1:]
    PROGRAM = os.path.abspath(args[0])
    unittest.main(argv=[sys.argv[0]] + args[1:], verbosity=2)
