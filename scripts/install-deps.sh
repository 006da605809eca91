#!/usr/bin/env bash
# Installs the Debian packages listed in the named files of scripts/packages/ that are missing,
# as root or through sudo, showing apt's progress. Says nothing when everything is there.
#
#   install-deps.sh LIST...   (build, test)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# A line names one package; "NAME without-recommends" installs it without what it recommends.
wanted=()
bare=()
for list in "$@"; do
    while read -r name how; do
        wanted+=("$name")
        [ "$how" = without-recommends ] && bare+=("$name")
    done < <(grep -v -E '^\s*(#|$)' "$here/packages/$list.txt")
done

missing=()
for name in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: missing packages (${#missing[@]}): ${missing[*]}"
cannot_install() {
    cat >&2 <<EOF
install-deps: installing them needs root, but $1. Either
  - run this command as root, or through sudo in a terminal where you can type the password
    (or with sudo set to ask none), or
  - have root install them, then run this command again:
      apt-get install ${missing[*]}
EOF
    exit 1
}
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || cannot_install "sudo is not installed"
    if ! sudo -n env true 2>/dev/null; then
        # sudo asks for the password on the terminal; without one it cannot ask.
        { : </dev/tty; } 2>/dev/null || cannot_install "sudo needs a password that nobody can type here"
        echo "install-deps: sudo will ask for your password"
    fi
    sudo=(sudo)
fi
# sudo resets the environment, so the variable goes through env. Another apt or dpkg running
# (an unattended upgrade, a second set-up) holds the lock for a while: apt waits for it and
# says so.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q)
echo "install-deps: updating the package lists"
"${apt[@]}" update
echo "install-deps: installing"
with=() without=()
for name in "${missing[@]}"; do
    if [[ " ${bare[*]} " == *" $name "* ]]; then without+=("$name"); else with+=("$name"); fi
done
[ ${#with[@]} -eq 0 ] || "${apt[@]}" install "${with[@]}"
[ ${#without[@]} -eq 0 ] || "${apt[@]}" install --no-install-recommends "${without[@]}"
echo "install-deps: installed the missing packages"
