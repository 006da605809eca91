#!/usr/bin/env bash
# Runs a Windows program under Wine with the Wine prefix's screen density (LogPixels) set to
# DPI, and sets it back to 96 afterwards. Programs read it when they start, so the tests that
# run this way run one at a time (RUN_SERIAL).
#
#   at-dpi.sh WINE DPI PROGRAM [ARG...]
set -uo pipefail
wine=$1 dpi=$2
shift 2
key='HKCU\Control Panel\Desktop'
# Wine 10's desktop process takes the screens' density when it starts and keeps it while it
# runs: the prefix's processes end before each change, so that the next program starts a desktop
# with the new one.
wineserver=$(dirname "$wine")/wineserver
settle() {
    timeout 120 "$wineserver" -w 2>/dev/null || true
}
set_dpi() {
    settle
    "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    local status=$?
    settle
    return $status
}
trap 'set_dpi 96' EXIT
set_dpi "$dpi" || { echo "at-dpi: could not set LogPixels to $dpi" >&2; exit 1; }
"$wine" "$@"
