#!/usr/bin/env bash
# The real program end to end: in a private X session with a window manager and a private
# sound server, as a user starts, clicks and closes it.
#
#   window-e2e.sh CASE PROGRAM
#
# CASE: toolkit-arguments-change-nothing | beep-reaches-the-sound-server-close-box-exits-0 |
#       close-right-after-a-beep-exits-0 | window-carries-the-program-icon |
#       faces-alike-in-every-locale | starts-no-process-without-a-session-bus
# Exit status 77 (skipped) when a tool the session needs is missing.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/e2e-case.sh"

# Everything waits by polling with generous limits: a loaded two-core machine may take seconds
# to map a window or start a sound.
readonly wait_limit=60

started_pids=()
program_prefix=()
cleanup_case() {
    local pid
    for pid in "${started_pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
}

# Starts PROGRAM with ARGS in the background; sets pid and the log names for run NAME.
start_program() {
    local name=$1
    shift
    "${program_prefix[@]}" "$program" "$@" >"$work/$name.out.log" 2>"$work/$name.err.log" &
    pid=$!
    started_pids+=("$pid")
}

# Prints the id of the visible top-level window with the form's caption that process PID owns,
# or its child does (the program under a wrapper).
find_window() {
    local id owner
    for owner in "$1" $(pgrep -P "$1"); do
        id=$(xdotool search --all --onlyvisible --pid "$owner" --name "$caption_pattern" \
            2>/dev/null | head -n 1)
        [ -n "$id" ] && echo "$id" && return 0
    done
    return 1
}

wait_window() {
    local id=""
    local deadline=$((SECONDS + wait_limit))
    while [ -z "$id" ]; do
        kill -0 "$1" 2>/dev/null || fail "the program exited before showing its window"
        [ $SECONDS -lt $deadline ] || fail "no window titled \"$form_caption\" within $wait_limit s"
        id=$(find_window "$1") || sleep 0.1
    done
    echo "$id"
}

# Prints "X Y WIDTH HEIGHT" of a window's client area in root coordinates.
client_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# Captures the window's client area once its picture has settled (two captures alike).
capture_settled() {
    local id=$1 file=$2 previous=$work/previous.png
    local deadline=$((SECONDS + wait_limit))
    import -window "$id" "png:$previous" 2>/dev/null
    while :; do
        sleep 0.3
        import -window "$id" "png:$file" 2>/dev/null
        if [ "$(compare -metric AE "$previous" "$file" null: 2>&1)" = "0" ] &&
            [ "$(convert "$file" -format '%k' info:)" -gt 1 ]; then
            return 0
        fi
        [ $SECONDS -lt $deadline ] || fail "the window's picture did not settle"
        cp "$file" "$previous"
    done
}

# The window manager's keyboard close, typed as a user types it, on the active window.
close_by_window_manager() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
}

# A click on the close box of openbox's default title bar (buttons at its right end, the close
# box last), found from the client area's place on the screen.
close_by_close_box() {
    local x y width
    read -r x y width _ < <(client_geometry "$1")
    xdotool mousemove $((x + width - 10)) $((y - 10)) click 1
}

# Clicks at a place given in the window definition's 96-dpi pixels, scaled to the window.
click_at() {
    local id=$1 x=$2 y=$3
    xdotool mousemove --window "$id" "$(scaled "$x")" "$(scaled "$y")" click 1
}

# A row in the middle of the list's six (any row plays a sound), and the button's centre.
select_a_row() { click_at "$1" "$list_row_x" "$list_row_y"; }
press_button() { click_at "$1" "$button_x" "$button_y"; }

open_window() {
    start_program "$@"
    window=$(wait_window "$pid") || exit 1
    read -r _ _ width _ < <(client_geometry "$window")
    scale_from_width "$width"
    xdotool windowactivate --sync "$window" 2>/dev/null
}

case_toolkit_arguments_change_nothing() {
    local plain_pid plain_geometry geometry differing help
    # The geometry is read once the picture has settled, when the window manager has placed the
    # window and the program has laid it out.
    open_window plain
    plain_pid=$pid
    capture_settled "$window" "$work/plain.png"
    plain_geometry=$(client_geometry "$window")
    close_by_window_manager "$window"
    expect_exit_0 "$plain_pid" "$wait_limit" "$test_case"

    # Options Qt's own start-up would act on, and a stray file name: each would change the
    # platform, display, style, direction, geometry, title or theme, or print and quit.
    open_window with-arguments -platform offscreen -display :4242 -style fusion -reverse \
        -qwindowgeometry 50x50+200+200 -geometry 60x60+300+300 -qwindowtitle Other \
        -title Other -name other -platformtheme gtk3 -stylesheet /nonexistent.qss \
        -session none -widgetcount --help -h --version -v file.txt
    capture_settled "$window" "$work/with-arguments.png"
    geometry=$(client_geometry "$window")
    [ "$geometry" = "$plain_geometry" ] ||
        fail "client area at \"$geometry\" with arguments, \"$plain_geometry\" without"
    differing=$(compare -metric AE "$work/plain.png" "$work/with-arguments.png" null: 2>&1)
    [ "$differing" = "0" ] ||
        fail "$differing pixels differ from the window started without arguments"
    help=$(grep -i -E -m 1 'usage|options:|--help' "$work"/with-arguments.*.log)
    [ -z "$help" ] || fail "printed help: $help"
    kill -0 "$pid" 2>/dev/null || fail "exited with arguments"
    close_by_window_manager "$window"
    expect_exit_0 "$pid" "$wait_limit" "$test_case"
}

