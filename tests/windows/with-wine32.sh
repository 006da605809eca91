#!/usr/bin/env bash
# Runs a command with 32-bit Wine, kept off the host: Wine lives in a minimal Debian system
# (tests/windows/wine32-cache.sh) kept in QUORVANE_WINE32_CACHE (default
# /var/cache/quorvane/wine32), entered with chroot by tests/windows/wine32.sh. Where this machine
# runs no 32-bit x86 code (a tiny i386 program tells), i386 programs run through a static
# qemu-i386 registered in binfmt_misc for this session only; the system's 64-bit wineserver
# serves the emulated processes, as user-mode emulation cannot trace another process.
#
#   with-wine32.sh --share DIR COMMAND [ARG...]
#
# DIR (the build tree) appears at the same path inside. The system gets fresh kernel file
# systems and a fresh /tmp holding a copy of a template Wine prefix (Wine's fonts, a Japanese
# fallback font), made once and kept with the system; the X server is a private one on the host
# (tests/system/with_servers.py --x-server, without a window manager). Everything mounted, registered or
# started is undone when this script ends, however it ends. One session at a time per system.
# QUORVANE_WINE32_SUITE=bookworm runs Debian 12's Wine 8 instead of Debian 13's Wine 10.
#
# The command runs with WINE (tests/windows/wine32.sh, its server tests/windows/wineserver),
# QUORVANE_WINE32_ROOT, QUORVANE_WINE32_KEEPER, WINEPREFIX (its path inside), WINEARCH,
# WINEDEBUG=-all, WINEDLLOVERRIDES and DISPLAY.
# Exit status: the command's; 1 when the session could not be set up.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "with-wine32: $*" >&2
    exit 1
}

