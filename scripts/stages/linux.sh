#!/usr/bin/env bash
# The Linux build and its tests: catalogue, sound service, window behaviour, end to end.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset linux >/dev/null
cmake --build --preset linux
ctest --preset linux
