#!/bin/bash
# package_test.sh: builds the Debian package from a finished build, checks its
# declared dependencies against the libraries the program needs, unpacks it
# into a scratch root, checks the unpacked files, the package's lintian report
# and the program's hardening, and starts the unpacked program under Xvfb
# until its first frame is finished. Needs no root.
# Usage: package_test.sh BUILD_DIR FIRSTFRAME_SO
#
# Depends on: cpack, dpkg-deb, dpkg-parsechangelog, lintian, hardening-check,
# ldd, objdump, xvfb-run.
set -euo pipefail
build="$1"
firstframe="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
# check DESCRIPTION COMMAND...: runs the command; on failure shows its output.
check() {
    local what="$1" out
    shift
    if out="$("$@" 2>&1)"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        [ -n "$out" ] && sed 's/^/    /' <<<"$out"
        failures=$((failures + 1))
    fi
}
# probed FILE: the program's code probes the stack as -fstack-clash-protection
# makes it do, with a store into each new page of a large frame.
# NOTE: grep reads to the end: with -q it would stop at the first match, and
# objdump, writing on, would fail (pipefail) on the closed pipe.
probed() {
    objdump -d "$1" | grep -E 'orq +\$0x0,\(%rsp\)' >/dev/null
}
# gzip_plain FILE: the file is gzip data without a stored name or time stamp,
# as gzip -9n writes it, so that every build gives the same bytes.
gzip_plain() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "1f8b080000000000" ]
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack builds the package"
    echo "0 passed, 1 failed"
    exit 1
fi
deb="$(ls "$scratch"/out/*.deb)"
echo "package: $(basename "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
version="$(dpkg-deb -f "$deb" Version)"
echo "Depends: $depends"
check "declares the GLUT library" grep -q 'libglut' <<<"$depends"
check "declares the GL libraries" grep -Eq 'libgl1|libopengl0' <<<"$depends"

# Unpack into a scratch root, as the package would lay its files out.
root="$scratch/root"
check "dpkg-deb unpacks it into a scratch root" dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin/refraction"
check "the program is unpacked and executable" test -x "$bin"

# Every shared library the program needs comes from a declared package.
libs="$(ldd "$bin")"
for lib in $(objdump -p "$bin" | awk '/NEEDED/ {print $2}'); do
    path="$(awk -v l="$lib" '$1 == l && $2 == "=>" {print $3; exit}' <<<"$libs")"
    # dpkg may know the library under its /lib or its /usr/lib path.
    owner="$({ dpkg -S "$path" || dpkg -S "$(readlink -f "$path")"; } 2>/dev/null |
        head -1 | cut -d: -f1 || true)"
    check "$lib (from ${owner:-nowhere}) is declared" grep -qw "${owner:-none}" <<<"$depends"
done

desktop="$root/usr/share/applications/refraction.desktop"
check "the menu entry starts the program" grep -qx 'Exec=refraction' "$desktop"
check "the menu entry names its icon" grep -qx 'Icon=refraction' "$desktop"
check "the menu entry is in Education" grep -q '^Categories=Education;' "$desktop"
check "the menu entry is valid" desktop-file-validate "$desktop"
icon="$root/usr/share/icons/hicolor/128x128/apps/refraction.png"
check "the icon is a PNG" \
    sh -c "head -c 8 '$icon' | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a'"
man="$root/usr/share/man/man1/refraction.1.gz"
check "the man page is compressed without name or time stamp" gzip_plain "$man"
check "the man page names the keys" sh -c "gzip -dc '$man' | grep -q '^\.SH KEYS'"
check "the man page gives exit status 1" sh -c "gzip -dc '$man' | grep -qx '\.B 1'"

doc="$root/usr/share/doc/refraction"
check "the copyright file is machine-readable" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$doc/copyright"
check "the copyright file gives the program's licence" \
    sh -c "grep -A2 -x 'Files: \*' '$doc/copyright' | grep -qx 'License: GPL-2+'"
check "the copyright file names both fonts" \
    sh -c "grep -q 'Shinonome' '$doc/copyright' && grep -q 'GNU Unifont' '$doc/copyright'"
check "the changelog is compressed without name or time stamp" gzip_plain "$doc/changelog.gz"
gzip -dc "$doc/changelog.gz" >"$scratch/changelog"
check "the changelog's latest entry is version $version" \
    test "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version"

# NOTE: lintian's notes are all cleared as well, so they fail the test too.
check "lintian finds no error, warning or note" \
    lintian --fail-on error,warning,info --display-info "$deb"
# NOTE: the C start files of Debian 12 and Debian 13 (Scrt1.o, crti.o,
# crtn.o) carry no IBT/SHSTK marking, so no program linked there is marked
# for control-flow protection, whatever it is compiled with. Branch
# protection is AArch64's; Debian 13's hardening-check asks for it on amd64
# too, and Debian 12's knows no option to leave it out. The rest is required.
skip=(--nocfprotection)
if grep -q -- --nobranchprotection <<<"$(hardening-check --help 2>&1 || true)"; then
    skip+=(--nobranchprotection)
fi
check "the program is hardened" hardening-check "${skip[@]}" "$bin"
# NOTE: hardening-check recognises stack clash protection only by the probe
# loop of a frame of many pages, and says "unknown" otherwise. The program's
# one frame larger than a page (the text drawer's five 1 KiB buffers) is
# probed by a single store a page below the stack's top.
check "the frame larger than a page is probed" probed "$bin"

# The unpacked program starts, prints its help and draws its first frame.
out="$(xvfb-run -a env LD_PRELOAD="$firstframe" "$bin")" && status=0 || status=$?
check "the unpacked program finishes its first frame (status $status)" test "$status" -eq 0
check "the unpacked program prints its help" grep -q 'Press ESC key to close the window' <<<"$out"

if [ "$failures" -eq 0 ]; then
    echo "1 passed, 0 failed"
    exit 0
fi
echo "$failures checks failed"
echo "0 passed, 1 failed"
exit 1