[ "${1:-}" = --share ] && [ $# -gt 2 ] || {
    echo "usage: $0 --share DIR COMMAND [ARG...]" >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || fail "needs root: the 32-bit Windows tests run in a chroot with kernel \
file systems of its own, and where this machine runs no 32-bit code an emulator is registered in \
binfmt_misc for the run. Run the test command as root (CI does)."
share=$(cd "$2" && pwd) || fail "no folder $2"
shift 2

if [ -z "${QUORVANE_WINE32_X_SESSION:-}" ]; then
    export QUORVANE_WINE32_X_SESSION=1
    exec "$here/../system/with_servers.py" --x-server --screen 1280x1024x24 \
        "$0" --share "$share" "$@"
fi
unset QUORVANE_WINE32_X_SESSION

cache=${QUORVANE_WINE32_CACHE:-/var/cache/quorvane/wine32}
mkdir -p "$cache" || fail "cannot make $cache"
session=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-wine32.XXXXXX")
root=""
mounts=()
registration=""
mounted_binfmt=""
command_pid=""
keeping=""
binfmt=/proc/sys/fs/binfmt_misc

# Waits up to SECONDS for the prefix's Wine server to end; kills it when it does not.
wait_for_wineserver() {
    local server=(chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root
        "WINEPREFIX=${WINEPREFIX:-/tmp/prefix}" /usr/lib/wine/wineserver64)
    timeout "$1" "${server[@]}" -w 2>/dev/null || "${server[@]}" -k 2>/dev/null
}
# Wine starts its system processes a while after a program starts, so one that began just before
# the session ended can appear after a first look: look again until none is left. A process is
# the system's when its root is that very folder, not one of the same path (a session run inside
# another chroot has its system at the same path as one outside).
stop_processes_in_root() {
    local signal=TERM pid pids round system
    system=$(stat -c %d:%i "$root")
    for round in $(seq 1 20); do
        pids=()
        for pid in /proc/[0-9]*; do
            [ "$(stat -L -c %d:%i "$pid/root" 2>/dev/null)" = "$system" ] && pids+=("${pid#/proc/}")
        done
        [ ${#pids[@]} -eq 0 ] && return
        kill "-$signal" "${pids[@]}" 2>/dev/null
        for _ in $(seq 1 50); do
            kill -0 "${pids[@]}" 2>/dev/null || break
            sleep 0.1
        done
        [ "$round" -lt 2 ] || signal=KILL
    done
}
stop_session() {
    # A second signal (the X session's own clean-up sends one) must not cut this short.
    trap '' INT TERM HUP
    [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null && wait "$command_pid" 2>/dev/null
    [ -n "$keeping" ] && exec 8>&-
    if [ ${#mounts[@]} -gt 0 ]; then
        # Wine's server and its helpers leave before the X server they draw on.
        wait_for_wineserver 60
        stop_processes_in_root
        local i
        for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
            umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"
        done
    fi
    [ -n "$registration" ] && echo -1 >"$registration"
    # binfmt_misc goes as it came, unless someone has registered something meanwhile.
    if [ -n "$mounted_binfmt" ] && [ -z "$(ls "$binfmt" | grep -vxE 'register|status')" ]; then
        umount "$binfmt"
    fi
    rm -rf "$session"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

suite=${QUORVANE_WINE32_SUITE:-trixie}
exec 9>"$cache/$suite.lock"
flock -w 3600 9 || fail "another session has held the $suite system for an hour"

# A static i386 program that only exits with status 42.
probe=$session/i386-probe
printf '\x7fELF\x01\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x03\0\x01\0\0\0\x54\x80\x04\x08\x34\0\0\0'\
'\0\0\0\0\0\0\0\0\x34\0\x20\0\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\0\x80\x04\x08\0\x80\x04\x08'\
'\x5d\0\0\0\x5d\0\0\0\x05\0\0\0\0\x10\0\0\x31\xdb\xb3\x2a\x31\xc0\x40\xcd\x80' >"$probe"
chmod +x "$probe"
runs_i386() {
    "$probe" 2>/dev/null
    [ $? -eq 42 ]
}
# Whether binfmt_misc has an enabled entry for i386 programs, whoever made it.
i386_registered() {
    local entry
    for entry in "$binfmt"/*; do
        case ${entry##*/} in register | status) continue ;; esac
        grep -qx enabled "$entry" 2>/dev/null && grep -qE '^magic 7f454c4601.{26}0300$' "$entry" &&
            return 0
    done
    return 1
}
# binfmt_misc is the kernel's, seen from every chroot, though a fresh /proc may not show it: it
# is mounted to look. An entry another session or program made can end while this one runs,
# so i386 programs count as native only where none is registered.
if [ ! -e "$binfmt/register" ] && mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null; then
    mounted_binfmt=yes
fi
if ! i386_registered && runs_i386; then
    echo "with-wine32: this machine runs i386 programs; no emulator"
else
    emulator=$("$here/wine32-cache.sh" "$cache" qemu) || exit 1
    [ -e "$binfmt/register" ] || fail "cannot mount binfmt_misc"
    # F: the kernel opens the emulator now, so it also serves programs inside the chroot.
    name=quorvane-i386-$$
    elf_i386='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf '%s' ":$name:M::$elf_i386:$mask:$emulator:F" >"$binfmt/register" ||
        fail "cannot register $emulator in binfmt_misc"
    registration=$binfmt/$name
    runs_i386 || fail "i386 programs do not run through $emulator (binfmt_misc: $(cat "$binfmt/status"))"
    echo "with-wine32: this machine runs no i386 programs; emulated by $("$emulator" --version | head -n 1)"
fi

root=$("$here/wine32-cache.sh" "$cache" root) || exit 1
# What a run that was killed left mounted goes first, deepest first.
findmnt -rn -o TARGET | grep -F "$root/" | sort -r | while read -r stale; do
    umount -l "$stale"
done

mount_at() {
    local target=$1
    shift
    mount "$@" "$target" || fail "cannot mount $target"
    mounts+=("$target")
}
# Fresh kernel file systems of its own, never binds of the host's /dev.
mount_at "$root/proc" -t proc proc
mount_at "$root/sys" -t sysfs -o ro sysfs
mount_at "$root/dev" -t tmpfs -o mode=755,nosuid dev
for node in "null c 1 3" "zero c 1 5" "full c 1 7" "random c 1 8" "urandom c 1 9" "tty c 5 0"; do
    read -r node_name type major minor <<<"$node"
    mknod -m 666 "$root/dev/$node_name" "$type" "$major" "$minor"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount_at "$root/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
for fd in 0:stdin 1:stdout 2:stderr; do ln -s "/proc/self/fd/${fd%%:*}" "$root/dev/${fd#*:}"; done
mount_at "$root/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev shm
mount_at "$root/tmp" -t tmpfs -o mode=1777,nosuid,nodev tmp
mkdir "$root/tmp/.X11-unix"
mount_at "$root/tmp/.X11-unix" --bind /tmp/.X11-unix
mkdir -p "$root$share"
mount_at "$root$share" --bind "$share"
cp "$XAUTHORITY" "$root/tmp/Xauthority"

export QUORVANE_WINE32_ROOT=$root WINE=$here/wine32.sh WINEARCH=win32 WINEDEBUG=-all
# No menu entries or file associations for these throw-away prefixes.
export WINEDLLOVERRIDES=winemenubuilder.exe=d

# The template prefix, made once: without the offers to install .NET and HTML engines; with
# Wine's fonts, which Debian's Wine does not look for in its own folder; Japanese text falling
# back to the installed CJK font; windows unmanaged, since no window manager answers Wine's wait
# for a hidden window to be withdrawn.
template=/var/lib/quorvane/wine32-prefix
if [ ! -f "$root$template/quorvane-template" ]; then
    echo "with-wine32: making the template Wine prefix ..."
    rm -rf "$root$template"
    mkdir -p "$(dirname "$root$template")"
    (
        export WINEPREFIX=$template
        WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" timeout 600 "$WINE" wineboot --init \
            >"$session/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 20 "$session/wineboot.log")"
        wait_for_wineserver 300
        cp "$root"/usr/share/wine/fonts/* "$root$template/drive_c/windows/Fonts/" ||
            fail "Wine's fonts are missing in $root"
        "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d IPAGothic /f \
            >/dev/null 2>&1 || fail "could not set the Japanese fallback font"
        "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
            fail "could not set up the X11 driver"
        wait_for_wineserver 300
    ) || exit 1
    touch "$root$template/quorvane-template"
fi
export WINEPREFIX=/tmp/prefix
cp -a "$root$template" "$root$WINEPREFIX" || fail "cannot copy the template prefix"

# The prefix's Wine server and system processes stay up for the whole session, as they do on a
# desktop; otherwise every emulated program starts them again (about 10 s each time). They are
# kept by a console program that waits for a line: it ends when the session closes its pipe, or
# on a line from tests/windows/wineserver -w, which starts it again.
export QUORVANE_WINE32_KEEPER=$session/keeper
mkfifo "$QUORVANE_WINE32_KEEPER"
"$WINE" cmd /c "set /p keep=" <"$QUORVANE_WINE32_KEEPER" >/dev/null 2>&1 &
exec 8>"$QUORVANE_WINE32_KEEPER"
keeping=yes

# The command and what it starts hold no copy of the pipe's end.
"$@" 8>&- &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit $status
