#!/usr/bin/env bash
# The value-text fuzzer: a clang build of its own, run for a bounded time from the committed
# corpus and checked against a plain second decoder, then the committed inputs replayed.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
