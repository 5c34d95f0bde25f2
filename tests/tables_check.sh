#!/bin/bash
# tables_check.sh: regenerates the built-in tables into a scratch folder and
# fails when they differ from the committed ones.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$root"
python3 jtext/data/gen_unitbl.py > "$scratch/unitbl.cpp"
python3 jtext/data/gen_bmpb64.py > "$scratch/bmpb64.cpp"
status=0
for f in unitbl.cpp bmpb64.cpp; do
    if cmp -s "$scratch/$f" "jtext/data/$f"; then
        echo "jtext/data/$f matches its generator"
    else
        echo "jtext/data/$f differs from what its generator makes; run 'make tables'"
        diff "$scratch/$f" "jtext/data/$f" | head -20 || true
        status=1
    fi
done
exit $status
