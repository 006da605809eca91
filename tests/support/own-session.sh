#!/usr/bin/env bash
# Runs COMMAND in a session of its own (in-system.sh session): mount and PID namespaces that end
# with it, so that every server and program its tests start ends with it however it ends, by
# SIGKILL too. Making namespaces needs root; without it COMMAND runs as it is, and a run that is
# killed outright can leave the servers of its last cases behind.
#
#   own-session.sh COMMAND [ARG...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
if [ "$(id -u)" -eq 0 ]; then
    exec "$(dirname "$0")/in-system.sh" session "$@"
fi
exec "$@"
