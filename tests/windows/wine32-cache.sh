#!/usr/bin/env bash
# Makes, once, what the 32-bit Windows tests keep between runs in CACHE, and prints its path:
#
#   wine32-cache.sh CACHE qemu    the static i386 user-mode emulator, for machines that run no
#                                 32-bit x86 code: taken from Debian 13's qemu-user package,
#                                 downloaded with apt into private state folders and unpacked,
#                                 nothing installed
#   wine32-cache.sh CACHE root    a minimal Debian system with 32-bit Wine beside 64-bit Wine
#                                 (whose native wineserver serves the 32-bit processes), Wine's
#                                 fonts and a Japanese font; the host's own Wine stays as it is.
#                                 Debian 13 (Wine 10), or the release QUORVANE_WINE32_SUITE names
#                                 (bookworm: Debian 12, Wine 8), each in a folder of its own
#
# Either is made in a temporary folder beside its place and moved there only when complete.
# The archive is the one the host's apt uses. Needs root; the root needs i386 programs to run
# (natively or through the registered emulator) for the packages' scripts.
set -euo pipefail
cache=$1 what=$2
emulator_suite=trixie
suite=${QUORVANE_WINE32_SUITE:-trixie}
root_packages=(wine32:i386 wine64:amd64 fonts-wine fonts-ipafont-gothic)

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

case $what in
qemu)
    emulator=$cache/qemu-i386
    if [ ! -x "$emulator" ]; then
        work=$(mktemp -d "$cache/qemu.XXXXXX")
        keyring=/usr/share/keyrings/debian-archive-keyring.gpg
        [ -f "$keyring" ] || keyring=/usr/share/keyrings/debian-archive-keyring.pgp
        [ -f "$keyring" ] || fail "Debian's archive keys are missing (package debian-archive-keyring)"
        mkdir -p "$work/state/lists/partial" "$work/cache/archives/partial" "$work/deb"
        echo "deb [signed-by=$keyring] $main_uri $emulator_suite main" >"$work/sources.list"
        apt=(apt-get -q -o "Dir::State=$work/state" -o "Dir::Cache=$work/cache"
            -o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/nonexistent
            -o Dir::Etc::Preferences=/nonexistent -o Dir::Etc::PreferencesParts=/nonexistent
            -o APT::Architectures=amd64 -o APT::Sandbox::User=root -o Debug::NoLocking=1)
        "${apt[@]}" update >"$work/apt.log" 2>&1 || fail "apt could not read $emulator_suite: $(tail -n 3 "$work/apt.log")"
        (cd "$work/deb" && "${apt[@]}" download qemu-user) >>"$work/apt.log" 2>&1 ||
            fail "apt could not download qemu-user: $(tail -n 3 "$work/apt.log")"
        dpkg-deb -x "$work"/deb/qemu-user_*.deb "$work/unpacked"
        file -L "$work/unpacked/usr/bin/qemu-i386" | grep -q 'static' ||
            fail "$emulator_suite's qemu-i386 is not a static program"
        mv "$work/unpacked/usr/bin/qemu-i386" "$emulator"
    fi
    echo "$emulator"
    ;;
root)
    root=$cache/root-$suite
    # The system is remade when what it should hold changes.
    want="$suite ${root_packages[*]}"
    if [ ! -f "$root/etc/quorvane-wine32" ] || [ "$(cat "$root/etc/quorvane-wine32")" != "$want" ]; then
        if [ -d "$root" ]; then
            # Never remove through a mount of a run that did not end.
            ! findmnt -rn -o TARGET | grep -qF "$root/" || fail "$root still has mounts"
            rm -rf --one-file-system "$root"
        fi
        work=$(mktemp -d "$cache/root.XXXXXX")
        mirrors=("deb $main_uri $suite main" "deb $main_uri $suite-updates main")
        [ -n "$security_uri" ] && mirrors+=("deb $security_uri $suite-security main")
        packages=$(IFS=,; echo "${root_packages[*]}")
        echo "wine32-cache: making a $suite system with 32-bit Wine in $root ..." >&2
        mmdebstrap --variant=minbase --architectures=amd64,i386 --include="$packages" \
            "$suite" "$work/root" "${mirrors[@]}" >"$work/mmdebstrap.log" 2>&1 ||
            fail "mmdebstrap failed: $(tail -n 5 "$work/mmdebstrap.log")"
        echo "$want" >"$work/root/etc/quorvane-wine32"
        mv "$work/root" "$root"
    fi
    echo "$root"
    ;;
*)
    fail "unknown item $what (qemu or root)"
    ;;
esac
