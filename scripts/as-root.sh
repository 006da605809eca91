# shellcheck shell=bash
# Sourced by a stage that needs root for a step: sets as_root to the words that run a command as
# root, none when this is root, sudo where it may be used (asking for the password in a
# terminal); where neither works, says so, naming WHAT (the caller's words), and exits 1.
# sudo resets the environment, so what the tests read goes through env.
#
#   what="installing into a minimal system"; . scripts/as-root.sh; "${as_root[@]}" COMMAND
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    sudo -n env true 2>/dev/null || { : </dev/tty; } 2>/dev/null || {
        echo "$what needs root: run the tests as root, or through sudo in a terminal where you" \
            "can type the password (or with sudo set to ask none)"
        exit 1
    }
    as_root=(sudo env "PATH=$PATH" "TMPDIR=${TMPDIR:-/tmp}" "CI=${CI:-}")
fi
