#!/bin/bash
# package_test.sh: builds the Debian package from a finished build, checks its
# declared dependencies against the libraries the program needs, installs it
# into a scratch root with dpkg, checks the installed files, and starts the
# installed program under Xvfb until its first frame is finished.
# Usage: package_test.sh BUILD_DIR FIRSTFRAME_SO
set -euo pipefail
build="$1"
firstframe="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
check() { # check DESCRIPTION COMMAND...
    local what="$1"
    shift
    if "$@" >/dev/null 2>&1; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb="$(ls "$scratch"/out/*.deb)"
echo "package: $(basename "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
check "declares the GLUT library" grep -q 'libglut' <<<"$depends"
check "declares the GL libraries" grep -Eq 'libgl1|libopengl0' <<<"$depends"

# Every shared library the program needs comes from a declared package.
mkdir "$scratch/x"
dpkg-deb -x "$deb" "$scratch/x"
for lib in $(objdump -p "$scratch/x/usr/bin/refraction" | awk '/NEEDED/ {print $2}'); do
    path="$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64|x86_64/ {print $NF; exit}')"
    # dpkg may know the library under its /lib or its /usr/lib path.
    owner="$({ dpkg -S "$path" || dpkg -S "$(readlink -f "$path")"; } 2>/dev/null |
        head -1 | cut -d: -f1 || true)"
    check "$lib (from ${owner:-nowhere}) is declared" grep -qw "${owner:-none}" <<<"$depends"
done

# Install into a scratch root with its own package database.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
check "dpkg installs it into a scratch root" \
    dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null -i "$deb"
check "dpkg lists it as installed" \
    sh -c "dpkg --root='$root' -s refraction | grep -q 'Status: install ok installed'"
check "the program is installed and executable" test -x "$root/usr/bin/refraction"
desktop="$root/usr/share/applications/refraction.desktop"
check "the menu entry starts the program" grep -qx 'Exec=refraction' "$desktop"
check "the menu entry names its icon" grep -qx 'Icon=refraction' "$desktop"
check "the menu entry is in Education" grep -q '^Categories=Education;' "$desktop"
if command -v desktop-file-validate >/dev/null; then
    check "the menu entry is valid" desktop-file-validate "$desktop"
fi
icon="$root/usr/share/icons/hicolor/128x128/apps/refraction.png"
check "the icon is a PNG" sh -c "head -c 8 '$icon' | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a'"
check "the man page is installed" test -s "$root/usr/share/man/man1/refraction.1"
check "the man page names the keys" grep -q 'KEYS' "$root/usr/share/man/man1/refraction.1"

# The installed program starts, prints its help and draws its first frame.
out="$(xvfb-run -a env LD_PRELOAD="$firstframe" "$root/usr/bin/refraction")" && status=0 || status=$?
check "the installed program finishes its first frame (status $status)" test "$status" -eq 0
check "the installed program prints its help" grep -q 'Press ESC key to close the window' <<<"$out"

if [ "$failures" -eq 0 ]; then
    echo "1 passed, 0 failed"
    exit 0
fi
echo "$failures checks failed"
exit 1
