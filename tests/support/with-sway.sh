#!/usr/bin/env bash
# Runs a command beside a private, headless Wayland compositor: sway on wlroots' headless
# backend with its software renderer, one 1024x768 output, and every window floating at the
# size it asks for. Sway refuses to run as root, so under root it runs as the unprivileged user
# nobody, in a folder of its own; root's clients reach its sockets all the same. The compositor
# is stopped and its folder removed when this script ends, however it ends.
#
#   with-sway.sh COMMAND [ARG...]
#
# The command runs with WAYLAND_DISPLAY and SWAYSOCK as absolute paths of the private
# compositor's sockets and XDG_SESSION_TYPE=wayland; DISPLAY is left as it was, so a client that
# must see only Wayland is started without it. Exit status: the command's; 1 when the
# compositor could not be started.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }

session=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-sway.XXXXXX")
sway_pid=""
command_pid=""
stop_session() {
    [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
    if [ -n "$sway_pid" ]; then
        kill "$sway_pid" 2>/dev/null
        wait "$sway_pid" 2>/dev/null
    fi
    rm -rf "$session"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

fail() {
    echo "with-sway: $*" >&2
    [ -s "$session/sway.log" ] && tail -n 20 "$session/sway.log" | sed 's/^/  sway: /' >&2
    exit 1
}

runtime=$session/runtime
mkdir -m 700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    user=$(id -u nobody) && group=$(id -g nobody) || fail "there is no user nobody to run sway as"
    chown "$user:$group" "$runtime"
    chmod 711 "$session"
    as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups)
fi
cat >"$session/config" <<'CONFIG'
output HEADLESS-1 resolution 1024x768 position 0 0
for_window [app_id=".*"] floating enable
xwayland disable
CONFIG
chmod 644 "$session/config"

# The compositor sees none of the caller's sessions: it makes its own sockets in its own folder.
env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
    "${as_user[@]}" sway -c "$session/config" </dev/null >"$session/sway.log" 2>&1 &
sway_pid=$!

# Generous: a loaded machine may take a while to bring the compositor up.
export WAYLAND_DISPLAY="" SWAYSOCK=""
for _ in $(seq 1 600); do
    kill -0 "$sway_pid" 2>/dev/null || fail "sway exited"
    WAYLAND_DISPLAY=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    SWAYSOCK=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)
    if [ -n "$WAYLAND_DISPLAY" ] && [ -n "$SWAYSOCK" ] &&
        swaymsg -t get_outputs 2>/dev/null | grep -q HEADLESS; then
        break
    fi
    sleep 0.1
done
swaymsg -t get_outputs 2>/dev/null | grep -q HEADLESS || fail "sway did not answer in 60 s"
export XDG_SESSION_TYPE=wayland

# In the background, so that a signal stops the session at once rather than after the command.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
