#!/usr/bin/env bash
# Runs a command with 32-bit Wine, kept off the host: Wine lives in a minimal Debian system
# (tests/windows/wine32-cache.sh) kept in QUORVANE_WINE32_CACHE (default
# /var/cache/quorvane/wine32-v2), entered with chroot by tests/windows/wine32.sh. Where this
# machine runs no 32-bit x86 code, i386 programs run through Debian 13's static qemu-i386,
# registered in binfmt_misc for this session only; the system's 64-bit wineserver serves the
# emulated processes, as user-mode emulation cannot trace another process.
#
#   with-wine32.sh --share DIR COMMAND [ARG...]
#
# DIR (the build tree) appears at the same path inside. All of it runs in a session of its own
# (tests/support/in-system.sh): the system gets fresh kernel file systems and the session's
# fresh /tmp, holding a copy of a template Wine prefix (Wine's fonts, a Japanese fallback font)
# made once and kept with the system, and the socket of a private X server
# (tests/system/with_servers.py --x-server, without a window manager). Every mount, process
# and binfmt_misc entry of the session ends with it, however it ends. One session at a time
# per system. QUORVANE_WINE32_SUITE=bookworm runs Debian 12's Wine 8 instead of Debian 13's
# Wine 10.
#
# The command runs with WINE (tests/windows/wine32.sh, its server tests/windows/wineserver),
# QUORVANE_WINE32_ROOT, QUORVANE_WINE32_KEEPER, WINEPREFIX (its path inside), WINEARCH,
# WINEDEBUG=-all, WINEDLLOVERRIDES and DISPLAY.
# Exit status: the command's; 1 when the session could not be set up.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
self=$here/$(basename "$0")
in_system=$here/../support/in-system.sh

fail() {
    echo "with-wine32: $*" >&2
    exit 1
}

# Waits up to SECONDS for the prefix's Wine server to end; kills it when it does not.
wait_for_wineserver() {
    local server=(chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root
        "WINEPREFIX=${WINEPREFIX:-/tmp/prefix}" /usr/lib/wine/wineserver64)
    timeout "$1" "${server[@]}" -w 2>/dev/null || "${server[@]}" -k 2>/dev/null
}

# Inside the session, with the system mounted and the X server up.
if [ "${1:-}" = --in-system ]; then
    root=$2
    shift 2
    export QUORVANE_WINE32_ROOT=$root WINE=$here/wine32.sh WINEARCH=win32 WINEDEBUG=-all
    # No menu entries or file associations for these throw-away prefixes.
    export WINEDLLOVERRIDES=winemenubuilder.exe=d

    # The template prefix, made once: without the offers to install .NET and HTML engines; with
    # Wine's fonts, which Debian's Wine does not look for in its own folder; Japanese text falling
    # back to the installed CJK font; windows unmanaged, since no window manager answers Wine's wait
    # for a hidden window to be withdrawn.
    template=/var/lib/quorvane/wine32-prefix
    if [ ! -f "$root$template/quorvane-template" ]; then
        echo "with-wine32: making the template Wine prefix ..."
        rm -rf "$root$template"
        mkdir -p "$(dirname "$root$template")"
        (
            export WINEPREFIX=$template
            WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" timeout 600 "$WINE" wineboot --init \
                >/tmp/wineboot.log 2>&1 || fail "wineboot failed: $(tail -n 20 /tmp/wineboot.log)"
            wait_for_wineserver 300
            cp "$root"/usr/share/wine/fonts/* "$root$template/drive_c/windows/Fonts/" ||
                fail "Wine's fonts are missing in $root"
            "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d IPAGothic /f \
                >/dev/null 2>&1 || fail "could not set the Japanese fallback font"
            "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
                fail "could not set up the X11 driver"
            wait_for_wineserver 300
        ) || exit 1
        touch "$root$template/quorvane-template"
    fi
    export WINEPREFIX=/tmp/prefix
    cp -a "$root$template" "$WINEPREFIX" || fail "cannot copy the template prefix"

    # The prefix's Wine server and system processes stay up for the whole session, as they do on a
    # desktop; otherwise every emulated program starts them again (about 10 s each time). They are
    # kept by a console program that waits for a line: it ends when the session closes its pipe, or
    # on a line from tests/windows/wineserver -w, which starts it again.
    export QUORVANE_WINE32_KEEPER=/tmp/keeper
    mkfifo "$QUORVANE_WINE32_KEEPER"
    "$WINE" cmd /c "set /p keep=" <"$QUORVANE_WINE32_KEEPER" >/dev/null 2>&1 &
    exec 8>"$QUORVANE_WINE32_KEEPER"

    # The command and what it starts hold no copy of the pipe's end.
    "$@" 8>&- &
    command_pid=$!
    trap 'kill "$command_pid" 2>/dev/null' INT TERM HUP
    wait "$command_pid"
    status=$?
    kill -0 "$command_pid" 2>/dev/null && wait "$command_pid" && status=$?
    # Wine's server and its helpers leave before the X server they draw on; whatever is left ends
    # with the session.
    exec 8>&-
    wait_for_wineserver 60
    exit $status
fi

[ "${1:-}" = --share ] && [ $# -gt 2 ] || {
    echo "usage: $0 --share DIR COMMAND [ARG...]" >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || fail "needs root: the 32-bit Windows tests run in a chroot with kernel \
file systems of its own, in namespaces of its own, and where this machine runs no 32-bit code \
an emulator is registered in binfmt_misc for the run. Run the test command as root (CI does)."
share=$(cd "$2" && pwd) || fail "no folder $2"
shift 2
# Everything from here on runs in the session: killed at any moment, it leaves nothing.
[ -n "${QUORVANE_WINE32_SESSION:-}" ] ||
    QUORVANE_WINE32_SESSION=$$ exec "$in_system" session "$self" --share "$share" "$@"
unset QUORVANE_WINE32_SESSION

cache=${QUORVANE_WINE32_CACHE:-/var/cache/quorvane/wine32-v2}
mkdir -p "$cache" || fail "cannot make $cache"
suite=${QUORVANE_WINE32_SUITE:-trixie}
# The lock ends with the session's last process.
exec 9>"$cache/$suite.lock"
flock -w 3600 9 || fail "another session has held the $suite system for an hour"
emulator=$("$here/wine32-cache.sh" "$cache" emulator) || exit 1
root=$("$here/wine32-cache.sh" "$cache" root) || exit 1
exec "$in_system" system "$root" --share "$share" "$in_system" i386 "$emulator" \
    "$here/../system/with_servers.py" --x-server --screen 1280x1024x24 \
    "$self" --in-system "$root" "$@"
