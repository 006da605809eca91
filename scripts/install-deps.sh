#!/usr/bin/env bash
# Installs the Debian packages listed in the named files of scripts/packages/ that are missing.
# Quiet and quick when everything is there already.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

wanted=()
for list in "$@"; do
    while read -r name; do
        wanted+=("$name")
    done < <(grep -v -E '^\s*(#|$)' "$here/packages/$list.txt")
done

missing=()
for name in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# sudo resets the environment, so the variable goes through env. Another apt or dpkg running
# (an unattended upgrade, a second set-up) holds the lock for a while: wait for it.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q)
output=$(mktemp)
trap 'rm -f "$output"' EXIT
# Quiet while it works; all of apt's output when it fails, prompts and errors included.
apt_quietly() {
    "${apt[@]}" "$@" >"$output" 2>&1 && return 0
    echo "install-deps: apt-get $* failed:" >&2
    cat "$output" >&2
    exit 1
}
apt_quietly update
apt_quietly install "${missing[@]}"
