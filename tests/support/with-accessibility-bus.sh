#!/usr/bin/env bash
# Runs a command on a private session bus with the accessibility bus switched on, as on a
# desktop where a screen reader runs: programs started afterwards join the accessibility bus.
# The session bus (dbus-run-session) and the accessibility services it started end with the
# command.
#
#   with-accessibility-bus.sh COMMAND [ARG...]
#
# Exit status: the command's; 1 when the accessibility bus could not be switched on.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
if [ "${1:-}" != "--on-bus" ]; then
    exec dbus-run-session -- "$0" --on-bus "$@"
fi
shift

# Setting the status starts the accessibility bus's launcher through the session bus.
status() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties."$@"
}
status Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
    { echo "with-accessibility-bus: could not switch the accessibility bus on" >&2; exit 1; }
status Get string:org.a11y.Status string:IsEnabled | grep -q 'boolean true' ||
    { echo "with-accessibility-bus: the accessibility bus stayed off" >&2; exit 1; }
"$@"
