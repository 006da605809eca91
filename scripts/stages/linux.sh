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
# Two cases at a time: each has servers of its own, and most of its time is spent waiting on them.
QUORVANE_BUILD_DIR=build/linux /usr/bin/python3 -m pytest -n 2 tests/system || status=$?
exit "$status"
