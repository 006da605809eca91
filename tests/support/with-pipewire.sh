#!/usr/bin/env bash
# Runs a command beside a private PipeWire sound stack (pipewire, wireplumber and its
# PulseAudio server pipewire-pulse) that plays into a null sink, as with-pulse.sh does for
# PulseAudio and with the same control command, so the same tests run against either.
#
#   tests/support/with-pipewire.sh COMMAND [ARG...]
#
# Everything lives in a fresh temporary folder that is also the command's XDG_RUNTIME_DIR and
# HOME, and is stopped and removed when the command ends, however it ends (a guard cleans up
# after this script when it is killed outright). The exit status is the command's.
#
# WirePlumber links no stream without a session bus, so the stack gets a bus of its own; the
# command does not see it. The null sink is defined in PipeWire's own configuration and
# lingers, so it outlives restarts of pipewire-pulse, which is the server the verbs act on.
#
# The command sees PULSE_SERVER, PULSE_RUNTIME_PATH, QUORVANE_PULSE_SINK, QUORVANE_PULSE_MONITOR
# and QUORVANE_PULSE_CTL as with-pulse.sh gives them, and QUORVANE_SOUND_SERVER=pipewire. The
# control command's verbs:
#       start | kill | restart | pause | resume | pid   pipewire-pulse, as with-pulse.sh's server
#       record-start FILE | record-stop | level FILE    what reaches the sink, recorded in PipeWire
#                          past pipewire-pulse (so it goes on recording while that hangs), raw
#                          s16le, 44100 Hz, stereo
#       played             one line per playback stream since the start, with its properties,
#                          e.g. event.id="bell" media.filename="/usr/share/..." (from pw-mon's
#                          log, so streams long ended still show)
#       most-at-once       the most playback streams at the same time since the start (from
#                          the same log, so no stream is missed however short)
set -euo pipefail

readonly sink=quorvane_null
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
self="$here/$(basename "${BASH_SOURCE[0]}")"
source "$here/sound-server-common.sh"

alive() { pid_alive "$QUORVANE_PULSE_DIR/$1.pid"; }

# Starts NAME (a file of its pid) in the background with the stack's own bus.
launch() {
    local name=$1
    shift
    DBUS_SESSION_BUS_ADDRESS=$stack_bus "$@" </dev/null >>"$QUORVANE_PULSE_DIR/$name.log" 2>&1 &
    echo $! >"$QUORVANE_PULSE_DIR/$name.pid"
    disown $!
}

