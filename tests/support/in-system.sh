#!/usr/bin/env bash
# The one way into a throw-away Debian system for the tests that need one (the package session,
# the 32-bit Wine session). As root.
#
#   in-system.sh session COMMAND [ARG...]
#       Runs COMMAND in a mount and a PID namespace of its own, with a fresh /tmp (TMPDIR=/tmp)
#       and private mount propagation: every mount and process of the session ends with it,
#       however it ends, SIGKILL of the process that ran this included (the kernel then kills
#       the namespace's first process, and with it all others). SIGTERM, SIGINT and SIGHUP
#       reach COMMAND. A session script execs this first thing and does all its work inside.
#       The checkout and the current folder, where they lie under /tmp, stay at their paths.
#   in-system.sh system ROOT [--share DIR]... COMMAND [ARG...]
#       Inside a session: runs COMMAND here with ROOT ready for chroot, in a mount namespace
#       that ends with COMMAND: fresh kernel file systems (proc, sysfs read-only, a /dev of its
#       own with devpts and shm), the session's /tmp at ROOT/tmp, this machine's
#       /etc/resolv.conf read-only, each DIR at the same path inside. In a user namespace, which
#       may make neither device nodes nor sysfs, /dev holds binds of this machine's few nodes
#       and /sys is this machine's.
#   in-system.sh i386 EMULATOR COMMAND [ARG...]
#       Inside a session: runs COMMAND where i386 programs run, natively where this machine
#       runs them, else through EMULATOR (a static qemu-i386) registered in binfmt_misc. Where
#       the kernel gives each user namespace a binfmt_misc of its own (Linux 6.7 and later),
#       COMMAND runs in a user namespace that maps every user to itself and the entry lives in
#       its own binfmt_misc, gone with it; elsewhere the entry is the machine's, named for the
#       process that ran the session and its start time, removed when COMMAND ends, or when a
#       later session finds that process gone.
#
# Exit status: COMMAND's; 1 when the session could not be set up.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
self=$here/$(basename "$0")
top=$(cd "$here/../.." && pwd -P)
# The kernel changes the propagation of a mount only: inside a chroot whose root is a plain
# folder (as a fresh-system check's is), unshare cannot make the root private, and the mounts a
# session makes there take the propagation of the mount the chroot lies on, which only the
# chroot's maker chooses.
if mountpoint -q /; then propagation=private; else propagation=unchanged; fi
binfmt=/proc/sys/fs/binfmt_misc

fail() {
    echo "in-system: $*" >&2
    exit 1
}

# The start time of process PID, in clock ticks since boot; nothing when there is none.
started() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    echo "${fields[19]}"
}

