#!/usr/bin/env bash
# Builds the Windows benchmark (64-bit, under Wine) and the 32-bit program, prints both
# executables' sizes against the limits windows.binary.size holds them to, then start-up to first
# paint of Quorvane.exe, of the bare window and of the bare window with the program's list, taking
# turns in one Wine session, at 96 and at 144 dpi (the Wine prefix's LogPixels).
#
#   bench/win32/run.sh [RUNS]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}

for preset in windows-bench windows-x86; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target quorvane >/dev/null
done
cmake --build --preset windows-bench --target bare_window bare_list_window startup_probe >/dev/null

x64=build/windows-bench/shell/Quorvane.exe
x86=build/windows-x86/shell/Quorvane.exe
bench=build/windows-bench/bench/win32
for exe in "$x86" "$x64" "$bench/bare_window.exe" "$bench/bare_list_window.exe"; do
    printf '%-45s %7d bytes\n' "$exe" "$(stat -c %s "$exe")"
done
for build in "i686 i386 $x86" "x86_64 x86-64 $x64"; do
    read -r triple architecture exe <<<"$build"
    printf '%s: ' "$exe"
    bash tests/windows/check-binary.sh "$triple-w64-mingw32-objdump" \
        "$triple-w64-mingw32-objcopy" "$exe" size "$architecture" || true
done

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# shellcheck disable=SC2016 # expanded by the inner shell, inside the Wine session
tests/windows/with-wine.sh bash -c '
    for dpi in 96 144; do
        echo "at $dpi dpi"
        tests/windows/at-dpi.sh "$WINE" "$dpi" "$1" "$2" \
            "$(winepath -w "$3")" "$(winepath -w "$4")" "$(winepath -w "$5")"
    done' _ "$bench/startup_probe.exe" "$runs" "$x64" "$bench/bare_window.exe" \
    "$bench/bare_list_window.exe" | tr -d '\r' | tee "$out"
awk '/^at / { dpi = $2 } /^median/ { m[++n] = $2 }
     n == 3 { printf "at %s dpi: Quorvane / bare window %.2f, Quorvane / bare window with the list %.2f\n", dpi, m[1] / m[2], m[1] / m[3]; n = 0 }' "$out"