# Generous limits: a loaded machine may take a while to bring the stack up.
wait_for() {
    local what=$1 tries
    shift
    for ((tries = 0; tries < 300; tries++)); do
        "$@" && return 0
        sleep 0.1
    done
    echo "with-pipewire: $what; the logs:" >&2
    tail -n 20 "$QUORVANE_PULSE_DIR"/*.log >&2
    return 1
}

stack_bus="unix:path=${QUORVANE_PULSE_DIR:-}/stack-bus"
pipewire_answers() { timeout 5 pw-cli info 0 >/dev/null 2>&1; }
sink_linked() { timeout 5 pw-cli ls Node 2>/dev/null | grep -q "node.name = \"$sink\""; }
server_answers() { timeout 5 pactl info >/dev/null 2>&1; }

start_stack() {
    alive pipewire && return 0
    launch bus dbus-daemon --session --nofork --address="$stack_bus"
    wait_for "the stack's bus did not start" test -S "$QUORVANE_PULSE_DIR/stack-bus"
    launch pipewire pipewire
    wait_for "pipewire did not start" pipewire_answers
    launch wireplumber wireplumber
    # Line by line, so that a stream shows in the log as soon as it is made.
    launch monitor stdbuf -oL pw-mon --no-colors
    wait_for "the null sink did not appear" sink_linked
}

start_server() {
    start_stack
    alive server && return 0
    rm -f "$PULSE_RUNTIME_PATH/native"
    launch server pipewire-pulse
    wait_for "pipewire-pulse did not start" server_answers
    pactl set-default-sink "$sink"
}

kill_process() {
    local pid tries
    pid=$(cat "$QUORVANE_PULSE_DIR/$1.pid" 2>/dev/null) || return 0
    kill -CONT "$pid" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    for ((tries = 0; tries < 200; tries++)); do
        alive "$1" || break
        sleep 0.05
    done
    rm -f "$QUORVANE_PULSE_DIR/$1.pid"
}

signal_server() {
    local pid
    pid=$(cat "$QUORVANE_PULSE_DIR/server.pid" 2>/dev/null) || return 1
    kill "-$1" "$pid"
}

record_start() {
    local file=$1 tries
    : >"$file"
    pw-record --target "$sink" -P '{ stream.capture.sink = true }' --latency 20ms \
        --rate 44100 --channels 2 --format s16 - \
        </dev/null >"$file" 2>>"$QUORVANE_PULSE_DIR/record.log" &
    echo $! >>"$QUORVANE_PULSE_DIR/recorders.pid"
    disown $!
    # The sink runs while it is recorded, so data arriving shows that the recording is live.
    for ((tries = 0; tries < 200; tries++)); do
        [ -s "$file" ] && return 0
        sleep 0.05
    done
    echo "with-pipewire: the recording did not start" >&2
    return 1
}



played() {
    # pw-mon prints each new object as an "added:" block with one line per property; playback
    # streams are the nodes of class Stream/Output/Audio.
    awk 'function flush() { if (stream && line != "") print line; line = ""; stream = 0 }
         /^(added|changed|removed):/ { flush(); open = ($1 == "added:"); next }
         open && /^[ *]\t\t[a-z0-9._-]+ = / {
             sub(/^[ *]\t\t/, ""); sub(/ = /, "=")
             if ($0 == "media.class=\"Stream/Output/Audio\"") stream = 1
             line = line (line == "" ? "" : " ") $0 }
         END { flush() }' "$QUORVANE_PULSE_DIR/monitor.log"
}

most_at_once() {
    # A playback stream plays from its node's "added:" block to its "removed:" one.
    awk '/^(added|changed|removed):/ { kind = $1; id = ""; next }
         /^\tid: / { id = $2; if (kind == "removed:" && (id in alive)) { delete alive[id]; --playing }; next }
         kind == "added:" && /media.class = "Stream\/Output\/Audio"/ && id != "" && !(id in alive) {
             alive[id] = 1; if (++playing > most) most = playing }
         END { print most + 0 }' "$QUORVANE_PULSE_DIR/monitor.log"
}

control() {
    : "${QUORVANE_PULSE_DIR:?runs only inside with-pipewire.sh}"
    case "${1:-}" in
    start) start_server ;;
    kill) kill_process server ;;
    restart) kill_process server && start_server ;;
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
    local name
    for name in server monitor wireplumber pipewire bus; do
        kill_process "$name"
    done
    rm -rf "$QUORVANE_PULSE_DIR"
}

if [ "${1:-}" = "--ctl" ]; then
    shift
    control "$@"
    exit
fi
if [ "${1:-}" = "--guard" ]; then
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

QUORVANE_PULSE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-pipewire.XXXXXX")
export QUORVANE_PULSE_DIR
stack_bus="unix:path=$QUORVANE_PULSE_DIR/stack-bus"
mkdir -m 700 "$QUORVANE_PULSE_DIR/run" "$QUORVANE_PULSE_DIR/home"
mkdir -p "$QUORVANE_PULSE_DIR/home/.config/pulse" \
    "$QUORVANE_PULSE_DIR/home/.config/pipewire/pipewire.conf.d"
echo "autospawn = no" >"$QUORVANE_PULSE_DIR/home/.config/pulse/client.conf"
cat >"$QUORVANE_PULSE_DIR/home/.config/pipewire/pipewire.conf.d/quorvane-null-sink.conf" <<CONF
context.objects = [
    { factory = adapter
      args = {
          factory.name     = support.null-audio-sink
          node.name        = $sink
          node.description = "Quorvane null sink"
          media.class      = Audio/Sink
          object.linger    = true
          audio.position   = [ FL FR ]
          audio.rate       = 44100
      }
    }
]
CONF
export XDG_RUNTIME_DIR="$QUORVANE_PULSE_DIR/run"
export HOME="$QUORVANE_PULSE_DIR/home"
export XDG_CONFIG_HOME="$HOME/.config"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
export PULSE_CLIENTCONFIG="$HOME/.config/pulse/client.conf"
export QUORVANE_PULSE_SINK=$sink
export QUORVANE_PULSE_MONITOR=$sink.monitor
export QUORVANE_PULSE_CTL="$QUORVANE_PULSE_DIR/pulse-ctl"
export QUORVANE_SOUND_SERVER=pipewire
unset PULSE_SINK PULSE_SOURCE PULSE_COOKIE DBUS_SESSION_BUS_ADDRESS PIPEWIRE_REMOTE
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
