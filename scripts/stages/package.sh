#!/usr/bin/env bash
# The Debian package: made with cpack from the optimised build and checked by lintian (no error
# allowed); then installed with apt into a throwaway minimal system of this release
# (tests/package/with-package-installed.sh), where apt must resolve its Depends from the archive,
# and the installed program, started there as its desktop entry's Exec line starts it, put
# through the end-to-end beep test. Nothing is installed on this machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
build=build/app
echo "package: building the optimised program"
cmake --preset app >/dev/null
cmake --build --preset app
rm -f "$build"/quorvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$top/$build"/quorvane_*_*.deb)
echo "package: $(basename "$package"), depends on: $(dpkg-deb -f "$package" Depends)"
lint_status=0
report=$(lintian --fail-on error "$package" 2>&1) || lint_status=$?
# Its remark that it runs as root is expected here.
grep -v 'running with root privileges' <<<"$report" || true
[ "$lint_status" -eq 0 ] || { echo "lintian reports errors"; exit 1; }
echo "lintian: no errors"

# The end-to-end test finds the window's places in the file the test build writes.
cmake --preset linux >/dev/null
cmake --build --preset linux --target window_places_file >/dev/null
places=$top/build/linux/tests/places/window-places.sh

# Making and entering the minimal system needs root; sudo resets the environment, so what the
# test reads goes through env.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || { : </dev/tty; } 2>/dev/null || {
        echo "package: installing into a minimal system needs root: run the tests as root, or" \
            "through sudo in a terminal where you can type the password (or with sudo set to ask" \
            "none)"
        exit 1
    }
    as_root=(sudo env "PATH=$PATH" "TMPDIR=${TMPDIR:-/tmp}" "CI=${CI:-}")
fi
# The end-to-end script takes one program file: a wrapper that runs the installed program's
# command line.
"${as_root[@]}" env QUORVANE_WINDOW_PLACES="$places" \
    tests/package/with-package-installed.sh "$package" bash -c '
        wrapper=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-installed.XXXXXX")
        trap "rm -rf \"\$wrapper\"" EXIT
        printf "#!/bin/sh\nexec %s \"\$@\"\n" "$QUORVANE_PROGRAM" >"$wrapper/quorvane"
        chmod +x "$wrapper/quorvane"
        tests/e2e/window-e2e.sh beep-reaches-the-sound-server-close-box-exits-0 "$wrapper/quorvane"'
