#!/usr/bin/env python3
# make_page.py: makes the one-file browser page from the page's markup and
# style, the compiled program (its factory script and its WebAssembly), the
# page's modules and its language catalogues.
#
# Usage: make_page.py ESBUILD TEMPLATE STYLE PROGRAM_JS PROGRAM_WASM ENTRY
#                     WORK OUTPUT CATALOGUE...
# The template's line "<!-- STYLE -->" becomes a <style> element holding
# STYLE; "<!-- PROGRAM CODE -->" a data block (a <script> element of type
# application/octet-stream, id program-code, which the browser keeps and
# never runs) holding the program's WebAssembly, gzip in base64;
# "<!-- PROGRAM -->" a <script> element holding the program's factory;
# "<!-- PAGE SCRIPT -->" one holding the page's modules, bundled from ENTRY
# by esbuild. The bundle imports a module made here, in WORK: "catalogues"
# (each language's texts by key, and the languages in the order their
# catalogues' language.order gives, for the menu). The line
# "<!-- NOSCRIPT -->" becomes the catalogues' notice.noscript, one paragraph
# a language, for a browser that runs no script. The page must stay at most
# 1 MiB, so that it can go anywhere a teacher puts files.
#
# Each CATALOGUE is page/lang/LANG.json, its language named by its file name.
import base64
import gzip
import html
import json
import os
import subprocess
import sys

STYLE = "<!-- STYLE -->"
PROGRAM_CODE = "<!-- PROGRAM CODE -->"
PROGRAM = "<!-- PROGRAM -->"
PAGE_SCRIPT = "<!-- PAGE SCRIPT -->"
NOSCRIPT = "<!-- NOSCRIPT -->"
MAX_BYTES = 1024 * 1024


# Stops with a message on standard error.
def fail(message):
    sys.stderr.write("make_page.py: " + message + "\n")
    sys.exit(1)


# An element holding the text, which must be safe inside one.
def element(tag, name, text, attributes=""):
    # NOTE: inside a <script> or <style> element these would end the
    # element early or change how the browser reads the rest of it.
    lowered = text.lower()
    for bad in ("</" + tag, "<!--", "<script"):
        if bad in lowered:
            fail(name + " contains " + bad + ", which cannot go inside a <" + tag + "> element")
    return "<" + tag + attributes + ">\n" + text.rstrip("\n") + "\n</" + tag + ">"


# The notice for a browser that runs no script: every catalogue's own, each
# marked with its language and direction.
def noscript_notice(catalogues):
    lines = []
    for code, catalogue in catalogues:
        lines.append('<p lang="%s" dir="%s">%s</p>' % (
            code, catalogue["language.dir"], html.escape(catalogue["notice.noscript"])))
    return "\n".join(lines)


# The module "catalogues": catalogues (each language's texts by key) and
# languages (their codes in order). NOTE: the keys are written once, as
# English has them, and each language's texts in their order (null where a
# catalogue lacks one, which English then stands in for), to keep the page
# small.
def catalogue_module(catalogues):
    keys = list(dict(catalogues)["en"].keys())
    texts = {}
    for code, catalogue in catalogues:
        texts[code] = [catalogue.get(key) for key in keys]
    dump = lambda value: json.dumps(value, ensure_ascii=False, separators=(",", ":"))
    return ("// Made by page/make_page.py from page/lang/*.json.\n"
            "export const languages = " + dump([code for code, c in catalogues]) + ";\n"
            "export const catalogues = {};\n"
            "const keys = " + dump(keys) + ";\n"
            "const texts = " + dump(texts) + ";\n"
            "for (const code of languages) {\n"
            "    const catalogue = catalogues[code] = {};\n"
            "    keys.forEach((key, i) => {\n"
            "        if (texts[code][i] !== null) {\n"
            "            catalogue[key] = texts[code][i];\n"
            "        }\n"
            "    });\n"
            "}\n")


# The program's WebAssembly, gzip in base64.
# NOTE: the mtime is fixed so that the same program makes the same page.
def packed_code(wasm):
    return base64.b64encode(gzip.compress(wasm, compresslevel=9, mtime=0)).decode("ascii")


# The catalogues, by language, in the menu's order: by their language.order,
# then by code.
def read_catalogues(names):
    catalogues = []
    for name in names:
        code = os.path.basename(name)[:-len(".json")]
        with open(name, encoding="utf-8") as f:
            try:
                catalogue = json.load(f)
            except ValueError as e:
                fail(name + " is not a catalogue: " + str(e))
        try:
            order = int(catalogue.get("language.order", ""))
        except ValueError:
            fail(name + " needs language.order, its place in the menu, as a whole number")
        catalogues.append((order, code, catalogue))
    catalogues.sort(key=lambda c: (c[0], c[1]))
    return [(code, catalogue) for order, code, catalogue in catalogues]


# The page's modules bundled from the entry, with the modules made in work.
def bundle(esbuild, entry, work):
    env = dict(os.environ, NODE_PATH=work)
    done = subprocess.run([esbuild, entry, "--bundle", "--format=iife", "--charset=utf8",
                           "--log-level=warning"], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        fail("esbuild could not bundle " + entry + ":\n" + done.stderr)
    if done.stderr.strip():
        fail("esbuild warned about " + entry + ":\n" + done.stderr)
    return done.stdout


# The page: the template with the style, the program and the page's script
# in place of their placeholder lines.
def make_page(template, style, code, program, script, catalogues):
    for placeholder in (STYLE, PROGRAM_CODE, PROGRAM, PAGE_SCRIPT, NOSCRIPT):
        if template.count(placeholder) != 1:
            fail("the template must have the line " + placeholder + " exactly once")
    page = template.replace(NOSCRIPT, noscript_notice(catalogues))
    page = page.replace(STYLE, element("style", "the style", style))
    page = page.replace(PROGRAM_CODE, element("script", "the program's code", code,
                                              ' type="application/octet-stream" id="program-code"'))
    page = page.replace(PROGRAM, element("script", "the program", program))
    return page.replace(PAGE_SCRIPT, element("script", "the page's modules", script))


# Reads the inputs, writes the page and checks its size.
def main():
    if len(sys.argv) < 10:
        fail("usage: make_page.py ESBUILD TEMPLATE STYLE PROGRAM_JS PROGRAM_WASM ENTRY WORK "
             "OUTPUT CATALOGUE...")
    esbuild, template, style, program_js, program_wasm, entry, work, output = sys.argv[1:9]
    catalogues = read_catalogues(sys.argv[9:])
    if "en" not in dict(catalogues):
        fail("the English catalogue (en.json) is needed: it stands in for a missing text")
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "catalogues.js"), "w", encoding="utf-8") as f:
        f.write(catalogue_module(catalogues))
    with open(program_wasm, "rb") as f:
        code = packed_code(f.read())
    script = bundle(esbuild, entry, work)
    with open(template, encoding="utf-8") as f:
        template_text = f.read()
    with open(style, encoding="utf-8") as f:
        style_text = f.read()
    with open(program_js, encoding="utf-8") as f:
        program_text = f.read()
    page = make_page(template_text, style_text, code, program_text, script,
                     catalogues).encode("utf-8")
    if len(page) > MAX_BYTES:
        fail("the page is %d bytes, more than %d" % (len(page), MAX_BYTES))
    with open(output, "wb") as f:
        f.write(page)


if __name__ == "__main__":
    main()
