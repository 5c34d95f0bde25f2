#!/usr/bin/env python3
# make_page.py: makes the one-file browser page from the page template, the
# compiled program's script (which carries its WebAssembly inside), the
# page's own scripts and its language catalogues.
#
# Usage: make_page.py TEMPLATE PROGRAM OUTPUT FILE...
# Each FILE is a page script (.js) or a catalogue (LANG.json, its language
# named by its file name; the menu lists them in the order given).
# The template's line "<!-- PROGRAM -->" becomes a <script> element holding
# the program; its line "<!-- PAGE SCRIPT -->" one holding the catalogues
# (as catalogues, by language, and languages, their order) and then the
# page's scripts, in the order given, inside one function so that they
# share their names and leave nothing global. The line "<!-- NOSCRIPT -->"
# becomes the catalogues' notice.noscript, one paragraph a language, for a
# browser that runs no script. The page must stay at most 1 MiB, so that it
# can go anywhere a teacher puts files.
#
# Depends on: Python 3.
import html
import json
import os
import sys

PROGRAM = "<!-- PROGRAM -->"
PAGE_SCRIPT = "<!-- PAGE SCRIPT -->"
NOSCRIPT = "<!-- NOSCRIPT -->"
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


# The notice for a browser that runs no script: every catalogue's own, each
# marked with its language and direction.
def noscript_notice(catalogues):
    lines = []
    for code, catalogue in catalogues:
        lines.append('<p lang="%s" dir="%s">%s</p>' % (
            code, catalogue["language.dir"], html.escape(catalogue["notice.noscript"])))
    return "\n".join(lines)


# The script that defines catalogues (each language's texts by key) and
# languages (their codes in order). NOTE: the keys are written once, as
# English has them, and each language's texts in their order (null where a
# catalogue lacks one, which English then stands in for), to keep the page
# small.
def catalogue_script(catalogues):
    keys = list(dict(catalogues)["en"].keys())
    texts = {}
    for code, catalogue in catalogues:
        texts[code] = [catalogue.get(key) for key in keys]
    dump = lambda value: json.dumps(value, ensure_ascii=False, separators=(",", ":"))
    return ("var catalogues = {};\n"
            "var languages = " + dump([code for code, c in catalogues]) + ";\n"
            "(function (keys, texts) {\n"
            "    languages.forEach(function (code) {\n"
            "        var catalogue = catalogues[code] = {};\n"
            "        keys.forEach(function (key, i) {\n"
            "            if (texts[code][i] !== null) {\n"
            "                catalogue[key] = texts[code][i];\n"
            "            }\n"
            "        });\n"
            "    });\n"
            "})(" + dump(keys) + ", " + dump(texts) + ");\n")


# The page: the template with the program, the catalogues and the page's
# scripts in place of their placeholder lines.
def make_page(template, program, scripts, catalogues):
    for placeholder in (PROGRAM, PAGE_SCRIPT, NOSCRIPT):
        if template.count(placeholder) != 1:
            fail("the template must have the line " + placeholder + " exactly once")
    page_script = '"use strict";\n(function () {\n' + catalogue_script(catalogues)
    for name, text in scripts:
        page_script += "\n" + text.rstrip("\n") + "\n"
    page_script += "})();\n"
    page = template.replace(NOSCRIPT, noscript_notice(catalogues))
    page = page.replace(PROGRAM, script_element("the program", program))
    return page.replace(PAGE_SCRIPT, script_element("the page's scripts", page_script))


# Reads the inputs, writes the page and checks its size.
def main():
    if len(sys.argv) < 5:
        fail("usage: make_page.py TEMPLATE PROGRAM OUTPUT FILE...")
    with open(sys.argv[1], encoding="utf-8") as f:
        template = f.read()
    with open(sys.argv[2], encoding="utf-8") as f:
        program = f.read()
    scripts = []
    catalogues = []
    for name in sys.argv[4:]:
        with open(name, encoding="utf-8") as f:
            if name.endswith(".json"):
                code = os.path.basename(name)[:-len(".json")]
                try:
                    catalogues.append((code, json.load(f)))
                except ValueError as e:
                    fail(name + " is not a catalogue: " + str(e))
            else:
                scripts.append((name, f.read()))
    if "en" not in dict(catalogues):
        fail("the English catalogue (en.json) is needed: it stands in for a missing text")
    page = make_page(template, program, scripts, catalogues).encode("utf-8")
    if len(page) > MAX_BYTES:
        fail("the page is %d bytes, more than %d" % (len(page), MAX_BYTES))
    with open(sys.argv[3], "wb") as f:
        f.write(page)


if __name__ == "__main__":
    main()
