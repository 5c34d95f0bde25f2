#!/usr/bin/env python3
"""gen_bmpb64.py: writes bmpb64.cpp, the glyph store _bmpb64.

8904 slots of 48 bytes, each a zero-ended base64 text of one glyph:
  slots 0-255     8 x 16 glyph (16 bytes, top row first) of the single-byte code
  slots 256-8903  16 x 16 glyph (32 bytes, 2 per row) of JIS X 0208 row k,
                  cell m, at slot 256 + (k - 1) * 94 + (m - 1), rows 1-92
Within a byte the most significant bit is the leftmost pixel.

Sources (Debian packages; origin and licence in jtext/data/FONTS.md):
  - half-width: Shinonome 8x16 JIS X 0201 (shnm8x16r.pcf.gz): 0x21-0x7D
    (yen sign at 0x5C) and katakana 0xA1-0xDF; 0x7E, a tilde, from Shinonome
    8x16 ISO 8859-1 (shnm8x16a.pcf.gz). Every other single-byte slot is blank.
  - JIS rows 1-8 and 16-84: Shinonome 16-dot gothic (shnmk16.pcf.gz), by JIS code.
  - row 13 (NEC special characters) and rows 89-92 (NEC-selected IBM
    extensions): GNU Unifont, Japanese variant (unifont_jp.hex), through the
    code point that the cell's Shift_JIS code decodes to in CP932; a glyph
    8 pixels wide is centred in the 16-pixel cell.
A cell that CP932 does not decode, and rows 9-12, 14, 15 and 85-88, are blank.
PCF fonts are read as BDF text made by pcf2bdf.

The file's head records what it was made from: for each font file its Debian
package and version, the sha256 of the file, and the sha256 of the slot lines
taken from it. `--check` compares a committed file with what the fonts
installed here make: in full where they are the recorded ones; otherwise it
names each font that differs, compares every line that does not come from it,
and checks that font's committed slots against their recorded sha256 (another
release of Debian may have another version of a font).

Usage: python3 jtext/data/gen_bmpb64.py > jtext/data/bmpb64.cpp
       python3 jtext/data/gen_bmpb64.py --check jtext/data/bmpb64.cpp
"""
import base64
import hashlib
import re
import subprocess
import sys

FONT_DIR = "/usr/share/fonts/X11/misc/"
ROMAN = "shnm8x16r.pcf.gz"
LATIN = "shnm8x16a.pcf.gz"
KANJI = "shnmk16.pcf.gz"
UNIFONT_JP = "unifont_jp.hex"
FONT_PATHS = {ROMAN: FONT_DIR + ROMAN, LATIN: FONT_DIR + LATIN, KANJI: FONT_DIR + KANJI,
              UNIFONT_JP: "/usr/share/unifont/" + UNIFONT_JP}
SLOTS = 8904


def read_bdf(name):
    """Glyphs of a PCF font by encoding, each a list of 16 row bit masks of
    the font's cell width, top row first."""
    bdf = subprocess.run(["pcf2bdf", FONT_PATHS[name]], check=True,
                         capture_output=True).stdout.decode("latin-1")
    ascent = int(bdf.split("FONT_ASCENT ")[1].split()[0])
    glyphs = {}
    for chunk in bdf.split("STARTCHAR")[1:]:
        lines = chunk.splitlines()
        fields = {l.split()[0]: l.split()[1:] for l in lines if l.strip() and l.split()[0]
                  in ("ENCODING", "BBX")}
        code = int(fields["ENCODING"][0])
        w, h, xoff, yoff = (int(v) for v in fields["BBX"])
        bits = lines[lines.index("BITMAP") + 1:lines.index("ENDCHAR")]
        rows = [0] * 16
        nbits = 4 * len(bits[0]) if bits else 0
        for k, hexrow in enumerate(bits):
            r = ascent - (yoff + h) + k
            if 0 <= r < 16:
                rows[r] = (int(hexrow, 16) >> (nbits - w)) << (nbits - w) >> xoff
        glyphs[code] = (nbits, rows)
    return glyphs


