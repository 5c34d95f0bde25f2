#!/bin/bash
# tables_check.sh: regenerates the built-in tables and fails when they differ
# from the committed ones. The font table is compared by its generator, which
# knows which slots come from which font: in full where the installed fonts
# are the ones the table records, and otherwise in every line not taken from
# a font that differs here.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$root"
status=0
python3 jtext/data/gen_unitbl.py > "$scratch/unitbl.cpp"
if cmp -s "$scratch/unitbl.cpp" jtext/data/unitbl.cpp; then
    echo "jtext/data/unitbl.cpp matches its generator"
else
    echo "jtext/data/unitbl.cpp differs from what its generator makes; run 'make tables'"
    diff "$scratch/unitbl.cpp" jtext/data/unitbl.cpp | head -20 || true
    status=1
fi
python3 jtext/data/gen_bmpb64.py --check jtext/data/bmpb64.cpp || status=1
exit $status
