#!/usr/bin/env bash
# Runs 32-bit Wine in the minimal system that tests/windows/with-wine32.sh has set up, in the
# current folder when the system shares it: the emulator through which ctest runs the 32-bit
# Windows build's tests.
#
#   wine32.sh ARG...    as `wine ARG...`
#
# Wine's settings (WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES, WINEARCH) and DISPLAY pass through;
# the X authority is the copy the session put inside. Exit status: Wine's.
set -euo pipefail
root=${QUORVANE_WINE32_ROOT:-}
[ -n "$root" ] && [ -x "$root/usr/lib/wine/wine" ] || {
    echo "wine32: no 32-bit Wine session (run this under tests/windows/with-wine32.sh)" >&2
    exit 1
}

environment=(PATH=/usr/bin:/bin HOME=/root XAUTHORITY=/tmp/Xauthority
    WINESERVER=/usr/lib/wine/wineserver64)
for name in DISPLAY WINEPREFIX WINEDEBUG WINEDLLOVERRIDES WINEARCH LANG LC_ALL TZ; do
    [ -n "${!name+set}" ] && environment+=("$name=${!name}")
done
folder=$PWD
[ -d "$root$folder" ] || folder=/
exec chroot "$root" /usr/bin/env -i "${environment[@]}" \
    /bin/sh -c 'cd "$0" && exec /usr/lib/wine/wine "$@"' "$folder" "$@"
