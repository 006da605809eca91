#!/usr/bin/env bash
# Runs a command beside the private sound server that QUORVANE_TEST_SOUND_SERVER names:
# pulseaudio (the default, with-pulse.sh) or pipewire (with-pipewire.sh). Both give the command
# the same environment and control command, so a test runs unchanged against either.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case ${QUORVANE_TEST_SOUND_SERVER:-pulseaudio} in
pulseaudio) exec "$here/with-pulse.sh" "$@" ;;
pipewire) exec "$here/with-pipewire.sh" "$@" ;;
*)
    echo "with-sound-server: unknown server ${QUORVANE_TEST_SOUND_SERVER}" >&2
    exit 2
    ;;
esac