case_beep_reaches_the_sound_server_close_box_exits_0() {
    open_window beep
    select_a_row "$window"
    expect_beep "$test_case" press_button "$window"
    close_by_close_box "$window"
    expect_exit_0 "$pid" "$wait_limit" "$test_case"
}

# The window manager reads the window's icon from _NET_WM_ICON: a list of images, each its width,
# its height and then non-premultiplied ARGB pixels. The 32x32 one must be the program's art.
case_window_carries_the_program_icon() {
    local icon=$work/icon-32.rgba differing
    open_window icon
    xprop -notype -id "$window" 32c _NET_WM_ICON | LC_ALL=C awk -F', *' '
        { sub(/^[^=]*= */, ""); n = split($0, v, ", *")
          for (i = 1; i + 1 <= n; i += 2 + v[i] * v[i + 1]) {
              if (v[i] != 32 || v[i + 1] != 32) continue
              for (p = i + 2; p < i + 2 + 32 * 32; ++p) {
                  a = int(v[p] / 16777216) % 256; r = int(v[p] / 65536) % 256
                  g = int(v[p] / 256) % 256; b = v[p] % 256
                  printf "%c%c%c%c", r, g, b, a
              }
              exit
          } }' >"$icon"
    [ -s "$icon" ] || fail "the window has no 32x32 icon: $(xprop -id "$window" _NET_WM_ICON | head -n 3)"
    convert -size 32x32 -depth 8 "rgba:$icon" "$work/icon-32.png"
    differing=$(compare -metric AE -fuzz 2% "$here/../../resources/icons/quorvane-32.png" \
        "$work/icon-32.png" null: 2>&1)
    [ "$differing" = "0" ] || fail "the 32x32 icon differs from the program's art in $differing pixels"
    close_by_window_manager "$window"
    expect_exit_0 "$pid" "$wait_limit" "$test_case"
}

case_close_right_after_a_beep_exits_0() {
    open_window close-after-beep
    select_a_row "$window"
    press_button "$window"
    close_by_window_manager "$window"
    expect_exit_0 "$pid" "$wait_limit" "$test_case"
}

# Latin text shows in the window's own face and Japanese in its Japanese face whatever the
# locale, so the window looks the same pixel for pixel under C and Japanese locales.
case_faces_alike_in_every_locale() {
    local locale first="" differing
    for locale in C ja_JP.UTF-8 en_US.UTF-8; do
        LC_ALL=$locale LANG=$locale LANGUAGE=${locale%%_*} open_window "locale-$locale"
        capture_settled "$window" "$work/$locale.png"
        close_by_window_manager "$window"
        expect_exit_0 "$pid" "$wait_limit" "$test_case ($locale)"
        if [ -z "$first" ]; then
            first=$locale
            continue
        fi
        differing=$(compare -metric AE "$work/$first.png" "$work/$locale.png" null: 2>&1)
        [ "$differing" = "0" ] ||
            fail "under $locale $differing pixels differ from the window under $first"
    done
}

# A desktop without a session bus: the D-Bus libraries would start one through dbus-launch,
# whose daemon outlives the program. Every process the program starts is seen by strace, and
# none may be started, nor be left when it has gone.
case_starts_no_process_without_a_session_bus() {
    local trace=$work/trace.txt started traced left="" program_pid
    strace -o /dev/null true 2>/dev/null || { echo "skipped: strace may not trace here"; exit 77; }
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    # The session's runtime folder is private, so there is no bus there either.
    program_prefix=(env -u DBUS_SESSION_BUS_ADDRESS -u DBUS_SYSTEM_BUS_ADDRESS
        strace -f -qq -e trace=execve,fork,vfork,clone,clone3 -o "$trace")
    open_window no-bus
    program_prefix=()
    program_pid=$(pgrep -P "$pid")
    select_a_row "$window"
    press_button "$window"
    close_by_window_manager "$window"
    program_gone() { ! kill -0 "$program_pid" 2>/dev/null; }
    poll "$wait_limit" program_gone || fail "still running $wait_limit s after the close"
    # strace ends with its last traced process, which is the program's own unless it started one.
    strace_gone() { ! kill -0 "$pid" 2>/dev/null; }
    if ! poll 10 strace_gone; then
        # Every process and thread traced: each line's own, and each one a call made.
        for traced in $(awk '{ print $1 } /= [0-9]+$/ { print $NF }' "$trace" | sort -u); do
            [ -r "/proc/$traced/cmdline" ] &&
                left+=" $traced ($(tr '\0' ' ' <"/proc/$traced/cmdline"))"
        done
        # They are the test's to end, as the program should not have started them.
        kill $(echo "$left" | grep -o -E '(^| )[0-9]+ \(' | tr -d ' (') 2>/dev/null
        fail "the program has gone, but left running:$left"
    fi
    expect_exit_0 "$pid" "$wait_limit" "$test_case"
    # The first execve is strace starting env, the second env starting the program.
    started=$(grep -E '^[0-9]+ +execve\(' "$trace" | tail -n +3)
    [ -z "$started" ] || fail "started a process: $started"
    echo "no process started ($(grep -c . "$trace") calls traced)"
}

required_tools=(Xvfb xauth openbox xdotool xwininfo xprop import compare pulseaudio pactl parec sox
    strace dbus-launch)
work_name=quorvane-e2e
run_named_case "$@"
