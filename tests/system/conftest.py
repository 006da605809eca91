"""The fixtures every case of the suite draws on. Each server a case needs is started for that
case alone, in a private folder under ${TMPDIR:-/tmp}, and stopped when it ends, whatever the
outcome. QUORVANE_BUILD_DIR names the build under test (default build/linux), QUORVANE_PROGRAM
the program's command line where it is not that build's.

The fixtures' classes and the judge report with fixtures.errors' exceptions, which are made a
skip or a failure here: Unavailable is skipped, naming what to install (under CI=true it
fails), and Failed fails with its message alone."""

import os
import signal
import sys

import pytest

# The source tree stays as it is: no compiled copies of the suite's modules beside them.
sys.dont_write_bytecode = True

from fixtures.errors import Failed, Unavailable  # noqa: E402
from fixtures.support import CASE_LOGS  # noqa: E402

# The modules whose fixtures every case may ask for (pytest takes this list from the top
# conftest.py only, which this is: the suite's pytest.ini is beside it).
pytest_plugins = ["fixtures.accessibility", "fixtures.alsa", "fixtures.beeps",
                  "fixtures.desktop", "fixtures.program", "fixtures.screen_reader",
                  "fixtures.settings", "fixtures.gnome_settings", "fixtures.silent_bus",
                  "fixtures.sway"]


def pytest_configure(config):
    # A run that is told to stop (a CTest or CI time limit, a kill) stops as after Ctrl-C, so
    # that every fixture still stops its servers.
    def interrupt(number, frame):
        raise KeyboardInterrupt(f"signal {number}")

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, interrupt)


@pytest.fixture(autouse=True)
def case_logs():
    CASE_LOGS.clear()
    yield


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """Unavailable skips the case (fails it under CI=true) and Failed fails it, each with its
    message alone; a case that fails shows the end of each log of the processes it started."""
    outcome = yield
    report = outcome.get_result()
    error = call.excinfo.value if call.excinfo is not None else None
    if isinstance(error, Unavailable) and os.environ.get("CI") != "true":
        # Skipped where pytest places a skip: a fixture's at the case, which would be unknown
        # at the fixture's line, a case's own where it was raised.
        if call.when == "setup":
            path, line = item.reportinfo()[:2]
        else:
            raised = call.excinfo.traceback[-1]
            path, line = raised.path, raised.lineno
        report.outcome = "skipped"
        report.longrepr = (os.fspath(path), line + 1, str(error))
    elif isinstance(error, (Unavailable, Failed)):
        report.longrepr = call.excinfo.getrepr(style="value")
    if report.failed:
        for log in CASE_LOGS:
            try:
                with open(log, errors="replace") as file:
                    tail = "".join(file.readlines()[-30:])
            except OSError:
                continue
            if tail.strip():
                report.sections.append((f"log {os.path.basename(log)}", tail))