def read_hex(name):
    """Unifont .hex glyphs by code point, as 16 rows of 16-bit masks."""
    glyphs = {}
    with open(FONT_PATHS[name]) as f:
        for line in f:
            cp, data = line.strip().split(":")
            if len(data) == 32:  # 8 pixels wide: centre it in the cell
                rows = [int(data[2 * r:2 * r + 2], 16) << 4 for r in range(16)]
            else:
                rows = [int(data[4 * r:4 * r + 4], 16) for r in range(16)]
            glyphs[int(cp, 16)] = rows
    return glyphs


def halfwidth_bytes(glyph):
    nbits, rows = glyph
    return bytes(((row >> (nbits - 8)) & 0xFF) for row in rows)


def fullwidth_bytes(rows):
    return b"".join(bytes([(row >> 8) & 0xFF, row & 0xFF]) for row in rows)


def sjis_of(k, m):
    """Shift_JIS code of JIS X 0208 row k, cell m."""
    lead = (k + 1) // 2 + (0x80 if k <= 62 else 0xC0)
    if k % 2:
        trail = m + 0x3F + (1 if m >= 64 else 0)
    else:
        trail = m + 0x9E
    return bytes([lead, trail])


def cp932_char(k, m):
    """The character CP932 decodes the cell's code to, or None."""
    try:
        ch = sjis_of(k, m).decode("cp932")
    except UnicodeDecodeError:
        return None
    return ch if len(ch) == 1 else None


def build():
    """The slots in order, each (data, label, the font it is taken from or
    None for a slot that is blank whatever the fonts have)."""
    roman = read_bdf(ROMAN)
    latin = read_bdf(LATIN)
    kanji = read_bdf(KANJI)
    unifont = read_hex(UNIFONT_JP)
    slots = []
    for code in range(256):
        glyph, font = None, None
        if 0x21 <= code <= 0x7D or 0xA1 <= code <= 0xDF:
            glyph, font = roman.get(code), ROMAN
        elif code == 0x7E:
            glyph, font = latin.get(0x7E), LATIN
        data = halfwidth_bytes(glyph) if glyph else bytes(16)
        slots.append((data, "0x%02X" % code, font))
    for k in range(1, 93):
        for m in range(1, 95):
            ch = cp932_char(k, m)
            rows, font = None, None
            if ch is not None and (k <= 8 or 16 <= k <= 84):
                glyph = kanji.get(((k + 32) << 8) | (m + 32))
                rows, font = glyph[1] if glyph else None, KANJI
            elif ch is not None and (k == 13 or 89 <= k <= 92):
                rows, font = unifont.get(ord(ch)), UNIFONT_JP
            data = fullwidth_bytes(rows) if rows else bytes(32)
            slots.append((data, "JIS %02X%02X" % (k + 32, m + 32), font))
    assert len(slots) == SLOTS
    return slots


def file_sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def package_of(path):
    """The Debian package that installed a file and its version."""
    query = subprocess.run(["dpkg-query", "-S", path], check=True,
                           capture_output=True, text=True).stdout
    package = query.split(":")[0]
    version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], check=True,
                             capture_output=True, text=True).stdout
    return package, version


def slots_sha256(lines):
    """The sha256 of slot lines, each with its newline."""
    return hashlib.sha256("".join(l + "\n" for l in lines).encode("ascii")).hexdigest()


# NOTE: a record is three lines, which the check reads back in this form.
RECORD = re.compile(r"^//   (\S+): (\S+) (\S+)$|^//     (file|slots) ([0-9a-f]{64})$")


