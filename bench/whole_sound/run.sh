#!/usr/bin/env bash
# Builds the beep driver and measures the whole-sound rate on PulseAudio and on PipeWire,
# beside canberra-gtk-play and paplay.
#
#   bench/whole_sound/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/linux (the driver is built with the tests).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath -m "${1:-$top/build/linux}")
cd "$top"
[ -d "$bin" ] || cmake --preset linux -B "$bin" >/dev/null
cmake --build "$bin" --target beep_driver >/dev/null
for server in pulseaudio pipewire; do
    "$top/tests/system/with_servers.py" --sound "$server" --x-server \
        "$top/bench/whole_sound/whole_sound.py" "$bin/tests/sound/beep_driver"
done
