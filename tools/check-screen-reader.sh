#!/bin/bash
# check-screen-reader.sh: the browser page with a real screen reader: Orca
# with Firefox ESR on a virtual X server, the keyboard pressed as a blind
# student presses it, and what Orca says read from its debug log
# (tests/screen-reader/check.py). On this machine's Debian, then, for each
# release named (Debian 13 trixie when none is; "none" for none), in a fresh
# minimal root of that release (made with mmdebstrap, as check-fresh.sh
# makes its roots) with only the screen reader's packages, on the same page.
# Needs root for the roots and the network (Debian's mirrors); logs go to
# build-screen-reader/.
# Usage: tools/check-screen-reader.sh PAGE [RELEASE...]
#
# Depends on: roots.sh, tests/screen-reader/, mmdebstrap, unshare, mount.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/roots.sh"
page="$(realpath "$1")"
shift
[ $# -gt 0 ] || set -- trixie
logs="$repo/build-screen-reader"
mkdir -p "$logs"
# What the check needs, as the Makefile's SCREEN_READER_PACKAGES.
packages="${SCREEN_READER_PACKAGES:-orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core dbus dbus-x11 libglib2.0-bin firefox-esr xvfb xauth xdotool python3 util-linux}"
status=0

host="$(. /etc/os-release && echo "${VERSION_CODENAME:-} ($PRETTY_NAME)")"
echo "check-screen-reader on this machine, $host"
if python3 "$repo/tests/screen-reader/check.py" "$page" "$logs/here" | tee "$logs/here.log"; then
    summary=("ok: this machine, $host")
else
    summary=("FAIL: this machine, $host (log: $logs/here.log)")
    status=1
fi

work=
mounted=()
trap '[ -z "$work" ] || cleanup' EXIT
trap 'exit 130' INT TERM
for release in "$@"; do
    [ "$release" != none ] || continue
    if [ "$(id -u)" -ne 0 ]; then
        summary+=("FAIL: $release (makes a root: run as root)")
        status=1
        continue
    fi
    code="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    mirror="${MIRROR:-$(host_archive "$code")}"
    security="${SECURITY_MIRROR:-$(host_archive "$code-security")}"
    work="$(mktemp -d /var/tmp/check-screen-reader.XXXXXX)"
    root="$work/root"
    echo "check-screen-reader on $release, in $root"
    if ! mmdebstrap --variant=minbase --include="${packages// /,}" "$release" "$root" \
        "deb $mirror $release main" "deb $mirror $release-updates main" \
        "deb $security $release-security main" >"$logs/$release-mmdebstrap.log" 2>&1; then
        summary+=("FAIL: $release (the root was not made: $logs/$release-mmdebstrap.log)")
        status=1
        cleanup
        work=
        mounted=()
        continue
    fi
    mount -t proc proc "$root/proc"
    mounted+=("$root/proc")
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mounted+=("$root/tmp")
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    mounted+=("$root/dev/pts")
    ln -sf pts/ptmx "$root/dev/ptmx"
    mkdir -p "$root/check"
    cp "$page" "$root/check/refraction.html"
    cp "$repo"/tests/screen-reader/*.py "$root/check/"
    # NOTE: entered as check-fresh.sh enters its roots: nothing started there
    # outlives the check.
    if unshare --mount --propagation private --pid --fork /bin/sh -c "$enter" enter "$root" \
        /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        python3 /check/check.py /check/refraction.html /check/work | tee "$logs/$release.log"; then
        summary+=("ok: $release")
    else
        summary+=("FAIL: $release (log: $logs/$release.log)")
        status=1
    fi
    # Orca's own debug log, kept: why it spoke or passed over a thing.
    cp "$root/check/work/orca.log" "$logs/$release-orca.log" 2>/dev/null || true
    cleanup
    work=
    mounted=()
done
printf 'check-screen-reader %s\n' "${summary[@]}"
exit $status
