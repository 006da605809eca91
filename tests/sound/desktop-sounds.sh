#!/usr/bin/env bash
# The sound service plays what the desktop's own programs play: the sound theme the desktop has
# chosen (XSETTINGS on X11, GSettings elsewhere), following changes while it runs, silent while
# event sounds are off, and it starts no process (no session bus of its own) to find out.
# Throwaway themes whose dialog-information is a tone of a known frequency tell at the sink
# which theme played.
#
#   desktop-sounds.sh PROBE
#
# Runs itself inside a private sound server (with-sound-server.sh) and X session. PROBE is
# sound_exit_probe. Exit status 77 (skipped) when a tool is missing.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
support=$here/../support

if [ "${1:-}" != "--inside" ]; then
    for tool in xsettingsd canberra-gtk-play sox strace xwininfo xprop; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
    exec "$support/with-sound-server.sh" "$support/with-xsession.sh" --no-window-manager \
        "$0" --inside "$@"
fi
probe=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-desktop-sounds.XXXXXX")
xsettingsd_pid=""
trap '[ -n "$xsettingsd_pid" ] && kill "$xsettingsd_pid"; "$QUORVANE_PULSE_CTL" record-stop; rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# Two themes that only have dialog-information, a long tone each, and the default theme for
# everything else.
readonly low=440 high=1760
make_theme() {
    local name=$1 frequency=$2 dir=$work/data/sounds/$1
    mkdir -p "$dir/stereo"
    printf '[Sound Theme]\nName=%s\nInherits=freedesktop\nDirectories=stereo\n\n[stereo]\nOutputProfile=stereo\n' \
        "$name" >"$dir/index.theme"
    sox -n -r 44100 -c 2 -t ogg "$dir/stereo/dialog-information.oga" synth 1.5 sine "$frequency" vol 0.5
}
make_theme quorvane-low $low
make_theme quorvane-high $high
# A short burst and a long silence, so that every sound that starts shows as an onset.
make_theme quorvane-burst $high
sox -n -r 44100 -c 2 -t ogg "$work/data/sounds/quorvane-burst/stereo/dialog-information.oga" \
    synth 0.15 sine $high vol 0.5 pad 0 1.35
export XDG_DATA_DIRS=$work/data:/usr/share
# libcanberra caches which file plays which event; a fresh cache for every run.
export XDG_CACHE_HOME=$work/cache

# The dominant frequency of the loud part of a recording, from its zero crossings.
frequency_of() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -t dat - 2>/dev/null |
        awk '!/^;/ { n++; x = $2
                 if (x > 0.05 || x < -0.05) {
                     if (first == "") first = n
                     if (last != "" && (x > 0) != (last > 0)) { cross++; end = n }
                     last = x } }
             END { if (end - first < 4410) print 0; else printf "%d\n", cross / 2 / ((end - first) / 44100) }'
}

