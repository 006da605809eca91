#!/usr/bin/env bash
# Runs a command beside a private PulseAudio server that plays into a null sink, so tests can
# hear what the program plays without touching the user's own sound server.
#
#   tests/support/with-pulse.sh COMMAND [ARG...]
#
# The server lives in a fresh temporary folder that is also the command's XDG_RUNTIME_DIR and
# HOME; it is stopped and the folder removed when the command ends, however it ends (even when
# this script is killed outright, a small guard notices and cleans up). The exit status is the
# command's. Works as root: the server then runs as a per-user server all the same and only
# warns about it.
#
# The command sees:
#   PULSE_SERVER, PULSE_RUNTIME_PATH  the private server; clients never autospawn another one
#   QUORVANE_PULSE_SINK               the null sink's name (also the default sink)
#   QUORVANE_PULSE_MONITOR            its monitor source: what was played can be recorded there
#   QUORVANE_PULSE_CTL                a command that controls the server from inside COMMAND:
#       start              start the server on the same socket (no-op when running)
#       kill               kill it outright (SIGKILL) and wait until it is gone
#       restart            kill, then start
#       pause | resume     SIGSTOP / SIGCONT: a server that hangs and one that comes back
#       pid                print the server's process id
#       record-start FILE  record the monitor as raw s16le, 44100 Hz, stereo, in the background;
#                          returns once the recording is running
#       record-stop        stop every background recording
#       level FILE         print "peak=P rms=R" (linear, 0 to 1) of such a raw recording
#       played             print one line per stream played since the start, with the
#                          properties the server got, e.g. event.id="bell"
#                          media.filename="/usr/share/sounds/.../bell.oga" application.name="..."
#                          (from the server's log, so streams long ended still show)
#       most-at-once       print the most streams that played at the same time since the start
#                          (from the server's log, so no stream is missed however short)
set -euo pipefail

readonly sink=quorvane_null
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
self="$here/$(basename "${BASH_SOURCE[0]}")"

server_alive() {
    local pid
    pid=$(cat "$QUORVANE_PULSE_DIR/server.pid" 2>/dev/null) || return 1
    # A killed server may linger as a zombie until its parent reaps it: that counts as gone.
    [ -r "/proc/$pid/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$pid/stat"
}

server_answers() {
    timeout 5 pactl info >/dev/null 2>&1
}

start_server() {
    if server_alive; then
        return 0
    fi
    rm -f "$PULSE_RUNTIME_PATH/native"
    # Without rewinds a new stream starts after what the sink has already rendered ahead, so
    # its monitor carries every sound whole: with them, the sink rewrites the rendered part to
    # start the stream at once, and the monitor, which has passed that part on already, loses
    # the start of every sound (all of a 60 ms one when the sink runs far ahead).
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --no-cpu-limit \
        --disallow-module-loading=no --log-target=stderr --log-level=info \
        -L "module-null-sink sink_name=$sink rate=44100 channels=2 norewinds=1" \
        -L "module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-anonymous=1" \
        </dev/null >>"$QUORVANE_PULSE_DIR/server.log" 2>&1 &
    echo $! >"$QUORVANE_PULSE_DIR/server.pid"
    disown $!
    # Generous: a loaded machine may take a while to bring the server up.
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        if server_answers; then
            pactl set-default-sink "$sink"
            keep_monitor_prompt
            return 0
        fi
        server_alive || break
        sleep 0.1
    done
    echo "with-pulse: the sound server did not start; its log:" >&2
    cat "$QUORVANE_PULSE_DIR/server.log" >&2
    return 1
}

# With nothing asking for low latency the null sink renders two seconds ahead, and the monitor
# then delivers nothing for up to two seconds after a recording starts. A recording kept open for
# the server's life asks for low latency, and suspending the sink for a moment restarts its
# clock at now.
keep_monitor_prompt() {
    parec -d "$QUORVANE_PULSE_MONITOR" --raw --latency-msec=20 --process-time-msec=10 \
        </dev/null >/dev/null 2>&1 &
    echo $! >"$QUORVANE_PULSE_DIR/keeper.pid"
    disown $!
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        [ -n "$(pactl list short source-outputs 2>/dev/null)" ] && break
        sleep 0.05
    done
    pactl suspend-sink "$sink" 1 && pactl suspend-sink "$sink" 0
}

kill_server() {
    local pid tries
    pid=$(cat "$QUORVANE_PULSE_DIR/keeper.pid" 2>/dev/null) && kill "$pid" 2>/dev/null || true
    pid=$(cat "$QUORVANE_PULSE_DIR/server.pid" 2>/dev/null) || return 0
    kill -CONT "$pid" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    for ((tries = 0; tries < 200; tries++)); do
        server_alive || break
        sleep 0.05
    done
    rm -f "$QUORVANE_PULSE_DIR/server.pid"
}

signal_server() {
    local pid
    pid=$(cat "$QUORVANE_PULSE_DIR/server.pid" 2>/dev/null) || return 1
    kill "-$1" "$pid"
}

record_start() {
    local file=$1 tries
    : >"$file"
    parec -d "$QUORVANE_PULSE_MONITOR" --raw --format=s16le --rate=44100 --channels=2 \
        --latency-msec=20 --process-time-msec=10 </dev/null >"$file" 2>>"$QUORVANE_PULSE_DIR/record.log" &
    echo $! >>"$QUORVANE_PULSE_DIR/recorders.pid"
    disown $!
    # The null sink's monitor streams silence continuously, so data arriving shows that the
    # recording is live.
    for ((tries = 0; tries < 200; tries++)); do
        [ -s "$file" ] && return 0
        sleep 0.05
    done
    echo "with-pulse: the recording did not start" >&2
    return 1
}

record_stop() {
    local pid
    [ -f "$QUORVANE_PULSE_DIR/recorders.pid" ] || return 0
    while read -r pid; do
        kill "$pid" 2>/dev/null || true
    done <"$QUORVANE_PULSE_DIR/recorders.pid"
    rm -f "$QUORVANE_PULSE_DIR/recorders.pid"
}

level() {
    local stat max min rms
    [ -s "$1" ] || {
        echo "peak=0 rms=0"
        return 0
    }
    stat=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -n stat 2>&1)
    max=$(awk '/^Maximum amplitude/ { print $3 }' <<<"$stat")
    min=$(awk '/^Minimum amplitude/ { print $3 }' <<<"$stat")
    rms=$(awk '/^RMS +amplitude/ { print $3 }' <<<"$stat")
    awk -v max="$max" -v min="$min" -v rms="$rms" \
        'BEGIN { if (-min > max) max = -min; printf "peak=%.6f rms=%.6f\n", max, rms }'
}

