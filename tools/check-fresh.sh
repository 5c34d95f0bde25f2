#!/bin/bash
# check-fresh.sh: tries the committed tree as a new user would, on minimal
# systems of each Debian release named (Debian 12 bookworm and Debian 13
# trixie when none is), made with mmdebstrap. For each release, in a first
# system it follows the README: installs make, then `make run` (under
# xvfb-run, until its help is out), `make test` and `make package` as root,
# and `make test` and `make run` as an ordinary user, then `make test` again
# with a desktop's packages added (dbus-x11, the portals). In a second, bare
# one it installs the package with apt and starts the program there. Takes minutes;
# needs root and the network (Debian's mirrors). Logs go to
# build-fresh/RELEASE/ in the tree.
# Usage: tools/check-fresh.sh [RELEASE...]   (bookworm, trixie)
#
# Depends on: roots.sh, mmdebstrap, git, unshare, mount, umount, findmnt, setsid.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/roots.sh"
# Each release in a run of its own, one after the other.
if [ $# -ne 1 ]; then
    [ $# -gt 0 ] || set -- bookworm trixie
    status=0
    summary=()
    for release in "$@"; do
        if "$0" "$release"; then
            summary+=("ok: $release")
        else
            summary+=("FAIL: $release (logs: $repo/build-fresh/$release/)")
            status=1
        fi
    done
    printf 'check-fresh %s\n' "${summary[@]}"
    exit $status
fi
release="$1"
case "$release" in
bookworm) name="Debian 12" ;;
trixie) name="Debian 13" ;;
*)
    echo "check-fresh: unknown release $release (bookworm or trixie)" >&2
    exit 1
    ;;
esac
logs="$repo/build-fresh/$release"
# The Debian archive and its security archive, as this machine's apt has them
# for its own release (MIRROR and SECURITY_MIRROR name others); every release
# is at the same places. The archive keys are debian-archive-keyring's.
host="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
mirror="${MIRROR:-$(host_archive "$host")}"
security="${SECURITY_MIRROR:-$(host_archive "$host-security")}"
if [ -z "$mirror" ] || [ -z "$security" ]; then
    echo "check-fresh: this machine's apt knows no Debian archive; set MIRROR and SECURITY_MIRROR." >&2
    exit 1
fi
deb_name=refraction_1.0.0_amd64.deb
root_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
help_line='Press ESC key to close the window'
# What a desktop adds that the browsers' tests meet: a session bus started
# through X11, and the desktop portals.
desktop_packages='dbus-x11 xdg-desktop-portal xdg-desktop-portal-gtk'
# The harness's own X server, for the runs under xvfb-run.
xvfb_install='DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends xvfb xauth'

if [ "$(id -u)" -ne 0 ]; then
    echo "check-fresh makes and enters Debian roots: run it as root." >&2
    exit 1
fi
commit="$(git -C "$repo" rev-parse --short HEAD)"
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "NOTE: the tree has uncommitted changes; only the commit $commit is checked."
fi

work="$(mktemp -d /var/tmp/check-fresh.XXXXXX)"
mounted=()
argv=()
student=
passed=0
failed=0

# Nothing is left running in the roots when the work folder goes: each
# command ends with its own process namespace.
trap cleanup EXIT
trap 'exit 130' INT TERM

# result NAME STATUS: records and prints how one step went.
result() {
    if [ "$2" -eq 0 ]; then
        echo "ok: $1"
        passed=$((passed + 1))
    else
        echo "FAIL: $1 (log: $logs/$3.log)"
        tail -n 30 "$logs/$3.log" | sed 's/^/    /'
        failed=$((failed + 1))
    fi
}

# new_root NAME: unpacks the minimal system into the work folder and mounts
# what programs expect there: /proc, its own pseudo-terminals and /dev/shm,
# and this machine's /tmp.
# NOTE: the roots share this machine's network namespace, and with it the
# abstract sockets X servers listen on; with /tmp shared too, xvfb-run -a sees
# every display in use (by its lock file there) and picks a free one, in a
# root, in the other release's roots or on this machine.
new_root() {
    local root="$work/$1"
    mkdir "$root"
    tar -C "$root" -xf "$work/base.tar"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mounted+=("$root/proc")
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    mounted+=("$root/dev/pts")
    ln -sf pts/ptmx "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777,size=1g tmpfs "$root/dev/shm"
    mounted+=("$root/dev/shm")
    mount --bind /tmp "$root/tmp"
    mounted+=("$root/tmp")
}

