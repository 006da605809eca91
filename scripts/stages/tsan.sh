#!/usr/bin/env bash
# The one threaded part, the sound service's worker, under ThreadSanitizer (preset tsan): its
# unit tests in CTest, and in pytest the cases that press and exit, through the sound driver and
# the real program. Any report from our code fails its test; reports from inside the system's
# libraries, which are not built with it, are suppressed by tests/sanitizers/tsan.supp.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tests/sanitizers/tsan.supp"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
status=0
ctest --preset tsan || status=$?
QUORVANE_BUILD_DIR=build/tsan tests/support/own-session.sh \
    /usr/bin/python3 -m pytest tests/system -m press_and_exit || status=$?
exit "$status"
