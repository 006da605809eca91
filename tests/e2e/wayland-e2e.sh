#!/usr/bin/env bash
# The real program end to end under Wayland alone: in a private headless sway, with no X server
# in its environment, beside a private sound server, as a user starts, clicks, types and closes
# it. An X session runs alongside only to show the same program there, for comparison.
#
#   wayland-e2e.sh CASE PROGRAM
#
# CASE: window-shows-natively-as-on-x11 | row-chosen-by-keyboard-beeps |
#       row-chosen-by-mouse-beeps
# QUORVANE_WAYLAND_POINTER names the tests' virtual pointer (wayland/WaylandPointer.c).
# Exit status 77 (skipped) when a tool the session needs is missing.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/e2e-case.sh"

# Everything waits by polling with generous limits: a loaded two-core machine may take seconds
# to map a window or start a sound.
readonly wait_limit=60
readonly app_id=org.quorvane.Quorvane

pid=""
pointer_pid=""
keyboard_pid=""
cleanup_case() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$pointer_pid" ] && kill "$pointer_pid" 2>/dev/null && wait "$pointer_pid" 2>/dev/null
    [ -n "$keyboard_pid" ] && kill "$keyboard_pid" 2>/dev/null && wait "$keyboard_pid" 2>/dev/null
    "$QUORVANE_PULSE_CTL" record-stop 2>/dev/null
}

# The window definition's 96-dpi client places the cases click, as the build wrote them: a point
# on one of the list's rows (any row plays a sound) and the button's centre.
click_place() {
    case $1 in
    row) echo "$list_row_x" "$list_row_y" ;;
    button) echo "$button_x" "$button_y" ;;
    *) fail "no click place named $1" ;;
    esac
}

# Prints "X Y WIDTH HEIGHT" of the program's window content in the compositor's layout, once it
# has mapped it; fails unless it is the program's xdg_shell window under its desktop id.
window_geometry() {
    swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]) and node.get("visible"):
        rect, content = node["rect"], node["window_rect"]
        print(node.get("app_id"), node.get("shell"), rect["x"] + content["x"],
              rect["y"] + content["y"], content["width"], content["height"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)' "$pid"
}

# Starts the program with no X server in its environment and waits for its window.
open_window() {
    local found="" id shell
    env -u DISPLAY "$program" >"$work/program.out.log" 2>"$work/program.err.log" &
    pid=$!
    local deadline=$((SECONDS + wait_limit))
    until found=$(window_geometry); do
        kill -0 "$pid" 2>/dev/null || fail "the program exited before showing its window"
        [ $SECONDS -lt $deadline ] || fail "no window of the program within $wait_limit s"
        sleep 0.1
    done
    read -r id shell x y width height <<<"$found"
    [ "$id" = "$app_id" ] || fail "the window's app_id is \"$id\", expected \"$app_id\""
    [ "$shell" = xdg_shell ] || fail "the window is a \"$shell\" surface, expected xdg_shell"
    scale_from_width "$width"
}

