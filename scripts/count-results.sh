#!/usr/bin/env bash
# Counts the tests in a stage's log from the runners' own summary lines, and prints
# "PASSED FAILED":
#   CTest:  "95% tests passed, 2 tests failed out of 40"
#   pytest: "===== 1 failed, 38 passed, 2 skipped, 1 error in 300.12s (0:05:00) ====="
#           (or the same without the bars, as with -q)
# pytest's failed and errors are failures; skipped, deselected and expected failures are
# neither.
#
#   count-results.sh LOG
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 LOG" >&2; exit 2; }
awk '
    { line = $0; gsub(/\033\[[0-9;]*m/, "", line) }
    line ~ /^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+$/ {
        split(line, words, " ")
        bad = words[4] + 0
        passed += words[9] - bad
        failed += bad
        next
    }
    {
        sub(/^=+ /, "", line)
        sub(/ =+$/, "", line)
    }
    line ~ /^[0-9]+ [a-z]+(, [0-9]+ [a-z]+)* in [0-9.]+s( \([0-9:.]+\))?$/ {
        sub(/ in [0-9.]+s.*$/, "", line)
        count = split(line, items, ", ")
        for (i = 1; i <= count; ++i) {
            split(items[i], part, " ")
            if (part[2] == "passed") passed += part[1]
            else if (part[2] == "failed" || part[2] == "error" || part[2] == "errors")
                failed += part[1]
        }
    }
    END { print passed + 0, failed + 0 }
' "$1"