# in_root ROOT WHO COMMAND: sets argv to run a shell command inside a root as
# WHO (root, or the ordinary user "student"), in the home folder and with the
# bare environment of a fresh login.
# NOTE: the root is entered as roots.sh's $enter does; when the command ends,
# so does everything it started there.
in_root() {
    local who
    if [ "$2" = root ]; then
        who=(/usr/bin/env -i HOME=/root USER=root LOGNAME=root PATH="$root_path")
    else
        who=(/usr/bin/setpriv --reuid="${student%:*}" --regid="${student#*:}" --clear-groups
            /usr/bin/env -i HOME=/home/student USER=student LOGNAME=student PATH="$user_path")
    fi
    argv=(unshare --mount --propagation private --pid --fork /bin/sh -c "$enter" enter "$1"
        "${who[@]}" TERM=dumb /bin/sh -c "cd && $3")
}

# as_root ROOT COMMAND: runs a shell command as root inside a root.
as_root() {
    in_root "$1" root "$2"
    "${argv[@]}"
}

# as_user ROOT COMMAND: runs a shell command as the ordinary user.
as_user() {
    in_root "$1" student "$2"
    "${argv[@]}"
}

# until_help LOG SECONDS ROOT WHO COMMAND: starts the command in a session of
# its own, waits for the program's help on its output, then ends that session
# by its id. Fails if the help never came or the program was gone by then.
until_help() {
    local log="$1" seconds="$2" pid i status=1
    in_root "$3" "$4" "$5"
    setsid "${argv[@]}" >"$log" 2>&1 &
    pid=$!
    for ((i = 0; i < seconds; i++)); do
        if grep -q "$help_line" "$log"; then
            sleep 2
            kill -0 "$pid" 2>/dev/null && status=0
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 1
    done
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return "$status"
}

rm -rf "$logs"
mkdir -p "$logs"
echo "Checking commit $commit on $name ($release) in $work"
start=$SECONDS

mmdebstrap --variant=minbase "$release" "$work/base.tar" \
    "deb $mirror $release main" "deb $mirror $release-updates main" \
    "deb $security $release-security main" >"$logs/mmdebstrap.log" 2>&1 && s=0 || s=$?
result "mmdebstrap makes a minimal $name ($release)" "$s" mmdebstrap
[ "$s" -eq 0 ] || exit 1

# The first root: a developer's machine.
new_root dev
dev="$work/dev"
# NOTE: it reaches the package registries as this machine does, so it trusts
# the certificate authorities this machine adds to Debian's own (a proxy's,
# say); the tests install ca-certificates, which takes them in.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$dev/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$dev/usr/local/share/ca-certificates/"
fi
git clone --quiet --no-hardlinks "$repo" "$dev/root/refraction"
as_root "$dev" 'useradd --create-home --shell /bin/bash student'
student="$(as_root "$dev" 'echo "$(id -u student):$(id -g student)"')"
git clone --quiet --no-hardlinks "$repo" "$dev/home/student/refraction"
as_root "$dev" 'chown -R student:student /home/student/refraction'

as_root "$dev" 'apt-get update && apt-get install -y make' >"$logs/install-make.log" 2>&1 &&
    s=0 || s=$?
result "the README's first step installs make" "$s" install-make

# Before anything else is there, the user is told the one line to run.
as_user "$dev" 'cd ~/refraction && make test' >"$logs/user-missing.log" 2>&1 && s=1 || s=0
line="$(grep -E '^ +sudo apt-get update && sudo apt-get install' "$logs/user-missing.log" || true)"
[ -n "$line" ] || s=1
result "make test as a user names the packages to install" "$s" user-missing

# The harness's own X server, for the runs below.
as_root "$dev" "$xvfb_install" >"$logs/install-xvfb.log" 2>&1 && s=0 || s=$?
result "xvfb installs" "$s" install-xvfb