start_pointer() {
    local answer screen
    screen=$(swaymsg -t get_outputs | python3 -c '
import json, sys
rect = json.load(sys.stdin)[0]["rect"]
print(rect["width"], rect["height"])')
    coproc POINTER { "$QUORVANE_WAYLAND_POINTER" $screen 2>>"$work/pointer.log"; }
    pointer_pid=$POINTER_PID
    read -r -t "$wait_limit" answer <&"${POINTER[0]}"
    [ "$answer" = ready ] || fail "the virtual pointer did not start"
}

# Windows bind the seat's keyboard when the seat has one. Each wtype brings a keyboard of its
# own and takes it away again, which a window that has not bound one yet would miss; so one
# keyboard stays (a wtype that only waits) from before the program starts.
hold_a_keyboard() {
    wtype -s 86400000 2>>"$work/keyboard.log" &
    keyboard_pid=$!
    has_keyboard() { swaymsg -t get_seats 2>/dev/null | grep -q '"type": "keyboard"'; }
    poll "$wait_limit" has_keyboard || fail "the seat got no keyboard within $wait_limit s"
}

# Clicks at a named place of the window, scaled to the window.
click() {
    local place_x place_y answer
    read -r place_x place_y < <(click_place "$1")
    echo "click $((x + $(scaled "$place_x"))) $((y + $(scaled "$place_y")))" >&"${POINTER[1]}"
    read -r -t "$wait_limit" answer <&"${POINTER[0]}"
    [ "$answer" = done ] || fail "the virtual pointer did not click on $1"
}

# The compositor's close request, as its keyboard shortcut sends it; the program exits with 0.
close_by_compositor() {
    swaymsg "[pid=$pid] kill" >/dev/null || fail "swaymsg could not close the window"
    expect_exit_0 "$pid" "$wait_limit" "$test_case"
    pid=""
}

# Whether the window's picture now differs from FILE.
picture_differs_from() {
    grim -g "$x,$y ${width}x$height" "$work/now.png"
    [ "$(compare -metric AE "$1" "$work/now.png" null: 2>&1)" != "0" ]
}

# Captures the window's content once its picture has settled (two captures alike).
capture_settled() {
    local file=$1 previous=$work/previous.png deadline=$((SECONDS + wait_limit))
    grim -g "$x,$y ${width}x$height" "$previous"
    while :; do
        sleep 0.3
        grim -g "$x,$y ${width}x$height" "$file"
        [ "$(compare -metric AE "$previous" "$file" null: 2>&1)" = "0" ] && return 0
        [ $SECONDS -lt $deadline ] || fail "the window's picture did not settle"
        cp "$file" "$previous"
    done
}

# The program's client area under X11, in the X session beside the compositor.
capture_under_x11() {
    local file=$1 x11_pid id
    env -u WAYLAND_DISPLAY XDG_SESSION_TYPE=x11 "$program" >"$work/x11.out.log" 2>"$work/x11.err.log" &
    x11_pid=$!
    id=$(timeout "$wait_limit" xdotool search --sync --onlyvisible --all --pid "$x11_pid" \
        --name "$caption_pattern" 2>/dev/null | head -n 1)
    [ -n "$id" ] || fail "no window under X11 within $wait_limit s"
    xdotool windowactivate --sync "$id" 2>/dev/null
    local previous=$work/x11-previous.png deadline=$((SECONDS + wait_limit))
    import -window "$id" "png:$previous" 2>/dev/null
    while :; do
        sleep 0.3
        import -window "$id" "png:$file" 2>/dev/null
        [ "$(compare -metric AE "$previous" "$file" null: 2>&1)" = "0" ] && break
        [ $SECONDS -lt $deadline ] || fail "the window's picture under X11 did not settle"
        cp "$file" "$previous"
    done
    xdotool key --clearmodifiers alt+F4
    expect_exit_0 "$x11_pid" "$wait_limit" "$test_case under X11"
}

# Native Wayland, at the defined size, and the same picture as under X11 to the pixel: every
# text, the Japanese headers and descriptions among them, in the same faces.
case_window_shows_natively_as_on_x11() {
    local differing
    open_window
    local expected="$(scaled "$form_client_width")x$(scaled "$form_client_height")"
    [ "${width}x$height" = "$expected" ] ||
        fail "the window's content is ${width}x$height, expected $expected"
    capture_settled "$work/wayland.png"
    close_by_compositor
    capture_under_x11 "$work/x11.png"
    differing=$(compare -metric AE "$work/x11.png" "$work/wayland.png" null: 2>&1)
    [ "$differing" = "0" ] || fail "$differing pixels differ from the window under X11"
}

# The list has the focus at start (the button before it in the tab order is disabled): Down
# selects the first row, Tab moves to the button, Space presses it.
case_row_chosen_by_keyboard_beeps() {
    hold_a_keyboard
    open_window
    expect_beep "row chosen by keyboard" wtype -k Down -k Tab -k space
    close_by_compositor
}

case_row_chosen_by_mouse_beeps() {
    start_pointer
    open_window
    capture_settled "$work/unselected.png"
    # The button is enabled by the selection: press it only once the row shows selected, or a
    # press that comes first finds it still disabled. A click that reaches the surface before
    # the compositor has given it the pointer is lost, so the row is clicked again after a while.
    local tries=0
    until click row && poll 5 picture_differs_from "$work/unselected.png"; do
        tries=$((tries + 1))
        [ $tries -lt 6 ] || fail "the row clicked did not show selected after $tries clicks"
    done
    expect_beep "row chosen by mouse" click button
    close_by_compositor
}

required_tools=(Xvfb xauth openbox xdotool import compare pulseaudio pactl parec sox sway swaymsg
    grim wtype python3 setpriv)
more_sessions=(with-sway.sh)
work_name=quorvane-wayland
[ -x "${QUORVANE_WAYLAND_POINTER:-}" ] ||
    { echo "skipped: no virtual pointer client was built"; exit 77; }
run_named_case "$@"