played() {
    # The server logs each new stream with one line per property.
    awk '/sink-input.c: Created input/ { if (line != "") print line; line = ""; open = 1; next }
         open && /sink-input.c:     [a-z0-9._-]+ = / {
             sub(/.*sink-input.c:     /, ""); sub(/ = /, "="); line = line (line == "" ? "" : " ") $0
             next }
         { open = 0 }
         END { if (line != "") print line }' "$QUORVANE_PULSE_DIR/server.log"
}

most_at_once() {
    # Indexes start again at 0 with each start of the server, whose streams all died with it.
    awk '/main.c: This is PulseAudio/ { delete alive; playing = 0 }
         /sink-input.c: Created input [0-9]+ / {
             alive[$6] = 1; if (++playing > most) most = playing; next }
         /sink-input.c: Freeing input [0-9]+ / && ($6 in alive) { delete alive[$6]; --playing }
         END { print most + 0 }' "$QUORVANE_PULSE_DIR/server.log"
}

control() {
    : "${QUORVANE_PULSE_DIR:?runs only inside with-pulse.sh}"
    case "${1:-}" in
    start) start_server ;;
    kill) kill_server ;;
    restart) kill_server && start_server ;;
    pause) signal_server STOP ;;
    resume) signal_server CONT ;;
    pid) cat "$QUORVANE_PULSE_DIR/server.pid" ;;
    record-start) record_start "$2" ;;
    record-stop) record_stop ;;
    level) level "$2" ;;
    played) played ;;
    most-at-once) most_at_once ;;
    *)
        echo "usage: \$QUORVANE_PULSE_CTL start|kill|restart|pause|resume|pid|" \
            "record-start FILE|record-stop|level FILE|played|most-at-once" >&2
        return 2
        ;;
    esac
}

cleanup() {
    record_stop
    kill_server
    rm -rf "$QUORVANE_PULSE_DIR"
}

if [ "${1:-}" = "--ctl" ]; then
    shift
    control "$@"
    exit
fi
if [ "${1:-}" = "--guard" ]; then
    # Outlives a with-pulse.sh that was killed without a chance to clean up.
    while kill -0 "$2" 2>/dev/null; do
        sleep 1
    done
    [ -d "$QUORVANE_PULSE_DIR" ] && cleanup
    exit 0
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi

QUORVANE_PULSE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-pulse.XXXXXX")
export QUORVANE_PULSE_DIR
mkdir -m 700 "$QUORVANE_PULSE_DIR/run" "$QUORVANE_PULSE_DIR/home"
mkdir -p "$QUORVANE_PULSE_DIR/home/.config/pulse"
echo "autospawn = no" >"$QUORVANE_PULSE_DIR/home/.config/pulse/client.conf"
export XDG_RUNTIME_DIR="$QUORVANE_PULSE_DIR/run"
export HOME="$QUORVANE_PULSE_DIR/home"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
export PULSE_CLIENTCONFIG="$HOME/.config/pulse/client.conf"
export QUORVANE_PULSE_SINK=$sink
export QUORVANE_PULSE_MONITOR=$sink.monitor
export QUORVANE_PULSE_CTL="$QUORVANE_PULSE_DIR/pulse-ctl"
unset PULSE_SINK PULSE_SOURCE PULSE_COOKIE
mkdir -m 700 "$PULSE_RUNTIME_PATH"
printf '#!/bin/sh\nexec bash "%s" --ctl "$@"\n' "$self" >"$QUORVANE_PULSE_CTL"
chmod +x "$QUORVANE_PULSE_CTL"

trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
(setsid bash "$self" --guard $$ </dev/null >/dev/null 2>&1 &)

start_server
status=0
"$@" || status=$?
exit "$status"
