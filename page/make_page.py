#!/usr/bin/env python3
# make_page.py: makes the one-file browser page from the page template, the
# compiled program's script (which carries its WebAssembly inside) and the
# page's own scripts.
#
# Usage: make_page.py TEMPLATE PROGRAM OUTPUT SCRIPT...
# The template's line "<!-- PROGRAM -->" becomes a <script> element holding
# the program; its line "<!-- PAGE SCRIPT -->" one holding the page's
# scripts, in the order given, inside one function so that they share their
# names and leave nothing global. The page must stay at most 1 MiB, so that
# it can go anywhere a teacher puts files.
#
# Depends on: Python 3.
import sys

PROGRAM = "<!-- PROGRAM -->"
PAGE_SCRIPT = "<!-- PAGE SCRIPT -->"
MAX_BYTES = 1024 * 1024


# Stops with a message on standard error.
def fail(message):
    sys.stderr.write("make_page.py: " + message + "\n")
    sys.exit(1)


# A <script> element holding the text, which must be safe inside one.
def script_element(name, text):
    # NOTE: inside a <script> element these would end the element early or
    # change how the browser reads the rest of it.
    lowered = text.lower()
    for bad in ("</script", "<!--", "<script"):
        if bad in lowered:
            fail(name + " contains " + bad + ", which cannot go inside a <script> element")
    return "<script>\n" + text.rstrip("\n") + "\n</script>"


# The page: the template with the program and the page's scripts in place of
# their placeholder lines.
def make_page(template, program, scripts):
    for placeholder in (PROGRAM, PAGE_SCRIPT):
        if template.count(placeholder) != 1:
            fail("the template must have the line " + placeholder + " exactly once")
    page_script = '"use strict";\n(function () {\n'
    for name, text in scripts:
        page_script += "\n" + text.rstrip("\n") + "\n"
    page_script += "})();\n"
    page = template.replace(PROGRAM, script_element("the program", program))
    return page.replace(PAGE_SCRIPT, script_element("the page's scripts", page_script))


# Reads the inputs, writes the page and checks its size.
def main():
    if len(sys.argv) < 5:
        fail("usage: make_page.py TEMPLATE PROGRAM OUTPUT SCRIPT...")
    with open(sys.argv[1], encoding="utf-8") as f:
        template = f.read()
    with open(sys.argv[2], encoding="utf-8") as f:
        program = f.read()
    scripts = []
    for name in sys.argv[4:]:
        with open(name, encoding="utf-8") as f:
            scripts.append((name, f.read()))
    page = make_page(template, program, scripts).encode("utf-8")
    if len(page) > MAX_BYTES:
        fail("the page is %d bytes, more than %d" % (len(page), MAX_BYTES))
    with open(sys.argv[3], "wb") as f:
        f.write(page)


if __name__ == "__main__":
    main()
