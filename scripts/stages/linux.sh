#!/usr/bin/env bash
# The Linux build and its tests: catalogue, sound service and window behaviour in CTest, and the
# system tests of the real program against real servers in pytest. Both run whatever the other
# gives; the stage fails if either does.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset linux >/dev/null
cmake --build --preset linux
status=0
ctest --preset linux || status=$?
# In a session of their own, so that a killed run leaves no server behind (tests/sessions).
QUORVANE_BUILD_DIR=build/linux tests/support/own-session.sh \
    /usr/bin/python3 -m pytest tests/system || status=$?
# Killed at any moment, that session leaves no server behind; from a checkout under /tmp too.
/usr/bin/python3 -B -m pytest tests/sessions -k "system_tests or under_tmp" || status=$?
exit "$status"
