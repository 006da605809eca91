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
set_dpi() {
    "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
trap 'set_dpi 96' EXIT
set_dpi "$dpi" || { echo "at-dpi: could not set LogPixels to $dpi" >&2; exit 1; }
"$wine" "$@"
