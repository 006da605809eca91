#!/usr/bin/env bash
# Installs a Debian package with apt into a throwaway minimal system of this machine's release,
# made with mmdebstrap from the archives this machine uses, and runs a command with the program
# installed there. Nothing is installed on this machine. As root.
#
#   with-package-installed.sh PACKAGE.deb COMMAND [ARG...]
#
# apt must resolve the package's Depends from the archive alone. The command runs here, with
# QUORVANE_PROGRAM set to the command line that starts the installed program in that system as
# its desktop entry's Exec line starts it; the system sees this machine's ${TMPDIR:-/tmp}, where
# the tests keep their servers' sockets, so the program reaches the test's display and sound
# server. Every mount is undone and the system removed when this script ends, however it ends.
# The pristine minimal system is kept as a tarball, with apt's downloads, in
# ${QUORVANE_PACKAGE_ROOT_CACHE:-build/package-root} for the next run; it is made again when the
# machine's archives change.
# Exit status: the command's; 1 when the package could not be installed.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PACKAGE.deb COMMAND [ARG...]" >&2; exit 2; }
package=$(readlink -f "$1")
shift
fail() {
    echo "with-package-installed: $*" >&2
    exit 1
}
[ -f "$package" ] || fail "no package at $package"
[ "$(id -u)" -eq 0 ] || fail "must run as root (it makes and enters a chroot)"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (package mmdebstrap)"

cache=$(readlink -f "${QUORVANE_PACKAGE_ROOT_CACHE:-build/package-root}")
mkdir -p "$cache/archives/partial"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
[ -n "$suite" ] || fail "this machine's release has no code name in /etc/os-release"

# Debian's archives that apt uses here, whatever the form of the sources: one line each.
architecture=$(dpkg --print-architecture)
debian_archives() {
    apt-cache policy | awk -v arch="$architecture" '
        $3 ~ /\// && $4 == arch && $5 == "Packages" { uri = $2; split($3, place, "/"); next }
        uri != "" && /^ *release / && /o=Debian,/ { print "deb " uri " " place[1] " " place[2] }
        { uri = "" }' | sort -u
}
mirrors=$(debian_archives)
# A freshly made system has its sources but no package lists yet.
if [ -z "$mirrors" ]; then
    apt-get -q update >/dev/null || fail "apt-get update failed"
    mirrors=$(debian_archives)
fi
[ -n "$mirrors" ] || fail "apt knows no Debian archive here"

tarball=$cache/$suite-minbase.tar
if [ ! -s "$tarball" ] || [ "$(cat "$cache/$suite-minbase.sources" 2>/dev/null)" != "$mirrors" ]; then
    echo "with-package-installed: making a minimal Debian $suite system (a few minutes, once)"
    mapfile -t mirror_lines <<<"$mirrors"
    # The package lists stay, so that the next run's update fetches only what changed.
    mmdebstrap --variant=minbase --skip=cleanup/apt/lists "$suite" "$cache/$suite-minbase.new.tar" \
        "${mirror_lines[@]}" || fail "mmdebstrap could not make the minimal system"
    mv "$cache/$suite-minbase.new.tar" "$tarball"
    echo "$mirrors" >"$cache/$suite-minbase.sources"
fi

work=$(mktemp -d "$cache/root.XXXXXX")
root=$work/root
mounts=()
# mount ARGS... TARGET, remembered so that cleanup undoes it.
bind() { mkdir -p "${!#}" && mount "$@" && mounts=("${!#}" "${mounts[@]}"); }
command_pid=""
cleanup() {
    [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
    local target
    for target in "${mounts[@]}"; do
        umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null
    done
    # Never remove through a mount that still reaches this machine's folders.
    if findmnt -rn -o TARGET | grep -qF "$root/"; then
        echo "with-package-installed: mounts left under $root; not removed" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

mkdir "$root"
tar -C "$root" --numeric-owner -xpf "$tarball" || fail "could not unpack $tarball"
# Kernel file systems of its own, not binds of this machine's: removing the system can never
# reach this machine's /dev.
bind -t proc proc "$root/proc"
bind -t sysfs -o ro sysfs "$root/sys"
bind -t tmpfs -o mode=755,nosuid dev "$root/dev"
for node in "null c 1 3" "zero c 1 5" "full c 1 7" "random c 1 8" "urandom c 1 9" "tty c 5 0"; do
    read -r name type major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" "$type" "$major" "$minor"
done
bind -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
bind -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No service that a dependency brings is started: it would outlive the install in the system.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
# apt's downloads are checked against the archive's hashes, so keeping them between runs is safe.
bind --bind "$cache/archives" "$root/var/cache/apt/archives"

cp "$package" "$root/tmp/"
in_root=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive)
echo "with-package-installed: installing $(basename "$package") with apt into the minimal system"
"${in_root[@]}" apt-get -q update || fail "apt-get update failed in the minimal system"
"${in_root[@]}" apt-get -q -y --no-install-recommends install "/tmp/$(basename "$package")" ||
    fail "apt could not install the package and its Depends from the archive"
"${in_root[@]}" apt-get -q check || fail "apt reports broken dependencies after the install"
rm -f "$root/tmp/$(basename "$package")"

name=$(dpkg-deb -f "$package" Package)
entry=$(chroot "$root" dpkg -L "$name" | grep -m 1 '^/usr/share/applications/.*\.desktop$') ||
    fail "the package installs no desktop entry"
# The entry's Exec line without its field codes (%f, %U and the like), found on the PATH as
# a desktop finds it.
exec_line=$(sed -n 's/^Exec=//p' "$root$entry" | head -n 1 | sed 's/ *%[a-zA-Z]//g')
read -r -a exec_words <<<"$exec_line"
[ ${#exec_words[@]} -gt 0 ] || fail "$entry has no Exec line"
program=$("${in_root[@]}" sh -c 'command -v "$1"' sh "${exec_words[0]}") ||
    fail "$entry starts \"${exec_words[0]}\", which is not on the installed system's PATH"
echo "with-package-installed: installed; $entry starts $program"

tmp=${TMPDIR:-/tmp}
bind --bind "$tmp" "$root$tmp"
export QUORVANE_PROGRAM="chroot $root $program ${exec_words[*]:1}"
echo "with-package-installed: running $* with QUORVANE_PROGRAM=$QUORVANE_PROGRAM"
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit $status
