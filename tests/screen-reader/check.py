#!/usr/bin/env python3
"""check.py: the browser page with a real screen reader: Orca and Firefox
ESR on a virtual X server (orca.py), the keyboard pressed as a blind student
presses it, and what Orca says read from its log.

Each check opens the page afresh and holds it to what the student needs:
Tab from the top reaches the picture, whose name and keys Orca speaks, and
the program's keys reach the program with no Orca key, also after a Tab
away and back; a refused value, a refused link and Save picture are spoken;
predict speaks the settings and none of the results; the Japanese page
speaks its numbers in Japanese alone, once; the plot is one figure before
its table; the end is spoken once.

Usage: check.py PAGE WORK   (PAGE: build-web/refraction.html; WORK: a folder
for Orca's log, Firefox's profile and the downloads, emptied first)
Prints each check's result and what Orca said, then "N passed, N failed".
"""
import os
import re
import shutil
import sys
import time

from orca import Desk

TITLE = "Reflection/Refraction of Light"


def joined(texts):
    """What Orca said, one text a line, for a report."""
    return "\n".join("      said: " + t for t in texts)


def tab_to(desk, wanted, most=40):
    """Presses Tab until Orca speaks a text that matches wanted; returns the
    texts spoken since the first Tab, and whether one matched."""
    since = desk.mark()
    for _ in range(most):
        at = desk.mark()
        desk.keys("Tab", pause=0.2)
        said = desk.quiet(at, seconds=0.8, most=5)
        if any(re.search(wanted, t) for t in said):
            return desk.said(since), True
    return desk.said(since), False


def readouts(texts, pattern):
    """The texts that are readouts of a state matching pattern."""
    return [t for t in texts if re.search(pattern, t)]


def check_picture(desk, page):
    """The picture from the top: its name and keys on Tab, then every
    program key reaches the program, also after a Tab away and back; the
    end is spoken once."""
    results = []
    desk.open(page + "#lang=en", TITLE)
    desk.quiet(0, seconds=3, most=60)
    since = desk.mark()
    desk.keys("Tab")
    said = desk.quiet(since, seconds=1.5)
    results.append(("Tab from the top reaches the picture, named, with its keys",
                    any("Diagram of the reflection and refraction of light" in t for t in said)
                    and any("Keys:" in t for t in said), said))
    # Each key, and what the program then says (its readout or the end).
    steps = [("Right", r"angle of incidence 45\.1°"), ("Left", r"angle of incidence 45\.0°"),
             ("plus", r"refractive index 1\.34"), ("minus", r"refractive index 1\.33"),
             ("2", r"From the material into the air"), ("1", r"From the air into the material")]
    for key, wanted in steps:
        since = desk.mark()
        desk.keys(key)
        said, ok = desk.wait_spoken(since, lambda t, w=wanted: readouts(t, w), 4)
        results.append(("the key %s reaches the program" % key, ok, said))
    # A Tab away and back (Shift+Tab): the keys reach it still.
    since = desk.mark()
    desk.keys("Tab", "shift+Tab")
    desk.quiet(since)
    since = desk.mark()
    desk.keys("Right")
    said, ok = desk.wait_spoken(since, lambda t: readouts(t, r"angle of incidence 45\.1°"), 4)
    results.append(("after a Tab away and back, Right reaches the program", ok, said))
    since = desk.mark()
    desk.keys("q")
    said = desk.quiet(since, seconds=3)
    ends = [t for t in said if "The demonstration has ended" in t]
    results.append(("q ends the program, and the end is spoken once", len(ends) == 1, said))
    return results


def check_refusals(desk, page):
    """A refused value typed in the angle field, a refused link, and Save
    picture's result are spoken within a few seconds; the link's message
    names only the part that was wrong."""
    results = []
    opened = desk.open(page + "#lang=en&angle=abc", TITLE)
    said, ok = desk.wait_spoken(opened, lambda t: any("angle" in x and "89.9" in x
                                                 and "address" in x for x in t), 8)
    link = [t for t in said if "address" in t]
    results.append(("a refused link is spoken, with what the angle may be", ok, said))
    results.append(("the link's message names no other part (no languages, no views)",
                    ok and not any(re.search(r"zh-Hans|projector|mode 1 or 2", t) for t in link),
                    link))
    desk.quiet(0, seconds=3, most=60)
    said, ok = tab_to(desk, r"angle of incidence.*entry|entry.*angle of incidence")
    if not ok:
        results.append(("Tab reaches the angle field", False, said))
        return results
    since = desk.mark()
    desk.keys("ctrl+a")
    desk.type("95")
    desk.keys("Return")
    said, ok = desk.wait_spoken(since, lambda t: any("Out of range" in x for x in t), 4)
    results.append(("a refused value is spoken", ok, said))
    said, ok = tab_to(desk, r"Save picture")
    if not ok:
        results.append(("Tab reaches Save picture", False, said))
        return results
    since = desk.mark()
    desk.keys("Return")
    said, ok = desk.wait_spoken(since, lambda t: any("refraction-n1.33-45.0deg-mode1.png" in x
                                                     for x in t), 5)
    results.append(("Save picture's result is spoken", ok, said))
    return results


