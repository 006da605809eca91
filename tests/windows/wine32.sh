#!/usr/bin/env bash
# Runs 32-bit Wine in the minimal system that tests/windows/with-wine32.sh has set up, in the
# current folder when the system shares it: the emulator through which ctest runs the 32-bit
# Windows build's tests.
#
#   wine32.sh ARG...    as `wine ARG...`
#
# Wine's settings (WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES, WINEARCH), DISPLAY and XAUTHORITY
# (in the /tmp that the session and its system share) pass through. Exit status: Wine's.
set -uo pipefail
root=${QUORVANE_WINE32_ROOT:-}
[ -n "$root" ] && [ -x "$root/usr/lib/wine/wine" ] || {
    echo "wine32: no 32-bit Wine session (run this under tests/windows/with-wine32.sh)" >&2
    exit 1
}

environment=(PATH=/usr/bin:/bin HOME=/root WINESERVER=/usr/lib/wine/wineserver64)
for name in DISPLAY XAUTHORITY WINEPREFIX WINEDEBUG WINEDLLOVERRIDES WINEARCH LANG LC_ALL TZ; do
    [ -n "${!name+set}" ] && environment+=("$name=${!name}")
done
folder=$PWD
[ -d "$root$folder" ] || folder=/

# The program's output goes through files, shown once it has ended: Wine processes that it
# starts and that outlive it (the desktop, the RPC service) inherit its output, and would hold a
# pipe open for as long as the session lasts.
output=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-wine32-output.XXXXXX")
# Nor may they hold the session's lock on the system (descriptor 9): one left behind would keep
# the next session waiting.
exec 9>&-
trap 'rm -rf "$output"' EXIT
chroot "$root" /usr/bin/env -i "${environment[@]}" \
    /bin/sh -c 'cd "$0" && exec /usr/lib/wine/wine "$@"' "$folder" "$@" \
    >"$output/stdout" 2>"$output/stderr"
status=$?
cat "$output/stdout"
cat "$output/stderr" >&2
exit $status
