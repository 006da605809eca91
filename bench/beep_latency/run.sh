#!/usr/bin/env bash
# Builds the benchmark configuration and measures how long a beep request keeps the calling
# thread with the sound server up, absent and stopped, beside libcanberra called directly.
#
#   bench/beep_latency/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/bench-beep (the bench preset, in a folder of its own).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath -m "${1:-$top/build/bench-beep}")
cd "$top"
"$top/scripts/install-deps.sh" build test
cmake --preset bench -B "$bin" >/dev/null
cmake --build "$bin" --target beep_latency_bench >/dev/null
exec "$top/tests/system/with_servers.py" --sound pulseaudio \
    "$bin/bench/beep_latency/beep_latency_bench"
