#!/usr/bin/env bash
# The whole Linux test suite, offscreen (CTest) and end to end (pytest), built with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer. Any report from our code fails
# its test; reports from inside the system's libraries are suppressed by the commented files in
# tests/sanitizers/.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
supp=$top/tests/sanitizers
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
cmake --preset asan >/dev/null
cmake --build --preset asan
status=0
ctest --preset asan || status=$?
QUORVANE_BUILD_DIR=build/asan tests/support/own-session.sh \
    /usr/bin/python3 -m pytest tests/system || status=$?
exit "$status"
