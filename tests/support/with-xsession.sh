#!/usr/bin/env bash
# Runs a command inside a private X session: an Xvfb server on a display it picks itself
# (-displayfd), started with -noreset and its own authority file, and openbox as the window
# manager. Both are stopped and their files removed when this script ends, however it ends.
#
#   with-xsession.sh [--screen WxHxD] [--no-window-manager] COMMAND [ARG...]
#
# The command runs with DISPLAY and XAUTHORITY of the private server. Exit status: the
# command's; 1 when the session could not be started.
set -uo pipefail

screen=1024x768x24
window_manager=openbox
while [ $# -gt 0 ]; do
    case $1 in
    --screen) screen=$2; shift 2 ;;
    --no-window-manager) window_manager=""; shift ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] [--no-window-manager] COMMAND [ARG...]" >&2; exit 2; }

session=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-x.XXXXXX")
xvfb_pid=""
wm_pid=""
command_pid=""
stop_session() {
    [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$session"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

fail() {
    echo "with-xsession: $*" >&2
    [ -s "$session/xvfb.log" ] && sed 's/^/  Xvfb: /' "$session/xvfb.log" >&2
    exit 1
}

# The server reads every cookie in its file; clients find theirs by display number, known only
# once the server has chosen one.
export XAUTHORITY=$session/Xauthority
cookie=$(mcookie)
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || fail "xauth failed"

mkfifo "$session/displayfd"
Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$XAUTHORITY" -screen 0 "$screen" -dpi 96 \
    3>"$session/displayfd" >"$session/xvfb.log" 2>&1 &
xvfb_pid=$!
# The FIFO hands over the display number, or end of file if the server dies first.
display_number=""
read -r -t 60 display_number <"$session/displayfd"
[ -n "$display_number" ] || fail "Xvfb did not start"
export DISPLAY=:$display_number
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || fail "xauth failed"

# A private configuration home, so that openbox runs with its system-wide defaults
# (alt+F4 closes the active window) whatever the user has set up.
export XDG_CONFIG_HOME=$session/config XDG_CACHE_HOME=$session/cache
# Clients want a private runtime folder; keep one already given (a sound server may live there).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$session/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
if [ -n "$window_manager" ]; then
    openbox --sm-disable >"$session/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox exited: $(cat "$session/openbox.log")"
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        fail "openbox did not take the screen in 30 s"
fi

# In the background, so that a signal stops the session at once rather than after the command.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
