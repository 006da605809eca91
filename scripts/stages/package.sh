#!/usr/bin/env bash
# The Debian package: made with cpack from the optimised build and checked by lintian (no error
# allowed); then installed with apt into a throwaway minimal system of this release
# (tests/package/with-package-installed.sh), where apt must resolve its Depends from the archive,
# and the installed program, started there as its desktop entry's Exec line starts it, put
# through the X11 beep case (pytest's marker "installed"); then that session is killed at each of
# its moments and must leave nothing (tests/sessions). Before all that, the package and both
# Windows programs are built a second time and must come out byte for byte the same
# (tests/package/check-reproducible.sh). Nothing is installed on this machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
build=build/app
echo "package: building the optimised program"
cmake --preset app >/dev/null
cmake --build --preset app
rm -f "$build"/quorvane_*.deb
echo "package: making the Debian package"
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$top/$build"/quorvane_*_*.deb)
echo "package: $(basename "$package"), depends on: $(dpkg-deb -f "$package" Depends)"
echo "package: checking it with lintian"
lint_status=0
report=$(lintian --fail-on error "$package" 2>&1) || lint_status=$?
# Its remark that it runs as root is expected here.
grep -v 'running with root privileges' <<<"$report" || true
[ "$lint_status" -eq 0 ] || { echo "lintian reports errors"; exit 1; }
echo "lintian: no errors"

# The same bytes again from the same commit: the package and both Windows programs built a second
# time elsewhere, later, under another umask and locale.
echo "package: building what ships a second time and comparing"
tests/package/check-reproducible.sh app windows-x86 windows-x64

# The beep case finds the window's places in the file the test build writes.
cmake --preset linux >/dev/null
cmake --build --preset linux --target window_places_file >/dev/null

# Making and entering the minimal system needs root.
what="package: installing into a minimal system"
. scripts/as-root.sh
status=0
"${as_root[@]}" env QUORVANE_BUILD_DIR=build/linux \
    tests/package/with-package-installed.sh "$package" \
    /usr/bin/python3 -m pytest tests/system -m installed || status=$?
# Killed at any moment, the session leaves nothing behind.
"${as_root[@]}" /usr/bin/python3 -B -m pytest tests/sessions -k package || status=$?
exit "$status"
