#!/usr/bin/env bash
# Installs a Debian package with apt into a throwaway minimal system of this machine's release,
# made with mmdebstrap from the archives this machine uses, and runs a command with the program
# installed there. Nothing is installed on this machine. As root.
#
#   with-package-installed.sh PACKAGE.deb COMMAND [ARG...]
#
# apt must resolve the package's Depends from the archive alone. The command runs here, with
# QUORVANE_PROGRAM set to the command line that starts the installed program in that system as
# its desktop entry's Exec line starts it. All of it runs in a session of its own
# (tests/support/in-system.sh): the command and the system share the session's fresh /tmp, where
# the tests keep their servers' sockets, so the program reaches the test's display and sound
# server; every mount and process ends with the session, however it ends. The system is
# unpacked into ${QUORVANE_PACKAGE_ROOT_CACHE:-build/package-root}/root.*, removed at the end or,
# after a run that was killed, by the next one. The pristine minimal system is kept there as a
# tarball, with apt's downloads, for the next run; it is made again when the machine's archives
# change.
# Exit status: the command's; 1 when the package could not be installed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
self=$here/$(basename "$0")
in_system=$here/../support/in-system.sh
fail() {
    echo "with-package-installed: $*" >&2
    exit 1
}

# Inside the session with the system mounted: install the package and run the command.
if [ "${1:-}" = --in-system ]; then
    root=$2 package=$3 archives=$4
    shift 4
    # No service that a dependency brings is started: it would outlive the install.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
    cp "$package" /tmp/ || fail "cannot copy $package into the session's /tmp"
    deb=/tmp/$(basename "$package")
    # apt's downloads are checked against the archive's hashes, so keeping them between runs is
    # safe; the folder is shared at its own path.
    in_root=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive)
    apt=(apt-get -q -o "Dir::Cache::Archives=$archives")
    echo "with-package-installed: installing $(basename "$package") with apt into the minimal system"
    "${in_root[@]}" "${apt[@]}" update || fail "apt-get update failed in the minimal system"
    "${in_root[@]}" "${apt[@]}" -y --no-install-recommends install "$deb" ||
        fail "apt could not install the package and its Depends from the archive"
    "${in_root[@]}" "${apt[@]}" check || fail "apt reports broken dependencies after the install"
    rm -f "$deb"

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
    # Quoted as a shell quotes it, for a root whose path has spaces.
    printf -v QUORVANE_PROGRAM '%q ' chroot "$root" "$program" "${exec_words[@]:1}"
    export QUORVANE_PROGRAM=${QUORVANE_PROGRAM% }
    echo "with-package-installed: running $* with QUORVANE_PROGRAM=$QUORVANE_PROGRAM"
    exec "$@"
fi

[ "$(id -u)" -eq 0 ] || fail "must run as root (it makes and enters a chroot)"
# Everything from here on runs in the session: killed at any moment, it leaves no mount and no
# process.
if [ "${1:-}" != --in-session ]; then
    exec "$in_system" session "$self" --in-session "$@"
fi
shift

[ $# -ge 2 ] || { echo "usage: $0 PACKAGE.deb COMMAND [ARG...]" >&2; exit 2; }
package=$(readlink -f "$1")
shift
[ -f "$package" ] || fail "no package at $package"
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

# The systems of earlier runs: removed unless a live run holds one (its lock), and never
# through a mount (one that a run of an older layout made in this machine's namespace).
exec 6>"$cache/roots.lock"
flock 6
for stale in "$cache"/root.*; do
    [ -d "$stale" ] || continue
    if findmnt -rn -o TARGET | grep -qF "$stale/"; then
        echo "with-package-installed: $stale still has mounts; left as it is" >&2
    elif flock -n "$stale/lock" true 2>/dev/null; then
        rm -rf --one-file-system "$stale"
    fi
done
work=$(mktemp -d "$cache/root.XXXXXX")
exec 7>"$work/lock"
flock 7
exec 6>&-
root=$work/root
mkdir "$root"
tar -C "$root" --numeric-owner -xpf "$tarball" || fail "could not unpack $tarball"

"$in_system" system "$root" --share "$cache/archives" \
    "$self" --in-system "$root" "$package" "$cache/archives" "$@"
status=$?
# The system's mounts ended with the command; none of them is seen from here.
rm -rf --one-file-system "$work"
exit $status
