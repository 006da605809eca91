#!/usr/bin/env bash
# The real program as a screen reader sees it: in a private X session with a window manager, a
# private sound server and a session bus with the accessibility bus on before the program
# starts, a real AT-SPI client (atspi-client.py) reads the window, selects a row through the
# list's Table interface and presses the button through its action; the sound must reach the
# sink.
#
#   atspi-e2e.sh CASE PROGRAM
#
# CASE: screen-reader-reads-selects-and-presses
# Exit status 77 (skipped) when a tool the session needs is missing.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/e2e-case.sh"

readonly wait_limit=60

pid=""
cleanup_case() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    "$QUORVANE_PULSE_CTL" record-stop 2>/dev/null
}

run_client() {
    /usr/bin/python3 "$here/atspi-client.py" "$pid" >"$work/client.log" 2>&1 ||
        fail "the screen reader's client failed"
    cat "$work/client.log"
}

case_screen_reader_reads_selects_and_presses() {
    local window
    "$program" >"$work/program.out.log" 2>"$work/program.err.log" &
    pid=$!
    expect_beep "pressed through the button's action" run_client
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$caption_pattern" | head -n 1)
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
    expect_exit_0 "$pid" "$wait_limit" "$test_case"
    pid=""
}

required_tools=(Xvfb xauth openbox xdotool pulseaudio pactl parec sox dbus-run-session dbus-send
    /usr/libexec/at-spi-bus-launcher)
more_sessions=(with-accessibility-bus.sh)
work_name=quorvane-atspi
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "skipped: python3-pyatspi is not installed"; exit 77; }
run_named_case "$@"
