#!/bin/bash
# need-packages.sh: makes sure the named Debian packages are installed.
# As root it installs what is missing (apt-get update first, no questions);
# otherwise it prints the one command to run and fails. The command updates
# the package lists too, which are empty on a freshly installed system.
set -euo pipefail

missing=()
for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "Some packages are missing. Run this once (as root, or with sudo), then try again:"
    echo "    sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
fi
