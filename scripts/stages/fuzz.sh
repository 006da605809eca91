#!/usr/bin/env bash
# The fuzzers of the value text and the XSETTINGS reader: a clang build of their own, each run for a bounded time from its committed corpus, the committed inputs
# replayed.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