# A result spoken: the angle of refraction with its number, a reflectance,
# total internal reflection found.
RESULTS = r"(angle of refraction|refraction angle) [\d.]+°|reflectance for|reflection occurs"


def check_predict(desk, page):
    """Predict speaks the settings as they change, and none of the
    results."""
    results = []
    desk.open(page + "#lang=en", TITLE)
    desk.quiet(0, seconds=3, most=60)
    said, ok = tab_to(desk, r"predict, then reveal")
    if not ok:
        return [("Tab reaches the predict switch", False, said)]
    since = desk.mark()
    desk.keys("space")
    said = desk.quiet(since, seconds=2)
    results.append(("predict on speaks the settings",
                    any(re.search(r"From the air into the material.*1\.33.*45\.0", t)
                        for t in said), said))
    since = desk.mark()
    desk.keys("plus")
    said = desk.quiet(since, seconds=2)
    results.append(("a change of the settings is spoken",
                    any(re.search(r"refractive index 1\.34", t) for t in said), said))
    heard = desk.said(0)
    after = heard[heard.index(next(t for t in heard if "predict" in t.lower())):]
    results.append(("no result is spoken while predicting",
                    not any(re.search(RESULTS, t, re.IGNORECASE) for t in after), after))
    return results


def check_japanese(desk, page):
    """The Japanese page speaks its numbers in Japanese alone, once at the
    start; the picture's name and keys too."""
    results = []
    desk.open(page + "#lang=ja", TITLE)
    said = desk.quiet(0, seconds=4, most=90)
    numbers = [t for t in said if "屈折率" in t and "入射角" in t and "反射率" in t]
    english = r"refractive index|angle of incidence|From the|polarisation|Diagram|Keys"
    results.append(("the Japanese readout is spoken with no English",
                    bool(numbers) and not any(re.search(english, t) for t in numbers), numbers))
    results.append(("the numbers are heard once at the start",
                    len([t for t in numbers if "45.0" in t or "45,0" in t]) == 1, said))
    since = desk.mark()
    desk.keys("Tab")
    said = desk.quiet(since, seconds=1.5)
    results.append(("the picture's name and keys are spoken in Japanese alone",
                    any("図" in t for t in said) and not any(re.search(english, t) for t in said),
                    said))
    return results


def check_curves(desk, page):
    """The curves, opened: their panel the next Tab stop after their
    button, then, read line by line, one named figure before the table;
    the legend's polarisations in words."""
    desk.open(page + "#lang=en", TITLE)
    desk.quiet(0, seconds=3, most=60)
    said, ok = tab_to(desk, r"Reflectance curves")
    if not ok:
        return [("Tab reaches the curves' button", False, said)]
    desk.keys("space")
    time.sleep(1)
    since = desk.mark()
    desk.keys("Tab")
    near = desk.quiet(since)
    results = [("the curves' panel is the next Tab stop after their button",
                any(re.search(r"Reflectance curves (region|landmark)", t) for t in near), near)]
    # In browse mode (Orca's, on a region), line by line from the panel's top.
    since = desk.mark()
    for _ in range(8):
        desk.keys("Down", pause=0.8)
    said = desk.quiet(since)
    figure = [i for i, t in enumerate(said) if re.search(r"image|figure", t)]
    # NOTE: the figure's own line may name the table it has its details in.
    table = [i for i, t in enumerate(said) if re.match(r"table\b|.*\btable with", t)]
    ticks = [t for t in said if re.fullmatch(r"\d+\.?", t.strip())]
    results.append(("the plot is read as one named figure before the table",
                    bool(figure) and bool(table) and figure[0] < table[0] and not ticks, said))
    results.append(("the figure names the polarisations in words",
                    any("perpendicular polarisation" in t for t in said) and
                    not any(re.search("[⊥∥]", t) for t in said), said))
    return results


CHECKS = [check_picture, check_refusals, check_predict, check_japanese, check_curves]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    page = "file://" + os.path.abspath(sys.argv[1])
    work = os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    only = os.environ.get("CHECKS", "")
    desk = Desk(work)
    passed = failed = 0
    try:
        desk.start()
        for check in CHECKS:
            if only and check.__name__ not in only.split(","):
                continue
            print("%s:" % check.__name__, flush=True)
            try:
                results = check(desk, page)
            except Exception as e:  # NOTE: one check's fault is reported, the rest go on
                results = [("%s ran to its end" % check.__name__, False, [repr(e)])]
            for name, ok, said in results:
                print("  %s: %s" % ("ok" if ok else "FAIL", name), flush=True)
                if not ok:
                    print(joined(said[-30:]), flush=True)
                passed += ok
                failed += not ok
    finally:
        desk.stop()
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
