#!/bin/bash
# record-refract.sh: records what the optics update gave before the pure
# function optics::refract was split out of it (the parent of commit a805973),
# the fixture optics_test holds refract to. Takes that commit's
# optics/fresnel.cpp and shell/shell.h out of git into a scratch folder,
# builds them there with tools/record_refract.cpp and writes its lines to OUT.
# Usage: tools/record-refract.sh [OUT]   (default tests/fixtures/refract-before-split.txt)
#
# Depends on: git, g++.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$repo/tests/fixtures/refract-before-split.txt}")"
# The last commit whose update computed the optics itself.
before=a805973^
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/optics" "$scratch/shell"
for file in optics/fresnel.cpp optics/optics.h shell/shell.h; do
    git -C "$repo" show "$before:$file" > "$scratch/$file"
done
# NOTE: the flags of the Release build (CMake's -O3), without -march, so no
# fused multiply-add changes a rounding.
g++ -std=c++17 -O3 -DNDEBUG -Wall -Wextra -I"$scratch" -o "$scratch/record" \
    "$repo/tools/record_refract.cpp" "$scratch/optics/fresnel.cpp"
{
    echo "# The optics update of commit $(git -C "$repo" rev-parse --short "$before"), before"
    echo "# optics::refract, by tools/record-refract.sh (g++ $(g++ -dumpfullversion), -O3)."
    "$scratch/record"
} > "$out"
echo "record-refract: $(grep -vc '^#' "$out") settings written to $out"
