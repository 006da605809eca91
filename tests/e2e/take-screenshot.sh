#!/usr/bin/env bash
# Takes the README's screenshot: the real program in a private X session with openbox, the row
# "MB_ICONASTERISK" selected, cropped to the window's frame.
#
#   tests/e2e/take-screenshot.sh PROGRAM OUTPUT.png
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 PROGRAM OUTPUT.png" >&2; exit 2; }
    exec "$here/../system/with_servers.py" --x-session "$0" --inside "$(realpath "$1")" "$(realpath -m "$2")"
fi
program=$2 output=$3
"$program" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(timeout 60 xdotool search --sync --onlyvisible --all --pid "$pid" --name '^Quorvane$' | head -n 1)
xdotool windowactivate --sync "$window"
# The second row, chosen by keyboard so that no click place depends on the rows' height: the
# list has the focus at start (the button is disabled), and the first Down selects the first row.
xdotool key --window "$window" Down Down
xdotool mousemove 600 600
sleep 1
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r x y width height < <(xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
    +repage -strip "png:$output"
xdotool key alt+F4
