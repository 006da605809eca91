#!/usr/bin/env bash
# The real program under what a desktop can do to it: no sound server, a server that dies, one
# that hangs, a storm of presses, and a look with strace at what it opens. Runs in a private X
# session with a window manager and a private sound server, driven as a user drives it.
#
#   faults-e2e.sh CASE PROGRAM
#
# CASE: no-server-at-start | server-killed-and-restarted | server-stopped-and-resumed |
#       thousand-presses | writes-nothing-and-reads-no-settings
# Exit status 77 (skipped) when a tool the session needs is missing.
#
# QUORVANE_FAULTS_SANITIZED=1 when PROGRAM is built with AddressSanitizer, which keeps freed
# memory in quarantine: the quarantine is then kept small and allowed for where memory must
# stay flat.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/e2e-case.sh"

# Everything waits by polling with generous limits: a loaded two-core machine may take seconds
# to map a window, repaint it or start a sound. None of these is a speed assertion.
readonly wait_limit=60
readonly exit_limit=10
memory_slack_kb=8192
if [ "${QUORVANE_FAULTS_SANITIZED:-0}" = 1 ]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
    memory_slack_kb=$((memory_slack_kb + 16384))
fi
readonly memory_slack_kb
readonly max_sounds_at_once=16

note() { echo "$*"; }

pid=""
cleanup_case() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    "$QUORVANE_PULSE_CTL" resume 2>/dev/null
    "$QUORVANE_PULSE_CTL" record-stop 2>/dev/null
}