def render():
    """The generated file, as a list of (line, the font it comes from or None)."""
    slots = [('    "%s", // %s' % (base64.b64encode(data).decode("ascii"), label), font)
             for data, label, font in build()]
    out = [("// Generated by jtext/data/gen_bmpb64.py from the Shinonome bitmap fonts", None),
           ("// (shnm8x16r, shnm8x16a, shnmk16) and GNU Unifont (unifont_jp.hex):", None),
           ("//   python3 jtext/data/gen_bmpb64.py > jtext/data/bmpb64.cpp", None),
           ("// Do not edit; change the generator and run `make tables`.", None),
           ("// Fonts, origin and licences: jtext/data/FONTS.md.", None),
           ("// Made from (each font file's Debian package and version, the sha256 of", None),
           ("// the file, and the sha256 of the slot lines below taken from it):", None)]
    for font, path in FONT_PATHS.items():
        package, version = package_of(path)
        out.append(("//   %s: %s %s" % (font, package, version), font))
        out.append(("//     file %s" % file_sha256(path), font))
        out.append(("//     slots %s" % slots_sha256([l for l, f in slots if f == font]), font))
    out += [('#include "jtext/data/data.h"', None), ("", None), ("namespace jtext {", None),
            ("", None), ("const char _bmpb64[glyph_slots][glyph_slot_size] = {", None)]
    out += slots
    out += [("};", None), ("", None), ("} // namespace jtext", None)]
    return out


def records(lines):
    """The recorded sources in a file's head: font -> (package version, file
    sha256, slots sha256)."""
    found, font = {}, None
    for line in lines:
        match = RECORD.match(line)
        if match and match.group(1):
            font = match.group(1)
            found[font] = ["%s %s" % (match.group(2), match.group(3)), None, None]
        elif match and font:
            found[font][1 if match.group(4) == "file" else 2] = match.group(5)
    return {font: tuple(record) for font, record in found.items()}


def check(path):
    """Compares a committed file with what the installed fonts make; returns
    0 when they agree in every line that the installed fonts can decide."""
    made = render()
    with open(path) as f:
        committed = f.read().split("\n")
    if committed[-1] == "":
        committed.pop()
    if [line for line, _ in made] == committed:
        print("%s matches its generator" % path)
        return 0
    if len(made) != len(committed):
        print("%s has %d lines, its generator makes %d" % (path, len(committed), len(made)))
        return 1
    here, there = records(line for line, _ in made), records(committed)
    # A font counts as different here only where the file itself differs.
    other = [font for font in FONT_PATHS if font in there and here[font][1] != there[font][1]]
    status = 0
    for font in other:
        lines = [c for (_, f), c in zip(made, committed) if f == font and c.startswith("    ")]
        changed = [m.split("// ")[1] for (m, f), c in zip(made, committed)
                   if f == font and c.startswith("    ") and m != c]
        print("NOTE: %s here is %s (file sha256 %s),\n"
              "  the table was made from %s (file sha256 %s):\n"
              "  its %d slots are checked against their recorded sha256 instead "
              "(%d come out otherwise here: %s)"
              % (font, here[font][0], here[font][1], there[font][0], there[font][1], len(lines),
                 len(changed), " ".join(changed) or "none"))
        if slots_sha256(lines) != there[font][2]:
            print("%s: its slots from %s are not the ones recorded (sha256 %s)"
                  % (path, font, there[font][2]))
            status = 1
    differ = [(n + 1, m, c) for n, ((m, f), c) in enumerate(zip(made, committed))
              if m != c and f not in other]
    for n, m, c in differ[:10]:
        print("%s:%d differs from what its generator makes:\n  made:      %s\n  committed: %s"
              % (path, n, m, c))
    if differ:
        print("%s: %d lines differ from what its generator makes; run 'make tables'"
              % (path, len(differ)))
        return 1
    if status == 0:
        print("%s matches its generator in every line not taken from %s"
              % (path, ", ".join(other)))
    return status


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2]))
    for line, _ in render():
        sys.stdout.write(line + "\n")


if __name__ == "__main__":
    main()
