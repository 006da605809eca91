#!/usr/bin/env bash
# Makes, once, the systems that the 32-bit Windows tests keep between runs in CACHE, and prints
# the path of the one asked for. Run inside a session (tests/support/in-system.sh session).
#
#   wine32-cache.sh CACHE emulator   the static i386 user-mode emulator, for machines that run
#                                    no 32-bit x86 code: qemu-i386 of Debian 13's qemu-user,
#                                    installed in a minimal Debian 13 system of its own
#   wine32-cache.sh CACHE root       a minimal Debian system with 32-bit Wine beside 64-bit Wine
#                                    (whose native wineserver serves the 32-bit processes), Wine's
#                                    fonts and a Japanese font; the host's own Wine stays as it is.
#                                    Debian 13 (Wine 10), or the release QUORVANE_WINE32_SUITE names
#                                    (bookworm: Debian 12, Wine 8), each in a folder of its own
#
# The Wine system is made for amd64 first; then, with the emulator registered in the session,
# apt of that system adds i386 and installs 32-bit Wine. Each system is made in a temporary
# folder beside its place and moved there only when complete; one that a killed run left
# half-made is removed by the next. The caller holds the lock of the Wine system's suite
# (CACHE/SUITE.lock). The archive is the one the host's apt uses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
in_system=$here/../support/in-system.sh
cache=$1 what=$2
emulator_suite=trixie
suite=${QUORVANE_WINE32_SUITE:-trixie}
base_packages=(wine64 fonts-wine fonts-ipafont-gothic)
i386_packages=(wine32:i386)

fail() {
    echo "wine32-cache: $*" >&2
    exit 1
}

# The host's archive address for Debian's main suites and for its security updates.
archive_uri() {
    local security=$1 uri=""
    if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
        uri=$(awk -v security="$security" '/^URIs:/ {
                for (i = 2; i <= NF; i++) if (($i ~ /security/) == security) { print $i; exit } }' \
            /etc/apt/sources.list.d/*.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk -v security="$security" '$1 == "deb" {
                for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) {
                    if (($i ~ /security/) == security) { print $i; exit } else break } }' \
            /etc/apt/sources.list)
    fi
    echo "$uri"
}
main_uri=$(archive_uri 0)
security_uri=$(archive_uri 1)
[ -n "$main_uri" ] || fail "no Debian archive address in the host's apt sources"

mkdir -p "$cache"
work=""
trap '[ -n "$work" ] && rm -rf --one-file-system "$work"' EXIT

# make_system PLACE SUITE WANT PACKAGES: the minimal amd64 system PLACE, remade when what it
# should hold (WANT, kept in its /etc/quorvane-system) changes. The caller holds PLACE's lock.
make_system() {
    local place=$1 system_suite=$2 want=$3 packages=$4 stale
    [ -f "$place/etc/quorvane-system" ] && [ "$(cat "$place/etc/quorvane-system")" = "$want" ] &&
        return 1
    # What a killed run left half-made; its session's mounts ended with it.
    for stale in "$place".new.*; do
        [ -d "$stale" ] || continue
        ! findmnt -rn -o TARGET | grep -qF "$stale/" || fail "$stale has mounts of an older layout"
        rm -rf --one-file-system "$stale"
    done
    work=$(mktemp -d "$place.new.XXXXXX")
    local mirrors=("deb $main_uri $system_suite main" "deb $main_uri $system_suite-updates main")
    [ -n "$security_uri" ] && mirrors+=("deb $security_uri $system_suite-security main")
    echo "wine32-cache: making a $system_suite system with $packages in $place ..." >&2
    mmdebstrap --variant=minbase --include="$packages" "$system_suite" "$work/root" \
        "${mirrors[@]}" >"$work/mmdebstrap.log" 2>&1 ||
        fail "mmdebstrap failed: $(tail -n 5 "$work/mmdebstrap.log")"
    echo "$want" >"$work/root/etc/quorvane-system"
}
# Puts the system made in the work folder at PLACE.
keep_system() {
    local place=$1
    if [ -d "$place" ]; then
        ! findmnt -rn -o TARGET | grep -qF "$place/" || fail "$place still has mounts"
        rm -rf --one-file-system "$place"
    fi
    mv "$work/root" "$place"
    rm -rf "$work"
    work=""
}

case $what in
emulator)
    place=$cache/emulator-$emulator_suite
    exec 5>"$place.lock"
    flock 5
    if make_system "$place" "$emulator_suite" "$emulator_suite qemu-user" qemu-user; then
        file -L "$work/root/usr/bin/qemu-i386" | grep -q 'static' ||
            fail "$emulator_suite's qemu-i386 is not a static program"
        keep_system "$place"
    fi
    echo "$place/usr/bin/qemu-i386"
    ;;
root)
    place=$cache/root-$suite
    want="$suite ${base_packages[*]} ${i386_packages[*]}"
    if make_system "$place" "$suite" "$want" "$(IFS=,; echo "${base_packages[*]}")"; then
        emulator=$("$0" "$cache" emulator)
        root=$work/root
        echo "wine32-cache: adding i386 and ${i386_packages[*]} ..." >&2
        "$in_system" system "$root" "$in_system" i386 "$emulator" \
            chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
            sh -c 'dpkg --add-architecture i386 && apt-get -q update &&
                apt-get -q -y --no-install-recommends install "$@" && apt-get clean' \
            sh "${i386_packages[@]}" >"$work/i386.log" 2>&1 ||
            fail "could not install ${i386_packages[*]}: $(tail -n 5 "$work/i386.log")"
        keep_system "$place"
    fi
    echo "$place"
    ;;
*)
    fail "unknown item $what (emulator or root)"
    ;;
esac