# Starts the program (optionally under a wrapper such as strace) and waits for its window.
open_window() {
    "$@" "$program" >"$work/program.out.log" 2>"$work/program.err.log" &
    pid=$!
    local deadline=$((SECONDS + wait_limit))
    window=""
    while [ -z "$window" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program exited before showing its window"
        [ $SECONDS -lt $deadline ] || fail "no window titled \"$form_caption\" within $wait_limit s"
        window=$(xdotool search --all --onlyvisible --name "$caption_pattern" 2>/dev/null | head -n 1)
        [ -n "$window" ] || sleep 0.1
    done
    program_pid=$(xdotool getwindowpid "$window" 2>/dev/null) || program_pid=$pid
    local width
    width=$(xwininfo -id "$window" | awk '/^ *Width:/ { print $NF }')
    scale_from_width "$width"
    xdotool windowactivate --sync "$window" 2>/dev/null
    # A row in the middle of the six, clicked as a user does; the list then has the focus. The
    # keys then select the third row, and the selection moves between it and the fourth: both
    # play half-second sounds, which no check can miss.
    xdotool mousemove --window "$window" "$(scaled "$list_row_x")" "$(scaled "$list_row_y")" click 1
    xdotool key --clearmodifiers Home Down Down
    focus=list
    direction=Down
}

# Tab moves the focus between the window's two controls, the button and the list.
focus_on() {
    [ "$focus" = "$1" ] && return 0
    xdotool key --clearmodifiers Tab
    focus=$1
}

# PPM carries no time stamps, so two captures of the same picture are byte for byte alike.
capture() { import -window "$window" "ppm:$1" 2>/dev/null; }

capture_settled() {
    local file=$1 previous=$work/previous.ppm deadline=$((SECONDS + wait_limit))
    capture "$previous"
    while :; do
        sleep 0.3
        capture "$file"
        [ -s "$file" ] && cmp -s "$previous" "$file" && return 0
        [ $SECONDS -lt $deadline ] || fail "the window's picture did not settle"
        cp "$file" "$previous"
    done
}

# The window answers: the selection moves one row by keyboard and the window repaints it.
# Events are taken in order, so this also shows that every earlier press has been handled.
expect_responsive() {
    local what=$1 before=$work/before.ppm after=$work/after.ppm
    focus_on list
    capture_settled "$before"
    xdotool key --clearmodifiers "$direction"
    [ "$direction" = Down ] && direction=Up || direction=Down
    repainted() { capture "$after" && [ -s "$after" ] && ! cmp -s "$before" "$after"; }
    poll "$wait_limit" repainted ||
        fail "$what: the selection did not move on the screen within $wait_limit s"
    kill -0 "$pid" 2>/dev/null || fail "$what: the program is gone"
}

# Presses the button COUNT times by keyboard, as fast as the event loop takes the keys.
press() {
    local count=$1 keys=()
    focus_on button
    while [ "$count" -gt 0 ]; do
        keys=()
        while [ "$count" -gt 0 ] && [ ${#keys[@]} -lt 100 ]; do
            keys+=(space)
            count=$((count - 1))
        done
        xdotool key --delay 0 "${keys[@]}"
    done
}

expect_heard_after_one_press() { expect_beep "$1" press 1; }

# Nothing plays for a few seconds: no earlier request was kept to play late.
expect_quiet() {
    local what=$1 before
    before=$(streams_played)
    sleep 3
    more_streams_than "$before" && fail "$what: $(last_event_played) played with no press"
    return 0
}

# Waits until whatever is still playing, or still waiting to be played, has ended: nothing plays,
# and nothing starts for longer than the program keeps a request it has not yet played (2 s).
wait_until_quiet() {
    local deadline=$((SECONDS + wait_limit)) before
    while :; do
        poll "$wait_limit" nothing_plays || fail "sound kept playing for $wait_limit s"
        before=$(streams_played)
        sleep 2.5
        nothing_plays && ! more_streams_than "$before" && return 0
        [ $SECONDS -lt $deadline ] || fail "sound kept starting for $wait_limit s"
    done
}

server_answers() { timeout 5 pactl info >/dev/null 2>&1; }

memory_kb() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$program_pid/status"; }

expect_memory_flat() {
    local what=$1 before=$2 after=$3
    note "$what: $before kB before, $after kB after"
    [ $((after - before)) -le "$memory_slack_kb" ] ||
        fail "$what: memory grew by $((after - before)) kB (allowed $memory_slack_kb kB)"
}

# Closes the window by the window manager's keyboard close and expects a prompt exit with 0.
close_and_expect_exit_0() {
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
    expect_exit_0 "$pid" "$exit_limit" "$1"
    pid=""
}

case_no_server_at_start() {
    "$QUORVANE_PULSE_CTL" kill
    open_window
    expect_responsive "no server, before any press"
    press 5
    expect_responsive "no server, after five presses"
    "$QUORVANE_PULSE_CTL" start || fail "could not start the sound server"
    expect_quiet "server started, no press yet"
    expect_heard_after_one_press "first press with the server up"
    close_and_expect_exit_0 "after the server came"
}

case_server_killed_and_restarted() {
    open_window
    expect_heard_after_one_press "before the server was killed"
    wait_until_quiet
    "$QUORVANE_PULSE_CTL" kill
    press 3
    expect_responsive "server gone, after three presses"
    "$QUORVANE_PULSE_CTL" start || fail "could not start the sound server again"
    expect_heard_after_one_press "first press after the restart"
    close_and_expect_exit_0 "after the restart"
}

case_server_stopped_and_resumed() {
    local rss_before rss_after batch
    open_window
    expect_heard_after_one_press "before the server was stopped"
    wait_until_quiet
    "$QUORVANE_PULSE_CTL" pause
    press 5
    expect_responsive "server stopped, after five presses"
    rss_before=$(memory_kb VmRSS)
    for batch in 1 2 3 4 5; do
        press 40
        expect_responsive "server stopped, after $((5 + 40 * batch)) presses"
    done
    expect_memory_flat "server stopped, 200 presses" "$rss_before" "$(memory_kb VmRSS)"

    "$QUORVANE_PULSE_CTL" resume
    poll "$wait_limit" server_answers || fail "the sound server did not come back"
    wait_until_quiet
    expect_heard_after_one_press "first press after the server resumed"
    wait_until_quiet

    "$QUORVANE_PULSE_CTL" pause
    press 10
    expect_responsive "server stopped again, after ten presses"
    close_and_expect_exit_0 "closed while the server is stopped"
    "$QUORVANE_PULSE_CTL" resume
}

case_thousand_presses() {
    local peak_after_100 at_once
    open_window
    press 100
    expect_responsive "after 100 presses"
    peak_after_100=$(memory_kb VmHWM)
    press 900
    expect_responsive "after 1000 presses"
    expect_memory_flat "peak memory, 100 then 1000 presses" "$peak_after_100" "$(memory_kb VmHWM)"
    wait_until_quiet
    at_once=$("$QUORVANE_PULSE_CTL" most-at-once)
    note "after 1000 presses: at most $at_once sounds played at once"
    # Each sound costs memory in the program and a stream at the server, which refuses more
    # than 256; a storm must not pile them up.
    [ "${at_once:-0}" -le "$max_sounds_at_once" ] ||
        fail "$at_once sounds played at once (allowed $max_sounds_at_once)"
    expect_heard_after_one_press "first press after the storm"
    close_and_expect_exit_0 "after 1000 presses"
}

# The allowlist's patterns, one a line, with the session's folders filled in.
allowed_writes() {
    grep -v -E '^\s*(#|$)' "$here/write-allowlist.txt" |
        sed -e "s|\\\$HOME|$HOME|g" -e "s|\\\$XDG_RUNTIME_DIR|$XDG_RUNTIME_DIR|g" \
            -e "s|\\\$XDG_CONFIG_HOME|$XDG_CONFIG_HOME|g" -e "s|\\\$XDG_CACHE_HOME|$XDG_CACHE_HOME|g"
}

# Every path the program opened for writing, created, renamed or removed, or looked for among
# its own settings, is listed; those that belong to libraries it uses are allowed, with reasons.
case_writes_nothing_and_reads_no_settings() {
    local trace=$work/trace.txt writes settings
    if ! strace -o /dev/null true 2>/dev/null; then
        echo "skipped: strace may not trace here"
        exit 77
    fi
    # LeakSanitizer cannot work in a traced process; the sanitizer run checks leaks elsewhere.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    open_window strace -f -qq -e trace=%file -o "$trace"
    expect_heard_after_one_press "traced"
    close_and_expect_exit_0 "traced"

    # Lines read "PID  call(arguments) = result"; every quoted argument of a matching call is a
    # path it writes or changes.
    local writing='^[0-9]+ +((open|openat|creat)\(.*O_(WRONLY|RDWR|CREAT|TRUNC)'
    writing+='|(mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|link|linkat|symlink'
    writing+='|symlinkat|truncate)\()'
    writes=$(grep -E "$writing" "$trace" | grep -o -E '"[^"]*"' | tr -d '"' | sort -u |
        grep -v -E -f <(allowed_writes))
    [ -z "$writes" ] || fail "opened for writing or changed: $(echo $writes)" \
        "$(grep -F -f <(echo "$writes") <(grep -E "$writing" "$trace"))"

    # Settings of its own would be looked up by the program's or organisation's name where
    # settings live: the configuration folders, dot files in the home folder, /etc. The
    # session's own folders carry the name too, so only what lies below counts.
    local name own_settings
    name=$(basename "$program")
    own_settings="^($XDG_CONFIG_HOME|$HOME/\.config|/etc/xdg)/.*$name"
    own_settings+="|^$HOME/\.[^/]*$name|^/etc/[^/]*$name"
    settings=$(grep -o -E '"[^"]*"' "$trace" | tr -d '"' | sort -u | grep -i -E "$own_settings")
    [ -z "$settings" ] || fail "looked for settings of its own: $(echo $settings)"
    note "traced: $(grep -c -E 'open(at)?\(' "$trace") opens, none writes or reads settings of its own"
}

required_tools=(Xvfb xauth openbox xdotool xwininfo xprop import pulseaudio pactl parec sox strace)
work_name=quorvane-faults
run_named_case "$@"
