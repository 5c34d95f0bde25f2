# roots.sh: what the tools that make minimal Debian roots share (sourced by
# check-fresh.sh and record-frames.sh): this machine's Debian archive, the
# clean-up of a work folder with roots in it, and the way into a root.
#
# Depends on: apt-cache, awk, umount, findmnt.

# host_archive SUITE: the address of the Debian archive that this machine's
# apt takes SUITE's main packages from (empty when none).
host_archive() {
    apt-cache policy | awk -v s="$1/main" '$3 == s && $4 == "amd64" {print $2; exit}'
}

# Unmounts what the script mounted (the array mounted), newest first, then
# removes the work folder $work, but only once nothing at all is mounted
# below it.
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || echo "could not unmount ${mounted[i]}" >&2
    done
    if findmnt -rn -o TARGET | grep -q "^$work/"; then
        echo "Still mounted below $work; it is left in place:" >&2
        findmnt -rn -o TARGET | grep "^$work/" >&2
        return
    fi
    rm -rf --one-file-system "$work"
}

# The shell command that enters a root: `unshare --mount --propagation
# private --pid --fork /bin/sh -c "$enter" enter ROOT COMMAND...` runs COMMAND
# inside ROOT, in mount and process namespaces of its own, so that nothing it
# starts outlives it.
# NOTE: the root is entered with pivot_root, not with chroot: Chromium's
# sandbox makes a user namespace, which the kernel refuses to a chrooted
# process, as it never would on a real machine. The root gets a /proc of its
# own process namespace (LeakSanitizer finds its threads there by their ids),
# mounted before the old root is let go: Debian 13's umount reads the mount
# table there.
enter='mount --rbind "$1" "$1" && cd "$1" && pivot_root . mnt && cd / &&
    mount -t proc proc /proc && umount -l /mnt && shift && exec "$@"'
