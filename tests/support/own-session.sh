#!/usr/bin/env bash
# Runs COMMAND in a session of its own: mount and PID namespaces that end with it, with a fresh
# /tmp (TMPDIR=/tmp), so that every server and program its tests start ends with it however it
# ends, by SIGKILL too. As root, in-system.sh's session, which the package and 32-bit Wine
# sessions share. As any other user, bubblewrap's, in a user namespace of its own that maps only
# that user: a fresh /dev and /proc, the checkout and the current folder kept at their paths
# where they lie under /tmp, killed when whatever started it dies. Where no such session can be
# made (user namespaces not permitted, a chroot whose root is no mount point), COMMAND runs as it
# is, and a run that is killed outright can leave the servers of its last cases behind.
#
#   own-session.sh COMMAND [ARG...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -eq 0 ]; then
    exec "$here/in-system.sh" session "$@"
fi
top=$(cd "$here/../.." && pwd -P)
current=$(pwd -P)
session=(bwrap --dev-bind / / --perms 1777 --tmpfs /tmp --proc /proc --dev /dev
    --unshare-user --unshare-pid --die-with-parent --setenv TMPDIR /tmp)
[[ $top == /tmp/?* ]] && session+=(--bind "$top" "$top")
[[ $current == /tmp/?* && $current != "$top" && $current != "$top"/* ]] &&
    session+=(--bind "$current" "$current")
session+=(--chdir "$current")
if command -v bwrap >/dev/null && "${session[@]}" true 2>/dev/null; then
    exec "${session[@]}" "$@"
fi
echo "own-session: no session of its own here (bubblewrap could not make one); running as it is" >&2
exec "$@"
