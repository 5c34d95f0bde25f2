#!/usr/bin/env python3
"""memcheck_test.py: the real program under valgrind's memcheck in Xvfb,
driven through a key sequence that visits every key, both directions of the
light and total reflection. Any memory error, or a definite leak not
suppressed in tests/valgrind/gl.supp, fails the test.

Usage: xvfb-run -a -s "-screen 0 1280x1024x24" python3 memcheck_test.py PROGRAM SUPP
"""
import os
import subprocess
import sys
import tempfile
import time

from window_test import TITLE, xdotool

KEYS = (["plus", "minus", "equal", "minus", "1", "2", "Right", "Left", "Up", "a"] +
        ["Right"] * 40 +                      # mode 2 into total reflection at 48.8
        ["1", "Left", "2", "Left"] +           # back out of it, in both modes
        ["minus"] * 35 + ["plus"] * 3)         # n past its lower limit and back

# Under valgrind the program is slow to show its window and to answer keys.
SLOW = 120


def main():
    program, supp = sys.argv[1], sys.argv[2]
    log = tempfile.NamedTemporaryFile(prefix="memcheck-", suffix=".log", delete=False).name
    proc = subprocess.Popen(
        ["valgrind", "--error-exitcode=99", "--leak-check=full",
         "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
         "--keep-debuginfo=yes", "--num-callers=40", "--suppressions=" + supp,
         "--log-file=" + log, program], stdout=subprocess.DEVNULL)
    window = xdotool("search", "--sync", "--onlyvisible", "--name", "^%s$" % TITLE,
                     timeout=SLOW).split()[0]
    time.sleep(2)
    for i in range(0, len(KEYS), 10):
        xdotool("windowfocus", window, timeout=SLOW)
        xdotool("key", "--delay", "30", *KEYS[i:i + 10], timeout=SLOW)
    time.sleep(2)
    xdotool("windowfocus", window, timeout=SLOW)
    xdotool("key", "Escape", timeout=SLOW)
    status = proc.wait(timeout=240)
    report = open(log).read()
    os.unlink(log)
    summary = [l for l in report.splitlines() if "ERROR SUMMARY" in l]
    print("\n".join(summary))
    if status != 0:
        print(report)
        print("FAIL: the program under memcheck ended with status %d" % status)
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
