#!/usr/bin/env bash
# Runs a command with 64-bit Wine inside a private X server (tests/system/with_servers.py
# --x-server, without a window manager: Wine draws its windows' frames), and a fresh Wine prefix in a
# temporary folder with Wine's own fonts and a Japanese fallback font. All of it is stopped and
# removed when this script ends, however it ends.
#
#   with-wine.sh COMMAND [ARG...]
#
# The command runs with DISPLAY, HOME and WINEPREFIX (both in that folder), WINEDEBUG=-all,
# WINEDLLOVERRIDES and WINE (the wine64 loader).
# Exit status: the command's; 1 when the session could not be set up.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }

if [ -z "${QUORVANE_WINE_X_SESSION:-}" ]; then
    export QUORVANE_WINE_X_SESSION=1
    exec "$(dirname "$0")/../system/with_servers.py" --x-server --screen 1280x1024x24 "$0" "$@"
fi
unset QUORVANE_WINE_X_SESSION

# The 64-bit loader itself: /usr/bin/wine looks for the 32-bit one first. Its server is the one
# beside it, else the one on the PATH.
WINE=$("$(dirname "$0")/wine64-loader.sh") || exit 1
export WINE
wineserver=$(dirname "$WINE")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver) || {
    echo "with-wine: no wineserver beside $WINE or on the PATH (package wine64)" >&2
    exit 1
}

session=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-wine.XXXXXX")
# Every Wine program and server of the run sees one HOME and one prefix, both its own: the
# caller's HOME may be unset (a service, env -i), where Wine guesses one, and wineboot links the
# prefix's user folders to those of HOME.
export HOME=$session/home WINEPREFIX=$session/prefix WINEDEBUG=-all
mkdir "$HOME"
# No menu entries or file associations for this throw-away prefix.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
command_pid=""

# Ends the prefix's Wine server, and with it every Wine process of the prefix (the desktop
# among them), waiting up to SECONDS for them to leave by themselves; fails when any is left.
end_wine() {
    [ -d "$WINEPREFIX" ] || return 0
    timeout "$1" "$wineserver" -w 2>/dev/null && return 0
    "$wineserver" -k 2>/dev/null
    timeout 10 "$wineserver" -w 2>/dev/null && return 0
    # The server would not end (a -k that failed): its processes go by their prefix.
    local pid left=()
    for pid in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
        [ "$pid" != $$ ] && kill -KILL "$pid" 2>/dev/null && left+=("$pid")
    done
    echo "with-wine: the Wine server of $WINEPREFIX did not end; killed ${left[*]:-nothing}" >&2
    return 1
}
stop_session() {
    local status=$?
    [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
    # Wine's server and its helpers leave before the X server they draw on.
    end_wine 30 || [ "$status" -ne 0 ] || status=1
    rm -rf "$session"
    exit "$status"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

fail() {
    echo "with-wine: $*" >&2
    exit 1
}

# Wine keeps its server's socket under /run/user/UID, the folder a login gives. Without one,
# Wine 10 (Debian 13) makes a folder in /tmp instead, and inside the run's own session its server
# then aborts at once ("free(): invalid pointer", in every wineboot and wineserver call). The
# session is a mount namespace of the run's own, so there the folder is made privately.
uid=$(id -u)
if [ -n "${QUORVANE_SESSION_OWNER:-}" ] && [ -d /run/user ] && [ ! -d "/run/user/$uid" ]; then
    mount -t tmpfs -o mode=755,nosuid,nodev run-user /run/user && mkdir -m 700 "/run/user/$uid" ||
        fail "cannot make /run/user/$uid in the session"
fi

# A fresh prefix, without the offers to install .NET and HTML engines.
make_prefix() {
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" timeout 300 "$WINE" wineboot --init \
        >"$session/wineboot.log" 2>&1
}
make_prefix
status=$?
# An abort inside Wine for another cause than the one above: once more, in a fresh prefix, with
# the first attempt's output shown.
if [ "$status" -eq 134 ]; then
    echo "with-wine: wineboot aborted; its output:" >&2
    cat "$session/wineboot.log" >&2
    end_wine 30
    rm -rf "$WINEPREFIX"
    echo "with-wine: making a fresh prefix again" >&2
    make_prefix
    status=$?
fi
[ "$status" -eq 0 ] || fail "wineboot failed (status $status): $(cat "$session/wineboot.log")"
end_wine 120 || fail "the Wine server did not end after wineboot"
# Debian's Wine does not look in its own font folder; the prefix gets a copy. Japanese text
# falls back to an installed CJK font.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null ||
    fail "Wine's fonts are missing (package fonts-wine)"
"$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d IPAGothic /f \
    >/dev/null 2>&1 || fail "could not set the Japanese fallback font"
# Without a window manager nobody answers Wine's wait for a hidden window to be withdrawn
# (two seconds each time); unmanaged windows skip it.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
    fail "could not set up the X11 driver"
end_wine 120 || fail "the Wine server did not end after the set-up"

"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit $status
