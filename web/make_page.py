#!/usr/bin/env python3
# make_page.py: makes the one-file browser page from the page template and
# the compiled program's script (which carries its WebAssembly inside).
#
# Usage: make_page.py TEMPLATE SCRIPT OUTPUT
# The template's line "<!-- PROGRAM -->" becomes a <script> element holding
# the script. The page must stay at most 1 MiB, so that it can go anywhere a
# teacher puts files.
#
# Depends on: Python 3.
import sys

PLACEHOLDER = "<!-- PROGRAM -->"
MAX_BYTES = 1024 * 1024


# Stops with a message on standard error.
def fail(message):
    sys.stderr.write("make_page.py: " + message + "\n")
    sys.exit(1)


# The page: the template with the script in place of its placeholder line.
def make_page(template, script):
    if template.count(PLACEHOLDER) != 1:
        fail("the template must have the line " + PLACEHOLDER + " exactly once")
    # NOTE: inside a <script> element these would end the element early or
    # change how the browser reads the rest of it.
    lowered = script.lower()
    for text in ("</script", "<!--", "<script"):
        if text in lowered:
            fail("the script contains " + text + ", which cannot go inside a <script> element")
    return template.replace(PLACEHOLDER, "<script>\n" + script.rstrip("\n") + "\n</script>")


# Reads the two inputs, writes the page and checks its size.
def main():
    if len(sys.argv) != 4:
        fail("usage: make_page.py TEMPLATE SCRIPT OUTPUT")
    with open(sys.argv[1], encoding="utf-8") as f:
        template = f.read()
    with open(sys.argv[2], encoding="utf-8") as f:
        script = f.read()
    page = make_page(template, script).encode("utf-8")
    if len(page) > MAX_BYTES:
        fail("the page is %d bytes, more than %d" % (len(page), MAX_BYTES))
    with open(sys.argv[3], "wb") as f:
        f.write(page)


if __name__ == "__main__":
    main()