loud() {
    local level
    level=$("$QUORVANE_PULSE_CTL" level "$1")
    level=${level#peak=}
    awk -v p="${level%% *}" 'BEGIN { exit !(p > 0.02) }'
}

# Plays dialog-information with COMMAND and prints the frequency heard at the sink (0: none).
# Waits up to LIMIT seconds for sound to arrive.
heard() {
    local limit=$1 recording=$work/heard.raw deadline
    shift
    "$QUORVANE_PULSE_CTL" record-start "$recording" || { echo 0; return; }
    "$@" >/dev/null 2>&1
    deadline=$((SECONDS + limit))
    until loud "$recording"; do
        [ $SECONDS -lt $deadline ] || break
        sleep 0.2
    done
    # The tone lasts 1.5 s: most of it has arrived a second after it began.
    loud "$recording" && sleep 1
    "$QUORVANE_PULSE_CTL" record-stop
    frequency_of "$recording"
}
# A generous limit where a sound is expected; where silence is, nothing after three seconds.
limit=30
# The probe lingers for the whole tone: its sounds end with its connection.
ours() { heard "$limit" "$probe" 2500 40; }
theirs() { heard "$limit" timeout 20 canberra-gtk-play -i dialog-information; }
expect_silence() {
    local what=$1 got
    limit=3
    got=$(ours)
    [ "$got" -eq 0 ] || fail "$what: the program played $got Hz"
    [ "${2:-}" = "ours" ] || {
        got=$(theirs)
        [ "$got" -eq 0 ] || fail "$what: canberra-gtk-play played $got Hz"
    }
    limit=30
    echo "$what: silent"
}
near() { awk -v f="$1" -v want="$2" 'BEGIN { exit !(f > want * 0.95 && f < want * 1.05) }'; }

expect_both_play() {
    local what=$1 want=$2 got
    got=$(ours)
    near "$got" "$want" || fail "$what: the program played $got Hz, expected $want Hz"
    got=$(theirs)
    near "$got" "$want" || fail "$what: canberra-gtk-play played $got Hz, expected $want Hz"
    echo "$what: $want Hz"
}

# XSETTINGS, changed while the manager runs: rewrite its file and SIGHUP it.
settings_file=$work/xsettingsd.conf
settings_window=""
xsettings() {
    printf 'Net/SoundThemeName "%s"\nNet/EnableEventSounds %s\n' "$1" "$2" >"$settings_file"
    local before="" tries
    [ -n "$settings_window" ] && before=$(xprop -id "$settings_window" _XSETTINGS_SETTINGS 2>/dev/null)
    if [ -z "$xsettingsd_pid" ]; then
        xsettingsd -c "$settings_file" >"$work/xsettingsd.log" 2>&1 &
        xsettingsd_pid=$!
    else
        kill -HUP "$xsettingsd_pid"
    fi
    # Wait until the manager publishes the new settings.
    for ((tries = 0; tries < 300; tries++)); do
        settings_window=$(xwininfo -root -children 2>/dev/null | awk '/"xsettingsd"/ { print $1; exit }')
        if [ -n "$settings_window" ]; then
            now=$(xprop -id "$settings_window" _XSETTINGS_SETTINGS 2>/dev/null)
            [ -n "$now" ] && [ "$now" != "$before" ] && return 0
        fi
        sleep 0.1
    done
    fail "xsettingsd did not publish $1"
}

# No manager and no GSettings: the default theme. Its dialog-information is too short to be
# sure to reach an idle null sink, so its warning (half a second) shows that it plays.
got=$(ours)
! near "$got" $low && ! near "$got" $high ||
    fail "no desktop settings: the program played $got Hz from a theme not chosen"
heard "$limit" "$probe" 1500 30 >/dev/null
loud "$work/heard.raw" || fail "no desktop settings: the default theme's warning was not heard"
echo "no desktop settings: the default theme"

xsettings quorvane-low 1
expect_both_play "XSETTINGS names quorvane-low" $low
xsettings quorvane-high 1
expect_both_play "XSETTINGS changed to quorvane-high while running" $high
# Rapid presses: each replaces the sound still playing and starts its own at its moment.
xsettings quorvane-burst 1
"$QUORVANE_PULSE_CTL" record-start "$work/presses.raw"
QUORVANE_PROBE_SPACING_MS=400 "$probe" 2000 40 40 40 40 40 40 40 40
"$QUORVANE_PULSE_CTL" record-stop
onsets=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/presses.raw" -t dat - 2>/dev/null |
    awk '!/^;/ { x = $2 < 0 ? -$2 : $2
                 if (x > 0.05) { if (quiet > 4410) onsets++; quiet = 0 } else quiet++ }
         BEGIN { quiet = 4411 } END { print onsets + 0 }')
[ "$onsets" -eq 8 ] || fail "8 presses 400 ms apart made $onsets onsets at the sink"
echo "8 rapid presses: $onsets onsets"

xsettings quorvane-high 0
expect_silence "XSETTINGS event sounds off"
xsettings quorvane-low 1
expect_both_play "event sounds on again" $low
kill "$xsettingsd_pid"
wait "$xsettingsd_pid" 2>/dev/null
xsettingsd_pid=""

# GSettings through its keyfile backend, as a desktop without an XSETTINGS manager has it.
export GSETTINGS_BACKEND=keyfile
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf "[org/gnome/desktop/sound]\ntheme-name='quorvane-high'\nevent-sounds=true\n" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
got=$(ours)
near "$got" $high || fail "GSettings names quorvane-high: the program played $got Hz"
printf "[org/gnome/desktop/sound]\ntheme-name='quorvane-high'\nevent-sounds=false\n" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
expect_silence "GSettings event sounds off" ours
echo "GSettings: $high Hz"
unset GSETTINGS_BACKEND

# Without a session bus GSettings' usual backend would launch one: the program starts no
# process at all, with a display at hand and no bus.
# strace waits for what the program starts, so a bus it launched would hold it: a time limit.
env -u DBUS_SESSION_BUS_ADDRESS timeout 60 strace -f -qq -e trace=execve -o "$work/exec.txt" \
    "$probe" 1500 40
execs=$(grep -c 'execve(' "$work/exec.txt")
[ "$execs" -eq 1 ] || fail "the program started processes: $(grep 'execve(' "$work/exec.txt" | tail -n +2)"

[ "$failed" -eq 0 ] && echo "PASS"
exit "$failed"