# Machine-wide entries of earlier sessions whose first process has gone. Run in a mount
# namespace of its own, seeing this machine's processes.
sweep_orphaned_entries() {
    local entry name owner start
    [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || return 0
    for entry in "$binfmt"/quorvane-i386-[0-9]*-[0-9]*; do
        [ -e "$entry" ] || continue
        name=${entry##*/quorvane-i386-}
        owner=${name%-*} start=${name#*-}
        [ "$(started "$owner")" = "$start" ] && continue
        echo "in-system: removing $entry, whose session has gone" >&2
        echo -1 >"$entry" 2>/dev/null
    done
}

# Exits with the status of the child PID. A signal that a trap passes on interrupts the wait,
# so it waits again until the child itself has ended.
exit_as() {
    local pid=$1 status
    while :; do
        wait "$pid"
        status=$?
        kill -0 "$pid" 2>/dev/null || break
    done
    exit "$status"
}

session() {
    [ $# -gt 0 ] || fail "usage: $0 session COMMAND [ARG...]"
    [ "$(id -u)" -eq 0 ] || fail "must run as root (it makes namespaces and mounts)"
    command -v unshare >/dev/null || fail "unshare is missing (package util-linux)"
    unshare --mount --propagation "$propagation" "$self" sweep-entries
    # The name that a machine-wide binfmt_misc entry of this session carries.
    QUORVANE_SESSION_OWNER="$$-$(started $$)"
    export QUORVANE_SESSION_OWNER
    # unshare ignores SIGTERM and SIGINT while it waits, so this process stays to pass them on;
    # the kernel kills unshare, and unshare the namespace, when this one is killed.
    setpriv --pdeathsig KILL "$self" session-guard $$ "$@" &
    local guard=$!
    trap 'kill -TERM $(cat "/proc/$guard/task/$guard/children" 2>/dev/null) 2>/dev/null' TERM INT HUP
    exit_as "$guard"
}

# Between setpriv and here the caller may already have died, and no signal would come.
session_guard() {
    [ "$PPID" = "$1" ] || exit 137
    shift
    exec unshare --mount --pid --fork --kill-child --mount-proc --propagation "$propagation" \
        "$self" session-init "$@"
}

# As the first process of a PID namespace: runs the command as a child, so that orphaned
# processes are reaped and signals to this one reach the command; exits with its status.
run_as_init() {
    "$@" &
    local command=$!
    trap 'kill -TERM "$command" 2>/dev/null' INT TERM HUP
    exit_as "$command"
}

session_init() {
    # The folders that COMMAND works in, the checkout and the current folder, where they lie
    # under /tmp: each is held open while the fresh /tmp covers it, and bound back at its own
    # path. The current folder inside the checkout comes with it.
    local kept=() held=() folder fd i current
    current=$(pwd -P)
    [[ $top == /tmp/?* ]] && kept+=("$top")
    [[ $current == /tmp/?* && $current != "$top" && $current != "$top"/* ]] && kept+=("$current")
    for folder in "${kept[@]}"; do
        exec {fd}<"$folder" || fail "cannot open $folder"
        held+=("$fd")
    done
    mount -t tmpfs -o mode=1777,nosuid,nodev tmp /tmp || fail "cannot mount a fresh /tmp"
    for i in "${!kept[@]}"; do
        # Not canonicalized: the link's name would lead into the fresh /tmp, its target does not.
        fd=${held[i]}
        mkdir -p "${kept[i]}" && mount --no-canonicalize --bind "/proc/self/fd/$fd" "${kept[i]}" ||
            fail "cannot keep ${kept[i]} visible in the session"
        exec {fd}<&-
    done
    export TMPDIR=/tmp
    # binfmt_misc is seen only where it is mounted; the fresh /proc does not show it.
    mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null
    run_as_init "$@"
}

# mknod where this user namespace may make device nodes, else a bind of the machine's node.
device_node() {
    local root=$1 name=$2 major=$3 minor=$4
    mknod -m 666 "$root/dev/$name" c "$major" "$minor" 2>/dev/null && return
    touch "$root/dev/$name" && mount --bind "/dev/$name" "$root/dev/$name"
}

system() {
    local root=${1:-}
    [ -d "$root/etc" ] || fail "no system at ${root:-(none)}"
    root=$(cd "$root" && pwd)
    shift
    local shares=()
    while [ "${1:-}" = --share ]; do
        [ -d "${2:-}" ] || fail "no folder ${2:-} to share"
        shares+=("$(cd "$2" && pwd)")
        shift 2
    done
    [ $# -gt 0 ] || fail "usage: $0 system ROOT [--share DIR]... COMMAND [ARG...]"
    exec unshare --mount --propagation "$propagation" "$self" system-mounts "$root" "${shares[@]}" -- "$@"
}

system_mounts() {
    local root=$1 shares=()
    shift
    while [ "$1" != -- ]; do
        shares+=("$1")
        shift
    done
    shift
    mount -t proc proc "$root/proc" || fail "cannot mount proc"
    # A user namespace that does not own the network namespace may not mount sysfs.
    mount -t sysfs -o ro sysfs "$root/sys" 2>/dev/null || mount --rbind /sys "$root/sys" ||
        fail "cannot mount sysfs"
    mount -t tmpfs -o mode=755,nosuid dev "$root/dev" || fail "cannot mount $root/dev"
    local node name major minor
    for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
        read -r name major minor <<<"$node"
        device_node "$root" "$name" "$major" "$minor" || fail "cannot make /dev/$name"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts" ||
        fail "cannot mount devpts"
    ln -s pts/ptmx "$root/dev/ptmx"
    ln -s /proc/self/fd "$root/dev/fd"
    local fd
    for fd in 0:stdin 1:stdout 2:stderr; do ln -s "/proc/self/fd/${fd%%:*}" "$root/dev/${fd#*:}"; done
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm" || fail "cannot mount shm"
    # With what the session keeps visible there (a checkout under /tmp).
    mount --rbind /tmp "$root/tmp" || fail "cannot share the session's /tmp"
    if [ -f /etc/resolv.conf ]; then
        [ -f "$root/etc/resolv.conf" ] && [ ! -L "$root/etc/resolv.conf" ] ||
            { rm -f "$root/etc/resolv.conf" && touch "$root/etc/resolv.conf"; }
        mount --bind -o ro "$(readlink -f /etc/resolv.conf)" "$root/etc/resolv.conf" ||
            fail "cannot share /etc/resolv.conf"
    fi
    local share
    for share in "${shares[@]}"; do
        mkdir -p "$root$share" && mount --bind "$share" "$root$share" || fail "cannot share $share"
    done
    exec "$@"
}

# A static i386 program that only exits with status 42.
write_probe() {
    printf '\x7fELF\x01\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x03\0\x01\0\0\0\x54\x80\x04\x08\x34\0\0\0'\
'\0\0\0\0\0\0\0\0\x34\0\x20\0\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\0\x80\x04\x08\0\x80\x04\x08'\
'\x5d\0\0\0\x5d\0\0\0\x05\0\0\0\0\x10\0\0\x31\xdb\xb3\x2a\x31\xc0\x40\xcd\x80' >"$1"
    chmod +x "$1"
}
runs_i386() {
    "$1" 2>/dev/null
    [ $? -eq 42 ]
}
# F: the kernel opens the emulator now, so it also serves programs inside a chroot without it.
register() {
    local elf_i386='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    local mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf '%s' ":$1:M::$elf_i386:$mask:$2:F" >"$binfmt/register"
}

# Whether the kernel mounts a binfmt_misc of its own in a new user namespace.
# Before Linux 6.7 a user namespace may not mount it at all.
own_binfmt_offered() {
    unshare --user --map-root-user --mount mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null
}

i386() {
    local emulator=${1:-}
    [ -x "$emulator" ] || fail "no emulator at ${emulator:-(none)}"
    emulator=$(readlink -f "$emulator")
    shift
    [ $# -gt 0 ] || fail "usage: $0 i386 EMULATOR COMMAND [ARG...]"
    local probe
    probe=$(mktemp "${TMPDIR:-/tmp}/i386-probe.XXXXXX") || fail "cannot write the i386 probe"
    write_probe "$probe"
    if own_binfmt_offered; then
        # The maps are written from here, as a process of the parent namespace must; unshare
        # runs the command once they are there.
        local me=$$ mine
        mine=$(readlink /proc/self/ns/user)
        (
            while [ "$(readlink "/proc/$me/ns/user" 2>/dev/null)" = "$mine" ]; do
                kill -0 "$me" 2>/dev/null || exit
                sleep 0.01
            done
            echo '0 0 4294967295' >"/proc/$me/uid_map" && echo '0 0 4294967295' >"/proc/$me/gid_map"
        ) &
        exec unshare --user --mount --propagation private "$self" i386-own "$emulator" "$probe" "$@"
    fi
    i386_shared "$emulator" "$probe" "$@"
}

# In a user namespace of its own: its own binfmt_misc, which ends with it.
i386_own() {
    local emulator=$1 probe=$2
    shift 2
    until grep -q . /proc/self/uid_map; do sleep 0.01; done
    mount -t binfmt_misc binfmt_misc "$binfmt" || fail "cannot mount a binfmt_misc of its own"
    if runs_i386 "$probe"; then
        echo "in-system: this machine runs i386 programs; no emulator" >&2
    else
        register quorvane-i386 "$emulator" || fail "cannot register $emulator in binfmt_misc"
        runs_i386 "$probe" || fail "i386 programs do not run through $emulator"
        echo "in-system: i386 programs run through $("$emulator" --version | head -n 1)," \
            "registered in a binfmt_misc of the session's own" >&2
    fi
    rm -f "$probe"
    exec "$@"
}

# In the machine's binfmt_misc: an entry of another session or program may end at any time, so
# i386 programs count as native only where no entry serves them.
i386_shared() {
    local emulator=$1 probe=$2 entry=""
    shift 2
    [ -e "$binfmt/register" ] || fail "binfmt_misc is not mounted"
    if ! grep -lqsE '^magic 7f454c4601.{26}0300$' "$binfmt"/* && runs_i386 "$probe"; then
        echo "in-system: this machine runs i386 programs; no emulator" >&2
    else
        entry=quorvane-i386-${QUORVANE_SESSION_OWNER:?not in a session}
        # One left by an earlier step of this same session, which a kill cut short.
        [ -e "$binfmt/$entry" ] && echo -1 >"$binfmt/$entry"
        register "$entry" "$emulator" || fail "cannot register $emulator in binfmt_misc"
        # Expanded now: the trap runs after this function's locals are gone.
        trap "echo -1 >'$binfmt/$entry'" EXIT
        trap 'exit 143' INT TERM HUP
        runs_i386 "$probe" || fail "i386 programs do not run through $emulator"
        echo "in-system: i386 programs run through $("$emulator" --version | head -n 1)," \
            "registered as $entry" >&2
    fi
    rm -f "$probe"
    [ -n "$entry" ] || exec "$@"
    "$@"
}

verb=${1:-}
shift || true
case $verb in
session) session "$@" ;;
session-guard) session_guard "$@" ;;
session-init) session_init "$@" ;;
sweep-entries) sweep_orphaned_entries ;;
system) system "$@" ;;
system-mounts) system_mounts "$@" ;;
i386) i386 "$@" ;;
i386-own) i386_own "$@" ;;
*) fail "usage: $0 session|system|i386 ..." ;;
esac
