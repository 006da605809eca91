#!/usr/bin/env bash
# The Debian package: made with cpack from the optimised build, checked by lintian (no error
# allowed), installed with apt as a user installs it, and the installed program, started by its
# desktop entry's Exec line, put through the end-to-end beep test. A package that was not
# installed before the stage is removed again at its end.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
build=build/app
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

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
installed_before=no
dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'install ok installed' &&
    installed_before=yes
remove_package() {
    [ "$installed_before" = no ] &&
        $sudo apt-get -o DPkg::Lock::Timeout=900 remove -y -qq quorvane >/dev/null
    return 0
}
trap remove_package EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "$package" >/dev/null

entry=/usr/share/applications/org.quorvane.Quorvane.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
program=$(command -v "${command%% *}") || { echo "the entry's Exec \"$command\" is not found"; exit 1; }
echo "installed; $entry starts $program"
# The end-to-end test finds the window's places in the file the test build writes.
cmake --preset linux >/dev/null
cmake --build --preset linux --target window_places_file >/dev/null
export QUORVANE_WINDOW_PLACES=$top/build/linux/tests/places/window-places.sh
tests/e2e/window-e2e.sh beep-reaches-the-sound-server-close-box-exits-0 "$program"
