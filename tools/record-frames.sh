#!/bin/bash
# record-frames.sh: records the native program's frames under Debian 13's
# Mesa, the fixture the raster's unit test holds the raster to. Makes a
# minimal Debian 13 root with mmdebstrap from this machine's Debian archive,
# builds the program there from the tree's files, runs it under xvfb-run for
# each state of tests/fixtures/frame-states.txt (tools/record_frames.py) and
# writes the frames, gzip-compressed, to OUT. Takes a few minutes; needs root
# and the network (Debian's mirrors).
# With --sweep it records nothing: it runs the sweep there instead
# (tests/web/tools/sweep.py), every state against the page's raster built natively
# (no browser), and prints its findings; that takes half an hour.
# Usage: tools/record-frames.sh [OUT]   (default tests/fixtures/mesa25-frames.gz)
#        tools/record-frames.sh --sweep
#        BASE_TAR=ROOT.tar tools/record-frames.sh ...   (a root made before)
#
# Depends on: roots.sh, mmdebstrap, git, gzip, unshare, mount, umount, findmnt.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/roots.sh"
sweep=
if [ "${1:-}" = --sweep ]; then
    sweep=yes
    shift
fi
out="$(realpath -m "${1:-$repo/tests/fixtures/mesa25-frames.gz}")"
# The Debian archive as this machine's apt has it (MIRROR names another).
mirror="${MIRROR:-$(host_archive bookworm)}"
if [ -z "$mirror" ]; then
    echo "record-frames: this machine's apt knows no Debian archive; set MIRROR." >&2
    exit 1
fi
security="${mirror%/debian}/debian-security"
# What the program needs to build and run, and the harness's X server and tools.
packages=g++,cmake,make,pkg-config,libglut-dev,libgl-dev,libglu1-mesa-dev,libgl1-mesa-dri
packages=$packages,xvfb,xauth,xdotool,x11-apps,python3

if [ "$(id -u)" -ne 0 ]; then
    echo "record-frames makes and enters a Debian root: run it as root." >&2
    exit 1
fi

work="$(mktemp -d /var/tmp/record-frames.XXXXXX)"
root="$work/root"
mounted=()

trap cleanup EXIT
trap 'exit 130' INT TERM

echo "record-frames: making a Debian 13 root in $work"
# NOTE: BASE_TAR names a root this script's mmdebstrap line made before, to
# record again without downloading it all again.
if [ -n "${BASE_TAR:-}" ]; then
    ln -s "$(realpath "$BASE_TAR")" "$work/base.tar"
else
mmdebstrap --variant=minbase --include="$packages" trixie "$work/base.tar" \
    "deb $mirror trixie main" "deb $mirror trixie-updates main" \
    "deb $security trixie-security main" >"$work/mmdebstrap.log" 2>&1 ||
    { tail -n 30 "$work/mmdebstrap.log" >&2; exit 1; }
fi
mkdir "$root"
tar -C "$root" -xf "$work/base.tar"
mount -t tmpfs -o mode=1777,size=1g tmpfs "$root/dev/shm"
mounted+=("$root/dev/shm")

# The tree's files as they stand, committed or not.
mkdir "$root/root/src"
git -C "$repo" ls-files -z --cached --others --exclude-standard |
    (cd "$repo" && xargs -0 tar --no-recursion -cf - 2>/dev/null) | tar -C "$root/root/src" -xf -

# Runs a shell command as root inside the root (roots.sh's $enter).
in_root() {
    unshare --mount --propagation private --pid --fork /bin/sh -c "$enter" enter "$root" \
        /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c "cd && $1"
}

mesa="$(in_root "dpkg-query -W -f '\${Version}' libgl1-mesa-dri")"
echo "record-frames: building the program against Mesa $mesa"
in_root 'cmake -S src -B build -DCMAKE_BUILD_TYPE=Release >build.log &&
    cmake --build build --target refraction raster_frames -j 4 >>build.log' ||
    { tail -n 30 "$root/root/build.log" >&2; exit 1; }
if [ -n "$sweep" ]; then
    in_root "xvfb-run -a -s '-screen 0 1280x1024x24' python3 src/tests/web/tools/sweep.py \
        build/refraction --raster build/tests/raster_frames sweep"
    exit
fi
in_root "xvfb-run -a -s '-screen 0 1280x1024x24' python3 src/tools/record_frames.py \
    build/refraction src/tests/fixtures/frame-states.txt 'Mesa $mesa (Debian 13)' frames.bin"
gzip -9 -n <"$root/root/frames.bin" >"$out.new"
mv "$out.new" "$out"
echo "record-frames: wrote $out ($(stat -c %s "$out") bytes)"
