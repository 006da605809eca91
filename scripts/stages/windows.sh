#!/usr/bin/env bash
# The 64-bit Windows build, cross-compiled with mingw-w64, its tests run under the machine's own
# Wine, in a private X server and a fresh Wine prefix that tests/windows/with-wine.sh makes and
# removes. The 32-bit build has a stage of its own (windows-x86).
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64
status=0
tests/support/own-session.sh tests/windows/with-wine.sh ctest --preset windows-x64 || status=1
echo "windows-x64: Quorvane.exe $(stat -c %s build/windows-x64/shell/Quorvane.exe) bytes"
exit $status
