"""The fixtures every case of the suite draws on. Each server a case needs is started for that
case alone, in a private folder under ${TMPDIR:-/tmp}, and stopped when it ends, whatever the
outcome. QUORVANE_BUILD_DIR names the build under test (default build/linux), QUORVANE_PROGRAM
the program's command line where it is not that build's."""

import os
import signal
import sys

import pytest

# The source tree stays as it is: no compiled copies of the suite's modules beside them.
sys.dont_write_bytecode = True

from fixtures.accessibility import accessibility_bus  # noqa: F401
from fixtures.beeps import beeps  # noqa: F401
from fixtures.pipewire import PipeWire
from fixtures.program import program  # noqa: F401
from fixtures.pulseaudio import PulseAudio
from fixtures.session import session  # noqa: F401 (a fixture)
from fixtures.settings import dconf_database, gsettings, gtk_settings, xsettings  # noqa: F401
from fixtures.support import CASE_LOGS, serving
from fixtures.sway import sway  # noqa: F401
from fixtures.xsession import x_server, x_session  # noqa: F401

SOUND_SERVERS = {"pulseaudio": PulseAudio, "pipewire": PipeWire}


@pytest.fixture(params=list(SOUND_SERVERS))
def sound_server(request, session, monkeypatch):
    """A private sound server with a null sink, once PulseAudio and once PipeWire; the case's
    clients reach it through the environment."""
    def start(folder):
        server = SOUND_SERVERS[request.param](folder)
        try:
            server.start()
        except BaseException:
            server.stop()
            raise
        return server

    with serving(request.param, start, monkeypatch) as server:
        yield server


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
    """A case that fails shows the end of each log of the processes it started."""
    outcome = yield
    report = outcome.get_result()
    if report.failed:
        for log in CASE_LOGS:
            try:
                with open(log, errors="replace") as file:
                    tail = "".join(file.readlines()[-30:])
            except OSError:
                continue
            if tail.strip():
                report.sections.append((f"log {os.path.basename(log)}", tail))
