#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: the Linux program,
# the Windows builds under Wine, the sanitizer and fuzzing runs and the Debian package. Each
# stage is a script in scripts/stages/ that configures its own build and runs its tests through
# CTest and pytest. The last line counts the tests of every stage.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

"$top/scripts/install-deps.sh" build test || exit 1

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed_stages=()
passed=0
failed=0
for stage in linux windows windows-x86 sanitizers tsan fuzz package; do
    script="$top/scripts/stages/$stage.sh"
    log="$logs/$stage.log"
    echo "=== $stage"
    start=$SECONDS
    # A stage that cannot run fails the run: skipping it would pass while testing less.
    if [ ! -f "$script" ] || [ ! -x "$script" ]; then
        echo "stage $stage: $script is missing or not executable" | tee "$log"
        status=1
    else
        "$script" 2>&1 | tee "$log"
        status=${PIPESTATUS[0]}
    fi
    read -r stage_passed stage_failed < <("$top/scripts/count-results.sh" "$log")
    # A stage that failed where no test did (a build error, a check outside the tests) counts
    # as one failure of its own.
    if [ "$status" -ne 0 ]; then
        failed_stages+=("$stage")
        [ "$stage_failed" -gt 0 ] || stage_failed=1
    fi
    passed=$((passed + stage_passed))
    failed=$((failed + stage_failed))
    echo "=== $stage took $((SECONDS - start)) s: $stage_passed passed, $stage_failed failed"
done

[ ${#failed_stages[@]} -eq 0 ] || echo "failed stages: ${failed_stages[*]}"
echo "tests: $passed passed, $failed failed"
[ ${#failed_stages[@]} -eq 0 ] && [ "$failed" -eq 0 ]
