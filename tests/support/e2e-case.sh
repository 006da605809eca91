# Sourced by the end-to-end scripts: running one named case of the script in a private sound
# server and X session, failing with the case's logs, polling, and the window's scale.
#
# The sourcing script defines case_NAME functions, cleanup_case (run however the case ends),
# required_tools (an array) and work_name (the prefix of its temporary folder), optionally
# more_sessions (an array of session scripts of tests/support to run inside the X session, such
# as with-sway.sh), then calls run_named_case "$@". A case sees program, work (its temporary
# folder) and test_case, and the window's places from the file in QUORVANE_WINDOW_PLACES, which the build writes from the
# window's definition (tests/places/WindowPlaces.cpp lists them): form_caption, form_client_width,
# list_row_x and so on, and caption_pattern, a regular expression for the caption alone.

support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${QUORVANE_WINDOW_PLACES:?the window places file the build writes (CTest passes it)}"
source "$QUORVANE_WINDOW_PLACES"
caption_pattern="^$(sed 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$form_caption")\$"

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && tail -n 40 "$log" | sed "s|^|  $(basename "$log"): |" >&2
    done
    exit 1
}

# Polls COMMAND every tenth of a second until it succeeds or LIMIT seconds pass.
poll() {
    local limit=$1 deadline
    shift
    deadline=$((SECONDS + limit))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# Waits up to LIMIT seconds for process PID to end, and fails unless its exit code is 0.
# WHAT says in a failure what came before.
expect_exit_0() {
    local pid=$1 limit=$2 what=$3 deadline=$((SECONDS + $2)) status
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "$what: still running $limit s after the close"
        sleep 0.1
    done
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "$what: exit code $status after the close, expected 0"
}

# What the private sound server (with-sound-server.sh) played. Its log holds every stream however short,
# while the sink's monitor only shows that sound arrives: a check takes the log for what played
# and the monitor for sound being heard.
streams_played() { "$QUORVANE_PULSE_CTL" played | wc -l; }
last_event_played() { "$QUORVANE_PULSE_CTL" played | tail -n 1 | grep -o 'event\.id="[^"]*"'; }
more_streams_than() { [ "$(streams_played)" -gt "$1" ]; }
nothing_plays() { [ -z "$(pactl list short sink-inputs 2>/dev/null)" ]; }
peak_of() {
    local level
    level=$("$QUORVANE_PULSE_CTL" level "$1")
    level=${level#peak=}
    echo "${level%% *}"
}
# The null sink's monitor carries exact silence until something plays.
loud() { awk -v p="$(peak_of "$1")" 'BEGIN { exit !(p > 0.02) }'; }

# WHAT COMMAND...: runs COMMAND, which presses the button once, and fails unless the server logs
# a new stream within LIMIT seconds ($wait_limit) and the sink's monitor carries sound.
expect_beep() {
    local what=$1 recording=$work/beep.raw before
    shift
    before=$(streams_played)
    "$QUORVANE_PULSE_CTL" record-start "$recording" || fail "could not record the sink's monitor"
    "$@"
    poll "$wait_limit" more_streams_than "$before" ||
        fail "$what: no sound reached the sound server within $wait_limit s"
    poll "$wait_limit" loud "$recording" ||
        fail "$what: the server played $(last_event_played), but the sink stayed silent for $wait_limit s"
    echo "$what: $(last_event_played) heard, peak $(peak_of "$recording")"
    "$QUORVANE_PULSE_CTL" record-stop
}

# The window's scale from its client area's actual WIDTH: the places are at 96 dpi.
scale_from_width() { scale=$(awk -v w="$1" -v d="$form_client_width" 'BEGIN { print w / d }'); }

# A length in the window definition's 96-dpi pixels, in the window's pixels ($scale).
scaled() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# SCRIPT CASE PROGRAM: skips (77) when a tool is missing, else runs itself again with --inside,
# where the case runs, beside the sound server that QUORVANE_TEST_SOUND_SERVER names
# (with-sound-server.sh) and in the X session.
run_named_case() {
    if [ "${1:-}" != "--inside" ]; then
        [ $# -eq 2 ] || { echo "usage: $0 CASE PROGRAM" >&2; exit 2; }
        local tool
        for tool in "${required_tools[@]}"; do
            command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
        done
        local sessions=("$support/with-sound-server.sh" "$support/with-xsession.sh")
        for tool in "${more_sessions[@]+"${more_sessions[@]}"}"; do
            sessions+=("$support/$tool")
        done
        exec "${sessions[@]}" "$0" --inside "$@"
    fi
    test_case=$2
    program=$3
    work=$(mktemp -d "${TMPDIR:-/tmp}/$work_name.XXXXXX")
    trap 'cleanup_case; rm -rf "$work"' EXIT
    local function_name=case_${test_case//-/_}
    declare -F "$function_name" >/dev/null || { echo "unknown case: $test_case" >&2; exit 2; }
    "$function_name"
    echo "PASS: $test_case"
}
