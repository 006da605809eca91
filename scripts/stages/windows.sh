#!/usr/bin/env bash
# The Windows builds, cross-compiled with mingw-w64. The 32-bit one, the default target, is
# built and its binary checked (this machine runs no 32-bit Windows code); the 64-bit one is
# built and its tests run under Wine, in a private X server and a fresh Wine prefix that
# tests/windows/with-wine.sh makes and removes.
set -euo pipefail
cd "$(dirname "$0")/../.."

# A failing 32-bit check still lets the 64-bit tests run; the stage fails at the end.
status=0
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86
ctest --preset windows-x86 || status=1

cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64
tests/windows/with-wine.sh ctest --preset windows-x64 || status=1

for build in windows-x86 windows-x64; do
    echo "$build: Quorvane.exe $(stat -c %s "build/$build/shell/Quorvane.exe") bytes"
done
exit $status
