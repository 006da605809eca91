#!/usr/bin/env bash
# The 32-bit Windows build, the default Windows target, cross-compiled with mingw-w64, its tests
# run under 32-bit Wine: the same suites as the 64-bit build's, with another Wine than the
# machine's own. Wine runs in a minimal Debian system kept in /var/cache/quorvane/wine32-v2,
# through a user-mode emulator where this machine runs no 32-bit code (tests/windows/with-wine32.sh);
# then that session is killed at each of its moments and must leave nothing (tests/sessions).
# Needs root, or sudo.
set -euo pipefail
cd "$(dirname "$0")/../.."

what="windows-x86: the 32-bit Wine session"
. scripts/as-root.sh
session=("${as_root[@]}" tests/windows/with-wine32.sh --share build/windows-x86)
cmake --preset windows-x86 -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tests/windows/wine32.sh" >/dev/null
# The kept system (made on the first run) and its template prefix get ready while the build runs.
ready=$(mktemp)
trap 'rm -f "$ready"' EXIT
"${session[@]}" true >"$ready" 2>&1 &
preparing=$!
built=0
cmake --build --preset windows-x86 || built=$?
prepared=0
wait "$preparing" || prepared=$?
cat "$ready"
[ "$built" -eq 0 ] || exit "$built"
[ "$prepared" -eq 0 ] || exit "$prepared"

status=0
"${session[@]}" ctest --preset windows-x86 || status=1
# Killed at any moment, the session leaves nothing behind.
"${as_root[@]}" /usr/bin/python3 -B -m pytest tests/sessions -k wine32 || status=1
echo "windows-x86: Quorvane.exe $(stat -c %s build/windows-x86/shell/Quorvane.exe) bytes"
exit $status