until_help "$logs/root-run.log" 1800 "$dev" root 'cd ~/refraction && xvfb-run -a make run' &&
    s=0 || s=$?
result "make run as root installs, builds and starts the program" "$s" root-run

as_root "$dev" 'cd ~/refraction && make test' >"$logs/root-test.log" 2>&1 && s=0 || s=$?
result "make test as root" "$s" root-test

as_root "$dev" "cd ~/refraction && make package && test -s build/$deb_name" \
    >"$logs/root-package.log" 2>&1 && s=0 || s=$?
result "make package as root writes build/$deb_name" "$s" root-package

as_root "$dev" "${line//sudo /}" >"$logs/user-line.log" 2>&1 && s=0 || s=$?
result "the line printed for the user runs" "$s" user-line

as_user "$dev" 'cd ~/refraction && make test' >"$logs/user-test.log" 2>&1 && s=0 || s=$?
result "make test as an ordinary user" "$s" user-test

until_help "$logs/user-run.log" 600 "$dev" student 'cd ~/refraction && xvfb-run -a make run' &&
    s=0 || s=$?
result "make run as an ordinary user starts the program" "$s" user-run

# A desktop's packages, as a teacher's or a developer's own machine has
# them: dbus-launch, which starts a session bus through X11 for whoever asks,
# and the portals that bus then starts; the suite must pass with them too.
# NOTE: an installed system has a machine id, which mmdebstrap leaves out;
# without one dbus-launch starts no bus, and the root would not be a desktop.
# The document portal mounts its store with FUSE, as on a desktop.
if [ -c /dev/fuse ]; then
    [ -e "$dev/dev/fuse" ] || touch "$dev/dev/fuse"
    mount --bind /dev/fuse "$dev/dev/fuse"
    mounted+=("$dev/dev/fuse")
fi
as_root "$dev" "DEBIAN_FRONTEND=noninteractive apt-get install -y $desktop_packages &&
    { grep -qx '[0-9a-f]\{32\}' /etc/machine-id 2>/dev/null || dbus-uuidgen >/etc/machine-id; }" \
    >"$logs/install-desktop.log" 2>&1 && s=0 || s=$?
result "a desktop's packages install ($desktop_packages)" "$s" install-desktop

as_root "$dev" 'cd ~/refraction && make test' >"$logs/desktop-test.log" 2>&1 && s=0 || s=$?
result "make test as root with a desktop's packages" "$s" desktop-test

# The second root: a lab machine that gets only the package.
if [ -s "$dev/root/refraction/build/$deb_name" ]; then
    new_root bare
    bare="$work/bare"
    cp "$dev/root/refraction/build/$deb_name" "$bare/root/"
    cp "$dev/root/refraction/build/firstframe.so" "$bare/root/"
    as_root "$bare" "apt-get update && apt install -y ./$deb_name && dpkg -s refraction &&
        ! ldd /usr/bin/refraction | grep 'not found'" >"$logs/bare-install.log" 2>&1 &&
        s=0 || s=$?
    result "apt installs the package with all it needs" "$s" bare-install
    as_root "$bare" "$xvfb_install" >"$logs/bare-xvfb.log" 2>&1 && s=0 || s=$?
    result "xvfb installs beside it" "$s" bare-xvfb
    until_help "$logs/bare-run.log" 120 "$bare" root 'xvfb-run -a refraction' && s=0 || s=$?
    result "the installed program starts and keeps running" "$s" bare-run
    as_root "$bare" 'xvfb-run -a env LD_PRELOAD=/root/firstframe.so refraction' \
        >"$logs/bare-frame.log" 2>&1 && s=0 || s=$?
    result "the installed program finishes its first frame" "$s" bare-frame
    as_root "$bare" 'apt-get remove -y refraction && test ! -e /usr/bin/refraction' \
        >"$logs/bare-remove.log" 2>&1 && s=0 || s=$?
    result "apt removes it again" "$s" bare-remove
else
    echo "FAIL: no package to install in a bare root"
    failed=$((failed + 1))
fi

echo "check-fresh on $name took $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s"
echo "check-fresh on $name ($release): $passed passed, $failed failed"
[ "$failed" -eq 0 ]
