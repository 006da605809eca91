#!/usr/bin/env bash
# Builds the Windows benchmark (64-bit, under Wine) and the 32-bit program, prints both
# executables' sizes, then start-up to first paint of Quorvane.exe and of the bare window,
# taking turns in one Wine session.
#
#   bench/win32/run.sh [RUNS]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}

for preset in windows-bench windows-x86; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target quorvane >/dev/null
done
cmake --build --preset windows-bench --target bare_window startup_probe >/dev/null

x64=build/windows-bench/shell/Quorvane.exe
x86=build/windows-x86/shell/Quorvane.exe
bare=build/windows-bench/bench/win32/bare_window.exe
probe=build/windows-bench/bench/win32/startup_probe.exe
for exe in "$x86" "$x64" "$bare"; do
    printf '%-45s %7d bytes\n' "$exe" "$(stat -c %s "$exe")"
done

out=$(mktemp)
trap 'rm -f "$out"' EXIT
tests/windows/with-wine.sh bash -c '"$WINE" "$1" "$2" "$(winepath -w "$3")" "$(winepath -w "$4")"' \
    _ "$probe" "$runs" "$x64" "$bare" | tr -d '\r' | tee "$out"
awk '/^median/ { m[++n] = $2 } END { if (n == 2) printf "ratio Quorvane / bare window: %.2f\n", m[1] / m[2] }' "$out"
