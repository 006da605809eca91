#!/usr/bin/env bash
# Starts the program through Wine's `start`, as a shortcut or the shell would, in the given
# launch state, and checks with launch_probe that its window opened so and that the program
# ended with exit code 0 when the window was closed. Arguments after the state go to the
# program, which must ignore them.
#
#   launch-state.sh WINE QUORVANE_EXE PROBE_EXE maximised|minimised|normal [PROGRAM_ARG...]
set -uo pipefail
wine=$1 program=$2 probe=$3 state=$4
shift 4

case $state in
maximised) start_options=(/max) ;;
minimised) start_options=(/min) ;;
normal) start_options=() ;;
*) echo "unknown state $state" >&2; exit 2 ;;
esac

# /wait hands back the program's own exit code.
"$wine" start /wait "${start_options[@]}" /unix "$program" "$@" &
program_pid=$!
trap 'kill $program_pid 2>/dev/null' EXIT

"$wine" "$probe" "$state"
probe_status=$?

for _ in $(seq 1 600); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    echo "the program did not end after its window closed"
    exit 1
fi
wait "$program_pid"
program_status=$?
trap - EXIT
echo "program exit code $program_status"
[ "$probe_status" -eq 0 ] && [ "$program_status" -eq 0 ]
