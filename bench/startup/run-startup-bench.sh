#!/usr/bin/env bash
# Builds the benchmark configuration and measures Quorvane's start-up against the same window
# written straight against Qt 6 (the baseline of the ratios) and bare Qt 6 windows, in a private
# X session (Xvfb and openbox).
#
#   bench/startup/run-startup-bench.sh [RUNS [BUILD_DIR]]
#
# RUNS defaults to 20 interleaved runs of each program; BUILD_DIR to build/bench-startup (the
# bench preset's settings).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-20}
bin=$(realpath -m "${2:-$top/build/bench-startup}")
cd "$top"
"$top/scripts/install-deps.sh" build test
cmake --preset bench -B "$bin" >/dev/null
cmake --build "$bin" --target quorvane quorvane_plain_qt_window quorvane_bare_window \
    quorvane_bare_text_window quorvane_first_frame_shim quorvane_startup_bench >/dev/null
exec "$top/tests/system/with_servers.py" --x-session "$bin/bench/startup/quorvane_startup_bench" \
    "$bin/bench/startup/libquorvane_first_frame_shim.so" "$runs" \
    "$bin/bench/startup/quorvane_plain_qt_window" "$bin/bench/startup/quorvane_bare_window" \
    "$bin/bench/startup/quorvane_bare_text_window" "$bin/shell/quorvane"
