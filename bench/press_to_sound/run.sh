#!/usr/bin/env bash
# Builds the benchmark configuration and measures press to first sound at the sink on
# PulseAudio and on PipeWire, beside libcanberra called directly and paplay.
#
#   bench/press_to_sound/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/bench-press (the bench preset, in a folder of its own).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath -m "${1:-$top/build/bench-press}")
cd "$top"
"$top/scripts/install-deps.sh" build test
cmake --preset bench -B "$bin" >/dev/null
cmake --build "$bin" --target press_to_sound_bench >/dev/null
for server in pulseaudio pipewire; do
    "$top/tests/system/with_servers.py" --sound "$server" \
        "$bin/bench/press_to_sound/press_to_sound_bench"
done
