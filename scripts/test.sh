#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: the Linux program,
# the Windows builds under Wine, and the sanitizer and fuzzing runs. Each stage is a script in
# scripts/stages/ that configures its own build and runs its tests through CTest.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

"$top/scripts/install-deps.sh" build test || exit 1

log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed_stages=()
for stage in linux windows windows-x86 sanitizers fuzz package; do
    script="$top/scripts/stages/$stage.sh"
    echo "=== $stage"
    # A stage that cannot run fails the run: skipping it would pass while testing less.
    if [ ! -f "$script" ] || [ ! -x "$script" ]; then
        echo "stage $stage: $script is missing or not executable" | tee -a "$log"
        failed_stages+=("$stage")
        continue
    fi
    start=$SECONDS
    if ! "$script" 2>&1 | tee -a "$log"; then
        failed_stages+=("$stage")
    fi
    echo "=== $stage took $((SECONDS - start)) s"
done

# One closing count over every stage's CTest run.
read -r passed failed < <(awk '/tests passed, [0-9]+ tests failed out of/ {
        total += $NF; bad += $(NF-4) } END { print total - bad, bad + 0 }' "$log")
if [ ${#failed_stages[@]} -gt 0 ]; then
    echo "failed stages: ${failed_stages[*]}"
    [ "$failed" -gt 0 ] || failed=${#failed_stages[@]}
fi
echo "tests: $passed passed, $failed failed"
[ ${#failed_stages[@]} -eq 0 ]
