#!/usr/bin/env bash
# tests/support/with-pulse.sh passes the command's status through and leaves no server or
# folder behind, however the command ends, even when it is killed outright itself.
set -uo pipefail
with_pulse=$1
failed=0
info=$(mktemp)
trap 'rm -f "$info"' EXIT

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

gone() {
    local dir=$1 pid=$2
    [ ! -e "$dir" ] || return 1
    [ -r "/proc/$pid/stat" ] || return 0
    grep -q '^[0-9]* ([^)]*) Z' "/proc/$pid/stat"
}

expect_gone() {
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        gone "$1" "$2" && return 0
        sleep 0.2
    done
    fail "$3: server $2 or folder $1 left behind"
}

# A failing command, after restarting the server from inside (the new server is not a child
# of with-pulse.sh).
"$with_pulse" bash -c '"$QUORVANE_PULSE_CTL" restart && pactl info >/dev/null || exit 9
    echo "$QUORVANE_PULSE_DIR $("$QUORVANE_PULSE_CTL" pid)" >"$0"; exit 7' "$info"
status=$?
[ "$status" -eq 7 ] || fail "exit status $status, not the command's 7"
read -r dir pid <"$info"
expect_gone "$dir" "$pid" "after a failing command"

# with-pulse.sh killed outright while its command runs; the server is paused, as a hung one.
: >"$info"
"$with_pulse" bash -c '"$QUORVANE_PULSE_CTL" pause
    echo "$QUORVANE_PULSE_DIR $("$QUORVANE_PULSE_CTL" pid) $$" >"$0"; exec sleep 600' \
    "$info" >/dev/null 2>&1 &
runner=$!
for ((tries = 0; tries < 100; tries++)); do
    [ -s "$info" ] && break
    sleep 0.2
done
read -r dir pid command <"$info"
kill -KILL "$runner"
kill "$command"
expect_gone "$dir" "$pid" "after with-pulse.sh was killed"

exit "$failed"
