# Sourced by with-pulse.sh and with-pipewire.sh: what their control commands do alike, on the
# files they keep in QUORVANE_PULSE_DIR.

# Whether the process whose id is in FILE runs. A killed process may linger as a zombie until
# its parent reaps it: that counts as gone.
pid_alive() {
    local pid
    pid=$(cat "$1" 2>/dev/null) || return 1
    [ -r "/proc/$pid/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$pid/stat"
}

# Stops every background recording that record-start began.
record_stop() {
    local pid
    [ -f "$QUORVANE_PULSE_DIR/recorders.pid" ] || return 0
    while read -r pid; do
        kill "$pid" 2>/dev/null || true
    done <"$QUORVANE_PULSE_DIR/recorders.pid"
    rm -f "$QUORVANE_PULSE_DIR/recorders.pid"
}

# Prints "peak=P rms=R" (linear, 0 to 1) of a raw s16le, 44100 Hz, stereo recording.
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
